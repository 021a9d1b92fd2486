// The configuration of one device key: \software\orv\KEY\name, \filename and \unit.
#pragma once

#include <optional>
#include <string>

#include "platform/kernel/wintypes.h"

struct DeviceKey {
  std::string name;       // the name the driver is enabled with
  std::string file_name;  // the driver library
  WORD unit = 0;
};

// The key's three items; nullopt unless all three are there with their types (strings and a
// word). Each item is read on its own, after a type query.
std::optional<DeviceKey> ReadDeviceKey(const char* lpszKey);
