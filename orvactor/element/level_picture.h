// CActorSatPicture: the picture adjustment element, a level bar between two columns of mode
// buttons (colour values, volume, reset). Kind 23. Slot order: CActorSat's.
#pragma once

#include "orvactor/element/level.h"

class ORV_API CActorSatPicture : public CActorSat {
  DECLARE_DYNAMIC(CActorSatPicture)
public:
  // The style is not used.
  CActorSatPicture(WORD id, WORD style);
  ~CActorSatPicture() override;
};
