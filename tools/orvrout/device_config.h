// The device descriptions of orvcfg.ini that the routing tool offers: section [devices] names
// one section per device by its hardware id in hexadecimal (keys inst0, inst1, ... up to the
// first missing or empty one; a value is cut at its first blank and its first ";"), and each
// device section gives the name, picture, direction and ports.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::rout {

inline constexpr char kDeviceIni[] = "orvcfg.ini";
inline constexpr char kDefaultPicture[] = "DEFICON";
inline constexpr int kMaxPorts = 32;

// The device sections listed under [devices], in list order.
std::vector<std::string> DeviceSections();
// The hardware id a section is named by.
DWORD DeviceId(const std::string& section);
// A key of a device section, at most `size` - 1 characters.
std::string DeviceValue(const std::string& section, const std::string& key, const char* fallback = "",
                        int size = 32);
// The key of port N: "port3", "dir3", ...
std::string PortKey(const char* key, int port);
// The section's ports up to the first empty name.
int PortCount(const std::string& section);

// Directions: a source offers "out" or "uni", a target "in" or "uni".
bool IsOutput(const std::string& direction);
bool IsInput(const std::string& direction);

}  // namespace orv::rout
