/*
 * Draws one face cut to a small fixed area and turns Escape into a report.
 */
#include "orvactor/element/glue.h"

IMPLEMENT_DYNAMIC(CActorGlue, CActorElement)

CActorGlue::CActorGlue(WORD id, WORD style) {
  m_dwKind = ACTOR_KIND_GLUE;
  LoadFace(m_dibHighlight, 358);
  m_rcBounds.SetRect(0, 0, 8, 14);
  m_wStyle = style;
  m_nId = id;
}

CActorGlue::~CActorGlue() = default;

void CActorGlue::Draw(CDC* pDC) {
  m_nPart = 0;
  if (pDC == nullptr || !m_dibHighlight.IsValid()) return;
  // Limits the face to the 8 by 14 bounds without scaling it.
  CRect src(0, 0, m_rcBounds.Width(), m_rcBounds.Height());
  m_dibHighlight.DrawTransparent(pDC, &m_rcBounds, ACTOR_TRANSPARENT, &src);
}

BOOL CActorGlue::KEYDOWN(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE) ReportEscape();
  return FALSE;
}

void CActorGlue::KEYUP(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE) {
    ReportEscape();
    // Leaves m_nPart alone, as the report may have deleted this element.
    return;
  }
  m_nPart = 0;
}
