// CActorGlue (factory type 32): a small placeholder that takes up a place in the layout. It
// draws bitmap 358, ignores the mouse (a click only moves the highlight to it), passes Escape on
// as 48, and the actor's focus walk skips it.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorGlue : public CActorElement {
  DECLARE_DYNAMIC(CActorGlue)
public:
  CActorGlue(WORD id, WORD style);
  ~CActorGlue() override;

  void Draw(CDC* pDC) override;
  BOOL KEYDOWN(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void KEYUP(UINT nChar, UINT nRepCnt, UINT nFlags) override;

  CRgn m_rgn;  // constructed and destroyed, never given a region
};
