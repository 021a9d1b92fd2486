// CVexaButton: one button of the shell's bar, a small owned popup window of the view, topmost,
// showing its off or its on picture. A click toggles it and tells the view; holding it for the
// power-off time switches a running module off; resting on it for the select delay gives its
// module the sound and video. Ids: Off 0, module buttons index + 1, then the program buttons,
// the launch-bar button last.
#pragma once

#include "common/dib/dib.h"
#include "platform/classlib/afxwin.h"

class COrvshellView;

class CVexaButton : public CWnd {
public:
  CVexaButton(COrvshellView* pView, WORD nId);
  ~CVexaButton() override;

  // ---- own virtual operations, in slot order
  // The module's faces through the module manager: 0 when either does not load.
  virtual BOOL CreateFromModule(int x, int y, WORD nModule, HINSTANCE hInst);
  // The pictures of a library; 0 when the off picture does not load.
  virtual BOOL CreateFromIds(int x, int y, UINT nOffId, UINT nOnId, HINSTANCE hInst);
  // Toggles the state, repaints and tells the view.
  virtual void Switch();

  WORD GetState() const { return m_nState; }
  // Hides the focus frame, repaints and shows it again.
  void SetState(WORD nState);
  WORD GetId() const { return m_nId; }
  int PictureWidth() const { return m_rcPicture.right; }
  int PictureHeight() const { return m_rcPicture.bottom; }
  BOOL HasWindow() const { return m_hWnd.value() != 0; }
  BOOL HiddenInFullScreen() const { return m_bHiddenInFullScreen; }
  void FocusMarkOn();
  void FocusMarkOff();
  BOOL HasFocusMark() const { return m_nFocusMark != 0; }
  // The layout is about to move it: the mouse gives it the focus only after it was painted.
  void MarkMoved() { m_bNotPaintedSincePlaced = TRUE; }
  // Hides the window with nothing left to paint: showing it again repaints it whole.
  void Conceal();
  // Starts timer 2, the select delay.
  void StartSelectDelay();

protected:
  BOOL CreateButtonWindow(int x, int y, int cx, int cy, LPCSTR lpszText);
  void DrawFocusFrame(CDC* pDC, const CRect& rc, int nWidth);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnClose();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  DECLARE_MESSAGE_MAP()

  CDib m_dibOff;
  CDib m_dibOn;
  WORD m_nId;
  COrvshellView* m_pView;
  BOOL m_bHideTimerWasRunning = FALSE;
  BOOL m_bHiddenInFullScreen = FALSE;
  BOOL m_bPressed = FALSE;
  BOOL m_bDoubleClick = FALSE;
  BOOL m_bNotPaintedSinceCreated = TRUE;
  BOOL m_bNotPaintedSincePlaced = FALSE;
  WORD m_nFocusMark = 0;
  CRect m_rcPicture;
  WORD m_nState = 0;
};
