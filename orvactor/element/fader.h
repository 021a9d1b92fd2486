// CActorFader: a fader, a knob that moves along a slot. Kind 33. Slot order: CActorSat's.
#pragma once

#include "orvactor/element/level.h"

class ORV_API CActorFader : public CActorSat {
  DECLARE_DYNAMIC(CActorFader)
public:
  explicit CActorFader(WORD id);
  ~CActorFader() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
};
