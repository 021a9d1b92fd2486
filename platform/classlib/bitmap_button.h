// CBitmapButton: an owner-drawn push button that shows one bitmap while up and another while
// pressed. The faces are bitmap resources loaded by name from the class library's resource
// module (AfxGetResourceHandle), so a caller switches that handle to load its own library's.
#pragma once

#include "platform/classlib/ctrl.h"
#include "platform/classlib/gdiobj.h"

class ORV_API CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
public:
  CBitmapButton() = default;

  // The up face and (optional) the pressed face; the old faces go first. TRUE when every face
  // asked for was loaded.
  BOOL LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel = nullptr);
  // The button takes the size of its up face.
  void SizeToContent();

  // The pressed face while the button is pushed (when there is one), else the up face, at the
  // item rectangle's top-left corner.
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  CBitmap m_bitmap;     // up
  CBitmap m_bitmapSel;  // pressed
};
