// The board's screen driver answers escape 16387: what the board can do, its TV resolution.
#include "outside/graphics/display_driver.h"

#include <cstring>
#include <string>

#include "outside/graphics/board.h"
#include "outside/graphics/display_power.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"

namespace orv::outside {

namespace {

// Answers the driver's escapes from the board's setup and state. AnswerDisplayEscape checks the
// code and the input size, then either handles the request itself or passes a three-byte one to
// AnswerMonitorEscape. TV sizes stored by VEXA_TV_OVER_RES come back through VEXA_DRIVER_STATUS,
// while monitor requests read or route the shared DisplayPower.
constexpr WORD kCanTvOut = 0x08;
constexpr WORD kCanVideoTiming = 0x10;
// The driver status record: the TV resolution in the WORDs at bytes 6 and 8.
constexpr int kStatusSize = 16;
// The monitor area record.
constexpr int kMonitorAreaSize = 13;

// Copies bytes instead of storing through a WORD pointer because an offset may be odd, as offset
// 11 in the monitor area record is.
void PutWord(void* out, int offset, WORD value) {
  std::memcpy(static_cast<BYTE*>(out) + offset, &value, 2);
}

// The monitor sub-functions take {WORD sub-function, BYTE monitor}.
constexpr int kMonitorRequestSize = 3;
constexpr WORD kMonitorInquire = 0, kMonitorArea = 7, kChooseMonitor = 8, kRouteCrtc = 9;
constexpr BYTE kHasMonitorFunctions = 0x03;

// Each monitor shows its share of the desktop: the screen's width split between them.
int AnswerMonitorEscape(GraphicsBoard& board, const void* in, void* out) {
  WORD function;
  std::memcpy(&function, in, 2);
  // Reading the third byte relies on the caller having checked that the input is exactly
  // kMonitorRequestSize long.
  const BYTE monitor = static_cast<const BYTE*>(in)[2];
  DisplayPower& power = TheDisplayPower();
  GraphicsBoardState& state = board.state();
  switch (function) {
    case kMonitorInquire:
      if (out == nullptr) return 0;
      std::memset(out, 0, 2);
      static_cast<BYTE*>(out)[1] = kHasMonitorFunctions;
      return 1;
    case kMonitorArea: {
      if (out == nullptr) return 0;
      const gfx::Surface* screen = gdi::DisplaySurface();
      const int width = screen != nullptr ? screen->width() : 640;
      const int height = screen != nullptr ? screen->height() : 480;
      // A screen 1280 wide gives two monitors 640 each, while a single monitor gets all 1280.
      const WORD share = static_cast<WORD>(width / power.monitors());
      BYTE* bytes = static_cast<BYTE*>(out);
      std::memset(bytes, 0, kMonitorAreaSize);
      PutWord(bytes, 2, 0);
      PutWord(bytes, 4, 0);
      PutWord(bytes, 6, share);
      PutWord(bytes, 8, static_cast<WORD>(height));
      // Byte 10 and the WORD at 11 are filled only for two monitors: 1 and the share, 640 in the
      // example above. With one monitor both are 0.
      bytes[10] = power.monitors() == 2 ? 1 : 0;
      PutWord(bytes, 11, power.monitors() == 2 ? share : 0);
      return 1;
    }
    case kChooseMonitor:
      if (monitor != 1 && monitor != 2) return 0;
      state.chosen_monitor = monitor;
      return 1;
    case kRouteCrtc:
      if (monitor != 1 && monitor != 2) return 0;
      power.Select(monitor);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int AnswerDisplayEscape(int code, int in_size, const void* in, void* out) {
  GraphicsBoard& board = TheGraphicsBoard();
  // Without the display driver in the setup even QUERYESCSUPPORT gets 0, so callers see the escape
  // as not supported.
  if (!board.setup().display_driver) return 0;
  if (code == QUERYESCSUPPORT) {
    int asked = 0;
    if (in != nullptr && in_size >= 2) {
      WORD word;
      std::memcpy(&word, in, 2);
      asked = word;
    }
    return asked == VEXA_ESCAPE ? 1 : 0;
  }
  // The input size alone separates the two request forms. This test must come before the next one,
  // which turns away inputs under six bytes.
  if (code == VEXA_ESCAPE && in != nullptr && in_size == kMonitorRequestSize)
    return AnswerMonitorEscape(board, in, out);
  if (code != VEXA_ESCAPE || in == nullptr || in_size < 6) return 0;
  WORD request[3];
  std::memcpy(request, in, sizeof request);
  GraphicsBoardState& state = board.state();
  switch (request[0]) {
    case VEXA_INQUIRE:
      board.Record("Escape VEXA_INQUIRE");
      // A missing output buffer gives -1 here, whereas the monitor functions answer 0 for it.
      if (out == nullptr) return -1;
      PutWord(out, 0, board.setup().tv_out ? kCanTvOut | kCanVideoTiming : 0);
      return 1;
    case VEXA_DRIVER_STATUS:
      board.Record("Escape VEXA_DRIVER_STATUS");
      if (out == nullptr) return -1;
      // The whole record is cleared first, so the caller's buffer must hold kStatusSize bytes even
      // though only two WORDs are filled in.
      std::memset(out, 0, kStatusSize);
      PutWord(out, 6, state.tv_width);
      PutWord(out, 8, state.tv_height);
      return 1;
    case VEXA_TV_OVER_RES:
      board.Record("Escape VEXA_TV_OVER_RES " + std::to_string(request[1]) + "x" +
                   std::to_string(request[2]));
      state.tv_width = request[1];
      state.tv_height = request[2];
      return 1;
    default:
      return -1;
  }
}

}  // namespace orv::outside
