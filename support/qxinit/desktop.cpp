// The desktop: its size, changed by the board's desktop-size program deskfit.exe (on Windows 95
// only), and the board's desktop tool, which must not sit on the TV picture.
#include "platform/kernel/task.h"
#include "platform/kernel/version.h"
#include "platform/user/user.h"
#include "support/qxinit/display_state.h"

namespace qxinit {

namespace {

// Changes the desktop size by posting commands to the window of deskfit.exe, and closes and
// restarts the desktop tool around the TV picture. The window handle, the size found at start and
// the tool's settings are kept in the shared State(). SaveDesktopSize must run before a change,
// since the restore picks its command from the saved size. The restore in turn must come before
// CloseDeskfit, which gives up the window it needs.
constexpr char kDeskfitClass[] = "Change Display Settings";
constexpr char kDeskfitTitle[] = "Change Desktop Size";
constexpr char kTackboard[] = "vexaTACKBOARD";
constexpr WPARAM kChangeSize = 1124;
constexpr WPARAM kDisplayChanged = 55;

// The code travels as the message's lParam and tells deskfit.exe the size; the name is used for
// the trace alone.
struct SizeCode {
  LPARAM code;
  const char* name;
};
constexpr SizeCode kPal{1134, "VEXA_SIZE_PAL"};
constexpr SizeCode kNtsc{1135, "VEXA_SIZE_NTSC"};
constexpr SizeCode k1024{1136, "VEXA_SIZE_1024"};
constexpr SizeCode k800{1137, "VEXA_SIZE_800"};
constexpr SizeCode k640x480{1138, "VEXA_SIZE_640x480"};
constexpr SizeCode k1600x1280{1139, "VEXA_SIZE_1600x1280"};
constexpr SizeCode k1600{1140, "VEXA_SIZE_1600"};
constexpr SizeCode k1408{1141, "VEXA_SIZE_1408"};
constexpr SizeCode k1280{1142, "VEXA_SIZE_1280"};
constexpr SizeCode k1152{1143, "VEXA_SIZE_1152"};
constexpr SizeCode k768x576{1144, "VEXA_SIZE_768x576"};

// The program may have ended since its window was found, so the kept handle is tested at each use
// and dropped when it is stale.
HWND Deskfit() {
  DisplayState& state = State();
  if (state.deskfit && !IsWindow(state.deskfit)) state.deskfit = HWND();
  return state.deskfit;
}

// Without a window nothing is sent, and the caller is not told. Posting does not wait either, so
// the size may still be the old one on return.
void PostSize(const SizeCode& size) {
  HWND deskfit = Deskfit();
  if (!deskfit) return;
  Trace(3, "[qxinit.dll] - Send %s to deskfit.exe\n", size.name);
  BOOL posted = PostMessage(deskfit, WM_COMMAND, kChangeSize, size.code);
  Trace(4, "[qxinit.dll] - PostMessage(WM_COMMAND, %u, %ld) returned %d\n", kChangeSize,
        static_cast<long>(size.code), posted);
}

// The code for the desktop this library found at start; none for a width deskfit.exe cannot set.
const SizeCode* SavedSize() {
  DisplayState& state = State();
  switch (state.saved_width) {
    case 640:
      return &k640x480;
    case 768:
      return &k768x576;
    case 800:
      return &k800;
    case 1024:
      return &k1024;
    case 1152:
      return &k1152;
    case 1280:
      return &k1280;
    case 1408:
      return &k1408;
    case 1600:
      // Width 1600 is the one width with two codes, so the height decides: 1600 by 1280 has its
      // own, and 1600 by 1200 takes the general one.
      return state.saved_height == 1280 ? &k1600x1280 : &k1600;
    default:
      return nullptr;
  }
}

HWND Tackboard() { return FindWindow(kTackboard, kTackboard); }

}  // namespace

void SaveDesktopSize() {
  DisplayState& state = State();
  state.saved_width = GetSystemMetrics(SM_CXSCREEN);
  state.saved_height = GetSystemMetrics(SM_CYSCREEN);
}

// A running deskfit.exe is used before a new one is started, hidden. True means that its window is
// known and kept in the state.
bool FindOrStartDeskfit() {
  DWORD version = GetVersion();
  BYTE major = LOBYTE(LOWORD(version));
  BYTE minor = HIBYTE(LOWORD(version));
  // Windows 95 reports itself to 16-bit programs as version 3.95, so the minor number identifies
  // it.
  if (minor != 95) {
    Trace(1,
          "[qxinit.dll] - Not Win95, so can't start deskfit.exe, so no resizing of the desktop "
          "will happen... "
          "Winver=%d.%d\n",
          major, minor);
    return false;
  }
  DisplayState& state = State();
  state.deskfit = FindWindow(kDeskfitClass, kDeskfitTitle);
  if (state.deskfit) return true;
  HINSTANCE started = WinExec("deskfit.exe", SW_HIDE);
  // WinExec answers with an error code below 32 when the program could not be started.
  if (started.value() < 32) {
    Trace(1, "[qxinit.dll] - WinExec(deskfit.exe) failed with %d\n", started.value());
    return false;
  }
  state.deskfit = FindWindow(kDeskfitClass, kDeskfitTitle);
  if (!state.deskfit) {
    Trace(1, "[qxinit.dll] - Couldn't find the window of deskfit.exe\n");
    return false;
  }
  return true;
}

// The size follows the TV switch: PAL without overscan and NTSC without the 704 option both use
// 640x480. A switch without a case here sends nothing.
void SendDesktopSize() {
  DisplayState& state = State();
  switch (state.tv_switch) {
    case kPalTvOut:
      PostSize(state.overscan ? kPal : k640x480);
      break;
    case kNtscTvOut:
      PostSize(state.ntsc704 ? kNtsc : k640x480);
      break;
    case kSwitch768x576:
    case kSwitch768x576TvOut:
      if (state.card_id == kOrvanta3D || state.card_id == kOrvanta3DSI) PostSize(k768x576);
      break;
    default:
      break;
  }
}

// True tells that deskfit.exe is there, not that the size has changed.
bool ChangeDesktopSize() {
  if (!FindOrStartDeskfit()) return false;
  SendDesktopSize();
  return true;
}

// A desktop width without a code, such as 1366, is left as it is.
void RestoreDesktopSize() {
  if (const SizeCode* size = SavedSize()) PostSize(*size);
}

void RestoreChangedDesktopSize() {
  DisplayState& state = State();
  if (!state.desktop_changed) return;
  Trace(1, "[qxinit.dll] - Try to change Desktopsize again\n");
  // The mark is cleared before the restore, so a second call does nothing.
  state.desktop_changed = false;
  RestoreDesktopSize();
}

// The close is posted behind any size command still waiting, so that one is taken first.
void CloseDeskfit() {
  if (HWND deskfit = Deskfit()) {
    Trace(3, "[qxinit.dll] - Send WM_CLOSE to deskfit.exe\n");
    PostMessage(deskfit, WM_CLOSE, 0, 0);
  }
  State().deskfit = HWND();
}

// The setting decides: 0 leaves the tool alone, and other values close it. When the setting cannot
// be read, the earlier value in the state stays in force.
void CloseTackboard() {
  DisplayState& state = State();
  if (!ReadWord("\\hardware\\devices\\common\\tackboard", state.tackboard)) {
    Trace(1, "[qxinit.dll] - Could not read the tackboard-switch from orvcfg.dat\n");
  }
  if (state.tackboard == 0) return;
  HWND tackboard = Tackboard();
  // An answer of 1 counts as closed; RestartTackboardIfDue relies on this for setting 2.
  state.tackboard_closed = tackboard && SendMessage(tackboard, WM_CLOSE, 0, 0) == 1;
  Trace(2, "[qxinit.dll] - Tackboard closed==%d\n", state.tackboard_closed ? 1 : 0);
}

void TellTackboardDisplayChanged() {
  if (HWND tackboard = Tackboard()) SendMessage(tackboard, WM_COMMAND, kDisplayChanged, 0);
}

// Setting 3 starts the tool in any case, setting 2 just when CloseTackboard closed it, and setting
// 1 leaves it closed. A tool already running is not started twice.
void RestartTackboardIfDue() {
  DisplayState& state = State();
  bool due = state.tackboard == 3 || (state.tackboard == 2 && state.tackboard_closed);
  if (!due || Tackboard()) return;
  std::string program = BelowWindows("vexa\\common\\tackboard.exe");
  if (program.empty()) {
    Warn("GetWindowsDirectory failed - Could not start tackboard");
    return;
  }
  HINSTANCE started = WinExec(program.c_str(), SW_SHOW);
  if (started.value() < 32)
    Trace(1, "[qxinit.dll] - WinExec(%s) failed with %d\n", program.c_str(), started.value());
}

}  // namespace qxinit
