/*
 * Draws a round button and reports its event code on a release inside the circle or on Enter. The
 * style selects a row of kStyles, from which LoadPictures takes the faces and Code the event, so
 * both change together when SETSTYLE changes the style. While m_bFlashing is set, Draw lays one of
 * two further pictures over the face, chosen by m_bFlashPhase.
 */
#include "orvactor/element/round_button.h"

#include "orvactor/actor/actor.h"

IMPLEMENT_DYNAMIC(CActorSingleButton, CActorElement)

namespace {

struct RoundStyle {
  DWORD style;
  UINT highlight;  // also the flash-on picture
  UINT normal;     // also the pressed face and the flash-off picture
  WORD code;
};

constexpr RoundStyle kStyles[] = {
    {16, 237, 238, 112}, {17, 235, 236, 113}, {19, 209, 210, 115},
    {20, 207, 208, 116}, {21, 255, 257, 117},
};

const RoundStyle* StyleOf(DWORD style) {
  for (const RoundStyle& entry : kStyles) {
    if (entry.style == style) return &entry;
  }
  return nullptr;
}

constexpr UINT kFlashPeriod = 500;

}  // namespace

CActorSingleButton::CActorSingleButton(WORD id, DWORD style) : m_bFlashPhase(FALSE), m_bFlashing(FALSE) {
  m_dwKind = style;
  LoadPictures(style);
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  // The corners of the picture lie outside this ellipse and don't react.
  m_rgnHit.CreateEllipticRgn(16, 5, 61, 51);
  m_nPart = 0;
  m_nId = id;
}

CActorSingleButton::~CActorSingleButton() = default;

void CActorSingleButton::LoadPictures(DWORD style) {
  const RoundStyle* entry = StyleOf(style);
  // An unknown style keeps the pictures loaded so far; Code then gives 0 and no event is sent.
  if (entry == nullptr) return;
  LoadFace(m_dibHighlight, entry->highlight);
  LoadFace(m_dibFlashOn, entry->highlight);
  LoadFace(m_dibNormal, entry->normal);
  LoadFace(m_dibPressed, entry->normal);
  LoadFace(m_dibFlashOff, entry->normal);
}

WORD CActorSingleButton::Code() const {
  const RoundStyle* entry = StyleOf(m_dwKind);
  return entry != nullptr ? entry->code : 0;
}

void CActorSingleButton::Draw(CDC* dc) {
  const CDib& face = !m_bHighlight ? m_dibNormal : m_nPart != 0 ? m_dibPressed : m_dibHighlight;
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, face);
    if (m_bFlashing) DrawFace(picture, m_bFlashPhase ? m_dibFlashOn : m_dibFlashOff);
  });
}

void CActorSingleButton::MOUSEDOWN(UINT, CPoint point) {
  if (!m_rgnHit.PtInRegion(Relative(point))) return;
  m_nPart = 2;
  Repaint();
}

void CActorSingleButton::MOUSEUP(UINT, CPoint point) {
  m_nPart = 0;
  Repaint();
  // Moving off the circle before the release cancels the click.
  if (m_rgnHit.PtInRegion(Relative(point)) && Code() != 0) Report(Code());
}

void CActorSingleButton::MOUSEMOVE(UINT, CPoint) {}

BOOL CActorSingleButton::KEYDOWN(UINT, UINT, UINT) { return FALSE; }

void CActorSingleButton::KEYUP(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    ReportEscape();
  } else if (key == VK_RETURN && Code() != 0) {
    Report(Code());
  }
}

void CActorSingleButton::FLASH(BOOL on, WORD) {
  // Reduced to 0 or 1 before the comparison: otherwise FLASH(2) during blinking would count as a
  // change and start the timer again.
  const BOOL flashing = on != FALSE;
  if (flashing == m_bFlashing) return;
  m_bFlashing = flashing;
  if (flashing) {
    StartActorTimer(ACTOR_TIMER_ROUND_FLASH, kFlashPeriod);
  } else {
    StopActorTimer(ACTOR_TIMER_ROUND_FLASH);
    // The next blinking thus begins with the flash-off picture.
    m_bFlashPhase = FALSE;
  }
  Repaint();
}

void CActorSingleButton::SETSTYLE(DWORD style) {
  m_dwKind = style;
  // The bounds and the hit ellipse keep what the constructor gave them.
  LoadPictures(style);
  Repaint(TRUE);
}
