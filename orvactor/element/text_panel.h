// CActorPanel: a text display element with an upper and a lower arrow. It shows one line of
// text (held in OEM), reports its arrows (17, 18; repeated while an arrow is held) and, when made
// editable, lets the user edit its text in place. Slot order: the element base's, then SETTEXT,
// GETTEXT, SetEditable.
#pragma once

#include "orvactor/element/element.h"

class CActorEdit;

class ORV_API CActorPanel : public CActorElement {
  DECLARE_DYNAMIC(CActorPanel)
public:
  explicit CActorPanel(WORD id, DWORD style = 0);
  ~CActorPanel() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
  // Timer 4 while an arrow is held: the arrow's key once more.
  void OnTimer(UINT id) override;

  // A copy of the text becomes the panel's; ends an edit; repaints.
  virtual void SETTEXT(LPCSTR text);
  // The panel's text, valid until it changes.
  virtual LPCSTR GETTEXT();
  // Answers the previous value.
  virtual BOOL SetEditable(BOOL editable);

  // An edit that closed without handing a text back (Escape, or no edit window): the panel
  // draws and answers keys again.
  void CancelEdit();

  CDib m_dibUp;
  CDib m_dibDown;
  BOOL m_bEditing;
  CFont m_font;
  CRgn m_rgnUp;
  CRgn m_rgnDown;
  BOOL m_bEditable;
  CString m_strText;
  CActorEdit* m_pEdit;

private:
  // 1 over the upper arrow, 2 over the lower one, else 0.
  WORD ArrowAt(CPoint point) const;
  void OpenEdit();
  // Shows the arrow active and reports 17 or 18.
  void PressArrow(WORD arrow);
};
