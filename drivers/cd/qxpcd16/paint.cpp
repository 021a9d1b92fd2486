// Painting the loaded bitmap: at its own size, centred by its source offset, or stretched to
// the window (portrait pictures in a landscape window cropped to a 4:3 band when asked).
#include <vector>

#include "drivers/cd/qxpcd16/viewer.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global.h"
#include "platform/user/user.h"

namespace qxpcd16 {

namespace {

// The colours of a DIB by the standard rule: biClrUsed, else 2 to the depth up to 8 bits.
DWORD ColourCount(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  return header.biBitCount <= 8 ? DWORD{1} << header.biBitCount : 0;
}

// A palette of the first `count` entries of the screen's system palette; none for 0.
HPALETTE SystemPaletteCopy(HDC dc, DWORD count) {
  if (count == 0 || count > 256) return HPALETTE();
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto* palette = reinterpret_cast<LOGPALETTE*>(bytes.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  GetSystemPaletteEntries(dc, 0, count, palette->palPalEntry);
  return CreatePalette(palette);
}

}  // namespace

void PaintWindow(HWND window) {
  State& state = TheState();
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window, &paint);
  const auto* info = state.bitmap ? static_cast<const BITMAPINFO*>(GlobalLock(state.bitmap)) : nullptr;
  if (info != nullptr) {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const DWORD colours = ColourCount(header);
    const void* bits = reinterpret_cast<const BYTE*>(info) + header.biSize + colours * sizeof(RGBQUAD);
    const HPALETTE palette = SystemPaletteCopy(dc, colours);
    const HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : HPALETTE();
    if (palette) RealizePalette(dc);
    RECT client{};
    GetClientRect(window, &client);
    const int window_width = client.right, window_height = client.bottom;
    const int width = header.biWidth, height = header.biHeight;
    if (state.bUseStretch == 0) {
      // A smaller window shows the middle of the picture; the rows count from the bottom.
      const int x_offset = window_width < width ? (width - window_width) / 2 : 0;
      const int y_offset = window_height < height ? (height - window_height) / 2 : 0;
      const int shown_width = std::min(width, window_width), shown_height = std::min(height, window_height);
      SetDIBitsToDevice(dc, 0, 0, shown_width, shown_height, x_offset, height - y_offset - shown_height, 0, height,
                        bits, info, DIB_RGB_COLORS);
    } else {
      int source_y = 0, source_height = height;
      if (state.bCropping != 0 && width < height && window_width > window_height) {
        source_height = width * 3 / 4;
        source_y = (height - source_height) / 2;
      }
      StretchDIBits(dc, 0, 0, window_width, window_height, 0, source_y, width, source_height, bits, info,
                    DIB_RGB_COLORS, SRCCOPY);
    }
    if (palette) {
      SelectPalette(dc, old, FALSE);
      DeleteObject(palette);
    }
    GlobalUnlock(state.bitmap);
  }
  EndPaint(window, &paint);
}

}  // namespace qxpcd16
