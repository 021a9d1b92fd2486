// TV out and video timing through the board access library tier1.dll and the screen driver's
// escape 16387: the way for OrvantaView boards, and for the others when their GXR interface fails.
#include <cstring>
#include <string>

#include "platform/kernel/module.h"
#include "platform/kernel/version.h"
#include "platform/user/user.h"
#include "support/qxinit/display_state.h"

namespace qxinit {

namespace {

enum : WORD { kInfo = 0, kTvOn = 3, kTvOff = 4, kVideoMonitor = 102 };
enum : DWORD { kPalOverscan = 0, kOtherTv = 1, kPalUnderscan = 256, kAskState = 3 };

constexpr int kDriverEscape = 16387;
enum : WORD { kInquire = 0, kDriverStatus = 7, kTvOverRes = 19 };
constexpr WORD kCanTvOutAndTiming = 0x08 | 0x10;

constexpr std::size_t kVersionCode = 4;
constexpr std::size_t kReservedWord = 10;
constexpr std::size_t kCapabilities = 73;
constexpr BYTE kCanSwitchTiming = 0x02;

constexpr int kTvWidth = 704;
constexpr int kNtscHeight = 480;
constexpr int kPalHeight = 576;

// The library is loaded once: a non-null dev_call marks it as ready. State is written only after
// both the library and its DevCall entry are found, so a failed attempt leaves nothing behind and
// may be repeated.
bool LoadTier1() {
  DisplayState& state = State();
  if (state.dev_call != nullptr) return true;
  std::string path = BelowWindows("vexa\\common\\tier1.dll");
  if (path.empty()) {
    Error("GetWindowsDirectory failed");
    return false;
  }
  HINSTANCE library = LoadLibrary(path.c_str());
  // A 16-bit LoadLibrary reports failure as a value below 32, not as null.
  if (library.value() < 32) {
    Error("Could not find the file " + path + " => Videosettings are not possible!");
    return false;
  }
  auto dev_call = reinterpret_cast<DevCallProc>(GetProcAddress(library, "DevCall"));
  if (dev_call == nullptr) {
    Error("Could not get the DevCall-Pointer from out of tier1.dll!");
    // The handle is not in the state yet, so UnloadTier1 could not free it later.
    FreeLibrary(library);
    return false;
  }
  state.tier1 = library;
  state.dev_call = dev_call;
  state.tier1_info.fill(0);
  // SwitchVideoTiming reads the capability byte from this buffer, so it is cleared before the
  // board library gets it.
  dev_call(kInfo, 0, reinterpret_cast<DWORD_PTR>(state.tier1_info.data()));
  return true;
}

// Packs the code and two arguments as three 16-bit words, six bytes in all. A null `out` is used
// for requests whose answer is not wanted.
int DriverEscape(HDC dc, WORD code, int x, int y, void* out) {
  const WORD request[3] = {code, static_cast<WORD>(x), static_cast<WORD>(y)};
  return Escape(dc, kDriverEscape, sizeof request, reinterpret_cast<LPCSTR>(request), out);
}

bool DriverCanSwitch() {
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  WORD answer = 0;
  DriverEscape(dc, kInquire, 0, 0, &answer);
  ReleaseDC(nullptr, dc);
  // Both bits must be set: an answer of 0x18 passes, 0x08 alone does not. The answer starts at 0,
  // so an escape that writes nothing counts as no support.
  return (answer & kCanTvOutAndTiming) == kCanTvOutAndTiming;
}

void TraceTvResolution(HDC dc) {
  BYTE status[32] = {};
  DriverEscape(dc, kDriverStatus, 0, 0, status);
  WORD width, height;
  std::memcpy(&width, status + 6, 2);
  std::memcpy(&height, status + 8, 2);
  Trace(2, "[qxinit.dll] - TV-Resolution==%dx%d\n", width, height);
}

// Needs a loaded library, since dev_call is used unchecked, and the options from ReadTvOutOptions.
// PAL with overscan gives 704x576, NTSC with ntsc704 gives 704x480, and the rest, PAL underscan
// included, 640x480. The screen driver gets the size before the board is switched on. False means
// that no screen DC was to be had; DevCall's result goes only to the trace.
bool TvOn() {
  DisplayState& state = State();
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  if (state.tv_switch == kPalTvOut && state.overscan) {
    DriverEscape(dc, kTvOverRes, kTvWidth, kPalHeight, nullptr);
    LONG result = state.dev_call(kTvOn, 0, kPalOverscan);
    Trace(2, "[qxinit.dll] - VEXA_TV_ON(PAL_OverScan) returned %d\n", result);
  } else {
    bool wide = state.tv_switch == kNtscTvOut && state.ntsc704;
    DriverEscape(dc, kTvOverRes, wide ? kTvWidth : 640, kNtscHeight, nullptr);
    bool pal = state.tv_switch == kPalTvOut;
    LONG result = state.dev_call(kTvOn, 0, pal ? kPalUnderscan : kOtherTv);
    Trace(2, "[qxinit.dll] - VEXA_TV_ON(%s) returned %d\n", pal ? "PAL_UnderScan" : "NTSC", result);
  }
  state.tv_on = true;
  SendDesktopSize();
  ReleaseDC(nullptr, dc);
  return true;
}

}  // namespace

// Clearing dev_call makes the next LoadTier1 load afresh and makes Tier1TvOff and
// SwitchVideoTiming leave the board alone.
void UnloadTier1() {
  DisplayState& state = State();
  if (state.tier1.value() >= 32) FreeLibrary(state.tier1);
  state.tier1 = HINSTANCE();
  state.dev_call = nullptr;
}

void ReadTvOutOptions() {
  DisplayState& state = State();
  WORD scan = 0;
  // Only a stored 1 selects overscan; a missing item or another value means underscan.
  state.overscan = ReadWord("\\hardware\\devices\\common\\tvscan", scan) && scan == 1;
  WORD ntsc = 0;
  if (!ReadWord("\\hardware\\devices\\common\\ntscnorm", ntsc)) {
    state.ntsc704 = false;
  } else if (ntsc != 0) {
    state.ntsc704 = true;
  }
}

// Returns 0 when done, 1 when the driver lacks the needed abilities, and 2 when the library cannot
// be loaded or TV out cannot be started. Failures unload the library; after success it stays
// loaded for Tier1TvOff and SwitchVideoTiming.
WORD Tier1Path() {
  DisplayState& state = State();
  if (!LoadTier1()) {
    Warn("Tier1.dll could not be loaded. Check your directory for it.");
    return 2;
  }
  if (!DriverCanSwitch()) {
    Warn("Changing to tv-out or setting videotiming is not supported.");
    UnloadTier1();
    return 1;
  }
  CloseTackboard();
  if (state.tv_switch != kNoTvOut) {
    // The desktop size is saved before TvOn changes the display, and the options are read before
    // it because TvOn chooses the resolution from them.
    SaveDesktopSize();
    ReadTvOutOptions();
    FindOrStartDeskfit();
    if (!TvOn()) {
      Warn("Could not set Over-/Underscan while initializing qxinit.dll");
      CloseDeskfit();
      UnloadTier1();
      return 2;
    }
    // A missing DC here costs only the trace line; TV out stays on and the result is still 0.
    if (HDC dc = GetDC(nullptr)) {
      TraceTvResolution(dc);
      ReleaseDC(nullptr, dc);
    } else {
      Warn("Could not get the resolution of your tv while initializing qxinit.dll.");
    }
    TellTackboardDisplayChanged();
  } else {
    WORD timing = 0;
    if (ReadWord("\\hardware\\devices\\common\\vtiming", timing) && timing != 0)
      SwitchVideoTiming(true);
  }
  return 0;
}

// Also works without the library: the board call is skipped, but the flag and the desktop size are
// still put back.
bool Tier1TvOff() {
  DisplayState& state = State();
  if (state.dev_call != nullptr) state.dev_call(kTvOff, 0, 0);
  state.tv_on = false;
  RestoreDesktopSize();
  return true;
}

void SwitchVideoTiming(bool on) {
  DisplayState& state = State();
  if (state.dev_call == nullptr) return;
  // Switching off is ignored until a switch has succeeded here, so timing set by others is left
  // alone.
  if (!on && !state.timing_switched) return;
  DWORD version = GetVersion();
  BYTE major = LOBYTE(LOWORD(version));
  // Windows 95 tells 16-bit programs that it is version 3.95, so a minor version of 95 becomes 4;
  // Windows 3.10 gives 3.
  WORD code = HIBYTE(LOWORD(version)) == 95 ? 4 : major;
  const WORD reserved = 0;
  std::memcpy(state.tier1_info.data() + kVersionCode, &code, 2);
  std::memcpy(state.tier1_info.data() + kReservedWord, &reserved, 2);
  if (on && (state.tier1_info[kCapabilities] & kCanSwitchTiming) == 0) return;
  LONG current = state.dev_call(kVideoMonitor, 0, kAskState);
  // Acts only when the board reports the opposite state: 0 when switching on, 1 when switching
  // off. A request already met, or some other answer, changes nothing.
  if (!((current == 0 && on) || (current == 1 && !on))) return;
  LONG result = state.dev_call(kVideoMonitor, 0, on ? 1 : 0);
  Trace(1, "[qxinit.dll](ChangeToIdealVideoRes) - VEXA_VIDEO_MON returned %d\n", result);
  if (result != 0) return;
  TellTackboardDisplayChanged();
  state.timing_switched = true;
}

}  // namespace qxinit
