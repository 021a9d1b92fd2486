/*
 * Draws a knob over a slot and leaves the input to the base class's handlers for a bar without
 * buttons. The constructor sets the bar's geometry, on which both the drawing and the hit test
 * rely.
 */
#include "orvactor/element/fader.h"

IMPLEMENT_DYNAMIC(CActorFader, CActorSat)

namespace {

constexpr CActorSat::Behaviour kFader = {{}, 0, 130, FALSE};
constexpr WORD kKeyStep = 1;
// The knob's top edge sits this far above the level.
constexpr int kKnobLift = 5;

}  // namespace

CActorFader::CActorFader(WORD id) : CActorSat(kFader) {
  LoadFace(m_dibHighlight, 371);
  LoadFace(m_dibNormal, 370);
  LoadFace(m_dibModes[6], 372);
  LoadFace(m_dibModes[7], 372);
  m_rcBar.SetRect(28, 19, 57, 152);
  m_rgnBar.CreateRectRgnIndirect(&m_rcBar);
  // Equals the bar's height, 152 - 19, so one step of the position is one pixel.
  m_nScale = 133;
  m_dwKind = ACTOR_TYPE_FADER;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  // The base class's value for an active bar: a release then reports the level.
  m_nPart = 8;
  m_nId = id;
}

CActorFader::~CActorFader() = default;

void CActorFader::Draw(CDC* dc) {
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, m_bHighlight ? m_dibHighlight : m_dibNormal);
    // At position 0 the strip covers rows 147 to 152, so the knob stays visible.
    DrawFill(picture, m_dibModes[m_bHighlight ? 6 : 7], kKnobLift);
  });
}

void CActorFader::MOUSEDOWN(UINT, CPoint point) { BarMouseDown(point); }
void CActorFader::MOUSEUP(UINT, CPoint) { BarMouseUp(); }
void CActorFader::MOUSEMOVE(UINT flags, CPoint point) { BarMouseMove(flags, point); }
BOOL CActorFader::KEYDOWN(UINT key, UINT, UINT) { return BarKeyDown(key, kKeyStep); }
void CActorFader::KEYUP(UINT key, UINT, UINT) { BarKeyUp(key); }
