// The boards' output stage: the DAC's channel tables and the dark monitors.
#include "platform/present/presenter.h"

namespace orv::present {

// Changes the pixels in place, so a second call on the same picture would map the colours twice.
// The dark monitors come after the tables because a table may turn 0 into a visible level.
void ApplyOutput(const DisplayOutput& output, const gfx::Rect& area, gfx::Surface& out) {
  const gfx::Rect bounds = area.Intersect(out.bounds());
  if (output.mapped) {
    const auto& red = output.channels[0];
    const auto& green = output.channels[1];
    const auto& blue = output.channels[2];
    for (int y = bounds.top; y < bounds.bottom; ++y) {
      gfx::Pixel* row = out.row(y);
      for (int x = bounds.left; x < bounds.right; ++x) {
        const gfx::Pixel p = row[x];
        // The top byte passes through unchanged: 0x00FF8000 becomes red[255], green[128] and
        // blue[0].
        row[x] = (p & 0xFF000000u) | (static_cast<gfx::Pixel>(red[(p >> 16) & 0xFF]) << 16) |
                 (static_cast<gfx::Pixel>(green[(p >> 8) & 0xFF]) << 8) | blue[p & 0xFF];
      }
    }
  }
  for (const gfx::Rect& dark : output.dark) {
    const gfx::Rect black = dark.Intersect(bounds);
    for (int y = black.top; y < black.bottom; ++y) {
      gfx::Pixel* row = out.row(y);
      for (int x = black.left; x < black.right; ++x) row[x] &= 0xFF000000u;
    }
  }
}

}  // namespace orv::present
