#include "orvactor/element/controller.h"

#include "orvactor/actor/actor.h"

IMPLEMENT_DYNAMIC(CActorController, CActorElement)

namespace {

constexpr WORD kSmallStyle = 257;
constexpr WORD kPressedLook = 255;

}  // namespace

WORD CActorController::s_nArrowCount = 0;

CActorController::CActorController(WORD id, WORD style) {
  const BOOL small = style == kSmallStyle;
  LoadFace(m_dibHighlight, small ? 196 : 198);
  LoadFace(m_dibNormal, small ? 197 : 199);
  if (small) {
    m_rgnHit.CreateEllipticRgn(5, 5, 49, 49);
  } else {
    m_rgnHit.CreateEllipticRgn(10, 9, 70, 67);
  }
  m_dwKind = ACTOR_KIND_CONTROLLER;
  m_wStyle = style;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  m_nId = id;
}

CActorController::~CActorController() = default;

void CActorController::Draw(CDC* pDC) {
  // Drawn straight into the target: the pressed look is the normal face.
  if (!m_bHighlight) s_nArrowCount = 0;
  BOOL lit = m_bHighlight && m_nPart == 0;
  BOOL keep = m_bHighlight;
  m_bHighlight = lit;
  CActorElement::Draw(pDC);
  m_bHighlight = keep;
}

void CActorController::MOUSEDOWN(UINT, CPoint point) {
  m_nPart = Hit(point) ? kPressedLook : 0;
  Repaint();
}

void CActorController::MOUSEUP(UINT, CPoint point) {
  if (Hit(point)) {
    m_nPart = kPressedLook;
    Repaint();
    Report(ACTOR_EVENT_NEXT, NextValue());
    return;
  }
  Repaint();
}

void CActorController::MOUSEMOVE(UINT nFlags, CPoint point) {
  // The pressed look ends when the mouse rests over the button with no button held.
  if (nFlags == 0 && Hit(point) && m_nPart != 0) {
    m_nPart = 0;
    Repaint();
  }
}

BOOL CActorController::KEYDOWN(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE) ReportEscape();
  return FALSE;
}

void CActorController::KEYUP(UINT nChar, UINT, UINT) {
  switch (nChar) {
    case VK_RIGHT:
    case VK_LEFT: {
      // The second release in a row off the panel's edge acts as a click: Right on the large
      // controller, Left on the small one.
      const WORD edgeStyle = nChar == VK_RIGHT ? WORD(256) : kSmallStyle;
      BOOL fire = s_nArrowCount > 0 && m_wStyle == edgeStyle && m_nPart == 0;
      if (s_nArrowCount > 0) s_nArrowCount = 0;
      m_nPart = 0;
      ++s_nArrowCount;
      if (fire) Report(ACTOR_EVENT_NEXT, NextValue());
      return;
    }
    case VK_RETURN:
      m_nPart = 0;
      s_nArrowCount = 0;
      Report(ACTOR_EVENT_NEXT, NextValue());
      return;
    case VK_ESCAPE:
      s_nArrowCount = 0;
      ReportEscape();
      return;
    default:
      s_nArrowCount = 0;
      m_nPart = 0;
      return;
  }
}
