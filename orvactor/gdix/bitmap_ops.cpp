/*
 * Cuts rectangles apart and builds, copies and applies bitmaps with GDI blits. The functions that
 * make a bitmap hold it in a unique_ptr while they work, so a failed step frees it and answers
 * nullptr. A bitmap can be selected into one DC at a time, so those passed in must not be selected
 * elsewhere during the call.
 */
#include "orvactor/gdix/bitmap_ops.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "common/dib/dib.h"
#include "orvactor/gdix/memory_dc.h"

namespace {

// The operation works out as D ^ (S & (P ^ D)): a source of all ones gives P, a source of zeros
// gives D back.
constexpr DWORD kMaskPaint = 0x00E20746;  // DSPDxax: pattern where the source is 1

CRect WholeOr(CBitmap* bitmap, const CRect* rect) {
  if (rect != nullptr) return *rect;
  BITMAP info{};
  bitmap->GetBitmap(&info);
  return CRect(0, 0, info.bmWidth, info.bmHeight);
}

}  // namespace

int RectMinusRect(const RECT* a, const RECT* b, RECT* out) {
  assert(a != nullptr && b != nullptr && out != nullptr);
  RECT overlap{std::max(a->left, b->left), std::max(a->top, b->top),
               std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) {
    out[0] = *a;
    return 1;
  }
  // With a = (0,0,10,10) and b = (3,4,6,8) the parts are (0,0,10,4), (0,8,10,10), (0,4,3,8) and
  // (6,4,10,8). The array needs room for four and must not share memory with a, which is read
  // again after the first write. When b covers a, the count is 0 and nothing is written.
  int count = 0;
  if (a->top < overlap.top) out[count++] = {a->left, a->top, a->right, overlap.top};
  if (overlap.bottom < a->bottom) out[count++] = {a->left, overlap.bottom, a->right, a->bottom};
  if (a->left < overlap.left) out[count++] = {a->left, overlap.top, overlap.left, overlap.bottom};
  if (overlap.right < a->right)
    out[count++] = {overlap.right, overlap.top, a->right, overlap.bottom};
  return count;
}

CBitmap* MakeMask(CBitmap* bitmap, COLORREF color, const CRect* rect) {
  assert(bitmap != nullptr);
  CRect part = WholeOr(bitmap, rect);
  auto mask = std::make_unique<CBitmap>();
  if (!mask->CreateBitmap(part.Width(), part.Height(), 1, 1, nullptr)) return nullptr;
  CMemoryDC source(bitmap);
  CMemoryDC target(mask.get());
  // A blit from colour to monochrome writes 1 where a pixel equals the source DC's background
  // colour and 0 elsewhere, so this colour does the comparing.
  source.SetBkColor(color);
  target.BitBlt(0, 0, part.Width(), part.Height(), &source, part.left, part.top, SRCCOPY);
  // Takes the bitmap out of the DC before the caller gets it; otherwise it could not be selected
  // or deleted.
  target.Release();
  return mask.release();
}

CBitmap* StretchBitmap(CBitmap* bitmap, CSize size, const CRect* rect) {
  assert(bitmap != nullptr);
  CRect part = WholeOr(bitmap, rect);
  BITMAP info{};
  bitmap->GetBitmap(&info);
  auto result = std::make_unique<CBitmap>();
  if (!result->CreateBitmap(size.cx, size.cy, info.bmPlanes, info.bmBitsPixel, nullptr))
    return nullptr;
  CMemoryDC source(bitmap);
  CMemoryDC target(result.get());
  // Shrinking drops rows and columns instead of combining them, so no new colours arise and an
  // exact colour match in MakeMask still works afterwards.
  target.SetStretchBltMode(COLORONCOLOR);
  target.StretchBlt(0, 0, size.cx, size.cy, &source, part.left, part.top, part.Width(),
                    part.Height(), SRCCOPY);
  target.Release();
  return result.release();
}

CBitmap* ToMonoBitmap(CBitmap* bitmap, const CRect* rect) {
  assert(bitmap != nullptr);
  CDib dib(bitmap, nullptr);
  if (!dib.IsValid()) return nullptr;
  auto mono = std::make_unique<CBitmap>();
  if (!mono->CreateBitmap(dib.GetWidth(), dib.GetHeight(), 1, 1, nullptr)) return nullptr;
  {
    CScreenDC screen;
    if (::SetDIBits(screen, *mono, 0, dib.GetHeight(), dib.GetBits(), dib.GetInfo(),
                    DIB_RGB_COLORS) == 0)
      return nullptr;
  }
  if (rect == nullptr) return mono.release();
  auto part = std::make_unique<CBitmap>();
  if (!part->CreateBitmap(rect->Width(), rect->Height(), 1, 1, nullptr)) return nullptr;
  CMemoryDC source(mono.get());
  CMemoryDC target(part.get());
  target.BitBlt(0, 0, rect->Width(), rect->Height(), &source, rect->left, rect->top, SRCCOPY);
  target.Release();
  return part.release();
}

void PaintThroughMask(CDC* dc, const CRect* rect, CBitmap* mask, CBrush* brush) {
  assert(dc != nullptr && rect != nullptr && brush != nullptr);
  CBrush* old_brush = dc->SelectObject(brush);
  if (mask == nullptr) {
    dc->PatBlt(rect->left, rect->top, rect->Width(), rect->Height(), PATCOPY);
  } else {
    // A monochrome source is expanded with these colours: 0 becomes black (all zeros), 1 white
    // (all ones), as kMaskPaint needs. The mask is read from its own (0, 0), so it lines up with
    // the rectangle's corner.
    COLORREF old_text = dc->SetTextColor(RGB(0, 0, 0));
    COLORREF old_back = dc->SetBkColor(RGB(255, 255, 255));
    CMemoryDC source(dc, mask);
    dc->BitBlt(rect->left, rect->top, rect->Width(), rect->Height(), &source, 0, 0, kMaskPaint);
    dc->SetTextColor(old_text);
    dc->SetBkColor(old_back);
  }
  dc->SelectObject(old_brush);
}
