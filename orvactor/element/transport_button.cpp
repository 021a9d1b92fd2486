/*
 * Runs a button with five parts, where m_nPart is the part that is lit and m_nPressed the one a
 * mouse press began on, 0 meaning none. The mouse finds parts by region, while the arrow keys walk
 * between them through the centre. Left and right report once on the press and once on the
 * release, by mouse or by Enter; the other parts report on the release alone. FLASH only sets
 * flags and a timer, and Draw lays the flash picture over the face.
 */
#include "orvactor/element/transport_button.h"

#include "orvactor/actor/actor.h"

IMPLEMENT_DYNAMIC(CActorMultiButton, CActorElement)

namespace {

constexpr UINT kFlashPeriod = 500;
constexpr int kFlashLeft = 53;
constexpr int kFlashTop = 68;

// The code a release of each part reports (also Enter with the part active); 0 for none.
constexpr WORD kReleaseCodes[6] = {0, 80, 87, 81, 84, 88};

constexpr WORD kUpper = 1;
constexpr WORD kLeft = 2;
constexpr WORD kLower = 3;
constexpr WORD kRight = 4;
constexpr WORD kCentre = 5;

}  // namespace

CActorMultiButton::CActorMultiButton(WORD id) : m_bFlashPhase(FALSE), m_bFlashing(FALSE) {
  LoadFace(m_dibHighlight, 153);
  LoadFace(m_dibNormal, 154);
  for (UINT i = 0; i < 7; ++i) LoadFace(m_dibParts[i], 200 + i);
  const POINT upper[] = {{80, 4}, {116, 49}, {44, 49}};
  const POINT left[] = {{39, 55}, {39, 134}, {9, 94}};
  const POINT lower[] = {{116, 140}, {80, 185}, {44, 140}};
  const POINT right[] = {{121, 55}, {151, 94}, {121, 134}};
  m_rgnParts[0].CreatePolygonRgn(upper, 3, ALTERNATE);
  m_rgnParts[1].CreatePolygonRgn(left, 3, ALTERNATE);
  m_rgnParts[2].CreatePolygonRgn(lower, 3, ALTERNATE);
  m_rgnParts[3].CreatePolygonRgn(right, 3, ALTERNATE);
  m_rgnParts[4].CreateEllipticRgn(58, 72, 103, 117);
  m_dwKind = ACTOR_TYPE_MULTIBUTTON;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  m_nPart = kCentre;
  m_nId = id;
}

CActorMultiButton::~CActorMultiButton() = default;

WORD CActorMultiButton::PartAt(CPoint point) const {
  const CPoint inside = Relative(point);
  for (WORD part = kUpper; part <= kCentre; ++part) {
    if (m_rgnParts[part - 1].PtInRegion(inside)) return part;
  }
  return 0;
}

void CActorMultiButton::Draw(CDC* dc) {
  const CDib* face = &m_dibNormal;
  // Part numbers start at 1 and pictures at 0, so part 5, the centre, shows picture 4.
  if (m_bHighlight) face = m_nPart >= kUpper && m_nPart <= kCentre ? &m_dibParts[m_nPart - 1] : &m_dibHighlight;
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, *face);
    if (m_bFlashing) DrawFace(picture, m_dibParts[m_bFlashPhase ? 5 : 6], kFlashLeft, kFlashTop);
  });
}

void CActorMultiButton::MOUSEDOWN(UINT, CPoint point) {
  m_pActor->SetCaptureElement(this);
  m_nPressed = PartAt(point);
  m_nPart = 0;
  Repaint();
  if (m_nPressed == kLeft) Report(ACTOR_EVENT_MULTI_LEFT_PRESSED);
  else if (m_nPressed == kRight) Report(ACTOR_EVENT_MULTI_RIGHT_PRESSED);
}

void CActorMultiButton::MOUSEUP(UINT, CPoint) {
  m_pActor->ReleaseCaptureElement(this);
  // The part pressed decides the code, not the place of release: a press on the left triangle
  // gives 87 even if the mouse has left it. A press outside the parts gives 0.
  const WORD code = kReleaseCodes[m_nPressed <= kCentre ? m_nPressed : 0];
  m_nPart = m_nPressed;
  m_nPressed = 0;
  Repaint();
  Report(code);
}

void CActorMultiButton::MOUSEMOVE(UINT, CPoint point) {
  const WORD part = PartAt(point);
  if (part == m_nPart) return;
  m_nPart = part;
  Repaint();
}

BOOL CActorMultiButton::KEYDOWN(UINT key, UINT, UINT) {
  BOOL handled = TRUE;
  WORD report = 0;
  switch (key) {
    case VK_LEFT:
      // Left moves right to centre and centre to left. Once on the left part, a further press
      // unlights the button and answers FALSE, so the caller can tell that the key ran off the
      // edge. Right mirrors this.
      if (m_nPart == kLeft) {
        m_nPart = 0;
        handled = FALSE;
      } else {
        m_nPart = m_nPart == kCentre ? kLeft : kCentre;
      }
      break;
    case VK_RIGHT:
      if (m_nPart == kRight) {
        m_nPart = 0;
        handled = FALSE;
      } else {
        m_nPart = m_nPart == kCentre ? kRight : kCentre;
      }
      break;
    case VK_UP:
      // Up and Down stop at the outer triangles and do nothing from the left or right part.
      if (m_nPart == kLower) m_nPart = kCentre;
      else if (m_nPart == kCentre) m_nPart = kUpper;
      break;
    case VK_DOWN:
      if (m_nPart == kUpper) m_nPart = kCentre;
      else if (m_nPart == kCentre) m_nPart = kLower;
      break;
    case VK_RETURN:
      // Only the press is reported here; KEYUP sends the matching release code when Enter comes
      // up.
      if (m_nPart == kLeft) report = ACTOR_EVENT_MULTI_LEFT_PRESSED;
      else if (m_nPart == kRight) report = ACTOR_EVENT_MULTI_RIGHT_PRESSED;
      break;
    case VK_ESCAPE:
      report = ACTOR_EVENT_ESCAPE;
      break;
    default:
      break;
  }
  Repaint();
  if (report == ACTOR_EVENT_ESCAPE) {
    ReportEscape();
  } else if (report != 0) {
    Report(report);
  }
  return handled;
}

void CActorMultiButton::KEYUP(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    // The handle is kept because the report may destroy the actor's window, after which nothing
    // more may be reported.
    const HWND actor = m_pActor->GetSafeHwnd();
    ReportEscape();
    if (!::IsWindow(actor)) return;
  }
  const WORD code = key == VK_RETURN ? kReleaseCodes[m_nPart <= kCentre ? m_nPart : 0] : 0;
  Report(code);
}

void CActorMultiButton::FLASH(BOOL on, WORD) {
  m_bFlashing = on != FALSE;
  if (m_bFlashing) {
    StartActorTimer(ACTOR_TIMER_MULTI_FLASH, kFlashPeriod);
  } else {
    StopActorTimer(ACTOR_TIMER_MULTI_FLASH);
    // With the phase cleared, the next flashing starts on picture 6.
    m_bFlashPhase = FALSE;
  }
}
