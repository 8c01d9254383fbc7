#pragma once

#include <functional>
#include <string>

namespace platform {

// The activity that hosts the program on a phone or tablet (outside this program): it can run
// named methods for it ("test", "getImage", "save"). A desktop run has no host: a call is
// logged and goes no further. A test or an embedding installs its own receiver.
using HostMethodReceiver = std::function<void(const std::string& method, const std::string& argument)>;

void callHostMethod(const std::string& method, const std::string& argument = "");
// nullptr restores the desktop form.
void setHostMethodReceiver(HostMethodReceiver receiver);

}  // namespace platform
