/*
 * Hands named calls to one process-wide receiver, or to the log while none is set; it is a
 * function-local static, so it exists before its first use.
 */
#include "platform/system/host_activity.h"

#include "platform/core/log.h"

namespace platform {

namespace {

HostMethodReceiver& receiver() {
    static HostMethodReceiver r;
    return r;
}

}  // namespace

void callHostMethod(const std::string& method, const std::string& argument) {
    if (receiver()) {
        receiver()(method, argument);
        return;
    }
    logInfo("host activity: ", method, argument.empty() ? "" : " ", argument, " (no host on this system)");
}

void setHostMethodReceiver(HostMethodReceiver r) { receiver() = std::move(r); }

}  // namespace platform
