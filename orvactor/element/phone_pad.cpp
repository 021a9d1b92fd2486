/*
 * Draws a keypad with a text line above it and turns mouse and keyboard input into key numbers,
 * sent out through Report. m_nPart is the lit key and m_nPressed the one held down by the mouse;
 * both hold kNoKey when there is none. Two tables indexed by key number drive it: kKeyAreas gives
 * the shape and picture of a key, kMoves its neighbours for the arrow keys. Mouse handlers repaint
 * single keys where they can, keyboard handlers the whole pad.
 */
#include "orvactor/element/phone_pad.h"

#include "orvactor/actor/actor.h"
#include "orvactor/element/element_text.h"

IMPLEMENT_DYNAMIC(CActorPhonePad, CActorElement)

namespace {

struct KeyArea {
  RECT area;
  // TRUE makes the hit area the ellipse inside the rectangle, so its corners miss; FALSE takes the
  // full rectangle.
  BOOL round;
  UINT face;
};

// By key number.
constexpr KeyArea kKeyAreas[CActorPhonePad::kKeys] = {
    {{118, 254, 166, 302}, TRUE, 301},  // 0
    {{50, 66, 98, 114}, TRUE, 302},     {{118, 66, 166, 114}, TRUE, 303},   {{186, 66, 234, 114}, TRUE, 304},
    {{50, 131, 98, 179}, TRUE, 305},    {{118, 131, 166, 179}, TRUE, 306},  {{186, 131, 234, 179}, TRUE, 307},
    {{50, 193, 98, 241}, TRUE, 308},    {{118, 193, 166, 241}, TRUE, 309},  {{186, 193, 234, 241}, TRUE, 310},
    {{50, 254, 98, 302}, TRUE, 300},    // 10, star
    {{20, 8, 39, 47}, FALSE, 298},      // 11, clear
    {{186, 254, 234, 302}, TRUE, 299},  // 12, hash
    {{8, 128, 36, 183}, FALSE, 344},    // 13, phone book
};

constexpr RECT kDisplay = {45, 11, 236, 49};
constexpr int kLargestHeight = 36;

// N leaves the lit key as it is. L puts the light out and makes KEYDOWN answer FALSE.
constexpr WORD N = CActorPhonePad::kNoKey;
constexpr WORD L = CActorPhonePad::kLeaves;
// From the lit key (240 none, then 0 to 13): where Left, Up, Right and Down lead.
struct Moves {
  WORD left, up, right, down;
};
// With nothing lit, Left enters at 6 and Right at 4, the far ends of the same row.
constexpr Moves kNone = {6, N, 4, N};
constexpr Moves kMoves[CActorPhonePad::kKeys] = {
    {10, 8, 12, N}, {N, N, 2, 4},  {1, 11, 3, 5}, {2, N, N, 6}, {13, 1, 5, 7},
    {4, 2, 6, 8},   {5, 3, L, 9},  {N, 4, 8, 10}, {7, 5, 9, 0}, {8, 6, N, 12},
    {N, 7, 0, N},   {N, N, N, 2},  {0, 9, N, N},  {L, N, 4, N},
};

}  // namespace

CActorPhonePad::CActorPhonePad(WORD id) {
  LoadFace(m_dibHighlight, 219);
  LoadFace(m_dibNormal, 220);
  for (int key = 0; key < kKeys; ++key) {
    const KeyArea& area = kKeyAreas[key];
    LoadFace(m_dibKey[key], area.face);
    m_rcKey[key] = area.area;
    if (area.round) {
      m_rgnKey[key].CreateEllipticRgnIndirect(&area.area);
    } else {
      m_rgnKey[key].CreateRectRgnIndirect(&area.area);
    }
  }
  CreateElementFont(m_font, 28);
  m_dwKind = ACTOR_TYPE_PHONEPAD;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  // Zero can't stand for "none" here, because 0 is a key of the pad.
  m_nPart = kNoKey;
  m_nPressed = kNoKey;
  m_nId = id;
}

CActorPhonePad::~CActorPhonePad() = default;

WORD CActorPhonePad::KeyOfVirtualKey(UINT key) {
  // Both digit ranges run in order, so subtracting the first code gives the key: '7' is 0x37 -
  // 0x30 = 7, and numpad 7 is 0x67 - 0x60 = 7.
  if (key >= '0' && key <= '9') return static_cast<WORD>(key - '0');
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<WORD>(key - VK_NUMPAD0);
  if (key == 0x2A || key == VK_MULTIPLY) return 10;
  if (key == VK_BACK || key == 'C') return 11;
  if (key == 0x23) return 12;
  return kNoKey;
}

WORD CActorPhonePad::Navigate(WORD lit, UINT arrow) {
  // kNoKey lies outside the table and takes the kNone row.
  const Moves& moves = lit < kKeys ? kMoves[lit] : kNone;
  switch (arrow) {
    case VK_LEFT:
      return moves.left;
    case VK_UP:
      return moves.up;
    case VK_RIGHT:
      return moves.right;
    case VK_DOWN:
      return moves.down;
    default:
      return kNoKey;
  }
}

WORD CActorPhonePad::KeyAt(CPoint inside) const {
  for (WORD key = 0; key < kKeys; ++key) {
    if (m_rgnKey[key].PtInRegion(inside)) return key;
  }
  return kNoKey;
}

void CActorPhonePad::RepaintKey(WORD key) {
  // The range test lets callers pass kNoKey, as MOUSEMOVE does when no key was lit before.
  if (key >= kKeys || m_pActor == nullptr || !::IsWindow(m_pActor->GetSafeHwnd())) return;
  CRect area = m_rcKey[key];
  area.OffsetRect(m_rcBounds.left, m_rcBounds.top);
  m_pActor->InvalidateRect(&area, FALSE);
}

int CActorPhonePad::FittingHeight(CDC& dc, const CString& ansi) {
  const int width = kDisplay.right - kDisplay.left;
  // Tries heights from 36 down and stops at the first whose text is at most 236 - 45 = 191 wide.
  // The fitting font stays in m_font, which is what Draw uses; it ignores the returned height.
  // Height 1 is taken without measuring.
  for (int height = kLargestHeight; height > 1; --height) {
    m_font.DeleteObject();
    CreateElementFont(m_font, height);
    CFont* old = dc.SelectObject(&m_font);
    CRect measured(kDisplay);
    dc.DrawText(ansi, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The font must leave the device context before the next round deletes it.
    dc.SelectObject(old);
    if (measured.Width() <= width) return -height;
  }
  m_font.DeleteObject();
  CreateElementFont(m_font, 1);
  return -1;
}

void CActorPhonePad::Draw(CDC* dc) {
  const CString ansi = OemTextToAnsi(m_strText);
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    if (m_bHighlight) {
      DrawFace(picture, m_dibHighlight);
      // The test keeps kNoKey from indexing the pictures.
      if (m_nPart < kKeys) DrawFace(picture, m_dibKey[m_nPart], m_rcKey[m_nPart].left, m_rcKey[m_nPart].top);
    } else {
      DrawFace(picture, m_dibNormal);
    }
    if (ansi.IsEmpty()) return;
    picture.SetTextColor(m_bHighlight ? m_pActor->m_crSelHi : m_pActor->m_crSel);
    picture.SetBkMode(TRANSPARENT);
    FittingHeight(picture, ansi);
    CFont* old = picture.SelectObject(&m_font);
    CRect display(kDisplay);
    picture.DrawText(ansi, &display, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    picture.SelectObject(old);
  });
}

void CActorPhonePad::MOUSEDOWN(UINT, CPoint point) {
  m_nPressed = kNoKey;
  const WORD key = KeyAt(Relative(point));
  if (key == kNoKey) return;
  m_nPressed = key;
  // A pressed key is shown unlit until its release lights it again. A press beside the keys
  // returns earlier and keeps the light.
  m_nPart = kNoKey;
  RepaintKey(key);
}

void CActorPhonePad::MOUSEUP(UINT, CPoint) {
  const WORD pressed = m_nPressed;
  m_nPart = pressed;
  m_nPressed = kNoKey;
  if (pressed >= kKeys) return;
  RepaintKey(pressed);
  // The key pressed is reported wherever the button is released; the state is already reset by
  // then.
  Report(ACTOR_EVENT_PAD_KEY, pressed);
}

void CActorPhonePad::MOUSEMOVE(UINT flags, CPoint point) {
  // With a mouse button, Shift or Ctrl down the light stays where it is.
  if (flags != 0) return;
  const WORD key = KeyAt(Relative(point));
  if (key == kNoKey) {
    if (m_nPart == kNoKey) return;
    m_nPart = kNoKey;
    Repaint(TRUE);
    return;
  }
  if (key == m_nPart) return;
  // From 5 to 6 just these two areas are invalidated, not the whole pad. UpdateWindow then paints
  // them before the event goes out.
  RepaintKey(m_nPart);
  RepaintKey(key);
  m_nPart = key;
  if (m_pActor != nullptr && ::IsWindow(m_pActor->GetSafeHwnd())) m_pActor->UpdateWindow();
  Report(ACTOR_EVENT_PAD_MOVED, key);
}

void CActorPhonePad::Light(WORD key, WORD code) {
  m_nPart = key;
  Repaint();
  Report(code, key);
}

BOOL CActorPhonePad::KEYDOWN(UINT key, UINT, UINT) {
  // Digits and the other direct keys report at key down, whereas Enter reports the lit key in
  // KEYUP.
  if (WORD pad = KeyOfVirtualKey(key); pad != kNoKey) {
    Light(pad, ACTOR_EVENT_PAD_KEY);
    return TRUE;
  }
  switch (key) {
    case VK_ESCAPE: {
      Repaint();
      ReportEscape();
      return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      // From 5, Right lights 6 and reports it; Right again gives kLeaves, the one case answered
      // with FALSE.
      const WORD next = Navigate(m_nPart, key);
      if (next == kLeaves) {
        m_nPart = kNoKey;
        Repaint();
        return FALSE;
      }
      if (next != kNoKey) {
        Light(next, ACTOR_EVENT_PAD_MOVED);
      } else {
        Repaint();
      }
      return TRUE;
    }
    default:
      Repaint();
      return TRUE;
  }
}

void CActorPhonePad::KEYUP(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    ReportEscape();
  } else if (key == VK_RETURN && m_nPart < kKeys) {
    Report(ACTOR_EVENT_PAD_KEY, m_nPart);
  }
}

void CActorPhonePad::SETTEXT(LPCSTR text) {
  m_strText = text;
  Repaint();
}

// The pointer leads into m_strText and is good until the next SETTEXT.
LPCSTR CActorPhonePad::GetText() { return m_strText; }
