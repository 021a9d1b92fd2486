/*
 * Runs one button of the bar: it paints the off or on picture and turns mouse, key and timer
 * messages into calls on the view. A press starts the power-off timer, and either the release
 * counts as a click or the timer fires first and cancels it. Switch changes the state and reports
 * it to the view, while SetState changes it silently. The focus is shared with the view's focus
 * frame, which knows the current button; the mark kept here decides together with it whether the
 * red frame is drawn. The view must outlive the calls made through m_pView.
 */
#include "shell/vexabutt/vexabutt.h"

#include "config/orvcfg.h"
#include "shell/focusfrm/focusfrm.h"
#include "shell/mediavw/mediavw.h"
#include "shell/modulmgr/modulmgr.h"

namespace {

constexpr UINT kPowerOffTimer = 1;
constexpr UINT kSelectTimer = 2;
constexpr int kFullScreenFrame = 6;
constexpr int kLaunchBarFrame = 2;

// A shell timing in tenths of a second, as milliseconds.
UINT Tenths(LPCSTR key, WORD fallback) {
  // A missing item gives the fallback: 20 tenths become 2000 ms. It is assigned again after a
  // failed read, so the result does not depend on what that read left in the variable.
  WORD tenths = fallback;
  if (CONFIGREADITEM(key, CONFIG_WORD, &tenths, sizeof tenths) != CONFIG_OK) tenths = fallback;
  return static_cast<UINT>(tenths) * 100;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CVexaButton, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CLOSE()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()
// clang-format on

CVexaButton::CVexaButton(COrvshellView* pView, WORD nId) : m_nId(nId), m_pView(pView) {}

// The focus frame may still refer to this button, so it is told to forget it before the window and
// the object go.
CVexaButton::~CVexaButton() {
  if (m_pView != nullptr && m_pView->FocusFrame() != nullptr) m_pView->FocusFrame()->Forget(this);
  if (HasWindow()) DestroyWindow();
}

BOOL CVexaButton::CreateButtonWindow(int x, int y, int cx, int cy, LPCSTR lpszText) {
  // Without CS_DBLCLKS Windows sends no double-click messages, and OnLButtonDblClk would not be
  // reached.
  LPCSTR window_class = AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, ::LoadCursor(HINSTANCE(), IDC_ARROW));
  // WS_VISIBLE is not set, so the window stays hidden until it is shown. The view's window is its
  // owner.
  return CreateEx(WS_EX_TOPMOST, window_class, lpszText, WS_POPUP, x, y, cx, cy, m_pView->m_hWnd, HMENU());
}

BOOL CVexaButton::CreateFromModule(int x, int y, WORD nModule, HINSTANCE hInst) {
  CModulMgr* manager = m_pView->ModulMgr();
  if (manager == nullptr) return FALSE;
  // The manager's up picture is the on face and its down picture the off face; a result other than
  // 0 means failure.
  if (manager->LoadUpBitmap(nModule, &m_dibOn, hInst) != 0) return FALSE;
  if (manager->LoadDownBitmap(nModule, &m_dibOff, hInst) != 0) return FALSE;
  m_rcPicture = CRect(0, 0, m_dibOff.GetWidth(), m_dibOff.GetHeight());
  return CreateButtonWindow(x, y, m_rcPicture.right, m_rcPicture.bottom, "Orvanta-Manager Button");
}

BOOL CVexaButton::CreateFromIds(int x, int y, UINT nOffId, UINT nOnId, HINSTANCE hInst) {
  if (hInst.value() < 32 || !m_dibOff.LoadFromResource(nOffId, hInst)) return FALSE;
  // The result is not checked because the on picture is optional: OnPaint uses the off picture
  // when this one is not valid.
  m_dibOn.LoadFromResource(nOnId, hInst);
  m_rcPicture = CRect(0, 0, m_dibOff.GetWidth(), m_dibOff.GetHeight());
  return CreateButtonWindow(x, y, m_rcPicture.right, m_rcPicture.bottom, "Orvanta-Manager Button");
}

void CVexaButton::Switch() {
  m_nState = m_nState != 0 ? 0 : 1;
  Invalidate(FALSE);
  // Paints at once, so the new face is on the screen before the view's handler runs, however long
  // that takes.
  UpdateWindow();
  m_pView->OnButtonClick(this, m_nState);
}

void CVexaButton::SetState(WORD nState) {
  CFocusFrame* frame = m_pView->FocusFrame();
  if (frame != nullptr) frame->Hide();
  m_nState = nState;
  if (HasWindow() && IsWindowVisible()) Invalidate(FALSE);
  if (frame != nullptr) frame->Show();
}

void CVexaButton::FocusMarkOn() {
  m_nFocusMark = 1;
  if (HasWindow() && IsWindowVisible()) Invalidate(FALSE);
}

// Losing the focus also cancels a running select delay, so a button the user has left does not
// activate its module.
void CVexaButton::FocusMarkOff() {
  m_nFocusMark = 0;
  if (!HasWindow()) return;
  KillTimer(kSelectTimer);
  if (IsWindowVisible()) Invalidate(FALSE);
}

void CVexaButton::Conceal() {
  if (!HasWindow()) return;
  ValidateRect(nullptr);
  ShowWindow(SW_HIDE);
}

void CVexaButton::StartSelectDelay() {
  if (!HasWindow()) return;
  // The user configuration program writes buttonselect; selectdelay is the older name.
  WORD tenths = 20;
  // The second item is read just when the first is missing. With neither, the delay is 20 tenths,
  // 2000 ms.
  if (CONFIGREADITEM("\\users\\default\\orv\\shell\\buttonselect", CONFIG_WORD, &tenths, sizeof tenths) != CONFIG_OK &&
      CONFIGREADITEM("\\users\\default\\orv\\shell\\selectdelay", CONFIG_WORD, &tenths, sizeof tenths) != CONFIG_OK) {
    tenths = 20;
  }
  // Setting a timer that is already running restarts it, so the delay counts from the latest call.
  SetTimer(kSelectTimer, static_cast<UINT>(tenths) * 100);
}

// Nests frames one pixel thick, each one pixel further in: a width of 6 covers insets 0 to 5.
void CVexaButton::DrawFocusFrame(CDC* pDC, const CRect& rc, int nWidth) {
  CBrush red(RGB(255, 0, 0));
  CRect frame = rc;
  for (int i = 0; i < nWidth; ++i) {
    pDC->FrameRect(&frame, &red);
    frame.DeflateRect(1, 1);
  }
}

void CVexaButton::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CPalette* palette = m_pView->GetPalette();
  CPalette* old = palette != nullptr ? dc.SelectPalette(palette, TRUE) : nullptr;
  if (palette != nullptr) dc.RealizePalette();
  const CDib& face = m_nState != 0 && m_dibOn.IsValid() ? m_dibOn : m_dibOff;
  if (face.IsValid()) {
    face.Draw(&dc, &client, nullptr, palette);
  } else {
    CBrush black(RGB(0, 0, 0));
    dc.FillRect(&client, &black);
  }
  // The mark alone is not enough: the focus frame must also name this button as current, so a
  // stale mark draws nothing.
  if (m_nFocusMark != 0 && m_pView->FocusFrame() != nullptr && m_pView->FocusFrame()->GetCurrent() == this) {
    DrawFocusFrame(&dc, client, m_pView->IsLaunchBar() ? kLaunchBarFrame : kFullScreenFrame);
  }
  if (old != nullptr) dc.SelectPalette(old, TRUE);
  // From here on OnMouseMove may give this button the focus.
  m_bNotPaintedSinceCreated = FALSE;
  m_bNotPaintedSincePlaced = FALSE;
}

// Reports the background as erased, since OnPaint covers the whole client area; erasing first
// would flicker.
BOOL CVexaButton::OnEraseBkgnd(CDC*) { return TRUE; }

// Begins a possible click. The hide timer is stopped for the time of the press, and its earlier
// state is kept so that OnLButtonUp can restore it. Presses are ignored while a module is being
// switched on.
void CVexaButton::OnLButtonDown(UINT, CPoint) {
  if (m_pView->ModulMgr() != nullptr && m_pView->ModulMgr()->IsSwitchingOn()) return;
  m_bHideTimerWasRunning = m_pView->IsHideTimerRunning();
  m_pView->StopHideTimer();
  m_bDoubleClick = FALSE;
  // With the capture the release arrives here even if the pointer has left the button.
  SetCapture();
  SetTimer(kPowerOffTimer, Tenths("\\users\\default\\orv\\shell\\poweroffdelay", 20));
  m_pView->SetEscapeHeld(TRUE);
  m_bPressed = TRUE;
}

void CVexaButton::OnLButtonUp(UINT, CPoint) {
  if (m_pView->ModulMgr() != nullptr && m_pView->ModulMgr()->IsSwitchingOn()) return;
  TRACE("CVexaButton::OnLButtonUp\n");
  ReleaseCapture();
  m_pView->SetEscapeHeld(FALSE);
  KillTimer(kPowerOffTimer);
  // m_bPressed is already cleared when the power-off timer fired during the hold, so that release
  // does nothing more. The second press of a double click arrives as a double-click message, and
  // its release is skipped as well.
  if (!m_bDoubleClick && m_bPressed) {
    m_pView->SetKeyboardMode(FALSE);
    CFocusFrame* frame = m_pView->FocusFrame();
    const BOOL launch_bar_button = m_nId == m_pView->LastButtonId();
    if (m_nId == 0 && m_nState == 0) {
      Switch();
      return;  // the shell is ending
    }
    // A click on a module that is already on does not switch it off; that takes a hold. It moves
    // the focus here or, if the button has the mark and the actor is shown, goes to FocusChange.
    // The launch-bar button toggles on every click.
    if (m_nState != 0 && !launch_bar_button) {
      if (m_nFocusMark != 0 && m_pView->ActorShown()) {
        m_pView->FocusChange(this, FALSE);
      } else if (frame != nullptr) {
        frame->Hide();
        frame->SetFocusButton(this);
      }
    } else {
      Switch();
      if (!launch_bar_button && frame != nullptr) {
        frame->Hide();
        frame->SetFocusButton(this);
      }
    }
  }
  m_bPressed = FALSE;
  if (m_bHideTimerWasRunning) m_pView->StartHideTimer();
}

void CVexaButton::OnLButtonDblClk(UINT, CPoint) { m_bDoubleClick = TRUE; }

void CVexaButton::OnMouseMove(UINT, CPoint) {
  if (m_pView->ModulMgr() != nullptr && m_pView->ModulMgr()->IsSwitchingOn()) return;
  // Windows can send a mouse move when a window appears under a resting pointer, so a button not
  // yet painted since it was made or moved does not take the focus. In keyboard mode the first
  // move merely ends that mode; a later one can move the focus.
  if (!m_pView->GetKeyboardMode() && !m_pView->ActorShown() && !m_bNotPaintedSinceCreated &&
      !m_bNotPaintedSincePlaced && m_nFocusMark == 0 && m_pView->FocusFrame() != nullptr) {
    m_pView->FocusFrame()->MoveFocus(this);
  }
  m_pView->SetKeyboardMode(FALSE);
  m_pView->StartHideTimer();
}

void CVexaButton::OnTimer(UINT nIDEvent) {
  if (nIDEvent == kPowerOffTimer) {
    // Windows timers repeat until killed, so both timers here are stopped as soon as they fire.
    KillTimer(kPowerOffTimer);
    m_pView->SetKeyboardMode(FALSE);
    // Makes the coming release no click, otherwise it would switch the button on again.
    m_bPressed = FALSE;
    if (m_nState != 0) {
      Switch();
      if (m_pView->FocusFrame() != nullptr) m_pView->FocusFrame()->MoveFocus(this);
    }
  } else if (nIDEvent == kSelectTimer) {
    KillTimer(kSelectTimer);
    // The module may have been switched off, or the button hidden, during the delay.
    if (m_nState != 0 && !m_bHiddenInFullScreen) m_pView->Activate(this);
  }
}

void CVexaButton::OnKeyDown(UINT nChar, UINT, UINT) { m_pView->KeyDown(nChar); }

void CVexaButton::OnKeyUp(UINT nChar, UINT, UINT) { m_pView->KeyUp(nChar); }

// A button closed on its own takes the view with it, without the closing steps.
void CVexaButton::OnClose() { m_pView->DestroyWindow(); }

BOOL CVexaButton::OnQueryNewPalette() {
  CPalette* palette = m_pView->GetPalette();
  if (palette == nullptr) return FALSE;
  CDC* dc = GetDC();
  CPalette* old = dc->SelectPalette(palette, FALSE);
  dc->RealizePalette();
  dc->SelectPalette(old, TRUE);
  ReleaseDC(dc);
  Invalidate(FALSE);
  return TRUE;
}

void CVexaButton::OnPaletteChanged(CWnd* pFocusWnd) {
  // Realizing a palette sends this message to the window that did it too; answering its own change
  // could go round without end.
  if (pFocusWnd == this) return;
  m_pView->Invalidate(FALSE);
  OnQueryNewPalette();
}
