/*
 * Helpers that a tool window calls from its message handlers, passing in itself and its device
 * context or colour band. They keep no state of their own; most answer whether they did anything,
 * so that the handler can go on with its usual work.
 */
#include "tools/common/tool_window.h"

namespace orv::tools {

BOOL DrawBitmap(CDC& dc, HBITMAP hBitmap, int x, int y) {
  CBitmap bitmap;
  if (!bitmap.Attach(hBitmap)) return FALSE;
  BITMAP info{};
  bitmap.GetObject(sizeof info, &info);
  CDC picture;
  if (!picture.CreateCompatibleDC(&dc)) return FALSE;
  // The old bitmap must be selected back before the end, since a bitmap still selected in a device
  // context cannot be deleted when its CBitmap goes.
  CBitmap* old = picture.SelectObject(&bitmap);
  dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &picture, 0, 0, SRCCOPY);
  picture.SelectObject(old);
  return TRUE;
}

BOOL RealizeBandPalette(CWnd& window, CColorBand& band) {
  CClientDC dc(&window);
  // Depth is bits per pixel times planes; only 256-colour displays go on.
  if (dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES) != 8) return FALSE;
  CPalette* palette = band.GetPalette();
  if (palette->GetSafeHandle() == nullptr) return FALSE;
  CPalette* old = dc.SelectPalette(palette, FALSE);
  const UINT changed = dc.RealizePalette();
  if (old != nullptr) dc.SelectPalette(old, FALSE);
  if (changed != 0) window.Invalidate(TRUE);
  return changed != 0;
}

void OnBandPaletteChanged(CWnd& window, CColorBand& band, CWnd* pFocusWnd) {
  // Realising in answer to the window's own change would set off the message again without end.
  if (pFocusWnd != nullptr && (pFocusWnd->m_hWnd == window.m_hWnd || ::IsChild(window.m_hWnd, pFocusWnd->m_hWnd))) {
    return;
  }
  RealizeBandPalette(window, band);
}

BOOL DrawIconWhenMinimised(CWnd& window, CDC& dc, UINT nIconId) {
  if (!window.IsIconic()) return FALSE;
  CRect client;
  window.GetClientRect(&client);
  // Half the space left over on each side: a client area 36 wide puts a 32 wide icon at 2.
  dc.DrawIcon((client.Width() - ::GetSystemMetrics(SM_CXICON)) / 2, (client.Height() - ::GetSystemMetrics(SM_CYICON)) / 2,
              ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconId)));
  return TRUE;
}

HCURSOR DragIcon(UINT nIconId) { return HCURSOR(::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconId)).value()); }

BOOL AboutOnLogo(CWnd& window, const CRect& logo, CPoint point, UINT nAboutId, const CLanguageIni& texts,
                 CAboutBox::Lookup lookup) {
  if (!logo.PtInRect(point)) return FALSE;
  CAboutBox about(nAboutId, &window, &texts, lookup);
  about.DoModal();
  return TRUE;
}

void CentreOnScreen(CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing.
  window.SetWindowPos(nullptr, (::GetSystemMetrics(SM_CXSCREEN) - rect.Width()) / 2,
                      (::GetSystemMetrics(SM_CYSCREEN) - rect.Height()) / 2, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace orv::tools
