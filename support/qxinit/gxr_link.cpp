// The board's GXR interface: gxr.dll in the system directory, and the first interface library of
// GXR.INI that answers its open.
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "support/qxinit/display_state.h"

namespace qxinit {

namespace {

// Stands in for the entry while no interface library is open.
LONG WINAPI NoInterface(WORD, WORD, DWORD, LPVOID) { return -1; }

constexpr int kKeyListSize = 1024;

// A null key name makes GetPrivateProfileString list the keys of [DLLS], as strings that each end
// in a NUL, with one more NUL after the last. The library names are thus the keys, not the values:
// "VEXAGXR.DLL=1" gives "VEXAGXR.DLL".
std::vector<std::string> InterfaceLibraries() {
  std::vector<std::string> names;
  std::string ini = BelowWindows("vexa\\common\\GXR.INI");
  if (ini.empty()) return names;
  std::vector<char> keys(kKeyListSize);
  GetPrivateProfileString("DLLS", nullptr, "", keys.data(), kKeyListSize, ini.c_str());
  std::size_t at = 0;
  while (at < keys.size() && keys[at] != '\0') {
    std::size_t length = strnlen(keys.data() + at, keys.size() - at);
    names.emplace_back(keys.data() + at, length);
    at += length + 1;
  }
  return names;
}

}  // namespace

// GetWindowsDirectory returns the size it needs when the buffer is too small, so a length of 256
// or more counts as failure just as 0 does.
std::string BelowWindows(const char* relative) {
  char directory[256];
  UINT length = GetWindowsDirectory(directory, sizeof directory);
  if (length == 0 || length >= sizeof directory) return {};
  return std::string(directory) + "\\" + relative;
}

// Handle values below 32 are error codes, so 32 or more means gxr.dll is already held. It is then
// not loaded again, and a single UnloadGxrDll gives it back.
bool LoadGxrDll() {
  DisplayState& state = State();
  if (state.gxr_dll.value() >= 32) return true;
  std::string path = BelowWindows("system\\gxr.dll");
  if (path.empty()) {
    Error("GetWindowsDirectory failed");
    return false;
  }
  HINSTANCE library = LoadLibrary(path.c_str());
  if (library.value() < 32) {
    Error("Could not find the file " + path + " => Videosettings are not possible!");
    return false;
  }
  state.gxr_dll = library;
  return true;
}

void UnloadGxrDll() {
  DisplayState& state = State();
  if (state.gxr_dll.value() >= 32) FreeLibrary(state.gxr_dll);
  state.gxr_dll = HINSTANCE();
}

// Keeps the first library whose function 0 answers 0. Nested opens just raise the count, so each
// successful open needs its own GxrClose. On failure the result is the last library's answer, or
// -1 if none got as far as answering.
LONG GxrOpen() {
  DisplayState& state = State();
  if (state.gxr_open_count > 0) {
    ++state.gxr_open_count;
    return 0;
  }
  LONG answer = -1;
  for (const std::string& name : InterfaceLibraries()) {
    HINSTANCE library = LoadLibrary(name.c_str());
    if (library.value() < 32) continue;
    auto entry = reinterpret_cast<GxrProc>(GetProcAddress(library, "GXR"));
    if (entry == nullptr) {
      FreeLibrary(library);
      continue;
    }
    answer = entry(0, 0, 0, nullptr);
    if (answer == 0) {
      state.gxr_interface = library;
      state.gxr_entry = entry;
      state.gxr_open_count = 1;
      return 0;
    }
    FreeLibrary(library);
  }
  state.gxr_entry = NoInterface;
  return answer;
}

// The last close puts NoInterface back, so that a later Gxr call does not jump into unloaded code.
void GxrClose() {
  DisplayState& state = State();
  if (state.gxr_open_count == 0) return;
  if (--state.gxr_open_count > 0) return;
  FreeLibrary(state.gxr_interface);
  state.gxr_interface = HINSTANCE();
  state.gxr_entry = NoInterface;
}

bool GxrIsOpen() { return State().gxr_open_count > 0; }

LONG Gxr(WORD function, DWORD value, LPVOID record) {
  GxrProc entry = State().gxr_entry != nullptr ? State().gxr_entry : NoInterface;
  return entry(0, function, value, record);
}

// Function 0 takes the number of the function in question as its value. With nothing open
// NoInterface answers -1, which reads as unsupported.
bool GxrSupports(WORD function) { return Gxr(0, function) == 0; }

}  // namespace qxinit
