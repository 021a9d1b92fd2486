// ORVREGSCAN.EXE: finds the Plug-and-Play entry of the maker's modem and sound card (or of its
// other card) and records where it lies in TUNER.INI, for the radio driver.
#include <cstring>
#include <string>

#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/registry/winreg.h"

namespace {

constexpr const char* kDeviceKeys[] = {"VXA0B17_DEV0002", "VXA0B29_DEV0001"};
constexpr DWORD kNameSize = 256;

bool IsDeviceKey(const char* name) {
  for (const char* device : kDeviceKeys) {
    if (std::strcmp(name, device) == 0) return true;
  }
  return false;
}

int WinMainProc(HINSTANCE, HINSTANCE, LPSTR, int) {
  HKEY isapnp = 0;
  // Reading is all the scan does.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Enum\\ISAPNP", 0, KEY_READ, &isapnp) != ERROR_SUCCESS) return 0;
  char name[kNameSize];
  for (DWORD index = 0; RegEnumKey(isapnp, index, name, sizeof name) == ERROR_SUCCESS; ++index) {
    if (!IsDeviceKey(name)) continue;
    std::string value = std::string(name) + "\\";
    HKEY device = 0;
    if (RegOpenKeyEx(isapnp, name, 0, KEY_READ, &device) != ERROR_SUCCESS) continue;
    char instance[kNameSize];
    if (RegEnumKey(device, 0, instance, sizeof instance) == ERROR_SUCCESS) {
      value += instance;
      WritePrivateProfileString("Config", "RegPath", value.c_str(), "TUNER.INI");
    }
    RegCloseKey(device);
  }
  RegCloseKey(isapnp);
  return 0;
}

}  // namespace

ORV_PROGRAM(ORVREGSCAN, WinMainProc);
