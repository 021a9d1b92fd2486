/*
 * Implements a push button with bitmap faces that reports presses, releases and repeats to its
 * parent through WM_BMPBUTTON. A press captures the mouse, notifies the parent and starts timer 1;
 * its first tick hands over to timer 2, which repeats until the release kills both. The parent may
 * destroy the button while it handles a message, so OnLButtonDown and OnLButtonUp copy the handles
 * they need after Notify.
 */
#include "winactor/bmpbutton.h"

#include "platform/classlib/dialog.h"
#include "platform/classlib/winapp.h"
#include "winactor/sunken_frame.h"

IMPLEMENT_DYNCREATE(CBMPButton, CBitmapButton)

namespace {

constexpr DWORD kOwnerDrawnStyle = 0x5000000B;  // child, visible, owner drawn
constexpr DWORD kPlainStyle = 0x50000000;

struct Faces {
  const char* up;
  const char* down;
};

// The faces of each type, and for the mute and play buttons those of state 1.
struct TypeFaces {
  WORD type;
  Faces faces;
  Faces alternate;
};
// clang-format off
constexpr TypeFaces kTypeFaces[] = {
  {BMPBUTTON_MINUS, {"BMINS_U", "BMINS_D"}, {}},
  {BMPBUTTON_MUTE, {"BMUTE0_U", "BMUTE0_D"}, {"BMUTE1_U", "BMUTE1_D"}},
  {BMPBUTTON_PLUS, {"BPLUS_U", "BPLUS_D"}, {}},
  {BMPBUTTON_DOWN, {"BDN_U", "BDN_D"}, {}},
  {BMPBUTTON_UP, {"BUP_U", "BUP_D"}, {}},
  {BMPBUTTON_REWIND, {"BRWD_U", "BRWD_D"}, {}},
  {BMPBUTTON_FAST_REWIND, {"BFRWD_U", "BFRWD_D"}, {}},
  {BMPBUTTON_FAST_FORWARD, {"BFFWD_U", "BFFWD_D"}, {}},
  {BMPBUTTON_PLAY, {"BPLAY_U", "BPLAY_D"}, {"BPAUS_U", "BPAUS_D"}},
  {BMPBUTTON_STOP, {"BSTOP_U", "BSTOP_D"}, {}},
  {BMPBUTTON_PAUSE, {"BPAUS_U", "BPAUS_D"}, {}},
};
// clang-format on
// Forward's faces, and those of every type without its own (the plain windows among them).
constexpr Faces kDefaultFaces{"BFFD_U", "BFFD_D"};

Faces FacesOf(WORD type, WORD state) {
  for (const TypeFaces& entry : kTypeFaces) {
    if (entry.type != type) continue;
    // An entry written with {} has null alternate pointers, so its faces stay the same in state 1.
    return state != 0 && entry.alternate.up != nullptr ? entry.alternate : entry.faces;
  }
  return kDefaultFaces;
}

// The handle of a window the call may end, for a check after it.
bool Lives(HWND hwnd) { return hwnd && ::IsWindow(hwnd); }

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CBMPButton, CBitmapButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnSwallow)
  ON_MESSAGE(WM_RBUTTONDOWN, OnSwallow)
  ON_MESSAGE(WM_RBUTTONUP, OnSwallow)
  ON_MESSAGE(WM_RBUTTONDBLCLK, OnSwallow)
  ON_MESSAGE(WM_MBUTTONDOWN, OnSwallow)
  ON_MESSAGE(WM_MBUTTONUP, OnSwallow)
  ON_MESSAGE(WM_MBUTTONDBLCLK, OnSwallow)
END_MESSAGE_MAP()
// clang-format on

CBMPButton::~CBMPButton() {
  if (m_nTimer1 != 0) KillRepeatTimer(1);
  if (m_nTimer2 != 0) KillRepeatTimer(2);
}

BOOL CBMPButton::Create(LPCSTR caption, const CRect* pos, CWnd* parent, WORD type, WORD id,
                        WORD corner, HINSTANCE hInstance, WORD delay1, WORD delay2) {
  m_nType = type;
  m_nId = id;
  m_nCorner = corner;
  m_hInstance = hInstance;
  m_wDelay1 = delay1;
  m_wDelay2 = delay2;
  // Here right and bottom hold a width and a height, and left and top are offsets from the chosen
  // corner. A null pos leaves the stored values.
  if (pos != nullptr) {
    m_nX = pos->left;
    m_nY = pos->top;
    m_nCX = pos->right;
    m_nCY = pos->bottom;
  }
  m_hParent = parent != nullptr ? parent->m_hWnd : HWND();
  // The window starts outside the parent's client area and stays there until SetPos or Reposition
  // places it.
  const CRect provisional(-10, -10, -5, -5);
  if (!CButton::Create(caption, IsPlain() ? kPlainStyle : kOwnerDrawnStyle, provisional, parent,
                       id)) {
    return 0;
  }
  return LoadFaces();
}

BOOL CBMPButton::LoadFaces() {
  const Faces faces = FacesOf(m_nType, m_bState);
  HINSTANCE previous = AfxGetResourceHandle();
  // LoadBitmaps looks in the current resource module, so that is switched to m_hInstance for the
  // call and put back whether or not the load worked.
  AfxSetResourceHandle(m_hInstance);
  BOOL loaded = LoadBitmaps(faces.up, faces.down);
  AfxSetResourceHandle(previous);
  return loaded ? 1 : 0;
}

void CBMPButton::SetPos(int x, int y, int cx, int cy) {
  m_nX = x;
  m_nY = y;
  m_nCX = cx;
  m_nCY = cy;
  CRect client;
  ::GetClientRect(m_hParent, &client);
  Reposition(client);
}

void CBMPButton::Reposition(CRect parentClient) {
  const bool right = m_nCorner == BMPBUTTON_TOPRIGHT || m_nCorner == BMPBUTTON_BOTTOMRIGHT;
  const bool bottom = m_nCorner == BMPBUTTON_BOTTOMLEFT || m_nCorner == BMPBUTTON_BOTTOMRIGHT;
  // Offsets from the right or bottom are negative for a button inside the parent: with right at
  // 300 and m_nX at -40, x is 260.
  const int x = (right ? parentClient.right : parentClient.left) + m_nX;
  const int y = (bottom ? parentClient.bottom : parentClient.top) + m_nY;
  CRect now;
  GetWindowRect(&now);
  if (m_hParent) ::ScreenToClient(m_hParent, reinterpret_cast<POINT*>(&now.left));
  if (now.left == x && now.top == y && now.Width() == m_nCX && now.Height() == m_nCY) {
    ShowWindow(SW_SHOW);
    return;
  }
  MoveWindow(x, y, m_nCX, m_nCY, TRUE);
  Invalidate(FALSE);
  UpdateWindow();
}

void CBMPButton::SetText(LPCSTR text) {
  SetWindowText(text);
  Invalidate(FALSE);
  UpdateWindow();
}

int CBMPButton::GetText(LPSTR buffer, int size) { return GetWindowText(buffer, size); }

void CBMPButton::SetState(BOOL bState) {
  // Only bit 0 counts, which lets ToggleState pass m_bState + 1: 1 becomes 2 and is stored as 0.
  m_bState = static_cast<WORD>(bState & 1);
  if (m_nType == BMPBUTTON_MUTE || m_nType == BMPBUTTON_PLAY) LoadFaces();
  Invalidate(FALSE);
  UpdateWindow();
}

WORD CBMPButton::GetState() { return m_bState; }

void CBMPButton::ToggleState() { SetState(m_bState + 1); }

void CBMPButton::KillRepeatTimer(int nTimer) {
  WORD* running = nTimer == 1 ? &m_nTimer1 : nTimer == 2 ? &m_nTimer2 : nullptr;
  if (running == nullptr) {
    TRACE("*** ERROR: KillRepeatTimer (%d) Unknown\n", nTimer);
    return;
  }
  // A timer that is not running is left alone, so OnLButtonUp can stop both without knowing which
  // one runs.
  if (*running == 0) return;
  if (!KillTimer(nTimer)) TRACE("*** ERROR: KillTimer (nIDEvent) FAILED\n");
  *running = 0;
}

void CBMPButton::StartRepeatTimer(int nTimer) {
  if (nTimer != 1 && nTimer != 2) {
    TRACE("*** ERROR: StartRepeatTimer (%d) Unknown\n", nTimer);
    return;
  }
  const WORD delay = nTimer == 1 ? m_wDelay1 : m_wDelay2;
  // A delay of 0 turns a timer off. With delays of 500 and 100, ticks come about 500, 600 and 700
  // ms after the press; with m_wDelay1 at 0 there are none, as only timer 1 starts timer 2.
  if (delay == 0) return;
  const UINT started = SetTimer(static_cast<UINT>(nTimer), delay);
  if (started == 0) TRACE("*** ERROR: StartRepeatTimer: No More Timer\n");
  (nTimer == 1 ? m_nTimer1 : m_nTimer2) = static_cast<WORD>(started);
}

void CBMPButton::ShowPressed(BOOL bPressed) {
  m_bPressedFace = bPressed;
  // The base class must be named, as SetState of this class sets the on or off state and not the
  // pressed look.
  CButton::SetState(bPressed);
  UpdateWindow();
}

// SendMessage returns only when the parent has handled the message. The low word of lParam is the
// event and the high word the flag.
void CBMPButton::Notify(WORD message, BOOL flag) {
  ::SendMessage(m_hParent, WM_BMPBUTTON, m_nId, MAKELPARAM(message, flag ? 1 : 0));
}

void CBMPButton::OnLButtonDown(UINT, CPoint) {
  ShowPressed(TRUE);
  // With the capture, moves and the release outside the button still arrive here, so OnMouseMove
  // can lift the face and OnLButtonUp can stop the timers.
  SetCapture();
  const HWND self = m_hWnd;
  const HWND parent = m_hParent;
  Notify(BMPBUTTON_PRESSED, TRUE);
  if (Lives(parent)) ::SetFocus(parent);
  if (Lives(self)) StartRepeatTimer(1);
}

void CBMPButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (IsPlain() || (nFlags & MK_LBUTTON) == 0) return;
  CRect client;
  GetClientRect(&client);
  const BOOL inside = client.PtInRect(point);
  if (inside != m_bPressedFace) ShowPressed(inside);
}

void CBMPButton::OnLButtonUp(UINT, CPoint point) {
  KillRepeatTimer(1);
  KillRepeatTimer(2);
  CRect client;
  GetClientRect(&client);
  const BOOL inside = client.PtInRect(point);
  ShowPressed(FALSE);
  ::ReleaseCapture();
  // The parent's answer may end this button (a Stop that closes the window).
  const HWND parent = m_hParent;
  Notify(BMPBUTTON_RELEASED, inside);
  if (Lives(parent)) ::SetFocus(parent);
}

void CBMPButton::OnTimer(UINT nIDEvent) {
  if (nIDEvent == 1) {
    // The timers change over before Tick, since the parent may destroy the button while Tick
    // notifies it.
    KillRepeatTimer(1);
    StartRepeatTimer(2);
    TRACE("* StartTimer *\n");
    Tick();
  } else if (nIDEvent == 2) {
    TRACE("* ContinueTimer *\n");
    Tick();
  }
}

void CBMPButton::Tick() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  CRect window;
  GetWindowRect(&window);
  // A repeat reaches the parent as BMPBUTTON_RELEASED, with flag 1 only while the cursor is within
  // the button's rectangle. Both positions are in screen coordinates.
  Notify(BMPBUTTON_RELEASED, window.PtInRect(cursor));
}

void CBMPButton::OnPaint() {
  // The base class paints first, so the line or frame of a plain type lies on top.
  Default();
  if (!IsPlain()) return;
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  CRect client;
  GetClientRect(&client);
  if (m_nType == BMPBUTTON_LINE) {
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&black);
    dc->MoveTo(client.left, client.bottom - 1);
    dc->LineTo(client.left, client.top);
    dc->LineTo(client.right, client.top);
    dc->SelectObject(old);
  } else {
    orv::winactor::DrawSunkenFrame(
        dc, CRect(client.left, client.top, client.right - 1, client.bottom - 1));
  }
  ReleaseDC(dc);
}

// Returning 0 without Default keeps these clicks from the base class; the second press of a double
// click sends no BMPBUTTON_PRESSED.
LRESULT CBMPButton::OnSwallow(WPARAM, LPARAM) { return 0; }
