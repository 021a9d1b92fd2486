// CActorMultiButton: the round five-part transport button, four triangles round a centre disc.
// The left and right triangles report their press and their release apart, so that a module
// can wind while one is held. Slot order: the element base's; it adds none.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorMultiButton : public CActorElement {
  DECLARE_DYNAMIC(CActorMultiButton)
public:
  explicit CActorMultiButton(WORD id);
  ~CActorMultiButton() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
  // Starts or stops the blinking on the actor's timer 3; does not repaint by itself.
  void FLASH(BOOL on, WORD unused) override;

  // 200 to 204: the faces with part 1 to 5 active; 205 and 206: the flash pictures.
  CDib m_dibParts[7];
  // Parts 1 to 5: upper, left, lower and right triangle, centre.
  CRgn m_rgnParts[5];
  BOOL m_bFlashPhase;
  BOOL m_bFlashing;

private:
  // The part whose region holds the point, tested 1 to 5; 0 for none.
  WORD PartAt(CPoint point) const;
};
