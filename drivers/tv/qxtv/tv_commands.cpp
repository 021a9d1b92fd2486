// The overlay device's commands as QXTV sends them: message, flags and record of each.
#include "drivers/tv/qxtv/tv_commands.h"

#include "drivers/tv/qxtv/tv_state.h"
#include "outside/overlay/overlay_commands.h"
#include "platform/mmsystem/mci.h"

namespace qxtv::cmd {

namespace {

// Turns each request to the overlay device into one MCI message: a function zeroes the matching
// parameter record, fills the fields its flags announce and hands it to Send, which addresses the
// device whose id is in the shared state. Open is the exception, since it obtains that id and
// leaves storing it to the caller, so it has to succeed before the others are used. Errors pass
// back unchanged, and queries write their out argument only when the device answered 0.
constexpr char kDeviceType[] = "Overlay";
constexpr UINT kTalklessMark = 0xABCD;

// The device writes its answers into the same record that carries the request, so parms is a
// non-const reference and callers read it after the call.
template <class Parms>
DWORD Send(UINT message, DWORD flags, Parms& parms) {
  return mciSendCommand(State().deviceId, message, flags, reinterpret_cast<DWORD_PTR>(&parms));
}

DWORD SendBare(UINT message, DWORD flags) {
  MCI_GENERIC_PARMS parms{};
  return Send(message, flags, parms);
}

// Used for both status and capability requests, because the MCI records for both begin with
// callback, return value and item. A null answer discards the value but still reports the error.
DWORD Ask(UINT message, DWORD flags, DWORD item, DWORD* answer) {
  MCI_STATUS_PARMS parms{};
  parms.dwItem = item;
  const DWORD error = Send(message, flags, parms);
  if (error == 0 && answer != nullptr) *answer = parms.dwReturn;
  return error;
}

DWORD Tuner(DWORD flags, MCI_OVLY_TUNER_PARMS& parms) { return Send(MCI_OVLY_TUNER, flags, parms); }

// Builds the edges by addition: an answer of 10, 20, 320, 240 becomes left 10, top 20, right 330,
// bottom 260. The casts bring the int sums back to the rectangle's 16-bit fields.
DWORD AskRect(DWORD flags, RECT* rect) {
  MCI_OVLY_RECT_PARMS parms{};
  const DWORD error = Send(MCI_WHERE, flags, parms);
  // left, top, width and height come back in the rectangle's fields
  if (error == 0 && rect != nullptr) {
    *rect = RECT{parms.rc.left, parms.rc.top, static_cast<std::int16_t>(parms.rc.left + parms.rc.right),
                 static_cast<std::int16_t>(parms.rc.top + parms.rc.bottom)};
  }
  return error;
}

}  // namespace

DWORD Open(WORD talk, WORD* deviceId) {
  MCI_OVLY_OPEN_PARMS parms{};
  parms.lpstrDeviceType = kDeviceType;
  parms.wReserved1 = talk == 0 ? kTalklessMark : 0;
  const DWORD error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&parms));
  if (error == 0) *deviceId = static_cast<WORD>(parms.wDeviceID);
  return error;
}

DWORD Close() { return SendBare(MCI_CLOSE, 0); }
DWORD Unfreeze() {
  MCI_OVLY_RECT_PARMS parms{};
  return Send(MCI_UNFREEZE, MCI_WAIT, parms);
}

DWORD SetKeyIndex(WORD index) {
  MCI_OVLY_KEY_PARMS parms{};
  parms.dwIndex = index;
  return Send(MCI_SET, MCI_OVLY_SET_KEY | MCI_OVLY_SET_KEY_INDEX, parms);
}

DWORD SetKeyRgb(BYTE red, BYTE green, BYTE blue) {
  MCI_OVLY_KEY_PARMS parms{};
  parms.dwRed = red;
  parms.dwGreen = green;
  parms.dwBlue = blue;
  return Send(MCI_SET, MCI_OVLY_SET_KEY_RED | MCI_OVLY_SET_KEY_GREEN | MCI_OVLY_SET_KEY_BLUE | MCI_OVLY_SET_KEY,
              parms);
}

DWORD SetVideo(bool on) { return SendBare(MCI_SET, MCI_SET_VIDEO | (on ? MCI_SET_ON : MCI_SET_OFF)); }
DWORD LockBoard(bool lock) {
  return SendBare(MCI_SET, MCI_OVLY_SET_BOARD | (lock ? MCI_SET_ON : MCI_SET_OFF));
}
DWORD InitDisplay() {
  MCI_OVLY_DISPLAY_PARMS parms{};
  return Send(MCI_OVLY_DISPLAY, MCI_OVLY_DISPLAY_INIT | MCI_WAIT, parms);
}

DWORD SetOutputWindow(HWND window) {
  MCI_OVLY_WINDOW_PARMS parms{};
  parms.hWnd = window;
  return Send(MCI_WINDOW, MCI_OVLY_WINDOW_HWND | MCI_WAIT, parms);
}

DWORD EnableStretch() {
  MCI_OVLY_WINDOW_PARMS parms{};
  return Send(MCI_WINDOW, MCI_OVLY_WINDOW_ENABLE_STRETCH, parms);
}

// Leaves the parameter flag out, so the message does not announce a wParameter; SelectInput
// announces both.
DWORD SetInputType(DWORD type) {
  MCI_OVLY_INPUT_PARMS parms{};
  parms.dwType = type;
  return Send(MCI_OVLY_INPUT, MCI_OVLY_INPUT_TYPE | MCI_WAIT, parms);
}

DWORD SelectInput(DWORD type, WORD parameter) {
  MCI_OVLY_INPUT_PARMS parms{};
  parms.dwType = type;
  parms.wParameter = parameter;
  return Send(MCI_OVLY_INPUT, MCI_OVLY_INPUT_TYPE | MCI_OVLY_INPUT_PARAMETER | MCI_WAIT, parms);
}

// The type comes back in dwReturn, not in the dwType field that the setting calls use; type must
// not be null.
DWORD GetInputType(DWORD* type) {
  MCI_OVLY_INPUT_PARMS parms{};
  const DWORD error = Send(MCI_OVLY_INPUT, MCI_OVLY_INPUT_QUERY, parms);
  if (error == 0) *type = parms.dwReturn;
  return error;
}

DWORD HasTuner(DWORD* answer) {
  return Ask(MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, MCI_OVLY_GETDEVCAPS_TUNER, answer);
}
DWORD CanStretch(DWORD* answer) {
  return Ask(MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, MCI_OVLY_GETDEVCAPS_CAN_STRETCH, answer);
}

DWORD GetTunerStandard(DWORD* standard) {
  MCI_OVLY_TUNER_PARMS parms{};
  parms.dwItem = MCI_OVLY_TUNER_STANDARD;
  const DWORD error = Tuner(MCI_OVLY_TUNER_ITEM | MCI_WAIT, parms);
  if (error == 0) *standard = parms.dwReturn;
  return error;
}

DWORD SetTunerStandard(DWORD standard) {
  MCI_OVLY_STANDARD_PARMS parms{};
  parms.dwStandard = standard;
  return Send(MCI_OVLY_STANDARD, MCI_OVLY_STANDARD_VALUE, parms);
}

// The rectangle's last two fields hold width and height here, not edges: 8, 4, 320, 240 is sent as
// it is, although the right edge lies at 328. Values must fit 16 bits, since the casts would cut
// larger ones.
DWORD PutSource(int left, int top, int width, int height) {
  MCI_OVLY_RECT_PARMS parms{};
  parms.rc = RECT{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                  static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
  return Send(MCI_PUT, MCI_OVLY_RECT | MCI_OVLY_PUT_SOURCE | MCI_WAIT, parms);
}

DWORD PutDestination(int width, int height) {
  MCI_OVLY_RECT_PARMS parms{};
  parms.rc = RECT{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
  return Send(MCI_PUT, MCI_OVLY_RECT | MCI_OVLY_PUT_DESTINATION | MCI_WAIT, parms);
}

DWORD GetAllowedDestination(RECT* rect) {
  return AskRect(MCI_OVLY_WHERE_DESTINATION | MCI_WAIT, rect);
}
DWORD GetDestination(RECT* rect) { return AskRect(MCI_OVLY_WHERE_DESTINATION, rect); }

DWORD GetKeyIndex(DWORD* index) { return Ask(MCI_STATUS, MCI_STATUS_ITEM, MCI_OVLY_STATUS_KEY_INDEX, index); }
DWORD GetKeyColor(DWORD* rgb) { return Ask(MCI_STATUS, MCI_STATUS_ITEM, MCI_OVLY_STATUS_KEY_COLOR, rgb); }

DWORD Update(HDC dc, const RECT& area) {
  MCI_OVLY_UPDATE_PARMS parms{};
  parms.rc = area;
  parms.hDC = dc;
  return Send(MCI_UPDATE, MCI_OVLY_UPDATE_HDC | MCI_WAIT, parms);
}

// The tuner takes the frequency in three parts that add up exactly: 217250500 gives 217 MHz, 250
// kHz and 500 Hz.
DWORD SetFrequency(DWORD hertz, bool wait) {
  MCI_OVLY_TUNER_PARMS parms{};
  parms.dwMHz = hertz / 1000000;
  parms.dwKHz = hertz % 1000000 / 1000;
  parms.dwHz = hertz % 1000;
  return Tuner(MCI_OVLY_TUNER_MHZ | MCI_OVLY_TUNER_KHZ | MCI_OVLY_TUNER_HZ | (wait ? MCI_WAIT : 0), parms);
}

DWORD GetTunerStatus(DWORD* status) {
  MCI_OVLY_TUNER_PARMS parms{};
  parms.dwItem = MCI_OVLY_TUNER_STATUS;
  const DWORD error = Tuner(MCI_OVLY_TUNER_ITEM | MCI_WAIT, parms);
  if (error == 0) *status = parms.dwReturn;
  return error;
}

DWORD GetAudioType(DWORD* type) {
  MCI_OVLY_TUNER_PARMS parms{};
  parms.dwItem = MCI_OVLY_TUNER_AUDIO;
  const DWORD error = Tuner(MCI_OVLY_TUNER_ITEM, parms);
  if (error == 0) *type = parms.dwReturn;
  return error;
}

// Takes the device's own scale; the volume escape reduces its 16-bit value to 0..127 before
// calling.
DWORD SetVolume(DWORD volume) {
  MCI_OVLY_TUNER_PARMS parms{};
  parms.dwVolume = volume;
  return Tuner(MCI_OVLY_TUNER_VOLUME, parms);
}

DWORD SetAudioChannel(DWORD channel) {
  MCI_OVLY_TUNER_PARMS parms{};
  parms.dwChannel = channel;
  return Tuner(MCI_OVLY_TUNER_CHANNEL, parms);
}

// Picks the one display flag that tells the device which setting dwValue belongs to. A new Picture
// value needs a case here, or the message goes out with flag 0.
DWORD SetPicture(Picture which, DWORD value) {
  DWORD flag = 0;
  switch (which) {
    case Picture::kSaturation: flag = MCI_OVLY_DISPLAY_SATURATION; break;
    case Picture::kHue: flag = MCI_OVLY_DISPLAY_HUE; break;
    case Picture::kIntensity: flag = MCI_OVLY_DISPLAY_INTENSITY; break;
    case Picture::kFocus: flag = MCI_OVLY_DISPLAY_FOCUS; break;
    case Picture::kFilter: flag = MCI_OVLY_DISPLAY_FILTER; break;
    case Picture::kMotion: flag = MCI_OVLY_DISPLAY_MOTION; break;
  }
  MCI_OVLY_DISPLAY_PARMS parms{};
  parms.dwValue = value;
  return Send(MCI_OVLY_DISPLAY, flag, parms);
}

// The device gets the handle, not an address, and the caller keeps ownership: DEVRECORD locks the
// buffer after this returns and frees it itself.
DWORD Capture(HGLOBAL buffer) {
  MCI_OVLY_SAVE_MEMORY_PARMS parms{};
  parms.hMem = buffer;
  return Send(MCI_SAVE, MCI_OVLY_SAVE_MEMORY, parms);
}

// The buffer starts zeroed, so the result is an empty string if MCI writes no text.
std::string ErrorText(DWORD error) {
  char text[128] = {};
  mciGetErrorString(error, text, sizeof text);
  return text;
}

}  // namespace qxtv::cmd
