// CDitherBrush: a pattern brush of two colours mixed in a quarter, a half or three quarters.
#pragma once

#include "platform/classlib/afxwin.h"

class ORV_API CDitherBrush : public CBrush {
  DECLARE_DYNAMIC(CDitherBrush)
public:
  CDitherBrush() = default;
  CDitherBrush(int percent, COLORREF color0, COLORREF color1);

  // percent of color1, 1 to 99: below 38 a quarter of the pixels, above 62 three quarters,
  // else a checkerboard.
  virtual BOOL CreateDitherBrush(int percent, COLORREF color0, COLORREF color1);
};
