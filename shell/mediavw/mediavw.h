// COrvshellView: the shell's one top-level window, "Orvanta-Manager Shell". In full-screen mode
// it covers the screen with its background and a row of large buttons (Off, one per module,
// launch bar); in launch-bar mode it is a small bar of 32 x 32 buttons, program buttons among
// them, that the user can drag. It owns the device manager, the module manager, the remote
// control, the buttons and the focus frame; it switches modules through the module manager when
// buttons are clicked, shows the focused module's panel, and hides bar and cursor while a module
// shows full-screen video.
//
// Start-up and shutdown: mediavw.cpp; layout, painting, mouse, keys and timers: view_bar.cpp;
// module notifications and remote keys: view_notify.cpp.
#pragma once

#include <memory>
#include <vector>

#include "common/dib/dib.h"
#include "devmgr/dev_callbacks.h"
#include "platform/classlib/afxwin.h"

class CDevMgr;
class CDevice;
class CModulMgr;
class CFocusFrame;
class CVexaButton;

// The do-not-leave word: while 1 a mouse click on the Off or the launch-bar button is undone.
extern WORD g_wDoNotLeave;

class COrvshellView : public CRemoteKeyView {
public:
  static constexpr const char* kTitle = "Orvanta-Manager Shell";

  COrvshellView();
  // Makes the cursor visible again, undoes the display library's changes once more and lets the
  // background pictures go.
  ~COrvshellView() override;

  DWORD OnRemoteKey(CObject* sender, WORD code, WORD wParam, DWORD_PTR lParam) override;
  // A module notification the module manager passes on; 0.
  DWORD OnModuleCallback(CObject* sender, WORD code, WORD value, DWORD_PTR param);

  // ---- for the buttons and the focus frame
  void OnButtonClick(CVexaButton* pButton, WORD nState);
  void FocusChange(CVexaButton* pButton, BOOL bGained);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  // Starts timer 1 by its rule: while a module shows full-screen video, the bar is visible and
  // no panel is shown. Stop always stops it.
  void StartHideTimer();
  void StopHideTimer();
  BOOL IsHideTimerRunning() const { return m_bHideTimer; }
  void SetKeyboardMode(BOOL b) { m_bKeyboardMode = b; }
  BOOL GetKeyboardMode() const { return m_bKeyboardMode; }
  void SetEscapeHeld(BOOL b) { m_bEscapeHeld = b; }
  BOOL ActorShown() const { return m_bActorShow; }
  BOOL IsLaunchBar() const { return m_bLaunchBar; }
  BOOL IsFullScreen() const { return m_bFullScreen; }
  BOOL ButtonsHidden() const { return m_bButtonsHidden; }
  BOOL IsDragging() const { return m_bDragging; }
  CPalette* GetPalette() const { return m_pPalette; }
  WORD LastButtonId() const;
  CVexaButton* FocusedButton() const;
  CFocusFrame* FocusFrame() const { return m_pFocusFrame; }
  CModulMgr* ModulMgr() const { return m_pModulMgr; }
  const std::vector<CVexaButton*>& Buttons() const { return m_Buttons; }
  HINSTANCE IconLibrary() const { return m_hIconLib; }
  void ShowButtons();
  // The next or previous button of the list that can take the focus, wrapping round.
  CVexaButton* NextButton(CVexaButton* pFrom, int step) const;
  // Gives the button's module the sound and video.
  void Activate(CVexaButton* pButton);
  WORD Count() const { return m_nCount; }
  WORD ProgramCount() const { return m_nPrograms; }
  // For tests: the kept layout.
  int ButtonWidth() const { return m_nButtonWidth; }
  int TotalWidth() const { return m_nTotal; }
  CRect LaunchRect() const { return CRect(m_rcLaunch.left, m_rcLaunch.top, m_rcLaunch.right, m_rcLaunch.bottom); }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnActivateApp(BOOL bActive, HTASK hTask);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

private:
  friend class COrvshellViewTestAccess;

  // ---- start-up and shutdown (mediavw.cpp)
  void StartUp();
  void CreateButtons();
  void PlaceAtStart();
  void Closing();
  void SwitchAllOff();
  void WriteLaunchState();

  // ---- the bar (view_bar.cpp)
  void Layout();
  void PlaceFullScreenRow(CVexaButton* pFirst);
  void PlaceLaunchBarButtons(int left, int top, const CWnd* pInsertAfter);
  void HideBar();
  void HideAllButtons();
  void ShowFocusFrame();
  void HideFocusFrame();
  void KeyAction(UINT vk);
  void HideTimerExpired();
  void PowerOffExpired();
  void BackgroundClick();
  void ToggleLaunchBar(CVexaButton* pButton);
  void ModuleButtonClick(CVexaButton* pButton, WORD nState);
  void DrawDragOutline();
  void CursorVisible();
  void CursorHidden();
  BOOL CursorOverOwnedWindow(BOOL bThroughOwners) const;
  CVexaButton* ModuleButton(WORD nIndex) const;
  void PlaceView(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT flags);
  int LaunchBarWidth() const;

  CDevMgr* m_pDevMgr = nullptr;
  CModulMgr* m_pModulMgr = nullptr;
  CDevice* m_pRemote = nullptr;
  CPalette* m_pPalette = nullptr;
  BOOL m_bEscapeHeld = FALSE;
  HINSTANCE m_hIconLib;
  HINSTANCE m_hBackgroundLib;
  std::vector<CVexaButton*> m_Buttons;
  CFocusFrame* m_pFocusFrame = nullptr;
  BOOL m_bHideTimer = FALSE;
  BOOL m_bEscapePressed = FALSE;
  BOOL m_bPowerOffDone = FALSE;
  BOOL m_bBusy = TRUE;
  BOOL m_bSwitchOffEcho = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bActorShow = FALSE;
  BOOL m_bFirstPaint = FALSE;
  struct {
    short left = 0, top = 0, right = 0, bottom = 0;
  } m_rcLaunch;
  CPoint m_ptAnchor;
  CRect m_rcDrag;
  BOOL m_bNotInitialised = TRUE;
  BOOL m_bKeyboardMode = FALSE;
  BOOL m_bFullScreen = FALSE;
  BOOL m_bButtonsHidden = FALSE;
  BOOL m_bShowPending = FALSE;
  BOOL m_bLaunchBar = FALSE;
  CDib m_dibFullScreen;
  CDib m_dibLaunchBar;
  int m_nClientWidth = 640;
  int m_nClientHeight = 480;
  int m_nScreenWidth = 0;
  int m_nTotal = 0;
  int m_nButtonWidth = 85;
  WORD m_nPrograms = 0;
  WORD m_nCount = 0;
  WORD m_wHideDelay = 200;
  WORD m_wPowerOffDelay = 20;
  CPoint m_ptLastCursor;
  // Set while the view brings itself to the top: the activation that causes comes back here.
  BOOL m_bRaising = FALSE;
  // The window's top-left corner when the launch bar was last painted.
  CPoint m_ptLastPainted{-32768, -32768};
};
