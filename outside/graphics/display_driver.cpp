// The board's screen driver answers escape 16387: what the board can do, its TV resolution.
#include "outside/graphics/display_driver.h"

#include <cstring>
#include <string>

#include "outside/graphics/board.h"
#include "platform/gdi/gdi_types.h"

namespace orv::outside {

namespace {

constexpr WORD kCanTvOut = 0x08;
constexpr WORD kCanVideoTiming = 0x10;
// The driver status record: the TV resolution in the WORDs at bytes 6 and 8.
constexpr int kStatusSize = 16;

void PutWord(void* out, int offset, WORD value) {
  std::memcpy(static_cast<BYTE*>(out) + offset, &value, 2);
}

}  // namespace

int AnswerDisplayEscape(int code, int in_size, const void* in, void* out) {
  GraphicsBoard& board = TheGraphicsBoard();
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
  if (code != VEXA_ESCAPE || in == nullptr || in_size < 6) return 0;
  WORD request[3];
  std::memcpy(request, in, sizeof request);
  GraphicsBoardState& state = board.state();
  switch (request[0]) {
    case VEXA_INQUIRE:
      board.Record("Escape VEXA_INQUIRE");
      if (out == nullptr) return -1;
      PutWord(out, 0, board.setup().tv_out ? kCanTvOut | kCanVideoTiming : 0);
      return 1;
    case VEXA_DRIVER_STATUS:
      board.Record("Escape VEXA_DRIVER_STATUS");
      if (out == nullptr) return -1;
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
