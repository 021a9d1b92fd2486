/*
 * Shows the packages recorded in the removal log and removes the selected ones, one after another,
 * with a progress window in place of the list. RemovePackage does the removal itself and gets the
 * owner record and a fresh context for each package. The owner record also counts open
 * conversations, and while there are some a close request waits on a timer. The dialog is modeless
 * and deletes itself after its window is destroyed, so it must be created with new.
 */
#include "tools/orvuninst/deinstall_dlg.h"

#include <vector>

#include "platform/kernel/profile.h"
#include "tools/common/about_box.h"
#include "tools/common/tool_window.h"
#include "tools/orvuninst/ini_section.h"
#include "tools/orvuninst/progress_wnd.h"

// clang-format off
BEGIN_MESSAGE_MAP(CDeinstallDlg, CDialog)
  ON_COMMAND(CDeinstallDlg::kRemoveId, OnRemove)
  ON_COMMAND(CDeinstallDlg::kUnselectId, OnUnselect)
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_QUERYENDSESSION()
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_QUERYDRAGICON()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr int kAppBitmapSize = 34;
constexpr char kAppBitmap[] = "APPBITMAP";
constexpr int kNameSize = 255;
constexpr char kTextsFile[] = "orvuninst.ini";

using orv::tools::DrawBitmap;

}  // namespace

CDeinstallDlg::CDeinstallDlg() : m_texts(kTextsFile) {}

BOOL CDeinstallDlg::Create() { return CDialog::Create(IDD); }

// Each text has a key id and, kDefaultOffset further on, a second string id, so the two ranges
// must keep that distance.
std::string CDeinstallDlg::Text(UINT nKeyId) const {
  char text[512];
  m_texts.GetTextByIds(0, nKeyId, nKeyId + kDefaultOffset, text, sizeof text);
  return text;
}

BOOL CDeinstallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_owner.hwnd = m_hWnd;
  CRect client;
  GetClientRect(&client);
  const CRect band(5, client.bottom - 10, client.right - 5, client.bottom - 5);
  m_band.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, band, this, kBandId);
  // With a client area of 300 by 200 the band is (5, 190, 295, 195) and the logo (245, 147, 295,
  // 185), which leaves five pixels between them.
  m_rcLogo = CRect(band.right - 50, band.top - 43, band.right, band.top - 5);
  if (CWnd* info = GetDlgItem(kInfoId)) {
    CRect text;
    info->GetWindowRect(&text);
    ScreenToClient(&text);
    // Centres the bitmap in the space left of the info text: if the text starts at x = 60, the
    // bitmap starts at (60 - 34) / 2 = 13.
    m_ptApp = CPoint((text.left - kAppBitmapSize) / 2, (text.bottom - kAppBitmapSize) / 2);
  }
  struct Item {
    int id;
    UINT text;
  };
  static constexpr Item kItems[] = {{kRemoveId, kRemoveText}, {kUnselectId, kUnselectText},
                                    {IDCANCEL, kCancelText},  {kLabelId, kLabelText},
                                    {kInfoId, kInfoText}};
  for (const Item& item : kItems) ::SetDlgItemText(m_hWnd, item.id, Text(item.text).c_str());
  // The list must be attached to its control before FillList can add to it.
  m_list.SubclassDlgItem(kListId, this);
  FillList();
  orv::tools::CentreOnScreen(*this);
  return TRUE;
}

void CDeinstallDlg::FillList() {
  const orv::uninst::CRemovalContext context;
  CIniSection packages;
  if (!packages.Load(orv::uninst::kPackagesSection, context.strLogPath.c_str())) return;
  for (int i = 0; i < packages.CountLines(); ++i) {
    char key[kNameSize];
    if (!packages.GetKey(i, key, sizeof key)) continue;
    // The key is also the default for the name, so a package without a display name is listed by
    // its key.
    char name[kNameSize];
    ::GetPrivateProfileString(orv::uninst::kPackageNamesSection, key, key, name, sizeof name,
                              context.strLogPath.c_str());
    const int item = m_list.AddString(name);
    if (item >= 0) m_list.SetItemData(item, static_cast<DWORD_PTR>(i));
  }
}

std::string CDeinstallDlg::PackageKey(int nItem) const {
  CString text;
  m_list.GetText(nItem, text);
  const orv::uninst::CRemovalContext context;
  CIniSection packages;
  char key[kNameSize];
  if (packages.Load(orv::uninst::kPackagesSection, context.strLogPath.c_str()) &&
      packages.GetKey(static_cast<int>(m_list.GetItemData(nItem)), key, sizeof key)) {
    return key;
  }
  return static_cast<LPCSTR>(text);
}

BOOL CDeinstallDlg::RemoveOne(int nItem) {
  const std::string key = PackageKey(nItem);
  CString name;
  m_list.GetText(nItem, name);
  orv::uninst::CRemovalContext context;
  context.strDifferences = Text(kDifferencesText);

  CRect place;
  // The progress window is a child of the dialog, so the list's screen position is turned into
  // client coordinates.
  m_list.GetWindowRect(&place);
  ScreenToClient(&place);
  const std::string title = Text(kProgressText);
  CProgressWnd progress(title.c_str(), name);
  // The window keeps pointers to the counters in the context, so the context is declared first and
  // outlives it.
  progress.SetCounts(&context.nDone, &context.nTotal);
  const BOOL shown = progress.Create(place, this, kProgressId);
  // Without a progress window the removal still runs, just with no handle to report to.
  if (shown) context.hProgress = progress.m_hWnd;
  m_list.ShowWindow(SW_HIDE);
  const HCURSOR cursor = ::SetCursor(::LoadCursor(HINSTANCE(), IDC_WAIT));
  // Paints the window now, before the removal keeps the program busy.
  if (shown) progress.UpdateWindow();

  const int result = orv::uninst::RemovePackage(key.c_str(), m_owner, context);

  if (shown) progress.DestroyWindow();
  m_list.ShowWindow(SW_SHOW);
  ::SetCursor(cursor);
  // Zero means success. Any other result keeps the log entries, and with them the package; writing
  // a null value below deletes a key.
  if (result != 0) return FALSE;
  ::WritePrivateProfileString(orv::uninst::kPackagesSection, key.c_str(), nullptr, context.strLogPath.c_str());
  ::WritePrivateProfileString(orv::uninst::kPackageNamesSection, key.c_str(), nullptr, context.strLogPath.c_str());
  return TRUE;
}

void CDeinstallDlg::OnRemove() {
  // In list order, the first selected item each time, until none is selected.
  for (;;) {
    int item = -1;
    if (m_list.GetSelItems(1, &item) != 1 || item < 0) break;
    if (RemoveOne(item)) {
      m_list.DeleteString(static_cast<UINT>(item));
    } else {
      // A package that was not removed is unselected, or the loop would pick it again without end.
      m_list.SetSel(item, FALSE);
    }
  }
}

void CDeinstallDlg::OnUnselect() { m_list.SetSel(-1, FALSE); }

// Destroying the window deletes the object through PostNcDestroy, so nothing may touch a member
// after this call.
void CDeinstallDlg::End() {
  if (m_bTimer) KillTimer(kCloseTimer);
  m_bTimer = FALSE;
  DestroyWindow();
}

// The base version calls EndDialog, which only hides a modeless dialog and would leave the object
// alive.
void CDeinstallDlg::OnCancel() { End(); }

// Enter on the list goes to the default button's own command, never to IDOK.
void CDeinstallDlg::OnOK() {}

void CDeinstallDlg::OnClose() {
  if (m_owner.open_conversations > 0) {
    // One timer is enough for repeated close requests. If SetTimer fails, the flag stays false and
    // the next request tries again.
    if (!m_bTimer) m_bTimer = SetTimer(kCloseTimer, kCloseCheckMs, nullptr) != 0;
    return;
  }
  End();
}

void CDeinstallDlg::OnTimer(UINT nIDEvent) {
  if (nIDEvent == kCloseTimer && m_owner.open_conversations <= 0) End();
}

BOOL CDeinstallDlg::OnQueryEndSession() {
  // A minimised dialog lets the session end without a question. Otherwise Cancel alone holds it
  // back.
  if (IsIconic()) return TRUE;
  const std::string question = Text(kEndSessionText);
  return MessageBox(question.c_str(), orv::uninst::kDeinstallCaption, MB_YESNOCANCEL | MB_ICONQUESTION) != IDCANCEL;
}

void CDeinstallDlg::OnPaint() {
  CPaintDC dc(this);
  if (orv::tools::DrawIconWhenMinimised(*this, dc, kIconId)) return;
  DrawBitmap(dc, ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(kLogoId)), m_rcLogo.left, m_rcLogo.top);
  DrawBitmap(dc, ::LoadBitmap(AfxGetResourceHandle(), kAppBitmap), m_ptApp.x, m_ptApp.y);
}

void CDeinstallDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!orv::tools::AboutOnLogo(*this, m_rcLogo, point, kAboutId, m_texts, CAboutBox::kOwnText)) {
    CDialog::OnLButtonUp(nFlags, point);
  }
}

HCURSOR CDeinstallDlg::OnQueryDragIcon() { return orv::tools::DragIcon(kIconId); }

BOOL CDeinstallDlg::OnQueryNewPalette() { return orv::tools::RealizeBandPalette(*this, m_band); }

void CDeinstallDlg::OnPaletteChanged(CWnd* pFocusWnd) { orv::tools::OnBandPaletteChanged(*this, m_band, pFocusWnd); }

void CDeinstallDlg::PostNcDestroy() { delete this; }
