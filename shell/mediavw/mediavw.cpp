// COrvshellView: construction, start-up in WM_CREATE, closing and destruction.
#include "shell/mediavw/mediavw.h"

#include <cstring>
#include <vector>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "devmgr/device/remote_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "shell/focusfrm/focusfrm.h"
#include "shell/modulmgr/modulmgr.h"
#include "shell/progbutt/progbutt.h"
#include "shell/vexabutt/vexabutt.h"
#include "support/qxinit/qxinit.h"

WORD g_wDoNotLeave = 0;

namespace {

constexpr const char* kLaunchBarKey = "\\users\\default\\orv\\shell\\launchbar";
constexpr const char* kLaunchRectKey = "\\users\\default\\orv\\shell\\launchrect";
constexpr WORD kRemoteActive = 30;
constexpr WORD kRemoteInactive = 31;

// The fallback is set again after a failed read, so whatever such a read left in the buffer does
// not count.
WORD ReadWord(LPCSTR key, WORD fallback) {
  WORD value = fallback;
  if (CONFIGREADITEM(key, CONFIG_WORD, &value, sizeof value) != CONFIG_OK) value = fallback;
  return value;
}

void CreateFailed(HWND owner, LPCSTR text) { ::MessageBox(owner, text, "Button", MB_OK); }

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(COrvshellView, CRemoteKeyView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_TIMER()
  ON_WM_ACTIVATEAPP()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()
// clang-format on

COrvshellView::COrvshellView() = default;

// ShowCursor returns the new count. From -1 the raise gives 0 and stays, which makes the cursor
// visible; from 0 it gives 1 and is taken back.
COrvshellView::~COrvshellView() {
  if (::ShowCursor(TRUE) > 0) {
    // The count was not negative: the raise is undone.
    ::ShowCursor(FALSE);
  }
  DEVTERMINATE();
}

int COrvshellView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CRemoteKeyView::OnCreate(lpCreateStruct) == -1) return -1;
  // Asked to end before it began: the view stays without resources and start-up.
  if (orv::devmgr::PumpMessages()) return 0;
  m_hIconLib = ::LoadLibrary("orvicon.dll");
  m_hBackgroundLib = ::LoadLibrary("orvbckg.dll");
  // LoadLibrary reports failure as a value of 32 or less, so only larger handles are used here and
  // freed in OnDestroy.
  if (m_hBackgroundLib.value() > 32) {
    m_dibFullScreen.LoadFromResource(1, m_hBackgroundLib);
    m_dibLaunchBar.LoadFromResource(2, m_hBackgroundLib);
  }
  m_pPalette = m_dibFullScreen.CreatePalette();
  if (m_bNotInitialised) {
    StartUp();
    ShowFocusFrame();
  }
  return 0;
}

// The order matters: the module manager is built on the device manager, and the focus frame must
// exist before the first MoveFocus. m_bNotInitialised is cleared early because Layout and OnSize
// do nothing while it is set. m_bBusy is cleared only once the buttons exist and the window is
// placed, so keys and drags are ignored until then.
void COrvshellView::StartUp() {
  HCURSOR old = ::SetCursor(::LoadCursor(HINSTANCE(), IDC_WAIT));
  m_nScreenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  m_bNotInitialised = FALSE;
  // The setting is multiplied by 100 to give the timer's milliseconds: the default 200 becomes
  // 20000, and 20 below becomes 2000. The largest setting whose product fits the WORD is 655.
  m_wHideDelay = static_cast<WORD>(ReadWord("\\users\\default\\orv\\shell\\buttonhide", 200) * 100);
  m_wPowerOffDelay = static_cast<WORD>(ReadWord("\\users\\default\\orv\\shell\\poweroffdelay", 20) * 100);
  m_pDevMgr = new CDevMgr;
  m_pModulMgr = new CModulMgr(m_pDevMgr, this);
  if (CDevice* remote = m_pDevMgr->GETDEVINFO("remotemouse")) {
    m_pRemote = remote;
    if (auto* mouse = dynamic_cast<CDevRemMouse*>(remote)) mouse->OPEN(this);
    TRACE("Shell: RemoteMouse initialized\n");
  }
  m_pFocusFrame = new CFocusFrame(this);
  CreateButtons();
  PlaceAtStart();
  m_bBusy = FALSE;
  Layout();
  // The first button is Off, which has no module, so no panel shows at start.
  if (!m_Buttons.empty()) m_pFocusFrame->MoveFocus(m_Buttons.front());
  m_bFirstPaint = TRUE;
  ::SetCursor(old);
}

// A button's place in the list equals its id. With 3 modules and 2 programs m_nCount is 5: Off is
// 0, the modules are 1 to 3, the programs 4 and 5, and the launch-bar button is 2 + 5 - 1 = 6. All
// objects are made before any window, so a failed window shifts no id.
void COrvshellView::CreateButtons() {
  const WORD modules = m_pModulMgr->GetCount();
  m_nCount = static_cast<WORD>(modules + 2);
  m_Buttons.push_back(new CVexaButton(this, 0));
  for (WORD i = 1; i <= m_nCount - 2; ++i) m_Buttons.push_back(new CVexaButton(this, i));
  m_nPrograms = ReadWord("\\users\\default\\orv\\shell\\numberprogs", 0);
  for (WORD n = 1; n <= m_nPrograms; ++n) {
    m_Buttons.push_back(new CProgButton(this, static_cast<WORD>(m_nCount - 2 + n)));
  }
  m_Buttons.push_back(new CVexaButton(this, static_cast<WORD>(m_nPrograms + m_nCount - 1)));
  m_pModulMgr->SetPictureMode(0);

  // A button that fails stays in the list without a window; ids and the count stay as they
  // are, and the layout and the keys pass it by.
  std::size_t at = 0;
  if (!m_Buttons[at++]->CreateFromIds(0, 0, 101, 115, m_hIconLib)) {
    CreateFailed(m_hWnd, "Can't load Office Off bitmap resources!");
  }
  for (WORD i = 0; i < modules; ++i) {
    if (!m_Buttons[at++]->CreateFromModule(0, 0, i, m_hIconLib)) {
      CreateFailed(m_hWnd, "Can't load module's Office bitmap resources!");
    }
  }
  for (WORD n = 1; n <= m_nPrograms; ++n) {
    auto* button = static_cast<CProgButton*>(m_Buttons[at++]);
    char key[40];
    wsprintf(key, "\\users\\default\\orv\\shell\\program%c", static_cast<char>('1' + n - 1));
    DWORD info = 0;
    // The query gives the entry's type in the high word and its length in the low word. If it is
    // missing or not a string, the button stays without a window; the index has already moved on,
    // so the next program still meets its own button.
    if (CONFIGREADITEM(key, CONFIG_QUERY, &info, sizeof info) != CONFIG_OK || HIWORD(info) != CONFIG_STRING) continue;
    // The extra zeroed byte leaves room for the terminator.
    std::vector<char> command(LOWORD(info) + 1u, '\0');
    CONFIGREADITEM(key, CONFIG_STRING, command.data(), static_cast<WORD>(command.size()));
    button->CreateProgram(0, 0, command.data());
  }
  if (!m_Buttons[at]->CreateFromIds(0, 0, 126, 125, m_hIconLib)) {
    CreateFailed(m_hWnd, "Can't load Office stage bitmap resources!");
  }
  HideAllButtons();
}

// The bar comes back only if the flag is 1 and a rectangle was stored; in every other case the
// view covers the desktop.
void COrvshellView::PlaceAtStart() {
  BYTE launch_bar = 0;
  const BOOL has_flag = CONFIGREADITEM(kLaunchBarKey, CONFIG_BYTE, &launch_bar, sizeof launch_bar) == CONFIG_OK;
  short rect[4] = {};
  const BOOL has_rect = CONFIGREADITEM(kLaunchRectKey, CONFIG_BINARY, rect, sizeof rect) == CONFIG_OK;
  CRect desktop;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  if (has_flag && launch_bar == 1 && has_rect) {
    m_pModulMgr->SetLaunchBar(TRUE);
    const int w = rect[2] - rect[0], h = rect[3] - rect[1];
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    int left = rect[0], top = rect[1];
    if (ReadWord("\\hardware\\devices\\common\\tvout", 0) == 1 && ReadWord("\\hardware\\devices\\common\\tvscan", 0) == 1) {
      // TV output: keep clear of the margin the television does not show.
      if (left < 70 || top < 35) {
        left = 70;
        top = 35;
      } else if (left > sw - 70 || top > sh - 35) {
        left = sw - w - 70;
        top = sh - h - 35;
      }
    } else {
      // The bar is pushed back inside the screen. One 262 wide stored at left 500 on a 640 screen
      // would end at 762, so left becomes 640 - 262 = 378.
      if (left < 0) left = 0;
      if (left + w > sw) left = sw - w;
      if (top < 0) top = 0;
      if (top + h > sh) top = sh - h;
    }
    m_rcLaunch = {static_cast<short>(left), static_cast<short>(top), static_cast<short>(left + w),
                  static_cast<short>(top + h)};
    m_bLaunchBar = TRUE;
    // State 1 of the last button stands for launch-bar mode, as in ToggleLaunchBar.
    m_Buttons.back()->SetState(1);
    SetWindowPos(&wndTop, left, top, LaunchBarWidth(), 36, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return;
  }
  // The stored rectangle is kept in full-screen mode too, because ToggleLaunchBar puts the bar at
  // its left and top.
  if (has_rect) m_rcLaunch = {rect[0], rect[1], rect[2], rect[3]};
  const BOOL topmost = has_flag && launch_bar != 1;
  SetWindowPos(topmost ? &wndTopMost : &wndTop, desktop.left, desktop.top, desktop.Width(), desktop.Height(),
               SWP_SHOWWINDOW);
  m_pModulMgr->SetLaunchBar(FALSE);
}

// Each button takes 36 pixels and 10 are added for the edges: 2 programs and m_nCount 5 give 7 *
// 36 + 10 = 262. Windowless buttons count as well, since their places stay empty.
int COrvshellView::LaunchBarWidth() const { return (m_nPrograms + m_nCount) * 36 + 10; }

void COrvshellView::SwitchAllOff() {
  if (m_pModulMgr == nullptr) return;
  for (WORD i = 0; i < m_pModulMgr->GetCount(); ++i) m_pModulMgr->SwitchOff(i);
}

void COrvshellView::WriteLaunchState() {
  BYTE launch_bar = m_bLaunchBar ? 1 : 0;
  CONFIGWRITEITEM(kLaunchBarKey, CONFIG_BYTE, &launch_bar, sizeof launch_bar);
  // In full-screen mode the rectangle is left unwritten, so the last stored place of the bar
  // survives.
  if (m_bLaunchBar) {
    short rect[4] = {m_rcLaunch.left, m_rcLaunch.top, m_rcLaunch.right, m_rcLaunch.bottom};
    CONFIGWRITEITEM(kLaunchRectKey, CONFIG_BINARY, rect, sizeof rect);
  }
}

void COrvshellView::Closing() {
  TRACE("SHELL: WM_QUIT message\n");
  SwitchAllOff();
  WriteLaunchState();
  CONFIGFLUSH();
  DEVTERMINATE();
}

// The end of a Windows session brings WM_QUERYENDSESSION without a WM_CLOSE, so both run Closing.
// It comes before the base class because that may destroy the window, and the modules must go off
// and the settings be written while everything still exists.
LRESULT COrvshellView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE || message == WM_QUERYENDSESSION) Closing();
  return CRemoteKeyView::WindowProc(message, wParam, lParam);
}

// The two flags are set first, so that layout, mouse and key messages arriving during the teardown
// return early. Modules go off while their manager lives, the frame goes before the buttons it
// points to, and the module manager before the device manager it was given. Pointers are set to
// null because later handlers, such as OnNcDestroy, test them.
void COrvshellView::OnDestroy() {
  m_bNotInitialised = TRUE;
  m_bBusy = TRUE;
  TRACE("SHELL: On Destroy get \n");
  SwitchAllOff();
  if (auto* mouse = dynamic_cast<CDevRemMouse*>(m_pRemote)) mouse->CLOSE();
  m_pRemote = nullptr;
  delete m_pFocusFrame;
  m_pFocusFrame = nullptr;
  for (CVexaButton* button : m_Buttons) delete button;
  m_Buttons.clear();
  delete m_pPalette;
  m_pPalette = nullptr;
  delete m_pModulMgr;
  m_pModulMgr = nullptr;
  delete m_pDevMgr;
  m_pDevMgr = nullptr;
  if (m_hBackgroundLib.value() > 32) ::FreeLibrary(m_hBackgroundLib);
  if (m_hIconLib.value() > 32) ::FreeLibrary(m_hIconLib);
  m_hBackgroundLib = HINSTANCE();
  m_hIconLib = HINSTANCE();
  CRemoteKeyView::OnDestroy();
}

void COrvshellView::OnNcDestroy() {
  TRACE("SHELL: On NcDestroy get \n");
  // The module manager went with WM_DESTROY; nothing is left to switch off then.
  SwitchAllOff();
  CRemoteKeyView::OnNcDestroy();
}

void COrvshellView::OnActivateApp(BOOL bActive, HTASK) {
  if (bActive) {
    // The window can also change activation before start-up or after OnDestroy, when there is no
    // remote.
    if (m_pRemote != nullptr) m_pRemote->ESCAPE(kRemoteActive, nullptr, nullptr);
    HWND own = ::FindWindow(nullptr, kTitle);
    if (own && !m_bRaising) {
      m_bRaising = TRUE;
      ::BringWindowToTop(own);
      m_bRaising = FALSE;
    }
    TRACE("ORVSHELL.EXE is active\n");
  } else {
    if (m_pRemote != nullptr) m_pRemote->ESCAPE(kRemoteInactive, nullptr, nullptr);
    TRACE("ORVSHELL.EXE is  not active\n");
  }
}
