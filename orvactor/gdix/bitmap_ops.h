// Bitmap functions of the drawing helpers: rectangle difference, transparent masks, stretched
// and monochrome copies, and painting a brush through a mask. New bitmaps belong to the caller.
#pragma once

#include "platform/classlib/afxwin.h"

// The parts of a outside b: the band above b and the band below b (both a's full width), then
// the parts left and right of b (the overlap's height). Answers how many of the four it wrote;
// rectangles that do not meet give a copy of a.
ORV_API int RectMinusRect(const RECT* a, const RECT* b, RECT* out);
// A monochrome bitmap of rect's size (the whole bitmap's when nullptr) with exactly the pixels
// of that colour set.
ORV_API CBitmap* MakeMask(CBitmap* bitmap, COLORREF color, const CRect* rect = nullptr);
// A bitmap of that size and of the source's planes and bits, with the part rect of the source
// (all of it when nullptr) stretched into it.
ORV_API CBitmap* StretchBitmap(CBitmap* bitmap, CSize size, const CRect* rect = nullptr);
ORV_API CBitmap* ToMonoBitmap(CBitmap* bitmap, const CRect* rect = nullptr);
// The brush where the mask is set, the destination kept elsewhere; the whole rectangle when
// there is no mask.
ORV_API void PaintThroughMask(CDC* dc, const CRect* rect, CBitmap* mask, CBrush* brush);
