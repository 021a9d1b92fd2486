/*
 * Keeps a level as a position on a vertical bar and lets mouse and keys change it. SETLEVEL
 * converts a value between m_nMin and m_nMax into a position, input moves the position, and Value
 * converts it back for each level report. The virtual handlers also serve six buttons beside the
 * bar, numbered 2 to 7 in m_nPart and m_nPressed, while the Bar handlers serve an element with a
 * bar alone. State changes come before the report they lead to, because the module may end the
 * actor during it.
 */
#include "orvactor/element/level.h"

#include <algorithm>

#include "orvactor/actor/actor.h"

IMPLEMENT_DYNAMIC(CActorSat, CActorElement)

namespace {

constexpr WORD kBar = 1;
constexpr WORD kNothing = 9;
constexpr WORD kBarActive = 8;
constexpr WORD kNoMemory = 64;
constexpr WORD kKeyStep = 4;
constexpr WORD kChanged = ACTOR_EVENT_LEVEL;
constexpr WORD kBeside = ACTOR_EVENT_LEVEL_ENTER;

// The order fixes the part numbers, index + 2: parts 2 to 4 run down the left column and 5 to 7
// down the right one.
constexpr RECT kButtonRegions[6] = {{8, 8, 35, 61},   {8, 62, 35, 114},  {8, 115, 35, 168},
                                    {92, 8, 119, 61}, {92, 62, 119, 114}, {92, 115, 119, 168}};
// Where the balance picture and the selected mode's symbol go.
constexpr RECT kBalanceFrame = {36, 0, 91, 177};
constexpr int kSymbolLeft = 50;
constexpr int kSymbolBottom = 163;

// The dib into dest from (srcX, srcY), no further than the dib reaches.
void DrawCut(CDC& dc, const CDib& dib, CRect dest, int srcX, int srcY) {
  // An offset past the end of the dib makes dest empty, and DrawFacePart then draws nothing.
  dest.right = std::min<int>(dest.right, dest.left + dib.GetWidth() - srcX);
  dest.bottom = std::min<int>(dest.bottom, dest.top + dib.GetHeight() - srcY);
  CActorElement::DrawFacePart(dc, dib, dest, srcX, srcY);
}

}  // namespace

CActorSat::CActorSat(const Behaviour& behaviour)
    : m_nPosition(0), m_nMin(0), m_nMax(129), m_nScale(129), m_nColumnMemory(kNoMemory), m_nMode(3),
      m_behaviour(behaviour) {
  for (int i = 0; i < 6; ++i) m_rgnButtons[i].CreateRectRgnIndirect(&kButtonRegions[i]);
}

CActorSat::~CActorSat() = default;

void CActorSat::LoadButtonFaces(UINT highlight, UINT normal, UINT firstMode, const UINT (&symbols)[6]) {
  LoadFace(m_dibHighlight, highlight);
  LoadFace(m_dibNormal, normal);
  for (UINT i = 0; i < 6; ++i) {
    LoadFace(m_dibModes[i], firstMode + i);
    LoadFace(m_dibSymbols[i], symbols[i]);
  }
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  m_dwKind = ACTOR_KIND_SAT;
  m_nPart = kBar;
}

void CActorSat::UseLevelBar() {
  LoadFace(m_dibModes[6], 141);
  LoadFace(m_dibModes[7], 142);
  m_rcBar.SetRect(46, 33, 81, 163);
  const POINT bar[] = {{64, 34}, {82, 163}, {47, 163}};
  // The region object already may hold a region, which has to go before a new one is created in
  // it. The new one is a triangle, narrow at the top, so clicks beside it inside m_rcBar do not
  // count as hits.
  m_rgnBar.DeleteObject();
  m_rgnBar.CreatePolygonRgn(bar, 3, ALTERNATE);
}

WORD CActorSat::SETLEVEL(WORD value) {
  const WORD previous = m_nPosition;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow.
  const WORD clamped = std::clamp(value, m_nMin, std::max(m_nMin, m_nMax));
  if (m_nMax <= m_nMin) {
    m_nPosition = 0;
  } else {
    const double span = static_cast<double>(m_nMax) - m_nMin;
    // Rounds to the nearest position: with range 0 to 100 and scale 129, value 50 gives 64.5 + 0.5
    // = 65. The returned previous level is a position too, not a value of the range.
    m_nPosition = static_cast<WORD>((clamped - m_nMin) * static_cast<double>(m_nScale) / span + 0.5);
  }
  Repaint();
  return previous;
}

void CActorSat::SetRange(WORD min, WORD max) {
  // The position is not converted, so it stands for another value until SETLEVEL is called again.
  m_nMin = min;
  m_nMax = max;
}

WORD CActorSat::Value() const {
  // An eventScale of 0 means that positions are read on the same scale on which SETLEVEL writes
  // them.
  const double scale = m_behaviour.eventScale != 0 ? m_behaviour.eventScale : m_nScale;
  if (scale == 0 || m_nMax <= m_nMin) return m_nMin;
  const double value = m_nMin + (static_cast<double>(m_nMax) - m_nMin) * m_nPosition / scale + 0.5;
  // The clamp matters where the bar is taller than the scale: position 130 on scale 129 with range
  // 0 to 100 gives 101.28, reported as 100.
  return static_cast<WORD>(std::clamp(value, static_cast<double>(m_nMin), static_cast<double>(m_nMax)));
}

WORD CActorSat::LevelAt(CPoint point) const {
  const int y = point.y - m_rcBounds.top;
  if (y > m_rcBar.bottom) return m_behaviour.dragFloor;
  // Counts pixels up from the bar's bottom, so y 100 with the bottom at 163 is level 63. Points
  // above the bar give its full height.
  return static_cast<WORD>(std::min(m_rcBar.bottom - y, m_rcBar.Height()));
}

WORD CActorSat::Raised(WORD step) const {
  return static_cast<WORD>(std::min<int>(m_nPosition + step, BarHeight()));
}

WORD CActorSat::Lowered(WORD step) const {
  // The subtraction is done in int, so position 2 lowered by 4 becomes -2 and then 0 instead of
  // wrapping round.
  return static_cast<WORD>(std::max<int>(m_nPosition - step, 0));
}

WORD CActorSat::ButtonAt(CPoint point) const {
  const CPoint inside = Relative(point);
  for (WORD i = 0; i < 6; ++i) {
    if (m_rgnButtons[i].PtInRegion(inside)) return static_cast<WORD>(i + 2);
  }
  return 0;
}

WORD CActorSat::CodeOf(WORD item) const {
  if (item >= 2 && item <= 7) return m_behaviour.codes[item - 2];
  // Anything that is neither a button nor the area beside the bar counts as a change of level.
  return item == kNothing ? kBeside : kChanged;
}

void CActorSat::ReportLevel(WORD code) { Report(code, Value()); }

void CActorSat::Draw(CDC* dc) { DrawWithButtons(dc, FALSE); }

void CActorSat::DrawFill(CDC& dc, const CDib& fill, int lift) const {
  // A level above the bar (a range the scale overshoots) fills the bar and no more.
  const int level = std::min<int>(m_nPosition, m_rcBar.Height()) + lift;
  // The strip is anchored at the bar's bottom and grows upwards: position 65 without lift, in a
  // bar from 33 to 163, starts at row 98.
  const CRect cut(m_rcBar.left, m_rcBar.bottom - level, m_rcBar.right, m_rcBar.bottom);
  DrawCut(dc, fill, cut, 0, 0);
}

void CActorSat::DrawWithButtons(CDC* dc, BOOL balance) {
  const CDib* face = &m_dibNormal;
  if (m_bHighlight) {
    face = m_nPart >= 2 && m_nPart <= 7 ? &m_dibModes[m_nPart - 2] : &m_dibHighlight;
  } else {
    // Drawing without the highlight also resets the key navigation, so the element starts at the
    // bar when it is highlighted again.
    m_nColumnMemory = kNoMemory;
    m_nPart = kBar;
  }
  const int unlit = m_bHighlight ? 0 : 1;
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, *face);
    if (balance) {
      DrawCut(picture, m_dibModes[8 + unlit], CRect(kBalanceFrame), 0, 0);
      // The window stays in place and the picture scrolls behind it, two rows for each step:
      // position 20 starts at row 40.
      DrawCut(picture, m_dibModes[6 + unlit], m_rcBar, 0, 2 * m_nPosition);
    } else {
      DrawFill(picture, m_dibModes[6 + unlit], 0);
    }
    if (m_nMode > 1 && m_nMode < 8) {
      const CDib& symbol = m_dibSymbols[m_nMode - 2];
      DrawFace(picture, symbol, kSymbolLeft, kSymbolBottom - symbol.GetHeight());
    }
  });
}

void CActorSat::MOUSEDOWN(UINT, CPoint point) {
  // With the capture the element keeps getting the moves and the release when the mouse leaves it.
  m_pActor->SetCaptureElement(this);
  m_nPart = kBar;
  if (m_rgnBar.PtInRegion(Relative(point))) {
    m_nPosition = LevelAt(point);
    m_nPressed = kBar;
  } else {
    const WORD button = ButtonAt(point);
    m_nPressed = button != 0 ? button : kNothing;
  }
  Repaint();
}

void CActorSat::MOUSEUP(UINT, CPoint) {
  m_pActor->ReleaseCaptureElement(this);
  // The code is taken before m_nPressed is cleared below.
  const WORD code = CodeOf(m_nPressed);
  // Button 7 reports its code but never becomes the mode; the part then returns to the bar.
  if (m_nPressed >= 2 && m_nPressed <= 6) m_nMode = m_nPressed;
  m_nPart = m_nPressed == 7 || m_nPressed == 0 ? kBar : m_nPressed;
  m_nPressed = 0;
  Repaint();
  ReportLevel(code);
}

void CActorSat::MOUSEMOVE(UINT flags, CPoint point) {
  // Only a drag that began on the bar moves the level. Other moves just light the button under the
  // mouse, and repaint only when that changes.
  if (flags != 0 && m_nPressed == kBar) {
    m_nPosition = LevelAt(point);
    m_nPart = kBar;
    Repaint();
    ReportLevel(kChanged);
    return;
  }
  const WORD button = ButtonAt(point);
  const WORD part = button != 0 ? button : kBar;
  if (part == m_nPart) return;
  m_nPart = part;
  Repaint();
}

BOOL CActorSat::KEYDOWN(UINT key, UINT, UINT) {
  const WORD part = m_nPart;
  const WORD position = m_nPosition;
  const BOOL onBar = part == kBar || part == kNothing;
  BOOL handled = TRUE;
  BOOL repaint = TRUE;
  switch (key) {
    case VK_UP:
      // On the bar the key moves the level, in a column the active button. The top buttons 2 and 5
      // and the bottom ones 4 and 7 stop the movement.
      if (onBar) m_nPosition = Raised(kKeyStep);
      else if (part == 3 || part == 4 || part == 6 || part == 7) --m_nPart;
      break;
    case VK_DOWN:
      if (onBar) m_nPosition = Lowered(kKeyStep);
      else if (part == 2 || part == 3 || part == 5 || part == 6) ++m_nPart;
      break;
    case VK_LEFT:
      if (part == kBar) {
        // Crossing the bar keeps the row: coming from 5 leads to 2 and from 7 to 4, while any
        // other memory leads to the middle button.
        m_nPart = m_nColumnMemory == 5 ? 2 : m_nColumnMemory == 7 ? 4 : 3;
        m_nColumnMemory = 0;
      } else if (part == 3) {
        m_nPart = kBar;
        m_nColumnMemory = kNoMemory;
        // Left from the middle of the left column leaves the element: the key counts as not
        // consumed, so the actor may move the focus. Part 6 does the same for Right.
        handled = FALSE;
      } else if (part >= 5 && part <= 7) {
        m_nPart = kBar;
        m_nColumnMemory = part;
      } else if (m_behaviour.wrapKeys) {
        m_nPart = 6;
        repaint = FALSE;
      }
      break;
    case VK_RIGHT:
      if (part == kBar) {
        m_nPart = m_nColumnMemory == 2 ? 5 : m_nColumnMemory == 4 ? 7 : 6;
        m_nColumnMemory = 0;
      } else if (part >= 2 && part <= 4) {
        m_nPart = kBar;
        m_nColumnMemory = part;
      } else if (part == 5) {
        m_nPart = 2;
      } else if (part == 6) {
        m_nPart = kBar;
        m_nColumnMemory = kNoMemory;
        handled = FALSE;
      } else if (part == 7) {
        m_nPart = 4;
      } else if (m_behaviour.wrapKeys) {
        m_nPart = 3;
        repaint = FALSE;
      }
      break;
    case VK_ESCAPE:
      ReportEscape();
      return TRUE;
    default:
      return TRUE;
  }
  if (repaint && (m_nPosition != position || m_nPart != part)) Repaint();
  // Up and Down on the bar report the level even when it is at its end already.
  if (onBar && (key == VK_UP || key == VK_DOWN)) ReportLevel(kChanged);
  return handled;
}

void CActorSat::KEYUP(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    ReportEscape();
    return;
  }
  if (key != VK_RETURN) return;
  // Taken before the part goes back to the bar, as CodeOf depends on it. Return thus acts on the
  // active button like a click.
  const WORD code = CodeOf(m_nPart);
  if (m_nPart >= 2 && m_nPart <= 6) m_nMode = m_nPart;
  m_nPart = kBar;
  Repaint();
  ReportLevel(code);
}

void CActorSat::BarMouseDown(CPoint point) {
  if (!m_rgnBar.PtInRegion(Relative(point))) {
    // Remembered for the release, which then reports the press as beside the bar.
    m_nPart = kNothing;
    return;
  }
  m_nPosition = LevelAt(point);
  m_nPart = kBarActive;
  Repaint();
}

void CActorSat::BarMouseUp() {
  if (m_nPart == kBarActive) {
    // Reached after a press on the bar, a drag or an arrow key; the level is reported once more on
    // release.
    ReportLevel(kChanged);
  } else {
    Repaint();
    ReportLevel(kBeside);
  }
}

void CActorSat::BarMouseMove(UINT flags, CPoint point) {
  // No button or modifier is held, so this is no drag and the level stays.
  if (flags == 0) return;
  m_nPosition = LevelAt(point);
  m_nPart = kBarActive;
  Repaint();
  ReportLevel(kChanged);
}

BOOL CActorSat::BarKeyDown(UINT key, WORD step) {
  if (key == VK_UP || key == VK_DOWN) {
    m_nPosition = key == VK_UP ? Raised(step) : Lowered(step);
    m_nPart = kBarActive;
    Repaint();
    ReportLevel(kChanged);
    return TRUE;
  }
  // Makes the release of Return report like a click beside the bar, since BarKeyUp ends in
  // BarMouseUp.
  if (key == VK_RETURN) m_nPart = kNothing;
  if (key == VK_ESCAPE) ReportEscape();
  return FALSE;
}

void CActorSat::BarKeyUp(UINT key) {
  if (key == VK_ESCAPE) {
    // Copied while the element surely exists; after the report the window test decides whether
    // members may still be used.
    const HWND actor = m_pActor->GetSafeHwnd();
    ReportEscape();
    if (!::IsWindow(actor)) return;
  }
  BarMouseUp();
}
