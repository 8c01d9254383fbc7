/*
 * Describes the machine from uname, two firmware files under /sys and the machine id file, with a
 * fallback for each, so a source that cannot be read gives a shorter text or "unknown" and not an
 * error. The machine id goes only into an HMAC keyed with the application name. The name must
 * therefore be set before the first call, or the same machine reports a different id.
 */
#include "platform/system/device_info.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/utsname.h>

#include <cstdio>

#include "platform/files/file_system.h"
#include "platform/system/application_name.h"

namespace platform {

namespace {

// An unreadable file and an empty first line both give an empty string, which the callers take as
// "try the next source". Without a newline, find() gives npos and the whole text is kept.
std::string firstLine(const std::string& path) {
    Result<std::string> text = readTextFile(path);
    if (!text) return {};
    std::string line = text->substr(0, text->find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    return line;
}

}  // namespace

std::string deviceIdFromMachineId(const std::string& machineId) {
    if (machineId.empty()) return "unknown";
    const std::string key = applicationName() + " device id";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), digest, &length) == nullptr)
        return "unknown";
    std::string hex;
    char pair[3];
    // Half of the 32-byte digest is used: 16 bytes at two digits each make the 32 characters.
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

DeviceInfo deviceInfo() {
    DeviceInfo info;
    struct utsname names {};
    std::string machine;
    if (::uname(&names) == 0) {
        info.operatingSystem = std::string(names.sysname) + " " + names.release + " " + names.version;
        machine = names.machine;
    } else {
        info.operatingSystem = "unknown";
    }

    std::string vendor = firstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
    // The space goes in only when both parts are present, so one missing file leaves no stray
    // blank at either end.
    std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
    info.deviceModel = !model.empty() ? model : !machine.empty() ? machine : std::string("unknown");
    info.deviceType = "Desktop";

    std::string machineId = firstLine("/etc/machine-id");
    if (machineId.empty()) machineId = firstLine("/var/lib/dbus/machine-id");
    info.deviceId = deviceIdFromMachineId(machineId);
    return info;
}

}  // namespace platform
