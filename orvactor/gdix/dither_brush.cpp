/*
 * Builds an 8 by 8 two-colour pattern and makes a brush of it; the even rows stay fixed and the
 * odd rows set the share of color1.
 */
#include "orvactor/gdix/dither_brush.h"

#include <cassert>
#include <memory>

#include "common/dib/dib.h"

IMPLEMENT_DYNAMIC(CDitherBrush, CBrush)

CDitherBrush::CDitherBrush(int percent, COLORREF color0, COLORREF color1) {
  CreateDitherBrush(percent, color0, color1);
}

BOOL CDitherBrush::CreateDitherBrush(int percent, COLORREF color0, COLORREF color1) {
  assert(percent >= 1 && percent <= 99);
  // 0xAA sets 4 of 8 pixels. Over two rows, 0x00 adds none (4 of 16), 0x55 the four gaps (8 of
  // 16), 0xFF eight (12 of 16).
  BYTE odd_row = percent < 38 ? 0x00 : percent > 62 ? 0xFF : 0x55;
  CDib pattern(8, 8, 2, DIB_RGB_COLORS);
  if (!pattern.IsValid()) return FALSE;
  pattern.SetColor(0, color0);
  pattern.SetColor(1, color1);
  // DIB rows are padded to 32 bits, though 8 pixels fill one byte.
  constexpr int kRowBytes = 4;
  // Rows counted in the DIB's own order, bottom-up.
  for (int row = 0; row < 8; ++row) pattern.GetBits()[row * kRowBytes] = row % 2 == 0 ? 0xAA : odd_row;
  std::unique_ptr<CBitmap> bitmap(pattern.CreateBitmap(nullptr, nullptr));
  if (bitmap == nullptr) return FALSE;
  return CreatePatternBrush(bitmap.get());
}
