// CWinActor: the resizable top-level window in which a module shows its video in a window of
// its own (the TV window, the video CD window, the teletext window). A row of bitmap buttons
// runs along its top or bottom edge; a grey frame with a sunken border surrounds the video area,
// which GetVideoRect tells the derived window; the window keeps a 4:3-like minimum size and, with
// TV-out and its scan on, stays 35 pixels from the screen's edges when maximised.
//
// Ownership: the object is made with new and deletes itself when its window ends
// (PostNcDestroy), also after a creation that failed; owners only forget it. The button list
// deletes the buttons.
#pragma once

#include "platform/classlib/afxwin.h"
#include "winactor/buttonlist.h"

class ORV_API CWinActor : public CWnd {
  DECLARE_DYNCREATE(CWinActor)
public:
  CWinActor() = default;
  ~CWinActor() override;

  // The overlapped window (caption, system menu, thick frame, minimise and maximise boxes) at
  // (x, y, x + cx, y + cy), owned by parent. The creation result.
  using CWnd::Create;
  BOOL Create(LPCSTR title, int x, int y, int cx, int cy, CWnd* parent, BOOL buttonsOnTop,
              WORD barHeight, WORD minWidth);

  // The button list's operations on this window's buttons.
  WORD AddCButton(LPCSTR caption, const CRect* pos, CWnd* parent, WORD type, WORD id, WORD corner,
                  HINSTANCE hInstance, WORD delay1, WORD delay2);
  WORD RemoveButton(WORD id) { return m_buttons.RemoveButton(id); }
  int SetButtonPos(WORD id, int x, int y, int cx, int cy) {
    return m_buttons.SetButtonPos(id, x, y, cx, cy);
  }
  int SetButtonText(WORD id, LPCSTR text) { return m_buttons.SetButtonText(id, text); }
  int SetButtonState(WORD id, BOOL bState) { return m_buttons.SetButtonState(id, bState); }
  int GetButtonState(WORD id) { return m_buttons.GetButtonState(id); }
  int ToggleButtonState(WORD id) { return m_buttons.ToggleButtonState(id); }
  HWND GetHwnd() const { return m_hWnd; }

  // ---- own virtual operations, in slot order
  // The video area: the client rectangle less 7 pixels left, right and bottom, 6 at the top, and
  // the bar at its edge. Answers the bar height.
  virtual WORD GetVideoRect(CRect* prc);
  // A button's notification (lParam: MAKELONG(mouse message, flag)). Nothing here.
  virtual void OnButton(WORD id, LONG lParam);

  WORD m_wMinWidth = 0;
  WORD m_bButtonsOnTop = 0;
  WORD m_wBarHeight = 0;
  CButtonList m_buttons;

protected:
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnButtonNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
