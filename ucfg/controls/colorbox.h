// CColorBox: an owner-drawn drop-down list of the dialog (CBS_OWNERDRAWVARIABLE, no strings)
// showing eight colour swatches; each entry's item data is its colour.
#pragma once

#include "platform/classlib/afxwin.h"

class CColorBox : public CComboBox {
public:
  // The eight colours, in list order.
  static constexpr COLORREF kColors[8] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
                                          0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  static constexpr int kItemHeight = 20;

  using CWnd::Attach;
  // Binds the control nID of the dialog, fills it with the colours and selects the first.
  BOOL Attach(UINT nID, CWnd* pParent);

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};
