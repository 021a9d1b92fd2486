// CActorSlider: a plain slider bar. Kind 5. Slot order: CActorSat's.
#pragma once

#include "orvactor/element/level.h"

// Adds no fields: the bar's state lives in the base, and the handlers here forward to its bar
// routines, with a fixed step for the keys.
class ORV_API CActorSlider : public CActorSat {
  DECLARE_DYNAMIC(CActorSlider)
public:
  explicit CActorSlider(WORD id);
  ~CActorSlider() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
};
