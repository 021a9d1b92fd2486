// CBMPButton: one small picture button of a popup video window. Its faces are named bitmap
// resources of the module library, chosen by the button type; it is placed relative to one
// corner of its parent's client area and tells the parent of presses, releases and, while held,
// of auto-repeat ticks with WM_USER+1 (wParam the id, lParam MAKELONG(mouse message, flag)).
//
// A notification may end the parent window and with it the button: after sending one the
// button touches nothing of itself, only the parent's handle kept before, while it lives.
#pragma once

#include "platform/classlib/bitmap_button.h"

// The parent's notification message and its mouse messages.
inline constexpr UINT WM_BMPBUTTON = WM_USER + 1;
inline constexpr WORD BMPBUTTON_PRESSED = 0x0201;   // flag 1
inline constexpr WORD BMPBUTTON_RELEASED = 0x0202;  // flag: the pointer is inside; also a tick

// Button types.
enum : WORD {
  BMPBUTTON_MINUS = 1,
  BMPBUTTON_MUTE = 2,  // alternate faces when the state is 1
  BMPBUTTON_PLUS = 3,
  BMPBUTTON_DOWN = 4,
  BMPBUTTON_UP = 5,
  BMPBUTTON_REWIND = 6,
  BMPBUTTON_FORWARD = 7,
  BMPBUTTON_FAST_REWIND = 8,
  BMPBUTTON_FAST_FORWARD = 9,
  BMPBUTTON_PLAY = 10,   // the pause faces when the state is 1
  BMPBUTTON_LINE = 11,   // a plain window that draws a black line
  BMPBUTTON_FIELD = 12,  // a plain window that draws a sunken frame
  BMPBUTTON_STOP = 13,
  BMPBUTTON_PAUSE = 14,
};

// Corners of the parent's client rectangle the offsets are measured from.
enum : WORD {
  BMPBUTTON_TOPLEFT = 1,
  BMPBUTTON_BOTTOMLEFT = 2,
  BMPBUTTON_TOPRIGHT = 3,
  BMPBUTTON_BOTTOMRIGHT = 4,
};

class ORV_API CBMPButton : public CBitmapButton {
  DECLARE_DYNCREATE(CBMPButton)
public:
  CBMPButton() = default;
  // Kills both repeat timers.
  ~CBMPButton() override;

  // pos: the x and y offsets, width and height in its four fields. The faces are loaded from
  // hInstance. The load result (1 ok), 0 when the window could not be made.
  using CButton::Create;
  BOOL Create(LPCSTR caption, const CRect* pos, CWnd* parent, WORD type, WORD id, WORD corner,
              HINSTANCE hInstance, WORD delay1, WORD delay2);

  // ---- own virtual operations, in slot order
  virtual void SetPos(int x, int y, int cx, int cy);
  // Moves the button to its corner of the parent's client rectangle (shows it when it is there).
  virtual void Reposition(CRect parentClient);
  virtual void SetText(LPCSTR text);
  virtual int GetText(LPSTR buffer, int size);
  // The state is the lowest bit; the mute and play buttons take that state's faces.
  virtual void SetState(BOOL bState);
  virtual WORD GetState();
  virtual void ToggleState();
  virtual void KillRepeatTimer(int nTimer);
  virtual void StartRepeatTimer(int nTimer);

  HINSTANCE m_hInstance;
  WORD m_nCorner = BMPBUTTON_TOPLEFT;
  int m_nX = 0;
  int m_nY = 0;
  int m_nCX = 0;
  int m_nCY = 0;
  HWND m_hParent;
  WORD m_bState = 0;
  WORD m_wDelay1 = 0;
  WORD m_wDelay2 = 0;
  WORD m_nTimer1 = 0;
  WORD m_nTimer2 = 0;
  WORD m_nId = 0;
  WORD m_nType = 0;

protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnPaint();
  afx_msg LRESULT OnSwallow(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  BOOL IsPlain() const { return m_nType == BMPBUTTON_LINE || m_nType == BMPBUTTON_FIELD; }
  // The faces of the type and state, loaded from m_hInstance.
  BOOL LoadFaces();
  // The pressed face or the up face, painted at once.
  void ShowPressed(BOOL bPressed);
  // Sends (message, flag) to the parent. The button may be gone afterwards.
  void Notify(WORD message, BOOL flag);
  // A repeat tick: (0x0202, whether the cursor is inside the button).
  void Tick();
  BOOL m_bPressedFace = FALSE;
};
