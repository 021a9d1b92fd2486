/*
 * Looks device descriptions up in the INI file afresh on each call and keeps nothing in memory.
 * DeviceSections gives the names that the other functions take, and an empty value is what ends
 * both the device list and the port count.
 */
#include "tools/orvrout/device_config.h"

#include <cstdlib>

#include "platform/kernel/profile.h"

namespace orv::rout {

std::vector<std::string> DeviceSections() {
  std::vector<std::string> sections;
  for (int n = 0;; ++n) {
    char value[64] = "";
    GetPrivateProfileString("devices", ("inst" + std::to_string(n)).c_str(), "", value, sizeof value, kDeviceIni);
    std::string section(value);
    // "1A2B ;x" becomes "1A2B"; without a blank or semicolon the whole value stays.
    section = section.substr(0, section.find_first_of(" ;"));
    if (section.empty()) break;
    sections.push_back(section);
  }
  return sections;
}

DWORD DeviceId(const std::string& section) {
  // Parsing stops at the first character that is no hexadecimal digit; with none at the start the
  // id is 0.
  return static_cast<DWORD>(std::strtoul(section.c_str(), nullptr, 16));
}

std::string DeviceValue(const std::string& section, const std::string& key, const char* fallback, int size) {
  std::string value(static_cast<std::size_t>(size), '\0');
  const int length = GetPrivateProfileString(section.c_str(), key.c_str(), fallback, value.data(), size, kDeviceIni);
  value.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
  return value;
}

std::string PortKey(const char* key, int port) { return key + std::to_string(port); }

// Ports are counted without gaps: port0, port1 and port3 give 2.
int PortCount(const std::string& section) {
  int count = 0;
  while (count < kMaxPorts && !DeviceValue(section, PortKey("port", count)).empty()) ++count;
  return count;
}

bool IsOutput(const std::string& direction) { return direction == "out" || direction == "uni"; }
bool IsInput(const std::string& direction) { return direction == "in" || direction == "uni"; }

}  // namespace orv::rout
