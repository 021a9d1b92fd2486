/*
 * Creates a top-level window, lays out a video area beside a button bar and paints the grey
 * surround. Create stores the bar's side, its height and the minimum width, which the later
 * message handlers read. GetVideoRect is the shared geometry: painting leaves out the rectangle it
 * returns. Size changes go on to the button list, and button messages to the virtual OnButton.
 */
#include "winactor/winactor.h"

#include <cstdint>

#include "devmgr/devcfg/stored_items.h"
#include "winactor/sunken_frame.h"

IMPLEMENT_DYNCREATE(CWinActor, CWnd)

namespace {

constexpr DWORD kOverlappedWindow = 0x00CF0000;
constexpr int kSide = 7;
constexpr int kTop = 6;
// The maximised window's distance from every screen edge on a TV-out screen.
constexpr int kTvOutMargin = 35;
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// A failed read counts as off, and so does a stored value other than 1.
bool ConfigIsOne(const char* key) {
  WORD value = 0;
  return orv::devcfg::ReadWord(key, value) == orv::devcfg::Stored::kOk && value == 1;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CWinActor, CWnd)
  ON_WM_CREATE()
  ON_WM_GETMINMAXINFO()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_MESSAGE(WM_BMPBUTTON, OnButtonNotify)
END_MESSAGE_MAP()
// clang-format on

CWinActor::~CWinActor() = default;

BOOL CWinActor::Create(LPCSTR title, int x, int y, int cx, int cy, CWnd* parent, BOOL buttonsOnTop,
                       WORD barHeight, WORD minWidth) {
  // Set before CreateEx, because Windows sends WM_GETMINMAXINFO during creation and its handler
  // reads these fields.
  m_bButtonsOnTop = buttonsOnTop ? 1 : 0;
  m_wBarHeight = barHeight;
  m_wMinWidth = minWidth;
  LPCSTR window_class = AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW));
  return CreateEx(0, window_class, title, kOverlappedWindow, x, y, cx, cy,
                  parent != nullptr ? parent->m_hWnd : HWND(), HMENU());
}

WORD CWinActor::AddCButton(LPCSTR caption, const CRect* pos, CWnd* parent, WORD type, WORD id,
                           WORD corner, HINSTANCE hInstance, WORD delay1, WORD delay2) {
  return m_buttons.AddCButton(caption, pos, parent, type, id, corner, hInstance, delay1, delay2);
}

// With a 400 x 300 client and a 30-pixel bar on top, the result is (7, 36, 393, 293). Nothing is
// clamped, so a very small client gives an inverted rectangle. A null prc just asks for the bar
// height.
WORD CWinActor::GetVideoRect(CRect* prc) {
  CRect client;
  GetClientRect(&client);
  client.left += kSide;
  client.right -= kSide;
  client.top += kTop;
  client.bottom -= kSide;
  if (m_bButtonsOnTop) {
    client.top += m_wBarHeight;
  } else {
    client.bottom -= m_wBarHeight;
  }
  if (prc != nullptr) *prc = client;
  return m_wBarHeight;
}

void CWinActor::OnButton(WORD, LONG) {}

void CWinActor::PostNcDestroy() { delete this; }

int CWinActor::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  CWnd::OnCreate(lpCreateStruct);
  return 0;
}

void CWinActor::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CWnd::OnGetMinMaxInfo(lpMMI);
  // In 16 bits, as the window's sizes are.
  const auto width = static_cast<std::int16_t>(m_wMinWidth);
  // Three quarters of the width less two 7-pixel sides, plus the bar and 14: width 320 and bar 30
  // give 229 + 30 + 14 = 273.
  const auto height =
      static_cast<std::int16_t>(static_cast<std::int16_t>(width * 3 - 42) / 4 + m_wBarHeight + 14);
  lpMMI->ptMinTrackSize = {width, height};
  if (ConfigIsOne("\\hardware\\devices\\common\\tvout") &&
      ConfigIsOne("\\hardware\\devices\\common\\tvscan")) {
    lpMMI->ptMaxPosition = {kTvOutMargin, kTvOutMargin};
    // This limit also caps sizing by dragging; an 800 x 600 screen gives 730 x 530.
    lpMMI->ptMaxTrackSize = {
        static_cast<std::int16_t>(::GetSystemMetrics(SM_CXSCREEN) - 2 * kTvOutMargin),
        static_cast<std::int16_t>(::GetSystemMetrics(SM_CYSCREEN) - 2 * kTvOutMargin)};
  }
}

BOOL CWinActor::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  CRect video;
  GetVideoRect(&video);
  // Restoring the saved state lifts the clip exclusion before the sunken frame is drawn.
  const int saved = ::SaveDC(pDC->m_hDC);
  // Everything but the video area is the frame's grey.
  pDC->ExcludeClipRect(&video);
  CBrush grey(kLightGrey);
  ::FillRect(pDC->m_hDC, &client, grey);
  ::RestoreDC(pDC->m_hDC, saved);
  CRect frame(5, 5, client.Width() - 6, client.Height() - 6);
  if (m_bButtonsOnTop) {
    frame.top += m_wBarHeight;
  } else {
    frame.bottom -= m_wBarHeight;
  }
  orv::winactor::DrawSunkenFrame(pDC, frame);
  // Nonzero tells Windows that the background is already erased.
  return 1;
}

void CWinActor::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  CRect client;
  GetClientRect(&client);
  m_buttons.RepositionAll(client);
}

LRESULT CWinActor::OnButtonNotify(WPARAM wParam, LPARAM lParam) {
  // Only the low 16 bits of wParam reach OnButton as the id.
  OnButton(static_cast<WORD>(wParam), static_cast<LONG>(lParam));
  return 0;
}
