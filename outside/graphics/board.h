// The maker's graphics board with TV out, as its software sees it: the GXR interface, the board
// access library's DevCall, the display driver's escape 16387, and the desktop programs. The
// stand-ins of those files all act on this one board; tests script it and read what it was told.
//
// The installation configures it in C:\ORV\DEMO\HARDWARE.INI, section [Graphics]:
//   Card=26          the id GXR function 6 reports (0: the GXR interface refuses to open)
//   TVOut=1          the board can switch to TV out (GXR 17 and 18, the driver's inquiry bits)
//   VideoTiming=1    the board can switch its video timing (DevCall information record)
//   TackboardCloses=1  the desktop tool closes when asked
//   Vesa=1           the BIOS has the VESA power service (display_power.h)
//   Monitors=1       one board and monitor, or 2: two sharing the desktop side by side
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::outside {

struct GraphicsBoardSetup {
  WORD card_id = 26;
  bool tv_out = true;
  bool video_timing = true;
  bool tackboard_closes = true;
  // Answers that replace the board's own: GXR by function number (the open is function 0 with
  // value 0, support queries are not replaced), DevCall by function number.
  std::map<WORD, LONG> gxr_answers;
  std::set<WORD> gxr_unsupported;  // functions the support query denies
  std::map<WORD, LONG> devcall_answers;
  bool display_driver = true;  // false: the screen driver knows no escape 16387
};

// What the board is doing now.
struct GraphicsBoardState {
  bool tv_on = false;   // TV out, by either interface
  bool frozen = false;  // GXR freeze
  bool video_timing_on = false;
  WORD tv_mode = 0;  // the last VEXA_TV_ON argument
  WORD tv_width = 640, tv_height = 480;
  WORD gxr_opens = 0;  // GXR interfaces open
  BYTE chosen_monitor = 1;  // the monitor the driver's area sub-function describes
};

class ORV_API GraphicsBoard {
public:
  GraphicsBoardSetup& setup() { return setup_; }
  GraphicsBoardState& state() { return state_; }
  // Everything the board's files were asked, one line each, in order: "GXR 17 1",
  // "DevCall 3 256", "Escape 19 704x576", "deskfit 1134", "tackboard WM_CLOSE" ...
  std::vector<std::string> events() const;
  void Record(std::string event);
  void ClearEvents();

private:
  friend void InstallGraphicsBoard();
  GraphicsBoardSetup setup_;
  GraphicsBoardState state_;
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// The board of the running session; installed on first use.
ORV_API GraphicsBoard& TheGraphicsBoard();
// Sets the board up afresh from the installation and answers the screen driver's escapes with
// it until the session ends. The board's files call it when they are loaded.
ORV_API void InstallGraphicsBoard();

// The display driver's escape and its sub-functions (input {WORD code, WORD x, WORD y}).
inline constexpr int VEXA_ESCAPE = 16387;
inline constexpr WORD VEXA_INQUIRE = 0;
inline constexpr WORD VEXA_DRIVER_STATUS = 7;
inline constexpr WORD VEXA_TV_OVER_RES = 19;

}  // namespace orv::outside
