/*
 * Fills a dialog with the start of a file and keeps its controls in place as the dialog is
 * resized. OnInitDialog creates the band before it calls PlaceLogo, which measures the band's
 * window, and sets m_bLoaded last; until then OnSize leaves the layout alone. After that a
 * restored size goes to Relayout, which moves button, text and band, derives the logo's place from
 * the moved band and invalidates the dialog, so that OnPaint draws the logo at its new place.
 */
#include "tools/orvfview/show_file_dlg.h"

#include "platform/kernel/file.h"
#include "platform/kernel/global.h"
#include "platform/user/edit.h"
#include "tools/common/tool_window.h"

// clang-format off
BEGIN_MESSAGE_MAP(CShowFileDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr char kLogo[] = "VEXALOGO";

}  // namespace

// The caption falls back on m_strFileName, so that member must stay declared before m_strCaption:
// members are initialised in order of declaration. An empty title that is not null is kept as it
// is.
CShowFileDlg::CShowFileDlg(LPCSTR lpszFileName, LPCSTR lpszTitle)
    : CDialog(IDD), m_strFileName(lpszFileName != nullptr ? lpszFileName : ""),
      m_strCaption(lpszTitle != nullptr ? lpszTitle : m_strFileName) {}

BOOL CShowFileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  CRect band(5, client.bottom - 10, client.right - 5, client.bottom - 5);
  m_band.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, band, this, kBandId);
  PlaceLogo();
  SetWindowText(m_strCaption.c_str());
  LoadText();
  orv::tools::CentreOnScreen(*this);
  m_bLoaded = TRUE;
  return TRUE;
}

void CShowFileDlg::LoadText() {
  HWND edit = ::GetDlgItem(m_hWnd, kTextId);
  ::SendMessage(edit, EM_LIMITTEXT, 0, 0);
  OFSTRUCT opened{};
  const HFILE file = ::OpenFile(m_strFileName.c_str(), &opened, OF_READ | OF_SHARE_DENY_NONE);
  if (file != HFILE_ERROR) {
    // Seeking to the end yields the length; the second seek goes back so that the read starts at
    // byte 0.
    LONG length = ::_llseek(file, 0, 2);
    ::_llseek(file, 0, 0);
    if (length < 0) length = 0;
    if (length > static_cast<LONG>(kMaxBytes)) length = kMaxBytes;
    // One byte more than the text, for the terminating zero: a file of 70000 bytes is capped to
    // 60000 and gets a block of 60001.
    if (HGLOBAL block = ::GlobalAlloc(GHND, static_cast<DWORD>(length) + 1)) {
      auto* text = static_cast<char*>(::GlobalLock(block));
      if (text != nullptr) {
        // Never more than the capped length, however much larger the allocator made the block.
        const UINT read = ::_lread(file, text, static_cast<UINT>(length));
        // A failed read returns HFILE_ERROR, which must not serve as an index; the text is then
        // cut to nothing.
        text[read == static_cast<UINT>(HFILE_ERROR) ? 0 : read] = '\0';
        ::SetWindowText(edit, text);
      }
      ::GlobalUnlock(block);
      ::GlobalFree(block);
    }
    ::_lclose(file);
  }
  ::SendMessage(edit, EM_SETREADONLY, TRUE, 0);
}

void CShowFileDlg::PlaceLogo() {
  CRect band;
  m_band.GetWindowRect(&band);
  ScreenToClient(&band);
  m_rcLogo = CRect(band.right - 50, band.top - 43, band.right, band.top - 5);
}

void CShowFileDlg::Relayout(int cx, int cy) {
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* text = GetDlgItem(kTextId);
  if (ok == nullptr || text == nullptr) return;
  CRect button;
  ok->GetWindowRect(&button);
  const int w = button.Width(), h = button.Height();
  // From this height on, the stacked layout below leaves the text at least 2 * h high.
  if (cy < 3 * h + 68) return;
  // With a button 50 wide, a client width of 116 still sets the text (46 wide) beside it; at 115
  // the button goes above the text.
  if (cx > 2 * w + 15) {
    text->MoveWindow(5, 5, cx - w - 20, cy - 20);
    ok->MoveWindow(cx - w - 5, 5, w, h);
  } else if (cx > w) {
    ok->MoveWindow(5, 5, w, h);
    text->MoveWindow(5, h + 10, cx - 10, cy - h - 68);
  } else {
    return;
  }
  if (m_band.m_hWnd) m_band.MoveWindow(5, cy - 10, cx - 10, 5);
  PlaceLogo();
  Invalidate(TRUE);
}

void CShowFileDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (nType == SIZE_RESTORED && m_bLoaded) Relayout(cx, cy);
}

void CShowFileDlg::OnPaint() {
  CPaintDC dc(this);
  orv::tools::DrawBitmap(dc, ::LoadBitmap(AfxGetResourceHandle(), kLogo), m_rcLogo.left, m_rcLogo.top);
}

BOOL CShowFileDlg::OnQueryNewPalette() { return orv::tools::RealizeBandPalette(*this, m_band); }

void CShowFileDlg::OnPaletteChanged(CWnd* pFocusWnd) { orv::tools::OnBandPaletteChanged(*this, m_band, pFocusWnd); }
