/*
 * Lays out a property sheet with its own button column, logo and colour band, and on OK stores the
 * pages through a table of writers. OnCreate widens the window, places the buttons, centres the
 * sheet and adds the band, in that order, as each step measures the result of the one before. The
 * size fields start at 0, which switches the limit in OnWindowPosChanging off until OnCreate sets
 * them. Palette messages all end in AktualizePalette, which works with the band's palette.
 */
#include "ucfg/mypropsheet.h"

#include <vector>

#include "ucfg/page_helpers.h"

// clang-format off
BEGIN_MESSAGE_MAP(CMyPropertySheet, CPropertySheet)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr COLORREF kLogoTransparent = RGB(0xC0, 0xC0, 0xC0);

// Copies the bitmap to (x, y) leaving the pixels of `transparent` to the background: a mask
// of the transparent colour, and the picture XORed in around it.
void DrawTransparent(CDC& dc, CBitmap& bitmap, int x, int y, COLORREF transparent) {
  // The size comes from the bitmap itself; if it cannot be read, or a helper DC or the mask cannot
  // be made, nothing has been drawn yet and the background stays as it is.
  BITMAP info{};
  if (bitmap.GetObject(sizeof info, &info) == 0) return;
  CDC picture, mask;
  CBitmap mask_bits;
  if (!picture.CreateCompatibleDC(&dc) || !mask.CreateCompatibleDC(&dc) ||
      !mask_bits.CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr)) {
    return;
  }
  CBitmap* old_picture = picture.SelectObject(&bitmap);
  CBitmap* old_mask = mask.SelectObject(&mask_bits);
  // Colour to monochrome: the background colour becomes white, everything else black.
  picture.SetBkColor(transparent);
  mask.BitBlt(0, 0, info.bmWidth, info.bmHeight, &picture, 0, 0, SRCCOPY);
  // When a monochrome bitmap is copied to a colour DC, its 1 bits take the background colour and
  // its 0 bits the text colour. White and black make the mask all ones or all zeros for the AND.
  const COLORREF old_bk = dc.SetBkColor(RGB(255, 255, 255));
  const COLORREF old_text = dc.SetTextColor(RGB(0, 0, 0));
  // With D the background and P the picture, this gives D^P. The AND keeps D^P where the mask is
  // white and makes 0 elsewhere; the last XOR turns these into D and P, so transparent pixels get
  // their background back.
  dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &picture, 0, 0, SRCINVERT);
  dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &mask, 0, 0, SRCAND);
  dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &picture, 0, 0, SRCINVERT);
  dc.SetBkColor(old_bk);
  dc.SetTextColor(old_text);
  // The old bitmaps go back in before the locals are destroyed, because GDI does not delete a
  // bitmap that is still selected into a DC.
  picture.SelectObject(old_picture);
  mask.SelectObject(old_mask);
}

}  // namespace

CMyPropertySheet::CMyPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

int CMyPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
  // The screen size serves as a provisional limit, so that the widening below is not held to the
  // narrower size the sheet was created with.
  m_nMaxWidth = ::GetSystemMetrics(SM_CXSCREEN);
  m_nMaxHeight = ::GetSystemMetrics(SM_CYSCREEN);

  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  CRect client;
  GetClientRect(&client);
  // The client area is measured after the widening. A left edge of width - 94 and a button width
  // of 84 leave 10 pixels on the right.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->MoveWindow(client.Width() - 94, 30, 84, 25);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->MoveWindow(client.Width() - 94, 70, 84, 25);
  for (UINT id : {ID_APPLY_NOW, ID_HELP}) {
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->DestroyWindow();
  }

  SetWindowText(vexaconf::GetLocalText("Title", "Orvanta-Manager User Configuration"));
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText(vexaconf::GetLocalText("Yes", "&Ok"));
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText(vexaconf::GetLocalText("Cancel", "&Cancel"));

  SetDlgPos();
  InstallRainbow();
  return 0;
}

// Centres the sheet and then freezes its present size as the limit, so anything that enlarges the
// sheet must run before. The move carries SWP_NOSIZE and therefore passes the size check in
// OnWindowPosChanging.
void CMyPropertySheet::SetDlgPos() {
  CRect window;
  GetWindowRect(&window);
  const int width = window.Width(), height = window.Height();
  SetWindowPos(nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_nMaxWidth = width;
  m_nMaxHeight = height;
}

void CMyPropertySheet::InstallRainbow() {
  CRect client;
  GetClientRect(&client);
  CRect band(5, client.Height() - 10, client.Width() - 5, client.Height() - 5);
  m_rainbow.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_BORDER, band, this, kRainbowId);
  m_ptLogo = CPoint(client.Width() - 55, client.Height() - 53);
}

void CMyPropertySheet::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  if (m_nMaxWidth != 0 && m_nMaxHeight != 0 && (lpwndpos->flags & SWP_NOSIZE) == 0 &&
      (lpwndpos->cx > m_nMaxWidth || lpwndpos->cy > m_nMaxHeight)) {
    CRect window;
    GetWindowRect(&window);
    // A request too large in either direction gets the full limit in both. The position is pinned
    // to the present one, and SWP_NOMOVE is cleared below so that these coordinates count.
    lpwndpos->x = static_cast<int16_t>(window.left);
    lpwndpos->y = static_cast<int16_t>(window.top);
    lpwndpos->cx = static_cast<int16_t>(m_nMaxWidth);
    lpwndpos->cy = static_cast<int16_t>(m_nMaxHeight);
    lpwndpos->flags &= ~SWP_NOMOVE;
  }
  CPropertySheet::OnWindowPosChanging(lpwndpos);
}

void CMyPropertySheet::OnPaint() {
  // The base class paints first and validates the window; the logo then goes on top through a
  // client DC.
  CPropertySheet::OnPaint();
  CBitmap logo;
  if (!logo.LoadBitmap(kLogoBitmap)) return;
  CClientDC dc(this);
  DrawTransparent(dc, logo, m_ptLogo.x, m_ptLogo.y, kLogoTransparent);
}

BOOL CMyPropertySheet::AktualizePalette() {
  CClientDC dc(this);
  // Bits per pixel times planes gives the colour depth. Only a display of 8 bits has a palette to
  // realise here.
  if (dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES) != 8) return FALSE;
  CPalette* palette = m_rainbow.GetPalette();
  if (palette->GetSafeHandle() == nullptr) return FALSE;
  CPalette* old = dc.SelectPalette(palette, FALSE);
  const UINT changed = dc.RealizePalette();
  if (old != nullptr) dc.SelectPalette(old, FALSE);
  // RealizePalette returns how many entries were mapped anew; a repaint is needed only when that
  // is not 0.
  if (changed != 0) Invalidate(TRUE);
  return changed != 0;
}

BOOL CMyPropertySheet::OnQueryNewPalette() { return AktualizePalette(); }

void CMyPropertySheet::OnPaletteChanged(CWnd* pFocusWnd) {
  // A change caused by this window or one of its children is ignored, since realising the palette
  // again in answer would send the same message once more.
  if (pFocusWnd != nullptr && (pFocusWnd->m_hWnd == m_hWnd || ::IsChild(m_hWnd, pFocusWnd->m_hWnd))) return;
  AktualizePalette();
}

void CMyPropertySheet::OnOK() {
  using Writer = void (CMyPropertySheet::*)(CPropertyPage*);
  // A writer is matched to its page by position alone, so this order must be the order in which
  // the pages were added to the sheet.
  static constexpr Writer kWriters[kPageCount] = {
      &CMyPropertySheet::ReadShellDlgWriteToOrvcfg,   &CMyPropertySheet::ReadAudioDlgWriteToOrvcfg,
      &CMyPropertySheet::ReadVideoDlgWriteToOrvcfg,   &CMyPropertySheet::ReadPhotoDlgWriteToOrvcfg,
      &CMyPropertySheet::ReadTVDlgWriteToOrvcfg,      &CMyPropertySheet::ReadVIDEOTVDlgWriteToOrvcfg,
      &CMyPropertySheet::ReadRemoteDlgWriteToOrvcfg,  &CMyPropertySheet::ReadRecordDlgWriteToOrvcfg,
      &CMyPropertySheet::ReadPhoneDlgWriteToOrvcfg,   &CMyPropertySheet::ReadRadioDlgWriteToOrvcfg,
      &CMyPropertySheet::ReadInternetDlgWriteToOrvcfg, &CMyPropertySheet::ReadTeletextWriteToOrvcfg,
  };
  // The pointers are collected beforehand because RemovePage, called in the last loop, shifts the
  // indices that GetPage takes.
  std::vector<CPropertyPage*> pages;
  for (int i = 0; i < GetPageCount(); ++i) pages.push_back(GetPage(i));
  for (CPropertyPage* page : pages) SetActivePage(page);
  const Writer* writer = std::begin(kWriters);
  for (CPropertyPage* page : pages) {
    // The writer reads the page's controls, so it must run before the page is removed. Pages
    // beyond the twelfth are removed without a writer.
    if (writer != std::end(kWriters)) (this->**writer++)(page);
    RemovePage(page);
  }
  EndDialog(IDOK);
}
