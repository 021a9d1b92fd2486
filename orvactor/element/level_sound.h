// CActorSatSound: the sound adjustment element, a level bar that switches to a balance display,
// between two columns of mode buttons (bass, treble, volume, balance, stereo, reset). Kind 23,
// like the picture element. Slot order: CActorSat's.
#pragma once

#include "orvactor/element/level.h"

class ORV_API CActorSatSound : public CActorSat {
  DECLARE_DYNAMIC(CActorSatSound)
public:
  // The style is not used.
  CActorSatSound(WORD id, WORD style);
  ~CActorSatSound() override;

  void Draw(CDC* dc) override;
  // Button 6 switches to the balance display, buttons 2 to 5 back to the level.
  void MOUSEUP(UINT flags, CPoint point) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;

  // The balance display (TRUE) or the level (FALSE): its bar, bar region, pictures and scale.
  void SetBalanceMode(BOOL balance);

  BOOL m_bBalance;

private:
  void ShowModeOf(WORD button);
};
