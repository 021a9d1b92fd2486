// QXREMOTE's shared state: the driver of the remote control (device key remotemouse). Key bytes
// reach a hidden receiver window, which sends their key codes to the device manager and repeats
// held keys on a timer.
#pragma once

#include <string>

#include "devmgr/qxdrv.h"
#include "platform/dos/dos.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/user.h"
#include "remote/remcheck.h"

namespace qxremote {

struct State {
  bool enabled = false;
  bool opened = false;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  WORD com = 5;
  WORD delay_step = 0;  // the repeat speed-up, 0 to 10
  HWND receiver;
  UINT byte_message = 0;
  SerialHandlerLink serial;
  bool handler_installed = false;
  orv::dos::VXDENTRY vxd_entry = nullptr;
  bool ok_down = false;
  bool power_down = false;
  bool repeating = false;
  WORD repeat_counter = 0;
  WORD repeat_divisor = 10;
  QXREMOTEKEYEVENT event{};
};

State& TheState();
HINSTANCE Instance();

// Trace lines under "Remote Control", while the talk switch is on.
void Trace(const char* function, const std::string& message);

// Whether the Windows version and the com setting select the virtual device.
bool UsesVirtualDevice();
// Creates the receiver window and installs the handler; false when the open fails.
bool InstallHandler();
// Removes the handler, hands the remote back and destroys the receiver window.
void RemoveHandler();

}  // namespace qxremote

extern "C" {
ORV_API LRESULT CALLBACK POSTMESSAGEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
ORV_API void CALLBACK TIMERHANDLINGPROC(HWND hwnd, UINT message, UINT id, DWORD time);
}
