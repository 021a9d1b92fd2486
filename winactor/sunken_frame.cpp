/*
 * Draws a two-pixel border as four L-shaped strokes, each with its own pen, the outer pair first
 * and then the inner.
 */
#include "winactor/sunken_frame.h"

namespace orv::winactor {

void DrawSunkenFrame(CDC* pDC, const CRect& rect) {
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
  CPen light(PS_SOLID, 1, RGB(192, 192, 192));
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  CPen* old = pDC->SelectObject(&white);
  pDC->MoveTo(r, t);
  pDC->LineTo(r, b);
  // LineTo leaves out its end point, so going on to l - 1 is what paints the corner pixel (l, b).
  pDC->LineTo(l - 1, b);
  pDC->SelectObject(&grey);
  pDC->MoveTo(l, b - 1);
  pDC->LineTo(l, t);
  pDC->LineTo(r, t);
  pDC->SelectObject(&light);
  pDC->MoveTo(r - 1, t + 1);
  pDC->LineTo(r - 1, b - 1);
  pDC->LineTo(l, b - 1);
  pDC->SelectObject(&black);
  pDC->MoveTo(l + 1, b - 2);
  pDC->LineTo(l + 1, t + 1);
  pDC->LineTo(r - 1, t + 1);
  pDC->SelectObject(old);
}

}  // namespace orv::winactor
