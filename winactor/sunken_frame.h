// The sunken two-pixel frame of the popup video window and of the bitmap buttons of type 12.
#pragma once

#include "platform/classlib/afxwin.h"

namespace orv::winactor {

// On (left, top, right, bottom), all four lines inclusive: white along the right and bottom
// edges, grey (128) along the left and top; one pixel inside, light grey (192) along the right
// and bottom, black along the left and top. The DC's pen is restored.
ORV_API void DrawSunkenFrame(CDC* pDC, const CRect& rect);

}  // namespace orv::winactor
