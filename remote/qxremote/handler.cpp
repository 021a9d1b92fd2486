// The receiver window and the handler behind it: the virtual device on Windows 95, else the
// serial handler library, which the close hands back to the autostart program.
#include "devmgr/drvcheck/trace_lines.h"
#include "platform/kernel/module.h"
#include "platform/kernel/version.h"
#include "remote/qxremote/qxremote.h"

namespace qxremote {

namespace {

constexpr char kReceiverClass[] = "PostMessageReceiceWindow";

bool CreateReceiver() {
  State& state = TheState();
  WNDCLASS window_class{};
  window_class.lpfnWndProc = POSTMESSAGEWNDPROC;
  window_class.hInstance = Instance();
  window_class.lpszClassName = kReceiverClass;
  RegisterClass(&window_class);
  state.receiver = CreateWindowEx(WS_EX_TRANSPARENT, kReceiverClass, kReceiverClass, WS_POPUP, 0, 0, 1,
                                  1, nullptr, nullptr, Instance(), nullptr);
  return static_cast<bool>(state.receiver);
}

bool InstallVirtualDevice() {
  State& state = TheState();
  state.vxd_entry = FindRemoteVxd();
  if (state.vxd_entry == nullptr) {
    Trace("DevOpen()", "ERROR: Could not find the VxD, check your installation");
    return false;
  }
  state.byte_message = RegisterWindowMessage(kRemoteByteMessage);
  CallRemoteVxd(state.vxd_entry, kVxdVersion);
  if (CallRemoteVxd(state.vxd_entry, kVxdInstallDriver, state.receiver, state.byte_message).x.cflag != 0) {
    Trace("DevOpen()", "ERROR: Could not install the VxD callback");
    return false;
  }
  return true;
}

bool InstallSerialHandler() {
  State& state = TheState();
  if (state.handler_installed) {
    Trace("DevOpen()", "MESSAGE: Driver is already loaded");
    return true;
  }
  switch (state.serial.Load()) {
    case SerialHandlerLink::Loaded::kNoLibrary:
      // The device works without keys.
      Trace("DevOpen()", "MESSAGE: Driver not loaded");
      return true;
    case SerialHandlerLink::Loaded::kNoEntry:
      Trace("DevOpen()", "MESSAGE: Serial handler interface  not valid");
      return false;
    case SerialHandlerLink::Loaded::kYes:
      break;
  }
  state.byte_message = RegisterWindowMessage(kRemoteByteMessage);
  state.handler_installed = state.serial.Install(state.receiver, state.byte_message);
  return state.handler_installed;
}

void DestroyReceiver() {
  State& state = TheState();
  if (state.repeating) KillTimer(state.receiver, 85);
  state.repeating = false;
  DestroyWindow(state.receiver);
  state.receiver = HWND();
  UnregisterClass(kReceiverClass, Instance());
}

}  // namespace

bool UsesVirtualDevice() {
  return UsesRemoteVxd(static_cast<WORD>(GetVersion()), TheState().com);
}

bool InstallHandler() {
  if (!CreateReceiver()) return false;
  const bool installed = UsesVirtualDevice() ? InstallVirtualDevice() : InstallSerialHandler();
  if (!installed) {
    // A refused install leaves nothing behind: neither the library nor the window.
    // The handler refused the install: nothing to remove, but the library is let go.
    if (!UsesVirtualDevice()) TheState().serial.Release(false);
    DestroyReceiver();
  }
  return installed;
}

void RemoveHandler() {
  State& state = TheState();
  if (!state.receiver) return;
  if (UsesVirtualDevice()) {
    if (state.vxd_entry != nullptr) {
      const REGS regs = CallRemoteVxd(state.vxd_entry, kVxdRemoveDriver);
      Trace("DevClose()", regs.x.cflag != 0 ? "Error: An error occured while disabling the VxD callback"
                                            : "Message: VxD callback disabled");
    }
  } else {
    // Forgotten as well, so that a later open loads and installs it again.
    state.serial.Release();
    state.handler_installed = false;
    HWND autostart = FindWindow(nullptr, kAutostartWindow);
    if (autostart) {
      Trace("DevClose()", "Send QXREMOTE deinstalled messagehandler to ORVAUTO");
      SendMessage(autostart, WM_COMMAND, kRemoteHandedBack, 0);
    }
  }
  DestroyReceiver();
}

}  // namespace qxremote
