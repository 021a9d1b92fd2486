// COrvshellView: the module notifications the module manager passes on, and the remote keys.
#include "config/orvcfg.h"
#include "platform/present/vkeys.h"
#include "shell/focusfrm/focusfrm.h"
#include "shell/mediavw/mediavw.h"
#include "shell/modulmgr/modulmgr.h"
#include "shell/vexabutt/vexabutt.h"

namespace {

constexpr const char* kFullScreenStatus = "\\software\\status\\fullscreen";

// Callers pass 1 for the full-screen button row, and 0 for the frame screen and for the launch
// bar.
void WriteFullScreen(WORD value) { CONFIGWRITEITEM(kFullScreenStatus, CONFIG_WORD, &value, sizeof value); }

// A null answer for a code outside the list doubles as a filter: OnModuleCallback traces nothing
// for it.
const char* CodeName(WORD code) {
  switch (code) {
    case OV_TIMEOUT: return "OV_TIMEOUT";
    case OV_ACTORHIDE: return "OV_ACTORHIDE";
    case OV_FULLSCREEN: return "OV_FULLSCREEN";
    case OV_FRAMESCREEN: return "OV_FRAMESCREEN";
    case OV_RING: return "OV_RING";
    case OV_SWITCHOFF: return "OV_SWITCHOFF";
    case OV_SETFOCUS: return "OV_SETFOCUS";
    case OV_REPAINT: return "OV_REPAINT";
    case OV_ACTORSHOW: return "OV_ACTORSHOW";
    case OV_ACTOR_BKGND_TRANSPARENT: return "OV_ACTOR_BKGND_TRANSPARENT";
    case OV_ACTOR_BKGND_SOLID: return "OV_ACTOR_BKGND_SOLID";
    case OV_CLOSE: return "OV_CLOSE";
    case OV_FULLSWITCHOFF: return "OV_FULLSWITCHOFF";
    default: return nullptr;
  }
}

// The remote's key codes (low 12 bits) and the keys they stand for.
UINT RemoteVirtualKey(WORD code) {
  // The mask drops the held flag 0x1000, so a held key maps like a released one: 0x1060 & 0xFFF is
  // 0x60, or 96, which gives VK_ESCAPE.
  switch (code & 0xFFF) {
    case 1: return VK_UP;
    case 2: return VK_DOWN;
    case 3: return VK_LEFT;
    case 4: return VK_RIGHT;
    case 16: return VK_ADD;
    case 32: return VK_SUBTRACT;
    case 48: return VK_PRIOR;
    case 64: return VK_NEXT;
    case 80: return VK_DELETE;
    case 96: return VK_ESCAPE;
    case 256: return VK_RETURN;
    default: return 0;
  }
}

}  // namespace

DWORD COrvshellView::OnModuleCallback(CObject*, WORD code, WORD value, DWORD_PTR) {
  if (const char* name = CodeName(code)) {
    if (code <= OV_RING) {
      TRACE("Shell: Callback received  = %s from Module ID:%i\n", name, value);
    } else {
      TRACE("Shell: received %s from Module ID:%i\n", name, value);
    }
  }
  // Notifications that arrive while the view is busy are traced and then dropped, not queued.
  if (m_bBusy) return 0;
  // The lookup runs for every code, although value is not a module index in each of them
  // (OV_ACTORSHOW may carry 0xFFFF), so the cases that use the button's members test it for null
  // first.
  CVexaButton* button = ModuleButton(value);
  switch (code) {
    case OV_TIMEOUT:
      // The timeout counts only in full screen with the buttons showing and Escape not held.
      if (!m_bFullScreen || m_bButtonsHidden || m_bEscapeHeld) break;
      if (m_pModulMgr != nullptr) m_pModulMgr->Hide(value);
      m_bActorShow = FALSE;
      Invalidate(FALSE);
      // The module is hidden in any case; the bar and the cursor go only when this check answers
      // true.
      if (!CursorOverOwnedWindow(TRUE)) break;
      StopHideTimer();
      HideBar();
      m_bKeyboardMode = FALSE;
      Invalidate(FALSE);
      SetFocus();
      CursorHidden();
      TRACE("Shell: ShowCursor FALSE OV_TIMEOUT from Module ID:%i\n", value);
      break;
    case OV_ACTORHIDE:
      FocusChange(button, FALSE);
      Invalidate(FALSE);
      break;
    case OV_FULLSCREEN:
      // The flag is set even before initialisation has finished; only the stored status and the
      // button layout are skipped then.
      m_bFullScreen = TRUE;
      if (m_bNotInitialised) break;
      m_bButtonsHidden = FALSE;
      m_bShowPending = FALSE;
      HideFocusFrame();
      // With the launch bar the stored status is 0, although m_bFullScreen is TRUE.
      if (m_bLaunchBar) {
        WriteFullScreen(0);
        CRect window, first;
        GetWindowRect(&window);
        for (CVexaButton* each : m_Buttons) {
          if (!each->HasWindow()) continue;
          each->GetWindowRect(&first);
          break;
        }
        // Keeps the first button's offset from the view's window: with the window at 100, that
        // button at 110 and m_rcLaunch.left at 500, the row starts at 110 + 500 - 100 = 510.
        PlaceLaunchBarButtons(first.left + m_rcLaunch.left - window.left, first.top + m_rcLaunch.top - window.top,
                              &wndNoTopMost);
      } else {
        WriteFullScreen(1);
        PlaceFullScreenRow(nullptr);
      }
      ShowFocusFrame();
      break;
    case OV_FRAMESCREEN:
      if (m_bNotInitialised) break;
      WriteFullScreen(0);
      m_bFullScreen = FALSE;
      HideFocusFrame();
      // Only buttons hidden earlier need showing again. SW_SHOWNA does it without activating them,
      // so the focus stays where it is.
      if (m_bButtonsHidden) {
        for (CVexaButton* each : m_Buttons) {
          if (each->HasWindow() && (m_bLaunchBar || !each->HiddenInFullScreen())) each->ShowWindow(SW_SHOWNA);
        }
      }
      CursorVisible();
      TRACE("Shell: ShowCursor TRUE OV_FRAMESCREEN\n");
      m_bButtonsHidden = FALSE;
      m_bShowPending = FALSE;
      StopHideTimer();
      ShowFocusFrame();
      break;
    case OV_RING:
      if (m_bFullScreen && m_bShowPending && !m_bKeyboardMode) ShowButtons();
      break;
    case OV_SWITCHOFF:
      // The echo flag works once: it swallows a single OV_SWITCHOFF and clears itself, so the next
      // one is handled normally.
      if (m_bSwitchOffEcho) {
        m_bSwitchOffEcho = FALSE;
        break;
      }
      if (button == nullptr || m_pFocusFrame == nullptr) break;
      HideFocusFrame();
      m_pFocusFrame->MoveFocus(button);
      // The module is off already: its button follows without switching it again.
      if (button->GetState() == 1) button->Switch();
      break;
    case OV_SETFOCUS:
      if (m_bFullScreen && m_bShowPending && !m_bKeyboardMode) ShowButtons();
      // Moving the focus takes the previous button's panel away.
      if (button != nullptr && m_pFocusFrame != nullptr) m_pFocusFrame->MoveFocus(button);
      StopHideTimer();
      // Show also answers 0 for a known module that is not in OV_STATE_ON, so TRUE here does not
      // prove that its SHOW ran.
      m_bActorShow = m_pModulMgr != nullptr && m_pModulMgr->Show(value) == 0;
      break;
    case OV_REPAINT:
      if (!m_bLaunchBar) Invalidate(FALSE);
      break;
    case OV_ACTORSHOW:
      StopHideTimer();
      if (m_pModulMgr == nullptr) break;
      // 0xFFFF stands for the current module. Hide comes first because Show calls SHOW only on a
      // module in OV_STATE_ON, not on one already shown.
      if (value == 0xFFFF) {
        const WORD current = m_pModulMgr->CurrentIndex();
        m_pModulMgr->Hide(current);
        m_pModulMgr->Show(current);
      } else if (m_bActorShow) {
        m_bActorShow = m_pModulMgr->Show(value) == 0;
      }
      break;
    case OV_ACTOR_BKGND_TRANSPARENT:
    case OV_ACTOR_BKGND_SOLID:
      for (CVexaButton* each : m_Buttons) {
        if (each->HasWindow()) each->Invalidate(TRUE);
      }
      break;
    case OV_CLOSE:
      break;
    case OV_FULLSWITCHOFF:
      HideFocusFrame();
      TRACE("Shell: FocusFrame hidden\n");
      // The focus frame is already hidden at this point, so it goes away even when no button
      // belongs to the module.
      if (button == nullptr || m_pFocusFrame == nullptr) break;
      m_pFocusFrame->MoveFocus(button);
      TRACE("Shell: CVexaButton::Switch() INVOKED with Button-ID: %i\n", button->GetId());
      if (button->GetState() == 1) button->Switch();
      break;
    default:
      break;
  }
  return 0;
}

// Splits the remote's keys in two: five go to the module manager, the others become key messages
// for the window that has the focus.
DWORD COrvshellView::OnRemoteKey(CObject*, WORD code, WORD, DWORD_PTR) {
  if (m_bBusy) return 0;
  HWND focus = ::GetFocus();
  const UINT vk = RemoteVirtualKey(code);
  const UINT scan = ::MapVirtualKey(vk, 0);
  if (vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_DELETE) {
    CVexaButton* focused = FocusedButton();
    if (m_pModulMgr != nullptr) {
      // A button's id is its module's index + 1, so id 3 gives index 2. CModulMgr::Key looks at
      // the index only while it has no current module.
      m_pModulMgr->Key(static_cast<WORD>(focused != nullptr ? focused->GetId() - 1 : 0xFFFF), vk);
    }
    TRACE("Shell: Remote Mouse ExtendedKey with VirtKey=%i to ModuleManager\n", vk);
    return 0;
  }
  // Arrow code 1 has low bits and gives down and up at once. Escape gives down for 0x1060 and up
  // for 0x60; Return gives down for 0x1100 and up for 0x100.
  const BOOL held = (code & 0x1000) != 0;
  const BOOL low = (code & 0x0F) != 0;
  const BOOL middle = (code & 0xF0) != 0;
  // Held Escape and Return repeat their key-down; their release gives the one key-up.
  const BOOL down = low || (middle && code != 96) || held;
  const BOOL up = low || (middle && !held) || code == 256;
  if (down) {
    TRACE("Shell: Remote Mouse KeyDown with VirtKey=%i to Window with hWnd=%i\n", vk, focus.value());
    ::SendMessage(focus, WM_KEYDOWN, static_cast<WPARAM>(vk), MAKELPARAM(1, scan));
  }
  // 0xC000 lands in the high word of lParam as bits 30 and 31, the previous-state and transition
  // bits that a WM_KEYUP carries.
  if (up) {
    TRACE("Shell: Remote Mouse KeyUp with VirtKey=%i to Window with hWnd=%i\n", vk, focus.value());
    ::SendMessage(focus, WM_KEYUP, static_cast<WPARAM>(vk), MAKELPARAM(1, scan | 0xC000));
  }
  return 0;
}
