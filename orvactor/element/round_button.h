// CActorSingleButton: a round button whose faces and event code follow its style (16, 17, 19, 20
// or 21; its kind is the style); it can take another style later and can blink. Slot order: the
// element base's, then SETSTYLE.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorSingleButton : public CActorElement {
  DECLARE_DYNAMIC(CActorSingleButton)
public:
  CActorSingleButton(WORD id, DWORD style);
  ~CActorSingleButton() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
  // Starts or stops the blinking on the actor's timer 5, which every round button shares.
  void FLASH(BOOL on, WORD unused) override;

  // The kind becomes the style; a style of the table brings its pictures, another keeps them.
  // Repaints at once.
  virtual void SETSTYLE(DWORD style);

  CRgn m_rgnHit;
  CDib m_dibPressed;
  CDib m_dibFlashOn;
  CDib m_dibFlashOff;
  BOOL m_bFlashPhase;
  BOOL m_bFlashing;

private:
  // The event code of the current style; 0 for a style outside the table.
  WORD Code() const;
  void LoadPictures(DWORD style);
};
