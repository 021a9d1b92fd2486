/*
 * Draws a bar slider as a face with a fill over it, and hands mouse and key events to the bar
 * routines inherited from CActorSat. The constructor loads the pictures and sets the bar's
 * geometry before either is used.
 */
#include "orvactor/element/slider.h"

IMPLEMENT_DYNAMIC(CActorSlider, CActorSat)

namespace {

constexpr CActorSat::Behaviour kSlider = {{}, 4, 130, FALSE};
constexpr WORD kKeyStep = 4;

}  // namespace

CActorSlider::CActorSlider(WORD id) : CActorSat(kSlider) {
  LoadFace(m_dibHighlight, 151);
  LoadFace(m_dibNormal, 152);
  LoadFace(m_dibModes[6], 141);
  LoadFace(m_dibModes[7], 142);
  m_rcBar.SetRect(23, 29, 59, 155);
  // The region is a triangle with its tip at the top, lying within the rectangle just set.
  const POINT bar[] = {{41, 29}, {58, 154}, {25, 154}};
  m_rgnBar.CreatePolygonRgn(bar, 3, ALTERNATE);
  m_nScale = 129;
  m_dwKind = ACTOR_TYPE_SLIDER;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  m_nPart = 8;
  m_nId = id;
}

CActorSlider::~CActorSlider() = default;

void CActorSlider::Draw(CDC* dc) {
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, m_bHighlight ? m_dibHighlight : m_dibNormal);
    // Fill picture 6 belongs to the highlighted face and 7 to the normal one.
    DrawFill(picture, m_dibModes[m_bHighlight ? 6 : 7], 0);
  });
}

void CActorSlider::MOUSEDOWN(UINT, CPoint point) { BarMouseDown(point); }
void CActorSlider::MOUSEUP(UINT, CPoint) { BarMouseUp(); }
void CActorSlider::MOUSEMOVE(UINT flags, CPoint point) { BarMouseMove(flags, point); }
BOOL CActorSlider::KEYDOWN(UINT key, UINT, UINT) { return BarKeyDown(key, kKeyStep); }
void CActorSlider::KEYUP(UINT key, UINT, UINT) { BarKeyUp(key); }
