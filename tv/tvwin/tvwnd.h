// CTvWinActor: the TV window: a CWinActor with the buttons " < ", the station combo box, " > ",
// " - ", "Mute" and " + ", the system-menu entries "Always on top", "4x3" and "16x9", and the
// picture's shape held at 4:3 or 16:9 while it is resized. Its owner is the TV window panel;
// the window deletes itself when it ends, and not before the message it is handling returns.
#pragma once

#include "platform/classlib/ctrl.h"
#include "winactor/winactor.h"

class CTvSimpleWindowActor;

inline constexpr UINT TV_IDM_TOPMOST = 1033;
inline constexpr UINT TV_IDM_4BY3 = 1034;
inline constexpr UINT TV_IDM_16BY9 = 1035;
inline constexpr WORD TV_ID_COMBO = 21;

class ORV_API CTvWinActor : public CWinActor {
  DECLARE_DYNAMIC(CTvWinActor)
public:
  explicit CTvWinActor(CTvSimpleWindowActor* pOwner);
  ~CTvWinActor() override;

  using CWinActor::Create;
  virtual BOOL Create(LPCSTR title, int x, int y, int cx, int cy, CWnd* parent);
  void OnButton(WORD id, LONG lParam) override;
  virtual WORD GetRepeatStart(WORD* starttime);
  virtual WORD GetRepeatRate(WORD* trigger);

  // The owner is gone: the window only ends.
  void Orphan() { m_pOwner = nullptr; }
  // The selection of the combo box moves by one and is confirmed.
  void StepSelection(int step);
  void ConfirmSelection();

  CTvSimpleWindowActor* m_pOwner;
  CComboBox m_combo;
  WORD m_wConfirmed = 0;

  // Library-wide, mirrored in the store.
  static BYTE s_bTopmost;
  static BYTE s_b4by3;
  static BYTE s_b16by9;
  static WORD s_wMaxW;
  static WORD s_wMaxH;
  static BYTE s_bMaximized;
  static BYTE s_bSkipAspect;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnNcDestroy();
  afx_msg void OnSelEndOk();
  afx_msg void OnSelEndCancel();
  DECLARE_MESSAGE_MAP()

private:
  void ResizeToAspect(int a, int b);
  void PlaceCombo();
  void SetBand();
  void CheckEntries();

  int m_nDepth = 0;
  bool m_bEnded = false;
};
