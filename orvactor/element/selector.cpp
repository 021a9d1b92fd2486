/*
 * Builds a column of up to three buttons from the bits of a style and reports the code of the one
 * chosen by mouse or by Up, Down and Enter. The constructor fills the bit, icon and rectangle
 * arrays from the top down. Outside them buttons are numbered from 1, with 0 for none, so button n
 * uses slot n - 1. m_nPart holds the lit button, or a value outside 1 to 3 when none is lit.
 */
#include "orvactor/element/selector.h"

#include "orvactor/actor/actor.h"

IMPLEMENT_DYNAMIC(CActorSelector, CActorElement)

namespace {

struct SelectorButton {
  WORD bit;
  UINT icon;
  WORD code;
};

// In scan order: the first bit found is the top button.
constexpr SelectorButton kScanOrder[] = {
    {0x0010, 165, 243}, {0x0020, 162, 242}, {0x0040, 164, 240}, {0x0080, 163, 241},
    {0x0400, 385, 246}, {0x0800, 384, 247}, {0x1000, 164, 248}, {0x2000, 163, 249},
    {0x4000, 163, 250}, {0x8000, 163, 251}, {0x0200, 373, 245}, {0x0100, 374, 244},
    {0x0001, 163, 252}, {0x0002, 163, 253}, {0x0004, 163, 254}, {0x0008, 163, 255},
};

struct SelectorFaces {
  UINT highlight;
  UINT normal;
  UINT lit[3];
};

// By the number of buttons: 0 or 1, 2, 3.
constexpr SelectorFaces kFaces[] = {
    {166, 168, {167, 0, 0}},
    {156, 161, {159, 160, 0}},
    {169, 173, {170, 171, 172}},
};

constexpr RECT kButtonRects[3] = {{21, 4, 67, 46}, {21, 48, 67, 95}, {21, 97, 67, 139}};
constexpr int kIconLeft = 22;
constexpr int kIconTop = 6;
constexpr int kIconStep = 45;

}  // namespace

CActorSelector::CActorSelector(WORD id, WORD style) : m_nButtons(0), m_wBit{}, m_wSelected(255) {
  // The table's order decides the places, not the size of the bits: style 0x0011 puts 0x0010 (code
  // 243) on top and 0x0001 (code 252) below.
  for (const SelectorButton& button : kScanOrder) {
    if ((style & button.bit) == 0) continue;
    // The faces have room for three buttons; further bits are not taken.
    if (m_nButtons == 3) break;
    m_wBit[m_nButtons] = button.bit;
    LoadFace(m_dibIcon[m_nButtons], button.icon);
    m_rcButton[m_nButtons] = kButtonRects[m_nButtons];
    ++m_nButtons;
  }
  // No button and one button share row 0; two take row 1, three row 2.
  const SelectorFaces& faces = kFaces[m_nButtons <= 1 ? 0 : m_nButtons - 1];
  LoadFace(m_dibHighlight, faces.highlight);
  LoadFace(m_dibNormal, faces.normal);
  for (int i = 0; i < 3; ++i) {
    // A 0 means no picture; Draw finds that slot invalid and falls back to the plain highlight.
    if (faces.lit[i] != 0) LoadFace(m_dibLit[i], faces.lit[i]);
  }
  m_dwKind = ACTOR_TYPE_SELECTOR;
  m_nPart = 1;
  m_nId = id;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
}

CActorSelector::~CActorSelector() = default;

WORD CActorSelector::ButtonAt(CPoint point) const {
  const CPoint inside = Relative(point);
  for (WORD i = 0; i < m_nButtons; ++i) {
    // PtInRect leaves out the bottom edge, so heights 46 and 47 between the first two buttons
    // belong to neither.
    if (m_rcButton[i].PtInRect(inside)) return static_cast<WORD>(i + 1);
  }
  return 0;
}

WORD CActorSelector::CodeOf(WORD button) const {
  for (const SelectorButton& entry : kScanOrder) {
    // The button must be at least 1, since 0 would read before the array; callers test this first.
    if (entry.bit == m_wBit[button - 1]) return entry.code;
  }
  return 0;
}

void CActorSelector::Draw(CDC* dc) {
  const CDib* face = &m_dibNormal;
  if (m_bHighlight) {
    face = m_nPart >= 1 && m_nPart <= 3 && m_dibLit[m_nPart - 1].IsValid() ? &m_dibLit[m_nPart - 1]
                                                                             : &m_dibHighlight;
  }
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, *face);
    // The icons start at heights 6, 51 and 96.
    for (WORD i = 0; i < m_nButtons; ++i) DrawFace(picture, m_dibIcon[i], kIconLeft, kIconTop + i * kIconStep);
  });
}

void CActorSelector::MOUSEDOWN(UINT, CPoint) {
  // 255 matches no button, so the press shows the plain highlight.
  m_nPart = 255;
  Repaint();
}

void CActorSelector::MOUSEMOVE(UINT flags, CPoint point) {
  if (flags != 0) return;
  const WORD button = ButtonAt(point);
  // Between the buttons the last one stays lit.
  if (button == 0 || button == m_nPart) return;
  m_nPart = button;
  Repaint();
}

void CActorSelector::MOUSEUP(UINT, CPoint point) {
  // The place of the release decides, wherever the press was.
  const WORD button = ButtonAt(point);
  if (button != 0) m_nPart = 0;
  Repaint();
  if (button != 0) Report(CodeOf(button));
}

BOOL CActorSelector::KEYDOWN(UINT key, UINT, UINT) {
  if (key == VK_UP) {
    // At either end the light stays, but the key still counts as handled.
    if (m_nPart >= 2 && m_nPart <= m_nButtons) {
      --m_nPart;
      Repaint();
    }
    return TRUE;
  }
  if (key == VK_DOWN) {
    if (m_nPart >= 1 && m_nPart < m_nButtons) {
      ++m_nPart;
      Repaint();
    }
    return TRUE;
  }
  return FALSE;
}

void CActorSelector::KEYUP(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    ReportEscape();
    return;
  }
  if (key != VK_RETURN || m_nPart < 1 || m_nPart > m_nButtons) return;
  // The code is read before the light returns to the top button, or the top one's code would go
  // out.
  const WORD code = CodeOf(m_nPart);
  m_nPart = 1;
  Repaint();
  Report(code);
}

void CActorSelector::SELECTITEM(UINT value) {
  m_wSelected = static_cast<WORD>(value);
  Repaint();
}
