// Pens and brushes: creation. Solid brushes are made in objects.cpp.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/gdi/dc.h"

using orv::gdi::AddObject;
using orv::gdi::Brush;
using orv::gdi::Pen;

// Checks each creation request, fills in a Pen or Brush and hands it over to AddObject, whose
// result is returned as the typed handle. The indirect calls unpack their structure and go through
// the plain ones, so the range checks stay in one place; the hollow brush, which has no plain call
// here, is built on the spot. Null answers a null structure, a style out of range, or a pattern
// bitmap that is unknown or has an empty surface.
HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto pen = std::make_unique<Pen>();
  pen->style = style;
  // Kept as given (0 is the one-pixel pen) so GetObject answers what was asked for.
  pen->width = std::abs(width);
  pen->color = color;
  return HPEN(AddObject(std::move(pen)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return nullptr;
  // Only the x of lopnWidth counts as the pen's width; y is ignored.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH WINAPI CreateHatchBrush(int style, COLORREF color) {
  if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_unique<Brush>();
  brush->style = Brush::Style::Hatched;
  brush->hatch = style;
  brush->color = color;
  return HBRUSH(AddObject(std::move(brush)));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP handle) {
  const orv::gdi::Bitmap* bitmap = orv::gdi::FindObject<orv::gdi::Bitmap>(handle);
  if (bitmap == nullptr || bitmap->surface.empty()) return nullptr;
  // The brush keeps its own copy: the bitmap may change or go afterwards.
  const orv::gfx::Surface& source = bitmap->surface;
  // The tile is at most 8 by 8 and starts at (0, 0) of the bitmap: a 20x5 bitmap gives an 8x5
  // tile. It keeps the source's format.
  auto tile = std::make_shared<orv::gfx::Surface>(std::min(source.width(), 8),
                                                  std::min(source.height(), 8), source.format());
  tile->CopyFrom(source, tile->bounds(), 0, 0);
  auto brush = std::make_unique<Brush>();
  brush->style = Brush::Style::Pattern;
  brush->pattern = std::move(tile);
  return HBRUSH(AddObject(std::move(brush)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_HOLLOW: {
      auto hollow = std::make_unique<Brush>();
      hollow->style = Brush::Style::Hollow;
      return HBRUSH(AddObject(std::move(hollow)));
    }
    case BS_HATCHED:
      return CreateHatchBrush(brush->lbHatch, brush->lbColor);
    case BS_PATTERN:
      // lbHatch carries the bitmap's handle.
      return CreatePatternBrush(HBITMAP(static_cast<WORD>(brush->lbHatch)));
    default:
      return nullptr;
  }
}
