/*
 * Fills a dialog's combo box with colours and draws each entry as a swatch. Attach stores each
 * colour as item data, and DrawItem reads it back from there. Selection and focus have frames of
 * their own outside the swatch, so either can change without repainting the colour.
 */
#include "ucfg/controls/colorbox.h"

#include "platform/user/controls_styles.h"

namespace {

// The rectangle is passed by value, so shrinking it leaves the caller's item rectangle intact.
void Frame(HDC dc, RECT rect, int inset, HBRUSH brush) {
  ::InflateRect(&rect, -inset, -inset);
  ::FrameRect(dc, &rect, brush);
}

}  // namespace

BOOL CColorBox::Attach(UINT nID, CWnd* pParent) {
  if (!SubclassDlgItem(nID, pParent)) return FALSE;
  ResetContent();
  for (COLORREF colour : kColors) {
    const int index = AddString("");
    if (index >= 0) SetItemData(index, colour);
  }
  SetCurSel(0);
  return TRUE;
}

void CColorBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CColorBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DRAWITEMSTRUCT& item = *lpDrawItemStruct;
  HDC dc = item.hDC;
  // An item id of -1 means the list is empty; then only the focus frame is drawn.
  const bool entry = item.itemID != static_cast<UINT>(-1);
  HBRUSH window = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  HBRUSH black = HBRUSH(::GetStockObject(BLACK_BRUSH));
  HBRUSH grey = HBRUSH(::GetStockObject(GRAY_BRUSH));
  const bool whole = entry && (item.itemAction & ODA_DRAWENTIRE) != 0;
  if (whole) {
    RECT swatch = item.rcItem;
    ::InflateRect(&swatch, -3, -3);
    HBRUSH colour = ::CreateSolidBrush(static_cast<COLORREF>(item.itemData));
    ::FillRect(dc, &swatch, colour);
    ::DeleteObject(colour);
    ::FrameRect(dc, &swatch, grey);
  }
  if (entry && (whole || (item.itemAction & ODA_SELECT) != 0)) {
    // A lost selection is erased by drawing the same frame in the window colour. The focus frame,
    // one pixel further in, works the same way.
    Frame(dc, item.rcItem, 1, (item.itemState & ODS_SELECTED) != 0 ? black : window);
  }
  if (!entry || whole || (item.itemAction & ODA_FOCUS) != 0) {
    Frame(dc, item.rcItem, 2, (item.itemState & ODS_FOCUS) != 0 ? grey : window);
  }
  ::DeleteObject(window);
}
