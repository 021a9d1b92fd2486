// COrvshellView: the bar's layout and painting, mouse, keys, timers and button clicks.
#include <cstdlib>

#include "config/orvcfg.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/present/vkeys.h"
#include "shell/focusfrm/focusfrm.h"
#include "shell/mediavw/mediavw.h"
#include "shell/modulmgr/modulmgr.h"
#include "shell/progbutt/progbutt.h"
#include "shell/vexabutt/vexabutt.h"
#include "platform/shell/shellapi.h"

namespace {

constexpr UINT kHideTimer = 1;
constexpr UINT kPowerOffTimer = 3;
constexpr int kLaunchStep = 36;
constexpr int kLaunchButton = 32;

BOOL IsVideoScreen(WORD screen) { return screen == OV_SCREEN_TV || screen == OV_SCREEN_CD || screen == OV_SCREEN_FILES; }

// Shown in the full-screen row: every button with a window but the program buttons.
BOOL InRow(const CVexaButton* button) { return button->HasWindow() && !button->HiddenInFullScreen(); }

}  // namespace

WORD COrvshellView::LastButtonId() const { return static_cast<WORD>(m_nPrograms + m_nCount - 1); }

CVexaButton* COrvshellView::FocusedButton() const {
  return m_pFocusFrame != nullptr ? m_pFocusFrame->GetCurrent() : nullptr;
}

// Place 0 of the list is the Off button, so module 0 has place 1. An index without a module,
// 0xFFFF included, gives null.
CVexaButton* COrvshellView::ModuleButton(WORD nIndex) const {
  const std::size_t at = static_cast<std::size_t>(nIndex) + 1;
  return nIndex < m_nCount - 2 && at < m_Buttons.size() ? m_Buttons[at] : nullptr;
}

void COrvshellView::PlaceView(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT flags) {
  SetWindowPos(pInsertAfter, x, y, cx, cy, flags);
}

void COrvshellView::StartHideTimer() {
  if (!m_bFullScreen || m_bButtonsHidden || m_bActorShow || m_bLaunchBar) return;
  // Setting a running timer again restarts its interval, so each call from a mouse move or a key
  // puts the hiding off by the full delay.
  SetTimer(kHideTimer, m_wHideDelay);
  m_bHideTimer = TRUE;
}

void COrvshellView::StopHideTimer() {
  if (m_hWnd) KillTimer(kHideTimer);
  m_bHideTimer = FALSE;
}

void COrvshellView::CursorVisible() {
  // ShowCursor only counts up or down, and the cursor is visible from 0 on. The loop therefore
  // raises the count as often as needed, and at least once.
  while (::ShowCursor(TRUE) < 0) {
  }
}

void COrvshellView::CursorHidden() {
  // Earlier calls may have left the count above 0: from 2 it takes three calls to reach -1.
  while (::ShowCursor(FALSE) >= 0) {
  }
}

void COrvshellView::ShowFocusFrame() {
  if (m_pFocusFrame != nullptr) m_pFocusFrame->Show();
}

void COrvshellView::HideFocusFrame() {
  if (m_pFocusFrame != nullptr) m_pFocusFrame->Hide();
}

void COrvshellView::HideAllButtons() {
  for (CVexaButton* button : m_Buttons) {
    if (button->HasWindow()) button->Conceal();
  }
}

void COrvshellView::HideBar() {
  HideFocusFrame();
  HideAllButtons();
  m_bButtonsHidden = TRUE;
  // Hiding windows can itself cause a mouse move. With this flag clear, that first move only sets
  // it again at the end of OnMouseMove, and the bar returns on a later one.
  m_bShowPending = FALSE;
}

// ---- layout -------------------------------------------------------------------------------

void COrvshellView::PlaceLaunchBarButtons(int left, int top, const CWnd* pInsertAfter) {
  int x = left;
  for (CVexaButton* button : m_Buttons) {
    if (button->HasWindow()) {
      button->MarkMoved();
      button->SetWindowPos(pInsertAfter, x, top, kLaunchButton, kLaunchButton, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    // The place advances for a windowless button too, so every other button stays at its index
    // times 36, in step with LaunchBarWidth.
    x += kLaunchStep;
  }
}

void COrvshellView::PlaceFullScreenRow(CVexaButton*) {
  // The sizes come from the first three buttons of the list.
  if (m_Buttons.size() < 3 || m_nButtonWidth <= 0) return;
  // The first module's picture width is the measure for scaling; when it is 0 there is nothing to
  // divide by.
  const int w2 = m_Buttons[1]->PictureWidth();
  if (w2 == 0) return;
  // The bottom of the first picture sits at 94 percent of the client height: with 480 that is 451,
  // so a picture 100 high starts at 351.
  int y = static_cast<int>(m_nClientHeight * 0.94) - m_Buttons[0]->PictureHeight();
  if (y < 0) y = 0;
  int height = m_Buttons[2]->PictureHeight();
  // The height shrinks in proportion to the width: with a picture 100 wide, a button width of 50
  // turns a height of 90 into 45.
  if (m_nButtonWidth != w2) height = static_cast<int>(static_cast<float>(height) * (static_cast<float>(m_nButtonWidth) / static_cast<float>(w2)));
  int x = (m_nClientWidth - m_nTotal) / 2;
  for (CVexaButton* button : m_Buttons) {
    if (!InRow(button)) {
      if (button->HasWindow()) button->Conceal();
      continue;
    }
    // The button is hidden before it moves and shown afterwards without activation, so it is not
    // seen at the new size in the old place.
    button->Conceal();
    button->MarkMoved();
    button->SetWindowPos(&wndNoTopMost, x, y, m_nButtonWidth, height, SWP_NOACTIVATE);
    button->ShowWindow(SW_SHOWNA);
    x += m_nButtonWidth;
  }
}

void COrvshellView::Layout() {
  if (m_bNotInitialised) return;
  if (m_bLaunchBar) {
    HideAllButtons();
    // The offsets centre the buttons in the bar. Seven buttons end at 7 + 6 * 36 + 32 = 255 of 262
    // pixels, leaving 7 on the right as on the left, and 2 + 32 leaves 2 of the 36 rows below.
    PlaceLaunchBarButtons(m_rcLaunch.left + 7, m_rcLaunch.top + 2, &wndTop);
    return;
  }
  m_nScreenWidth = m_nClientWidth;
  int shown = 0;
  m_nTotal = 0;
  for (CVexaButton* button : m_Buttons) {
    if (!InRow(button)) continue;
    m_nTotal += button->PictureWidth();
    ++shown;
  }
  // Windowless buttons are not counted: the row is laid out of those it shows.
  if (shown == 0) return;
  // At least 20 pixels stay free on either side. Eight buttons of 85 need 680, more than the 600 a
  // 640 wide client allows, so each gets 75 and the row starts at 20. A row that fits uses the
  // average picture width.
  if (m_nTotal > m_nClientWidth - 40) {
    m_nButtonWidth = (m_nClientWidth - 40) / shown;
    m_nTotal = m_nButtonWidth * shown;
  } else {
    m_nButtonWidth = m_nTotal / shown;
  }
  PlaceFullScreenRow(nullptr);
}

void COrvshellView::OnSize(UINT, int cx, int cy) {
  if (m_bNotInitialised) return;
  m_nClientWidth = cx;
  m_nClientHeight = cy;
  Layout();
}

// ---- painting ------------------------------------------------------------------------------

void COrvshellView::OnPaint() {
  CPaintDC dc(this);
  CPalette* old = m_pPalette != nullptr ? dc.SelectPalette(m_pPalette, TRUE) : nullptr;
  if (m_pPalette != nullptr) dc.RealizePalette();
  CRect client;
  GetClientRect(&client);
  if (m_bLaunchBar) {
    if (m_dibLaunchBar.IsValid()) {
      CRect picture(0, 0, m_dibLaunchBar.GetWidth(), m_dibLaunchBar.GetHeight());
      m_dibLaunchBar.Draw(&dc, &picture, nullptr, m_pPalette);
    }
    CRect window;
    GetWindowRect(&window);
    // The buttons are placed in screen coordinates, so they have to be moved after the bar. The
    // comparison keeps a plain repaint from placing them again, and the start value of
    // m_ptLastPainted makes the first paint do it.
    if (window.TopLeft() != m_ptLastPainted) {
      m_ptLastPainted = window.TopLeft();
      m_rcLaunch = {static_cast<short>(window.left), static_cast<short>(window.top), static_cast<short>(window.right),
                    static_cast<short>(window.bottom)};
      if (!m_bNotInitialised) PlaceLaunchBarButtons(m_rcLaunch.left + 7, m_rcLaunch.top + 2, &wndTop);
    }
  } else if (m_pModulMgr != nullptr && IsVideoScreen(m_pModulMgr->CurrentScreen())) {
    CBrush black(RGB(0, 0, 0));
    dc.FillRect(&client, &black);
  } else if (m_dibFullScreen.IsValid()) {
    m_dibFullScreen.Draw(&dc, &client, nullptr, m_pPalette);
  } else {
    CBrush black(RGB(0, 0, 0));
    dc.FillRect(&client, &black);
  }
  if (old != nullptr) dc.SelectPalette(old, TRUE);
  // The first paint clears the panel flag once. A button click before it clears m_bFirstPaint, so
  // what that click set is kept.
  if (m_bFirstPaint) {
    m_bFirstPaint = FALSE;
    m_bActorShow = FALSE;
  }
}

// TRUE tells Windows that the background is done, so nothing is erased before OnPaint draws and
// the view does not flicker.
BOOL COrvshellView::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL COrvshellView::OnQueryNewPalette() {
  if (m_pPalette == nullptr) return FALSE;
  CDC* dc = GetDC();
  // The palette is realized as a foreground and then as a background palette. The old one goes
  // back before the context is released, and the repaint uses the new colour mapping.
  CPalette* old = dc->SelectPalette(m_pPalette, FALSE);
  dc->RealizePalette();
  dc->SelectPalette(m_pPalette, TRUE);
  dc->RealizePalette();
  dc->SelectPalette(old, TRUE);
  ReleaseDC(dc);
  Invalidate(FALSE);
  return TRUE;
}

void COrvshellView::OnPaletteChanged(CWnd* pFocusWnd) {
  // Realizing a palette sends this message in turn, so the view must not answer a change it caused
  // itself.
  if (pFocusWnd != this) OnQueryNewPalette();
}

// ---- mouse on the view ---------------------------------------------------------------------

void COrvshellView::DrawDragOutline() {
  // DrawFocusRect inverts pixels, so drawing the same rectangle a second time erases it. Every
  // caller that changes m_rcDrag must therefore draw once before the change. The context is the
  // whole screen's, since the outline leaves the window.
  HDC dc = ::GetDC(HWND());
  ::DrawFocusRect(dc, &m_rcDrag);
  ::ReleaseDC(HWND(), dc);
}

void COrvshellView::OnLButtonDown(UINT, CPoint point) {
  if (!m_bLaunchBar || m_bBusy) return;
  // The capture keeps moves and the release coming here when the cursor leaves the small bar.
  SetCapture();
  HideFocusFrame();
  GetWindowRect(&m_rcDrag);
  m_rcLaunch = {static_cast<short>(m_rcDrag.left), static_cast<short>(m_rcDrag.top), static_cast<short>(m_rcDrag.right),
                static_cast<short>(m_rcDrag.bottom)};
  ClientToScreen(&point);
  m_ptAnchor = point;
  DrawDragOutline();
  m_bDragging = TRUE;
}

void COrvshellView::OnLButtonUp(UINT, CPoint) {
  if (m_bDragging) {
    DrawDragOutline();
    // The old position has to be read before the window moves, because the buttons are shifted by
    // the difference.
    CRect before;
    GetWindowRect(&before);
    MoveWindow(&m_rcDrag);
    Invalidate(FALSE);
    m_rcLaunch = {static_cast<short>(m_rcDrag.left), static_cast<short>(m_rcDrag.top),
                  static_cast<short>(m_rcDrag.right), static_cast<short>(m_rcDrag.bottom)};
    CRect first;
    for (CVexaButton* button : m_Buttons) {
      if (!button->HasWindow()) continue;
      button->GetWindowRect(&first);
      break;
    }
    // The buttons move by what the bar moved.
    PlaceLaunchBarButtons(first.left + m_rcDrag.left - before.left, first.top + m_rcDrag.top - before.top, &wndTop);
    ::ReleaseCapture();
    m_bDragging = FALSE;
    ShowFocusFrame();
    return;
  }
  // ModuleButtonClick holds the capture while a module switches on, so clicks made meanwhile can
  // land here; they are dropped.
  if (m_pModulMgr != nullptr && m_pModulMgr->IsSwitchingOn()) return;
  BackgroundClick();
}

// A click beside the buttons toggles the panel of the current module: a shown one is ended as if
// it had timed out, a hidden one is shown. 0xFFFF means that there is no current module.
void COrvshellView::BackgroundClick() {
  TRACE("Shell: OnLMouseUp()      m_ButtonsHidden = %i, m_bActorShow = %i\n", m_bButtonsHidden, m_bActorShow);
  if (m_bButtonsHidden || m_pModulMgr == nullptr) return;
  const WORD current = m_pModulMgr->CurrentIndex();
  if (current == 0xFFFF) return;
  if (m_bActorShow) {
    TRACE("Shell: OnLButtonUp:  Actor is shown \n");
    OnModuleCallback(m_pModulMgr->Module(current), OV_TIMEOUT, current, 0);
  } else {
    TRACE("Shell: OnLButtonUp:  Actor not shown \n");
    CVexaButton* button = ModuleButton(current);
    // MoveFocus reports a loss, which hides a panel, so the panel is shown only after it.
    if (button != nullptr && m_pFocusFrame != nullptr) m_pFocusFrame->MoveFocus(button);
    FocusChange(button, TRUE);
  }
}

void COrvshellView::OnMouseMove(UINT, CPoint point) {
  if (m_pModulMgr != nullptr && m_pModulMgr->IsSwitchingOn()) return;
  if (!m_bBusy) {
    ClientToScreen(&point);
    if (m_bDragging) {
      // The outline is erased, moved and drawn again. The rectangle moves by the step since the
      // last point, so the anchor has to follow: from (100, 50) to (110, 45) shifts it by 10 and
      // -5.
      DrawDragOutline();
      m_rcDrag.OffsetRect(point.x - m_ptAnchor.x, point.y - m_ptAnchor.y);
      m_ptAnchor = point;
      DrawDragOutline();
    } else if (std::abs(point.x - m_ptLastCursor.x) > 2 || std::abs(point.y - m_ptLastCursor.y) > 2) {
      if (m_bFullScreen) {
        if (!m_bButtonsHidden && !m_bActorShow) {
          StartHideTimer();
        } else if (m_bShowPending && !m_bKeyboardMode) {
          ShowButtons();
        }
      }
      // The point is renewed only after a move of more than 2 pixels, so trembling is ignored
      // while a slow drift still adds up.
      m_ptLastCursor = point;
    }
  }
  if (!m_bShowPending) m_bShowPending = TRUE;
}

// ---- timers --------------------------------------------------------------------------------

BOOL COrvshellView::CursorOverOwnedWindow(BOOL bThroughOwners) const {
  // TRUE means that the window under the cursor belongs to the view; the view itself and foreign
  // windows give FALSE. GetParent returns the owner of a popup window, and without bThroughOwners
  // only that first step is taken.
  POINT cursor;
  ::GetCursorPos(&cursor);
  HWND under = ::WindowFromPoint(cursor);
  if (!under || under == m_hWnd) return FALSE;
  for (HWND owner = ::GetParent(under); owner; owner = ::GetParent(owner)) {
    if (owner == m_hWnd) return TRUE;
    if (!bThroughOwners) break;
  }
  return FALSE;
}

void COrvshellView::HideTimerExpired() {
  // A Windows timer repeats until it is stopped, so it is ended first and the hiding happens at
  // most once per start.
  StopHideTimer();
  if (m_bLaunchBar || m_bEscapeHeld) return;
  if (!CursorOverOwnedWindow(FALSE)) return;
  HideBar();
  m_bKeyboardMode = FALSE;
  // The focus goes to the view because a concealed button should not keep it; the view's own key
  // handlers then receive the keys.
  SetFocus();
  CursorHidden();
}

void COrvshellView::PowerOffExpired() {
  KillTimer(kPowerOffTimer);
  CVexaButton* focused = FocusedButton();
  if (focused != nullptr && focused->GetState() == 1) focused->Switch();
  // Both flags stand between a finished power-off and the Escape action: KeyUp needs the first one
  // set, and KeyAction hides the bar only while the second is clear.
  m_bEscapePressed = FALSE;
  m_bPowerOffDone = TRUE;
}

void COrvshellView::OnTimer(UINT nIDEvent) {
  if (nIDEvent == kHideTimer) HideTimerExpired();
  if (nIDEvent == kPowerOffTimer) PowerOffExpired();
}

void COrvshellView::ShowButtons() {
  if (m_bShowPending) {
    for (CVexaButton* button : m_Buttons) {
      // Program buttons come back in launch-bar mode only. Size and place are left alone, as
      // Layout has already set them.
      if (!InRow(button) && !(m_bLaunchBar && button->HasWindow())) continue;
      button->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
      button->Invalidate(FALSE);
    }
    m_bButtonsHidden = FALSE;
    ShowFocusFrame();
    CVexaButton* last = m_Buttons.empty() ? nullptr : m_Buttons.back();
    if (last != nullptr && last->HasWindow()) {
      last->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      last->Invalidate(FALSE);
    }
    m_bShowPending = FALSE;
  }
  // The cursor is made visible even when no show was pending and the buttons were left as they
  // are.
  CursorVisible();
  ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
  TRACE("Shell: ShowCursor TRUE ShowButtons()\n");
}

// ---- keys ----------------------------------------------------------------------------------

void COrvshellView::OnKeyDown(UINT nChar, UINT, UINT) { KeyDown(nChar); }

void COrvshellView::OnKeyUp(UINT nChar, UINT, UINT) { KeyUp(nChar); }

void COrvshellView::KeyDown(UINT vk) {
  if (m_bBusy) return;
  // The first Escape only starts the power-off timer; what the key does is decided on release or
  // when the timer runs out. Repeats of a held key fall through to the next test and are dropped.
  if (vk == VK_ESCAPE && !m_bEscapePressed) {
    m_bEscapePressed = TRUE;
    m_bEscapeHeld = TRUE;
    SetTimer(kPowerOffTimer, m_wPowerOffDelay);
    m_bPowerOffDone = FALSE;
    return;
  }
  // Return acts in KeyUp, so holding it down does not switch a module again and again. Other keys
  // act here and do repeat.
  if (vk == VK_RETURN || vk == VK_ESCAPE) return;
  KeyAction(vk);
}

void COrvshellView::KeyUp(UINT vk) {
  if (m_bBusy) return;
  // The release of any key, not just Escape, ends a pending power-off.
  m_bEscapeHeld = FALSE;
  KillTimer(kPowerOffTimer);
  if (vk == VK_RETURN) {
    KeyAction(VK_RETURN);
    m_bEscapePressed = FALSE;
  } else if (vk == VK_ESCAPE) {
    if (m_bEscapePressed) KeyAction(VK_ESCAPE);
    m_bEscapePressed = FALSE;
  }
}

CVexaButton* COrvshellView::NextButton(CVexaButton* pFrom, int step) const {
  const int count = static_cast<int>(m_Buttons.size());
  if (count == 0) return nullptr;
  // A button that is not in the list, or null, counts as place 0.
  int at = 0;
  for (int i = 0; i < count; ++i) {
    if (m_Buttons[static_cast<std::size_t>(i)] == pFrom) at = i;
  }
  for (int tries = 0; tries < count; ++tries) {
    // Adding the count keeps the remainder from going negative: from 0 a step of -1 among 7
    // buttons gives 6. The last try reaches the start again, so a lone usable button is returned
    // itself.
    at = (at + step + count) % count;
    CVexaButton* button = m_Buttons[static_cast<std::size_t>(at)];
    if (!button->HasWindow()) continue;
    if (!m_bLaunchBar && button->HiddenInFullScreen()) continue;
    return button;
  }
  return pFrom;
}

void COrvshellView::KeyAction(UINT vk) {
  // Remembers that this very key brought the bar back, so that Escape does not hide it again at
  // once.
  BOOL just_shown = FALSE;
  if (m_bFullScreen) {
    if (m_bButtonsHidden) {
      if (m_bShowPending) {
        ShowButtons();
        just_shown = TRUE;
      }
    } else {
      StartHideTimer();
    }
  }
  CVexaButton* focused = FocusedButton();
  switch (vk) {
    case VK_RETURN: {
      m_bKeyboardMode = TRUE;
      if (focused == nullptr) break;
      const WORD id = focused->GetId();
      const BOOL launch_bar_button = id == LastButtonId();
      if (id == 0) {
        if (focused->GetState() == 0) focused->Switch();
      } else if (focused->GetState() == 0 && !launch_bar_button) {
        // Keyboard mode is on by now, so SetFocusButton only moves the mark and shows no panel.
        m_pFocusFrame->SetFocusButton(focused);
        focused->Switch();
      } else if (launch_bar_button) {
        m_pFocusFrame->SetFocusButton(focused);
        focused->Switch();
      } else {
        // The module is already on, so Return shows its panel and does not switch it off.
        if (!::GetFocus() || !m_bActorShow) m_pFocusFrame->SetFocusButton(focused);
        FocusChange(focused, TRUE);
      }
      break;
    }
    case VK_ESCAPE:
      m_bKeyboardMode = FALSE;
      if (m_bFullScreen && !m_bPowerOffDone && !just_shown) {
        StopHideTimer();
        if (m_bLaunchBar) break;
        HideBar();
        CursorHidden();
        TRACE("Shell: ShowCursor FALSE VK_ESCAPE()\n");
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE:
    case VK_ADD:
    case VK_SUBTRACT:
      if (m_pModulMgr != nullptr) {
        // The Off button has id 0, and 0 - 1 as a WORD is 0xFFFF, the same value as for no focus
        // at all.
        m_pModulMgr->Key(static_cast<WORD>(focused != nullptr ? focused->GetId() - 1 : 0xFFFF), vk);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      m_bKeyboardMode = TRUE;
      if (m_pFocusFrame != nullptr) m_pFocusFrame->MoveFocus(NextButton(focused, vk == VK_LEFT ? -1 : 1));
      break;
    case VK_UP:
    case VK_DOWN:
      m_bKeyboardMode = TRUE;
      FocusChange(focused, TRUE);
      break;
    default:
      break;
  }
}

// ---- buttons -------------------------------------------------------------------------------

void COrvshellView::FocusChange(CVexaButton* pButton, BOOL bGained) {
  // Off and the launch-bar button have no module either; module ids start at 1, hence the
  // subtraction below.
  if (pButton == nullptr || pButton->GetId() == 0 || pButton->GetId() == LastButtonId() || m_pModulMgr == nullptr) return;
  if (pButton->HiddenInFullScreen()) return;  // a program button has no module
  const WORD index = static_cast<WORD>(pButton->GetId() - 1);
  if (bGained) {
    if (m_bFullScreen && !m_bButtonsHidden) {
      // While a panel is up the bar must stay, so the timer stops and mouse moves do not count as
      // a wish to show the bar.
      m_bShowPending = FALSE;
      StopHideTimer();
    }
    m_bActorShow = m_pModulMgr->Show(index) == 0;
    return;
  }
  // The old value is kept because the flag is cleared below, and in full-screen mode only a panel
  // that was shown leaves an area to repaint.
  const BOOL had_panel = m_bActorShow;
  if (m_bFullScreen && !m_bButtonsHidden) {
    // The timer's rule asks that no panel be shown: it is about to go.
    m_bActorShow = FALSE;
    StartHideTimer();
  }
  m_pModulMgr->Hide(index);
  m_bActorShow = FALSE;
  if (m_bLaunchBar) {
    if (CWnd* main = AfxGetApp() != nullptr ? static_cast<CWnd*>(AfxGetApp()->m_pMainWnd) : nullptr) main->Invalidate(FALSE);
  } else if (had_panel) {
    Invalidate(FALSE);
  }
}

void COrvshellView::Activate(CVexaButton* pButton) {
  if (pButton == nullptr || m_pModulMgr == nullptr) return;
  const WORD id = pButton->GetId();
  TRACE("Shell: Sound/Video-Activate sent to module-manager (ID: %u\n", id);
  m_pModulMgr->Activate(static_cast<WORD>(id - 1));
}

void COrvshellView::ToggleLaunchBar(CVexaButton* pButton) {
  CVexaButton* focused = FocusedButton();
  const WORD focused_index = focused != nullptr ? static_cast<WORD>(focused->GetId() - 1) : 0xFFFF;
  CRect desktop;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  if (m_bLaunchBar) {
    pButton->SetState(0);
    pButton->Invalidate(FALSE);
    HideFocusFrame();
    // The panel goes away before the window changes its size and is shown again at the end, when
    // the new layout stands.
    if (m_pModulMgr != nullptr) m_pModulMgr->Hide(focused_index);
    StopHideTimer();
    // The mode changes before the window does: resizing calls OnSize, which must already lay out
    // the full-screen row with the new client size.
    m_bLaunchBar = FALSE;
    HideAllButtons();
    PlaceView(&wndNoTopMost, desktop.left, desktop.top, desktop.Width(), desktop.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Layout();
    Invalidate(FALSE);
    if (m_pModulMgr != nullptr) m_pModulMgr->SetLaunchBar(FALSE);
  } else {
    pButton->SetState(1);
    pButton->FocusMarkOff();
    pButton->Invalidate(FALSE);
    HideFocusFrame();
    if (m_pModulMgr != nullptr) {
      m_pModulMgr->Hide(focused_index);
      m_pModulMgr->SetLaunchBar(TRUE);
    }
    m_bLaunchBar = TRUE;
    // The window stays hidden while it shrinks and moves, and comes back without activation once
    // waiting messages are handled.
    ShowWindow(SW_HIDE);
    HideAllButtons();
    // Only the left and top of the stored rectangle are used. With 7 buttons and left 100, right
    // becomes 362.
    m_rcLaunch.right = static_cast<short>(m_rcLaunch.left + LaunchBarWidth());
    m_rcLaunch.bottom = static_cast<short>(m_rcLaunch.top + 36);
    PlaceView(&wndTop, m_rcLaunch.left, m_rcLaunch.top, LaunchBarWidth(), 36, SWP_NOACTIVATE);
    orv::devmgr::PumpMessages();
    ShowWindow(SW_SHOWNA);
    Layout();
  }
  if (m_pModulMgr != nullptr) m_bActorShow = m_pModulMgr->Show(focused_index) == 0;
  if (focused != nullptr && m_pFocusFrame != nullptr) m_pFocusFrame->SetFocusButton(focused);
}

void COrvshellView::ModuleButtonClick(CVexaButton* pButton, WORD nState) {
  const WORD index = static_cast<WORD>(pButton->GetId() - 1);
  if (m_pModulMgr == nullptr) return;
  if (nState == 1) {
    SetCapture();
    // Zero means success. On failure the button goes back to off, and the module is switched off
    // as well so that nothing stays half on.
    if (m_pModulMgr->SwitchOn(index) != 0) {
      pButton->SetState(0);
      m_bActorShow = FALSE;
      m_bKeyboardMode = TRUE;
      // The module's own OV_SWITCHOFF is an echo of this switch-off.
      m_bSwitchOffEcho = TRUE;
      m_pModulMgr->SwitchOff(index);
      m_bSwitchOffEcho = FALSE;
    } else {
      orv::devmgr::PumpMessages();
      if (m_pFocusFrame != nullptr) m_pFocusFrame->SetFocusButton(pButton);
      // The pointer is tested again because the messages handled above may have destroyed the
      // view's managers.
      if (m_pModulMgr != nullptr && m_pModulMgr->Show(index) != 0) m_bActorShow = FALSE;
    }
    ::ReleaseCapture();
    return;
  }
  m_bSwitchOffEcho = TRUE;
  const WORD result = m_pModulMgr->SwitchOff(index);
  m_bSwitchOffEcho = FALSE;
  CMediaMdl* module = m_pModulMgr->Module(index);
  // A module that went off on its own meanwhile leaves its button off.
  const BOOL already_off = result == 2 && module != nullptr && module->STATE() == OV_STATE_OFF;
  // If the module refused to go off, the button returns to on, so that it keeps showing the
  // module's real state.
  if (result != 0 && !already_off) {
    pButton->SetState(1);
  } else {
    m_bActorShow = FALSE;
    Invalidate(FALSE);
  }
}

void COrvshellView::OnButtonClick(CVexaButton* pButton, WORD nState) {
  if (pButton == nullptr) return;
  m_bFirstPaint = FALSE;
  HCURSOR old = ::SetCursor(::LoadCursor(HINSTANCE(), IDC_WAIT));
  const WORD id = pButton->GetId();
  if (id == 0) {
    if (nState == 1) {
      if (!m_bKeyboardMode && g_wDoNotLeave == 1) {
        pButton->Switch();
      } else {
        HideAllButtons();
        // The mode and place are stored before the modules go off; Closing writes them once more
        // when the posted message arrives.
        WriteLaunchState();
        SwitchAllOff();
        StopHideTimer();
        ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
        // Posted: the view and its buttons go with it, and the button that was clicked is
        // still inside its own message.
        PostMessage(WM_CLOSE);
        return;
      }
    }
  } else if (id == LastButtonId()) {
    if (!m_bKeyboardMode && g_wDoNotLeave == 1) {
      pButton->SetState(static_cast<WORD>(nState != 0 ? 0 : 1));
    } else {
      ToggleLaunchBar(pButton);
    }
  } else if (id <= m_nCount - 2) {
    // With m_nCount 5 and 2 programs, ids 1 to 3 come here. Id 6 was taken by the branch before,
    // so 4 and 5 are left for the programs.
    ModuleButtonClick(pButton, nState);
  } else if (auto* program = dynamic_cast<CProgButton*>(pButton)) {
    ::ShellExecute(m_hWnd, nullptr, program->Command().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    m_bActorShow = FALSE;
  }
  ::SetCursor(old);
  ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
}
