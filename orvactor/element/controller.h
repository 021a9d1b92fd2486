// CActorController (factory type 6): the round button at the edge of every panel. A click inside
// its circle, Enter, or a second consecutive arrow release off the panel's edge reports 49 (next
// panel); Escape reports 48 (leave the panel) on press and on release.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorController : public CActorElement {
  DECLARE_DYNAMIC(CActorController)
public:
  // Style 257: the small faces (196/197, 54 x 54) and value 50; any other: the large faces
  // (198/199, 63 x 54) and value 49.
  CActorController(WORD id, WORD style);
  ~CActorController() override;

  void Draw(CDC* pDC) override;
  void MOUSEDOWN(UINT nFlags, CPoint point) override;
  void MOUSEUP(UINT nFlags, CPoint point) override;
  void MOUSEMOVE(UINT nFlags, CPoint point) override;
  BOOL KEYDOWN(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void KEYUP(UINT nChar, UINT nRepCnt, UINT nFlags) override;

  // Consecutive arrow-key releases, shared by every controller of every actor.
  static WORD s_nArrowCount;

  CRgn m_rgnHit;  // the round hit region, element coordinates

private:
  BOOL Hit(CPoint point) const { return m_rgnHit.PtInRegion(Relative(point)); }
  WORD NextValue() const { return m_wStyle == 257 ? 50 : 49; }
};
