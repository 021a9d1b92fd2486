// What the remote-control driver and the autostart program share with the serial handler and the
// virtual device: the registered message of the key bytes, the hand-back command, the check word
// of an install, and the calls that reach either handler.
#pragma once

#include "platform/dos/dos.h"
#include "platform/kernel/module.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/user.h"

inline constexpr char kRemoteByteMessage[] = "REM_USERBYTE";
// WM_COMMAND parameter: the driver gave the remote control back to the autostart program.
inline constexpr WPARAM kRemoteHandedBack = 0xF000;
inline constexpr char kAutostartWindow[] = "ORVANTA_Autostart";

// The virtual device of the remote control and its functions.
inline constexpr WORD kRemoteVxdId = 0x4D52;
enum : WORD {
  kVxdVersion = 0,
  kVxdInstallDriver = 1,
  kVxdRemoveDriver = 2,
  kVxdInstallPower = 3,
  kVxdRemovePower = 4,
};

// The serial handler's entry: SerialRemoteProc(function, 0, message, check word, window).
using SERIALREMOTEPROC = WORD(WINAPI*)(WORD function, WORD reserved, WORD message, WORD check, HWND window);
enum : WORD { kSerialInstall = 1, kSerialRemove = 2 };

inline constexpr WORD kRemoteCheckConstant = 0x5C3A;
constexpr WORD RemoteCheckWord(HWND window) {
  return static_cast<WORD>(window.value() ^ kRemoteCheckConstant);
}

// Windows 95 (a version above 3.10) with com 5 takes the virtual device, else the serial handler.
constexpr bool UsesRemoteVxd(WORD version, WORD com) {
  const BYTE major = static_cast<BYTE>(version & 0xFF);
  const BYTE minor = static_cast<BYTE>(version >> 8);
  return (major > 3 || (major == 3 && minor > 10)) && com == 5;
}

// The virtual device's entry, null when it is not loaded.
inline orv::dos::VXDENTRY FindRemoteVxd() {
  REGS regs{};
  regs.x.ax = orv::dos::kGetDeviceEntryPoint;
  regs.x.bx = kRemoteVxdId;
  SREGS segments{};
  int86x(0x2F, &regs, &regs, &segments);
  return reinterpret_cast<orv::dos::VXDENTRY>(regs.x.ptr);
}

// Calls a function of the virtual device; an install passes the window, the message and the
// PostMessage to post it with. Answers the registers on return (AX, the carry).
inline REGS CallRemoteVxd(orv::dos::VXDENTRY entry, WORD function, HWND window = HWND(), UINT message = 0) {
  REGS regs{};
  regs.x.ax = function;
  regs.x.bx = window.value();
  regs.x.cx = static_cast<WORD>(message);
  if (window) regs.x.ptr = reinterpret_cast<DWORD_PTR>(&PostMessage);
  entry(&regs);
  return regs;
}

// The serial handler library as its users hold it.
struct SerialHandlerLink {
  HINSTANCE library;
  SERIALREMOTEPROC proc = nullptr;

  enum class Loaded { kYes, kNoLibrary, kNoEntry };
  Loaded Load() {
    library = LoadLibrary("REMOTE.DLL");
    if (library.value() < 32) {
      library = HINSTANCE();
      return Loaded::kNoLibrary;
    }
    proc = reinterpret_cast<SERIALREMOTEPROC>(GetProcAddress(library, "SerialRemoteProc"));
    return proc != nullptr ? Loaded::kYes : Loaded::kNoEntry;
  }
  // Whether the handler took the window as its listener.
  bool Install(HWND window, UINT message) const {
    return proc != nullptr &&
           proc(kSerialInstall, 0, static_cast<WORD>(message), RemoteCheckWord(window), window) != 0;
  }
  // Removes the handler when bound (`remove`) and lets the library go.
  void Release(bool remove = true) {
    if (remove && proc != nullptr) proc(kSerialRemove, 0, 0, 0, HWND());
    if (library) FreeLibrary(library);
    library = HINSTANCE();
    proc = nullptr;
  }
};
