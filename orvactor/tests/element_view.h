// What the screen shows of an element, against what its face should show there: the face's
// pixels where it is opaque, the screen from before where it is white.
#pragma once

#include <vector>

#include "common/dib/dib.h"
#include "platform/classlib/geometry.h"
#include "platform/gdi/engine/surface.h"

namespace orv::elementview {

// The dib's pixel at (x, y), top row first; transparent tells whether it is exact white.
inline orv::gfx::Pixel DibPixel(const CDib& dib, int x, int y, bool* transparent) {
  const LPBITMAPINFO info = dib.GetInfo();
  const int stride = (dib.GetWidth() + 3) & ~3;
  const BYTE index = dib.GetBits()[static_cast<std::size_t>(dib.GetHeight() - 1 - y) * stride + x];
  const RGBQUAD& entry = info->bmiColors[index];
  const orv::gfx::Pixel pixel = orv::gfx::Rgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
  if (transparent != nullptr) *transparent = pixel == orv::gfx::Rgb(255, 255, 255);
  return pixel;
}

// One picture of what an element draws: the dib cut to dest (element coordinates), dest's
// top-left corner showing the dib's pixel (srcX, srcY); white is not drawn.
struct Layer {
  const CDib* dib;
  CRect dest;
  int srcX = 0;
  int srcY = 0;
};

// The dib whole, its top-left corner at (x, y).
inline Layer Whole(const CDib& dib, int x = 0, int y = 0) {
  return {&dib, CRect(x, y, x + dib.GetWidth(), y + dib.GetHeight()), 0, 0};
}

// The pixels of the element's rectangle (origin and size on the screen) that the screen shows
// otherwise than the layers drawn in order over the background.
inline int Mismatches(const orv::gfx::Surface& screen, const orv::gfx::Surface& background, POINT origin,
                      CSize size, const std::vector<Layer>& layers) {
  int wrong = 0;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      const int sx = origin.x + x, sy = origin.y + y;
      orv::gfx::Pixel expected = background.at(sx, sy);
      for (const Layer& layer : layers) {
        if (x < layer.dest.left || x >= layer.dest.right || y < layer.dest.top || y >= layer.dest.bottom) continue;
        const int dx = layer.srcX + x - layer.dest.left, dy = layer.srcY + y - layer.dest.top;
        if (dx >= layer.dib->GetWidth() || dy >= layer.dib->GetHeight()) continue;
        bool clear = false;
        const orv::gfx::Pixel drawn = DibPixel(*layer.dib, dx, dy, &clear);
        if (!clear) expected = drawn;
      }
      if (screen.at(sx, sy) != expected) ++wrong;
    }
  }
  return wrong;
}

// The same for one face alone.
inline int Mismatches(const orv::gfx::Surface& screen, const orv::gfx::Surface& background, POINT origin,
                      const CDib& face) {
  return Mismatches(screen, background, origin, CSize(face.GetWidth(), face.GetHeight()), {Whole(face)});
}

}  // namespace orv::elementview
