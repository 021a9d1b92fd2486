/*
 * Runs a modal property sheet: a window with rows of tabs, one visible page at a time and a row of
 * buttons. DoModal measures the pages, lays out the tabs, creates the window and runs its own
 * message loop until the window is gone, then returns the stored result. A page's window is made
 * when the page is first shown and is hidden, not destroyed, when another takes its place. Tab
 * clicks and Ctrl+Tab switch pages through SetActivePage, where the page being left can refuse.
 * m_nCurPage indexes both m_pages and m_tabs, so LayOut must follow a change to the pages.
 */
#include "platform/classlib/propsheet.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "platform/classlib/dc.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/resource.h"
#include "platform/present/vkeys.h"
#include "platform/user/controls_styles.h"
#include "platform/user/dialog_template.h"

namespace {

// The sheet's layout, in pixels: gaps around everything, the tab row, the frame's padding
// around a page and the buttons.
constexpr int kGap = 6;
constexpr int kTabHeight = 18;
// Added on both sides of a caption, so a tab is at least 16 pixels wider than its text.
constexpr int kTabPadding = 8;
constexpr int kFramePadding = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
// WS_CLIPCHILDREN keeps the sheet's own painting off the page and the buttons.
constexpr DWORD kSheetStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN;

struct SheetButton {
  UINT id;
  LPCSTR text;
};
// In order from left to right. DoModal and OnCreate reckon with four buttons and three gaps as
// plain numbers, so a change in length here needs a change there.
constexpr SheetButton kButtons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply Now"}, {ID_HELP, "&Help"}};

// The bytes of a dialog template in the resource module, or an empty span when a step fails. The
// span points into the resource itself and owns nothing.
std::span<const std::byte> TemplateBytes(HINSTANCE instance, LPCSTR name) {
  HRSRC found = ::FindResource(instance, name, RT_DIALOG);
  if (!found) return {};
  HGLOBAL loaded = ::LoadResource(instance, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return {static_cast<const std::byte*>(bytes), ::SizeofResource(instance, found)};
}

// Asks the control what it is instead of checking its class, so anything that answers as a push
// button counts. Returns a null handle for other controls.
HWND FocusedButtonOf(HWND focus) {
  if (!focus) return HWND();
  return (::SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0 ? focus
                                                                                                      : HWND();
}

}  // namespace

// ---- CPropertyPage

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_nIDCaption(nIDCaption) {}

// A page that does not override these agrees to both. FALSE from OnKillActive keeps the page in
// front and keeps OK from closing the sheet.
BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return TRUE; }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// A string resource wins over the caption in the template; id 0, or a string that cannot be
// loaded, falls back to the template. AddPage calls this, so the tab text is known before the page
// has a window.
void CPropertyPage::LoadCaption() {
  char text[256] = "";
  if (m_nIDCaption != 0 && ::LoadString(AfxGetResourceHandle(), m_nIDCaption, text, sizeof text) > 0) {
    m_strCaption = text;
    return;
  }
  auto parsed = orv::user::ParseDialogTemplate(TemplateBytes(AfxGetResourceHandle(), m_lpDialogTemplate));
  if (parsed) m_strCaption = parsed->caption.c_str();
}

// Finds the page's size in pixels by building the dialog and reading its client area, because a
// template gives sizes in dialog units that depend on its font. The result is 0 by 0 when the
// template cannot be read or built.
CSize CPropertyPage::TemplateSize() const {
  auto parsed = orv::user::ParseDialogTemplate(TemplateBytes(AfxGetResourceHandle(), m_lpDialogTemplate));
  if (!parsed) return CSize(0, 0);
  // Made hidden, without a caption and with the dialog manager's procedure only: no page code
  // runs while the sheet measures.
  parsed->style = (parsed->style & ~(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_BORDER | WS_DLGFRAME)) | WS_POPUP;
  parsed->caption.clear();
  HWND probe = orv::user::CreateDialogFromTemplate(AfxGetResourceHandle(), *parsed, HWND(), nullptr, 0);
  if (!probe) return CSize(0, 0);
  RECT rect{};
  ::GetClientRect(probe, &rect);
  ::DestroyWindow(probe);
  return CSize(rect.right, rect.bottom);
}

// ---- CPropertySheet

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_CLOSE()
  ON_COMMAND(IDOK, OnOKButton)
  ON_COMMAND(IDCANCEL, OnCancelButton)
END_MESSAGE_MAP()
// clang-format on

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption != nullptr ? pszCaption : ""),
      m_pParentWnd(pParentWnd),
      m_nCurPage(iSelectPage),
      m_font() {}

// The cast picks the LPCSTR constructor. A string that cannot be loaded leaves the caption empty.
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(static_cast<LPCSTR>(nullptr), pParentWnd, iSelectPage) {
  char text[256] = "";
  if (::LoadString(AfxGetResourceHandle(), nIDCaption, text, sizeof text) > 0) m_strCaption = text;
}

CPropertySheet::~CPropertySheet() {
  // The window goes before the font, because the buttons were given that font and may still draw
  // with it.
  if (m_hWnd) DestroyWindow();
  if (m_font) ::DeleteObject(m_font);
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  // A page can be in the sheet once; adding it again changes nothing.
  if (pPage == nullptr || GetPageIndex(pPage) >= 0) return;
  pPage->LoadCaption();
  // The sheet keeps the bare pointer and does not delete the page, so the page must outlive its
  // time in the sheet.
  m_pages.push_back(pPage);
  if (m_hWnd) {
    LayOut();
    Invalidate();
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  // Also catches the -1 that GetPageIndex gives for a page not in this sheet.
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(nPage)];
  const bool was_active = m_hWnd && static_cast<UINT>(nPage) == m_nCurPage;
  m_pages.erase(m_pages.begin() + nPage);
  if (page->m_hWnd) page->DestroyWindow();
  // Keeps the same page active when one before it goes: with page 3 active, removing page 1 makes
  // it page 2.
  if (static_cast<UINT>(nPage) < m_nCurPage) --m_nCurPage;
  if (!m_hWnd) return;
  LayOut();
  if (was_active && !m_pages.empty()) {
    // The page that moved into the gap becomes active, or the new last one: removing active page 3
    // of pages 0 to 3 leaves index 2.
    m_nCurPage = std::min<UINT>(m_nCurPage, static_cast<UINT>(m_pages.size() - 1));
    CPropertyPage* next = m_pages[m_nCurPage];
    // A page shown before still has its window; one not yet visited gets it now.
    if (next->m_hWnd || MakePage(next)) {
      next->OnSetActive();
      next->ShowWindow(SW_SHOW);
    }
  }
  Invalidate();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
  auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
  return found != m_pages.end() ? static_cast<int>(found - m_pages.begin()) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(static_cast<int>(m_nCurPage)); }

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  if (next == nullptr) return FALSE;
  // Before the sheet exists this just chooses the page that OnCreate will start with.
  if (!m_hWnd) {
    m_nCurPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  CPropertyPage* current = GetActivePage();
  if (current == next && next->m_hWnd) return TRUE;
  // The page being left is asked first, so a refusal leaves the sheet as it is.
  if (current != nullptr && current->m_hWnd && !current->OnKillActive()) return FALSE;
  // Made before the old page is hidden, so a failure here leaves the old page on view.
  if (!next->m_hWnd && !MakePage(next)) return FALSE;
  if (current != nullptr && current != next && current->m_hWnd) current->ShowWindow(SW_HIDE);
  m_nCurPage = static_cast<UINT>(nPage);
  next->OnSetActive();
  next->ShowWindow(SW_SHOW);
  // Repaints the tab rows down to and including the frame's top line, which the active tab paints
  // over. The page area itself is left alone.
  CRect row(0, 0, m_rectPage.right + kFramePadding + 1, m_rectPage.top - kFramePadding + 1);
  InvalidateRect(&row);
  return TRUE;
}

// Creates the page's window, hidden, at the corner of the page area. The sheet's window and
// m_rectPage must exist by now; the caller shows the page after OnSetActive.
bool CPropertySheet::MakePage(CPropertyPage* page) {
  const CSize size = page->TemplateSize();
  if (!page->Create(page->m_lpDialogTemplate, this)) return false;
  // Whatever frame the template asks for, a page is a plain child of the sheet.
  const DWORD style = page->GetStyle();
  ::SetWindowLong(page->m_hWnd, GWL_STYLE,
                  static_cast<LONG>((style & ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME |
                                               WS_SYSMENU | WS_VISIBLE)) |
                                    WS_CHILD));
  // Setting WS_CHILD does not give a window that was created as a popup a parent, so the sheet is
  // made its parent here.
  if ((style & WS_CHILD) == 0) ::SetParent(page->m_hWnd, m_hWnd);
  ::SetWindowPos(page->m_hWnd, HWND(), m_rectPage.left, m_rectPage.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_HIDEWINDOW);
  return true;
}

// The empty rectangle for a bad index contains no point, so a hit test against it fails.
CRect CPropertySheet::GetTabRect(int nPage) const {
  if (nPage < 0 || static_cast<std::size_t>(nPage) >= m_tabs.size()) return CRect(0, 0, 0, 0);
  const Tab& tab = m_tabs[static_cast<std::size_t>(nPage)];
  const int active_row = m_nCurPage < m_tabs.size() ? m_tabs[m_nCurPage].row : m_nRows - 1;
  // Turns the rows round so that the active tab's row is the lowest, next to the page. With 3 rows
  // and row 0 active, rows 0, 1 and 2 are shown at 2, 0 and 1. Adding 2 * m_nRows - 1 keeps the
  // value positive before the remainder.
  const int shown_row = (tab.row - active_row + 2 * m_nRows - 1) % m_nRows;
  const int top = kGap + shown_row * kTabHeight;
  return CRect(tab.left, top, tab.right, top + kTabHeight);
}

void CPropertySheet::LayOut() {
  m_tabs.clear();
  // DoModal calls this before there is a window; the null handle then gives the screen's device
  // context, which is good enough to measure text.
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_font);
  std::vector<int> widths;
  for (CPropertyPage* page : m_pages) {
    const CString& text = page->GetCaption();
    widths.push_back(LOWORD(::GetTextExtent(dc, text, text.GetLength())) + 2 * kTabPadding);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);

  // Rows filled from the left; with more than one row each is stretched to the full width.
  std::vector<std::vector<std::size_t>> rows(1);
  int used = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // The test for an empty row lets a tab wider than the whole row have one to itself. With a row
    // width of 250, three tabs of 100 fall into rows of two and one.
    if (!rows.back().empty() && used + widths[i] > m_nRowWidth) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += widths[i];
  }
  m_nRows = static_cast<int>(rows.size());
  m_tabs.assign(widths.size(), Tab{0, 0, 0});
  for (int r = 0; r < m_nRows; ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    int total = 0;
    for (std::size_t i : row) total += widths[i];
    const int extra = m_nRows > 1 && !row.empty() ? std::max(m_nRowWidth - total, 0) : 0;
    int x = kGap;
    for (std::size_t k = 0; k < row.size(); ++k) {
      // The first tabs take the pixels left over by the division: 50 extra pixels over 3 tabs are
      // shared as 17, 17 and 16, so the row ends exactly at the full width.
      const int share = extra / static_cast<int>(row.size()) + (static_cast<int>(k) < extra % static_cast<int>(row.size()) ? 1 : 0);
      m_tabs[row[k]] = Tab{x, x + widths[row[k]] + share, r};
      x += widths[row[k]] + share;
    }
  }
}

int CPropertySheet::DoModal() {
  // -1 for a sheet already open or without pages; the same value reports a window that could not
  // be created.
  if (m_hWnd || m_pages.empty()) return -1;
  CSize largest(0, 0);
  // The page area is as wide as the widest page and as high as the highest, so each page fits
  // without resizing the sheet.
  for (CPropertyPage* page : m_pages) {
    CSize size = page->TemplateSize();
    largest.cx = std::max(largest.cx, size.cx);
    largest.cy = std::max(largest.cy, size.cy);
  }
  // Made once and kept for later calls. LayOut measures with it, so it must exist before that.
  if (!m_font) {
    m_font = ::CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
  }
  m_nRowWidth = largest.cx + 2 * kFramePadding;
  // Must come before the page rectangle is set, which starts below the number of rows found here.
  LayOut();
  const int frame_top = kGap + m_nRows * kTabHeight;
  // For a largest page of 200 by 150 and one row of tabs, frame_top is 24 and the rectangle is
  // (10, 28, 210, 178).
  m_rectPage = CRect(kGap + kFramePadding, frame_top + kFramePadding, kGap + kFramePadding + largest.cx,
                     frame_top + kFramePadding + largest.cy);
  const int buttons_top = m_rectPage.bottom + kFramePadding + kGap;
  const int buttons_width = 4 * kButtonWidth + 3 * kGap;
  // The wider of the frame and the button row decides. In the same example the buttons start at
  // 188, and 324 beats 214, giving a client area of 330 by 217.
  CRect window(0, 0, std::max<int>(m_rectPage.right + kFramePadding, buttons_width + kGap) + kGap,
               buttons_top + kButtonHeight + kGap);
  ::AdjustWindowRect(&window, kSheetStyle, FALSE);
  const int width = window.right - window.left, height = window.bottom - window.top;

  // Without a parent window, the application's main window becomes the owner.
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : HWND();
  if (!owner) {
    CWinApp* app = AfxGetApp();
    CWnd* main = app != nullptr ? static_cast<CWnd*>(app->m_pMainWnd) : nullptr;
    if (main != nullptr) owner = main->m_hWnd;
  }
  LPCSTR window_class =
      AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW), HBRUSH(COLOR_BTNFACE + 1));
  // The answer for a sheet that goes away without anyone naming a result.
  m_nModalResult = IDCANCEL;
  if (!CreateEx(0, window_class, m_strCaption, kSheetStyle, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, owner, HMENU())) {
    return -1;
  }
  // Remembers whether the owner was enabled, so that one already disabled by something else is not
  // enabled at the end.
  const bool owner_enabled = owner && ::IsWindowEnabled(owner);
  if (owner_enabled) ::EnableWindow(owner, FALSE);
  ShowWindow(SW_SHOW);
  // Puts the focus on the page's first tab stop, or on the sheet if the page has none.
  if (CPropertyPage* page = GetActivePage(); page != nullptr && page->m_hWnd) {
    ::SetFocus(::GetNextDlgTabItem(page->m_hWnd, HWND(), FALSE) ? ::GetNextDlgTabItem(page->m_hWnd, HWND(), FALSE)
                                                                 : m_hWnd);
  }
  // EndDialog ends the loop by destroying the window; there is no separate flag.
  while (m_hWnd && ::IsWindow(m_hWnd)) {
    MSG msg;
    // As the dialog manager's loop: the owner hears when the sheet waits for input.
    if (owner && !::PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE)) {
      ::SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(m_hWnd.value()));
      // The owner's handler may have closed the sheet, and GetMessage would then wait for a
      // message with no sheet left to serve.
      if (!m_hWnd) break;
    }
    if (!::GetMessage(&msg, HWND(), 0, 0)) {
      // The task is ending: the loop's caller sees WM_QUIT again.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      if (m_hWnd) DestroyWindow();
      break;
    }
    // The sheet sees the message first, for its own keys and the dialog keys; what it does not
    // take goes the usual way.
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  if (owner_enabled && ::IsWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  return m_nModalResult;
}

// Stores the result before the window goes, since DoModal returns whatever is stored once its loop
// ends.
void CPropertySheet::EndDialog(int nEndID) {
  m_nModalResult = nEndID;
  if (m_hWnd) DestroyWindow();
}

int CPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  // Places the four buttons against the right edge: in a client area 330 wide the first starts at
  // 6 and the last ends at 324.
  int x = client.right - kGap - 4 * kButtonWidth - 3 * kGap;
  const int y = client.bottom - kGap - kButtonHeight;
  for (const SheetButton& button : kButtons) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND hwnd = ::CreateWindowEx(0, "BUTTON", button.text, style, x, y, kButtonWidth, kButtonHeight, m_hWnd,
                                 HMENU(static_cast<WORD>(button.id)), AfxGetInstanceHandle(), nullptr);
    if (hwnd) ::SendMessage(hwnd, WM_SETFONT, m_font.value(), 0);
    x += kButtonWidth + kGap;
  }
  // The start page given to the constructor is not checked there, and pages may have been removed
  // since, so an index out of range falls back to the first page.
  if (m_nCurPage >= m_pages.size()) m_nCurPage = 0;
  CPropertyPage* start = GetActivePage();
  // A start page that cannot be made does not fail the creation; the sheet comes up without a
  // page.
  if (start != nullptr && MakePage(start)) {
    start->OnSetActive();
    start->ShowWindow(SW_SHOW);
  }
  return 0;
}

void CPropertySheet::OnPaint() {
  CPaintDC dc(this);
  const CRect frame(m_rectPage.left - kFramePadding, m_rectPage.top - kFramePadding,
                    m_rectPage.right + kFramePadding, m_rectPage.bottom + kFramePadding);
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // Fills a rectangle without a brush: ETO_OPAQUE paints it in the background colour, and zero
  // characters are drawn.
  auto line = [&dc](int x, int y, int w, int h, COLORREF colour) {
    CRect rect(x, y, x + w, y + h);
    const COLORREF old = dc.SetBkColor(colour);
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
    dc.SetBkColor(old);
  };
  // The page's frame: light on the top and left, shadow and black on the right and bottom.
  line(frame.left, frame.top, frame.Width(), 1, light);
  line(frame.left, frame.top, 1, frame.Height(), light);
  line(frame.right - 1, frame.top, 1, frame.Height(), RGB(0, 0, 0));
  line(frame.left, frame.bottom - 1, frame.Width(), 1, RGB(0, 0, 0));
  line(frame.right - 2, frame.top + 1, 1, frame.Height() - 2, shadow);
  line(frame.left + 1, frame.bottom - 2, frame.Width() - 2, 1, shadow);

  HGDIOBJ old_font = ::SelectObject(dc.m_hDC, m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  for (std::size_t i = 0; i < m_tabs.size(); ++i) {
    CRect tab = GetTabRect(static_cast<int>(i));
    const bool active = i == m_nCurPage;
    // The active tab stands two pixels higher and wider and opens into its page.
    if (active) {
      tab.InflateRect(2, 0);
      tab.top -= 2;
      // Reaches one pixel into the frame, so the face colour filled next wipes out the frame's top
      // line under the tab and joins it to the page.
      tab.bottom = frame.top + 1;
      line(tab.left, tab.top + 1, tab.Width(), tab.Height() - 1, face);
    }
    line(tab.left + 2, tab.top, tab.Width() - 4, 1, light);
    line(tab.left, tab.top + 2, 1, tab.Height() - 2, light);
    line(tab.left + 1, tab.top + 1, 1, 1, light);
    line(tab.right - 1, tab.top + 2, 1, tab.Height() - 2, RGB(0, 0, 0));
    line(tab.right - 2, tab.top + 1, 1, 1, RGB(0, 0, 0));
    line(tab.right - 2, tab.top + 2, 1, tab.Height() - 2, shadow);
    CRect text_rect = tab;
    if (!active) text_rect.top += 1;
    dc.DrawText(m_pages[i]->GetCaption(), &text_rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(dc.m_hDC, old_font);
}

// A refused switch still uses up the click; clicks outside the tabs go to the base class.
void CPropertySheet::OnLButtonDown(UINT nFlags, CPoint point) {
  for (std::size_t i = 0; i < m_tabs.size(); ++i) {
    if (GetTabRect(static_cast<int>(i)).PtInRect(point)) {
      SetActivePage(static_cast<int>(i));
      return;
    }
  }
  CWnd::OnLButtonDown(nFlags, point);
}

// Closing from the caption or system menu counts as Cancel.
void CPropertySheet::OnClose() { OnCancelButton(); }

void CPropertySheet::OnOKButton() {
  m_nModalResult = IDOK;
  OnOK();
}

void CPropertySheet::OnCancelButton() {
  m_nModalResult = IDCANCEL;
  OnCancel();
}

void CPropertySheet::OnOK() {
  CPropertyPage* page = GetActivePage();
  // The active page can hold the sheet open. The stored result then goes back to IDCANCEL, undoing
  // what OnOKButton set.
  if (page != nullptr && page->m_hWnd && !page->OnKillActive()) {
    m_nModalResult = IDCANCEL;
    return;
  }
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() { EndDialog(IDCANCEL); }

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Messages for windows outside the sheet are left to the loop to dispatch.
  if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
  if (pMsg->message == WM_KEYDOWN) {
    switch (pMsg->wParam) {
      case VK_TAB:
        if (::GetKeyState(VK_CONTROL) < 0) {
          const int count = GetPageCount();
          if (count > 0) {
            // Going back is a step of count - 1, which avoids a negative index: with 3 pages,
            // Shift from page 0 gives (0 + 2) % 3, page 2.
            const int step = ::GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
            SetActivePage((static_cast<int>(m_nCurPage) + step) % count);
          }
          return TRUE;
        }
        // Tab without Ctrl goes on to IsDialogMessage below, which moves the focus.
        break;
      case VK_ESCAPE:
        OnCancelButton();
        return TRUE;
      case VK_RETURN:
        // Enter presses the focused push button through its own parent, so a button on a page
        // reports to the page and not to the sheet. With the focus elsewhere, Enter means OK.
        if (HWND button = FocusedButtonOf(::GetFocus())) {
          ::SendMessage(::GetParent(button), WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(button)),
                        MAKELPARAM(button.value(), BN_CLICKED));
        } else {
          OnOKButton();
        }
        return TRUE;
      default: break;
    }
  }
  CPropertyPage* page = GetActivePage();
  // Messages for the active page go to the page's own dialog handling, so Tab moves among its
  // controls; the rest are handled for the sheet and its buttons.
  if (page != nullptr && page->m_hWnd && (pMsg->hwnd == page->m_hWnd || ::IsChild(page->m_hWnd, pMsg->hwnd))) {
    return ::IsDialogMessage(page->m_hWnd, pMsg);
  }
  return ::IsDialogMessage(m_hWnd, pMsg);
}
