// The receiver window: key bytes become key codes for the device manager, and a held key repeats
// on the timer, faster at each repeat, until the next message arrives.
#include <array>

#include "remote/qxremote/qxremote.h"

namespace qxremote {

namespace {

constexpr UINT kRepeatTimer = 85;
constexpr UINT kRepeatInterval = 10;
constexpr WORD kHeld = 0x1000;
constexpr WORD kOk = 0x100;
constexpr WORD kPower = 96;
constexpr WORD kMute = 80;
constexpr BYTE kPowerByte = 12;
constexpr BYTE kOkBit = 0x10;

struct KeyEntry {
  WORD code;
  const char* name;
};
constexpr std::array<KeyEntry, 16> kKeys = {{
    {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr},
    {16, "vol+"}, {32, "vol-"}, {48, "prog+"}, {64, "prog-"},
    {1, "up"}, {2, "down"}, {3, "left"}, {4, "right"},
    {kPower, "power"}, {kMute, "mute"}, {0, nullptr}, {0, nullptr},
}};

void Send(WORD code) {
  State& state = TheState();
  state.event.wKey = code;
  if (state.notify != nullptr) state.notify(QXEVNT_REMOTEKEY, &state.event.head);
}

void StopRepeat(HWND hwnd) {
  State& state = TheState();
  if (!state.repeating) return;
  KillTimer(hwnd, kRepeatTimer);
  state.repeating = false;
}

void StartRepeat(HWND hwnd) {
  State& state = TheState();
  state.repeat_divisor = 10;
  state.repeat_counter = state.delay_step;
  state.repeating = SetTimer(hwnd, kRepeatTimer, kRepeatInterval, TIMERHANDLINGPROC) != 0;
}

void OnKeyByte(HWND hwnd, BYTE byte) {
  State& state = TheState();
  if ((byte & kOkBit) != 0 && !state.ok_down) {
    state.ok_down = true;
    Send(kHeld | kOk);
  } else if (state.ok_down) {
    state.ok_down = false;
    Send(kOk);
  }
  if (byte == kPowerByte && !state.power_down) {
    state.power_down = true;
    Send(kHeld | kPower);
  } else if (state.power_down) {
    state.power_down = false;
    Send(kPower);
  }
  if (byte == kPowerByte || byte == kOkBit) return;
  const KeyEntry& key = kKeys[byte & 0x0F];
  if (key.code == 0) return;
  Send(key.code);
  Trace("PostMessageWndProc()", std::string("Message: ") + key.name);
  if (key.code != kMute && key.code != kPower) StartRepeat(hwnd);
}

}  // namespace

}  // namespace qxremote

LRESULT CALLBACK POSTMESSAGEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace qxremote;
  State& state = TheState();
  StopRepeat(hwnd);
  state.event.head.nSize = sizeof(QXREMOTEKEYEVENT);
  state.event.head.nExtraSize = 0;
  state.event.head.lpDevice = state.device;
  // The window lives in the task of the program that opened the device, whose message loop
  // goes on after the close: its destruction posts no quit message.
  if (message != 0 && message == state.byte_message) {
    OnKeyByte(hwnd, static_cast<BYTE>(wParam));
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void CALLBACK TIMERHANDLINGPROC(HWND hwnd, UINT, UINT id, DWORD) {
  using namespace qxremote;
  State& state = TheState();
  if (id != kRepeatTimer || !state.repeating || hwnd != state.receiver) return;
  ++state.repeat_counter;
  if (state.repeat_counter / state.repeat_divisor < 1) return;
  state.repeat_counter = state.delay_step;
  state.repeat_divisor = state.repeat_divisor > 2 ? static_cast<WORD>(state.repeat_divisor - 2) : 1;
  Send(state.event.wKey);
}
