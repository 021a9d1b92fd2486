// CActorSelector: the small column of buttons with which the user switches to another panel of
// the same module. Each bit of the style brings one button with its icon and event code; the
// first three bits found, in the selector's scan order, are taken. Slot order: the element
// base's, then SELECTITEM.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorSelector : public CActorElement {
  DECLARE_DYNAMIC(CActorSelector)
public:
  CActorSelector(WORD id, WORD style);
  ~CActorSelector() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;

  // Stores the value and repaints; the drawing does not depend on it.
  virtual void SELECTITEM(UINT value);

  WORD m_nButtons;
  CRect m_rcButton[3];
  CDib m_dibIcon[3];
  CDib m_dibLit[3];
  WORD m_wBit[3];
  WORD m_wSelected;

private:
  // The button (1 to m_nButtons) whose rectangle holds the point, 0 for none.
  WORD ButtonAt(CPoint point) const;
  WORD CodeOf(WORD button) const;
};
