#pragma once

#include <string>

namespace platform {

// Facts about the machine for the start-up log.
struct DeviceInfo {
    std::string operatingSystem;  // "Linux 6.1.0-18-amd64 #1 SMP ..." (uname)
    std::string deviceModel;      // the firmware's vendor and product name, else the machine type
    std::string deviceType;       // "Desktop": this build runs on desktop systems only
    std::string deviceId;         // stable per machine and program; never the raw machine id
};

DeviceInfo deviceInfo();

// The identifier derived from a machine id: a keyed SHA-256 with the program's name
// (applicationName() + " device id") as key, so that it cannot be matched with what other
// programs log, as 32 hex digits. Empty input gives
// "unknown".
std::string deviceIdFromMachineId(const std::string& machineId);

}  // namespace platform
