// The actor's window: creation, layout on the desktop, showing under the shell, hiding, the end
// of the window, painting and the palette messages.
#include "orvactor/actor/actor.h"

#include "orvactor/actor/library.h"
#include "orvactor/element/element.h"

namespace {

constexpr char kShellTitle[] = "Orvanta-Manager Shell";
constexpr UINT kPaletteBitmap = 155;

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CActor, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
  ON_WM_PALETTEISCHANGING()
  ON_WM_CTLCOLOR()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
END_MESSAGE_MAP()
// clang-format on

void CActor::PlaceOnDesktop() {
  // Lays the elements side by side from x = 0, each centred on the tallest: with a tallest of 54,
  // an element 40 high gets top 7. The bounds are relative to the panel; only m_rect is in desktop
  // coordinates.
  CRect desktop;
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  const int height = TallestElement();
  int x = 0;
  for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
    auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
    // With several controllers in the list, the last one gives the escape id.
    if (element->m_dwKind == ACTOR_KIND_CONTROLLER) m_nEscapeId = element->m_nId;
    const int w = element->Width();
    const int h = element->Height();
    const int top = (height - h) / 2;
    element->m_rcBounds.SetRect(x, top, x + w, top + h);
    x += w;
  }
  m_rect.left = (desktop.Width() - x) / 2;
  m_rect.right = m_rect.left + x;
  if (desktop.Height() > 480) {
    m_rect.top = (desktop.Height() - height) / 2;
  } else {
    // Small screens: centred between the top and the shell's bar at the bottom.
    const int y = static_cast<int>(desktop.Height() * 0.94) - 86;
    // On a desktop 480 high, y is 451 - 86 = 365, so a panel 65 high gets top 150.
    m_rect.top = (y - height) / 2;
  }
  m_rect.bottom = m_rect.top + height;
}

BOOL CActor::Create(HWND hwndParent) {
  PlaceOnDesktop();
  LPCSTR windowClass =
      AfxRegisterWndClass(CS_OWNDC | CS_SAVEBITS, ::LoadCursor(HINSTANCE(), IDC_ARROW),
                          HBRUSH(::GetStockObject(LTGRAY_BRUSH)), HICON());
  // CreateEx sends WM_CREATE and other messages before it returns, so the flag is up while those
  // handlers run.
  m_bCreating = TRUE;
  BOOL created = CreateEx(0, windowClass, "Actor", WS_POPUP | WS_CLIPCHILDREN, m_rect.left,
                          m_rect.top, m_rect.Width(), m_rect.Height(), hwndParent, HMENU());
  m_bCreating = FALSE;
  return created;
}

int CActor::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CDib palette(kPaletteBitmap, orv::actor::LibraryInstance());
  m_pPalette = palette.CreatePalette();
  return 0;
}

void CActor::SHOW() {
  if (!m_hWnd) return;
  // Over a shell that covers the desktop the panel is its child, above its other children (the
  // TV picture); otherwise it stands on its own.
  HWND shell = ::FindWindow(nullptr, kShellTitle);
  CRect shellRect;
  CRect desktopRect;
  if (shell) ::GetWindowRect(shell, &shellRect);
  ::GetWindowRect(::GetDesktopWindow(), &desktopRect);
  ::SetParent(m_hWnd, shell && shellRect == desktopRect ? shell : HWND());
  // SetTimer with the same id replaces a running timer, so showing a visible panel again restarts
  // the full hide time.
  SetTimer(ACTOR_TIMER_AUTOHIDE, m_nHideTime);
  ShowWindow(SW_SHOW);
  SetFocus();
  if (m_bSolid) SetSolidBkgnd(TRUE);
  if (m_bLocked) SETELEMENTFOCUS(m_nLockedId);
}

void CActor::BRINGONTOP() { SHOW(); }

void CActor::HIDE() {
  if (!m_hWnd) return;
  KillTimer(ACTOR_TIMER_AUTOHIDE);
  ShowWindow(SW_HIDE);
  ::SendMessage(HWND_BROADCAST, WM_PAINT, 0, 0);
}

// FALSE does not mean failure here: without a window no last message will come, so the elements
// and the actor are deleted at once. The caller must not use the pointer afterwards.
BOOL CActor::DESTROY() {
  if (!m_hWnd) {
    DeleteElements();
    delete this;
    return FALSE;
  }
  HIDE();
  // The window's last message deletes the elements and the actor.
  return DestroyWindow();
}

// Without a window only the flag is kept, and SHOW applies it later. With one, the grey is painted
// directly, because OnEraseBkgnd draws nothing; the invalidation then has the elements drawn over
// it.
void CActor::SetSolidBkgnd(BOOL bSolid) {
  m_bSolid = bSolid;
  if (!m_hWnd) return;
  if (bSolid) {
    CDC* dc = GetDC();
    CPen pen(PS_SOLID, 1, ACTOR_SOLID_GREY);
    CBrush brush(ACTOR_SOLID_GREY);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(0, 0, m_rect.Width(), m_rect.Height());
    // The old pen and brush go back in before the local ones are destroyed, since a GDI object
    // must not be deleted while selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    ReleaseDC(dc);
  }
  Invalidate(TRUE);
  UpdateWindow();
}

// Rolls the window up in steps while m_rect keeps the full size. With no parent, a height of 100
// and a step of 30, the loop runs four times and leaves heights 70, 40, 10 and 0. A step of 0
// would never end, hence the early return.
void CActor::SHRINK(UINT nStep) {
  if (!m_hWnd || nStep == 0) return;
  // OnTimer reports no auto-hide while this is set.
  m_bMouseDown = TRUE;
  for (UINT rolled = 0; rolled < static_cast<UINT>(m_rect.Height()); rolled += nStep) {
    CRect rect;
    GetWindowRect(&rect);
    if (HWND parent = ::GetParent(m_hWnd)) {
      ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.left));
    }
    MoveWindow(rect.left, rect.top, rect.Width(),
               std::max(0, rect.Height() - static_cast<int>(nStep)), TRUE);
  }
  m_bMouseDown = FALSE;
}

// The default handling, which would destroy the window, is not called: a close request is only
// reported, and the window stays until the receiver ends it.
void CActor::OnClose() { Report(this, 0, ACTOR_EVENT_CLOSE, 0); }

BOOL CActor::OnEraseBkgnd(CDC*) {
  // The screen under the panel stays where no element draws.
  return TRUE;
}

void CActor::OnPaint() {
  CPaintDC dc(this);
  // Selected as a background palette and not realized here; RealizeOwnPalette does the realizing.
  // The previous palette goes back before the paint DC ends.
  CPalette* previous = m_pPalette != nullptr ? dc.SelectPalette(m_pPalette, TRUE) : nullptr;
  CRect area(dc.m_ps.rcPaint);
  PaintElements(&dc, &area);
  if (previous != nullptr) dc.SelectPalette(previous, TRUE);
}

void CActor::RealizeOwnPalette() {
  if (m_pPalette == nullptr) return;
  CDC* dc = GetDC();
  CPalette* previous = dc->SelectPalette(m_pPalette, FALSE);
  UINT changed = dc->RealizePalette();
  if (previous != nullptr) dc->SelectPalette(previous, FALSE);
  ReleaseDC(dc);
  // RealizePalette answers how many entries were mapped anew; with 0 the pixels on screen are
  // still right and no repaint is needed.
  if (changed != 0) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

BOOL CActor::OnQueryNewPalette() {
  RealizeOwnPalette();
  return TRUE;
}

void CActor::OnPaletteChanged(CWnd* pFocusWnd) {
  // Realizing a palette can itself send this message to the windows; without the test the actor
  // would answer its own change again and again.
  if (pFocusWnd != this) RealizeOwnPalette();
}

void CActor::OnPaletteIsChanging(CWnd* pRealizeWnd) {
  if (pRealizeWnd != this) RealizeOwnPalette();
}

HBRUSH CActor::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_EDIT && pDC != nullptr) {
    pDC->SetTextColor(m_crEditText);
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(m_crEditBk);
  }
  // The brush is returned for every kind of control, while the text colours are set for edits
  // alone.
  return m_hbrEdit;
}
