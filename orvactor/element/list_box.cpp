/*
 * Draws a list box that is either one entry between two arrows or an open list of seven rows, and
 * turns mouse, keys and timer into moves of m_posSel. Expand and Collapse change the pictures, hit
 * regions and size, then Relayout hides, places and shows the actor. The module may end the actor
 * during the events of a relayout, so code that goes on afterwards first checks a window handle
 * copied beforehand. m_bRemember asks the next Draw to note the selection as the one Escape
 * returns to.
 */
#include "orvactor/element/list_box.h"

#include <algorithm>

#include "orvactor/actor/actor.h"
#include "orvactor/element/element_text.h"

IMPLEMENT_DYNAMIC(CActorListBox, CActorList)

namespace {

constexpr UINT kRepeatPeriod = 400;
constexpr int kOpenRows = 7;
constexpr int kSelectedRow = 3;
constexpr int kLineHeight = 25;

struct Faces {
  UINT highlight, normal, a, b, c;
};

struct Regions {
  POINT up[3];
  POINT down[3];
  RECT left;
};

constexpr Regions kDefaultRegions = {{{19, 32}, {127, 0}, {234, 32}}, {{19, 99}, {234, 99}, {127, 131}}, {8, 39, 35, 93}};
constexpr Regions kClosed241Regions = {{{44, 32}, {142, 0}, {240, 32}}, {{44, 99}, {240, 99}, {142, 131}}, {8, 39, 35, 93}};
// The left rectangle stays empty here, because LoadLayout makes m_rgnLeft only for style 241.
constexpr Regions kOpenRegions = {{{19, 32}, {127, 0}, {234, 32}}, {{19, 293}, {234, 293}, {127, 325}}, {}};
constexpr Regions kOpen241Regions = {{{44, 32}, {142, 0}, {240, 32}}, {{44, 319}, {240, 319}, {142, 352}}, {8, 149, 35, 203}};

}  // namespace

CActorListBox::CActorListBox(WORD id, DWORD style) : CActorList(id, style) {
  CreateElementFont(m_font, 28);
  m_dwKind = ACTOR_TYPE_LISTBOX;
  m_nPart = kList;
  LoadLayout(Layout::kConstructed);
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
}

CActorListBox::~CActorListBox() = default;

// Changes pictures and hit regions but not the element's size, which the callers then take from
// m_dibHighlight.
void CActorListBox::LoadLayout(Layout layout) {
  const BOOL open = layout == Layout::kOpen;
  Faces faces{};
  if (WithButton()) {
    faces = open ? Faces{360, 361, 362, 363, 364} : Faces{325, 324, 327, 328, 326};
  } else {
    faces = open ? Faces{267, 266, 268, 269, 0} : Faces{137, 139, 140, 138, 0};
  }
  LoadFace(m_dibHighlight, faces.highlight);
  LoadFace(m_dibNormal, faces.normal);
  LoadFace(m_dibA, faces.a);
  LoadFace(m_dibB, faces.b);
  if (faces.c != 0) LoadFace(m_dibC, faces.c);
  // A list box of style 241 keeps the default arrows' regions until it first closes.
  const Regions& regions = open ? (WithButton() ? kOpen241Regions : kOpenRegions)
                           : layout == Layout::kClosedAgain && WithButton() ? kClosed241Regions
                                                                            : kDefaultRegions;
  m_rgnUp.DeleteObject();
  m_rgnDown.DeleteObject();
  m_rgnLeft.DeleteObject();
  m_rgnUp.CreatePolygonRgn(regions.up, 3, ALTERNATE);
  m_rgnDown.CreatePolygonRgn(regions.down, 3, ALTERNATE);
  if (WithButton()) m_rgnLeft.CreateRectRgnIndirect(&regions.left);
}

WORD CActorListBox::PartAt(CPoint inside) const {
  if (WithButton() && m_rgnLeft.PtInRegion(inside)) return kLeft;
  if (m_rgnUp.PtInRegion(inside)) return kUp;
  if (m_rgnDown.PtInRegion(inside)) return kDown;
  return kList;
}

void CActorListBox::DrawEntry(CDC& dc, const CString& text, const CRect& row) const {
  // The text is cut at the line feed: "Name" LF "123" gives feed 4, so Left(4) is the name on the
  // first line and Mid(5) the number on the second, set to the right.
  const int feed = text.Find('\n');
  const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (feed >= 0) {
    CRect name(row.left, row.top, row.right, row.top + kLineHeight);
    CRect number(row.left, row.top + kLineHeight, row.right, row.top + 2 * kLineHeight);
    dc.DrawText(OemTextToAnsi(text.Left(feed)), &name, line | DT_LEFT);
    dc.DrawText(OemTextToAnsi(text.Mid(feed + 1)), &number, line | DT_RIGHT);
    return;
  }
  const CString ansi = OemTextToAnsi(text);
  CRect whole(row.left, row.top, row.right, row.top + 2 * kLineHeight);
  // DT_CALCRECT overwrites the rectangle it is given, so a copy is measured. Text too wide to
  // centre starts at the left, which keeps its beginning visible.
  CRect measured = whole;
  dc.DrawText(ansi, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  dc.DrawText(ansi, &whole, line | (measured.Width() <= whole.Width() ? DT_CENTER : DT_LEFT));
}

void CActorListBox::Draw(CDC* dc) {
  const CDib* face = &m_dibNormal;
  if (m_bHighlight) {
    face = m_nPart == kUp ? &m_dibA : m_nPart == kDown ? &m_dibB : m_nPart == kLeft ? &m_dibC : &m_dibHighlight;
  } else {
    // Losing the highlight also resets the active part, so drawing changes state that KEYDOWN
    // reads later.
    m_nPart = kNothing;
  }
  if (!m_items.IsEmpty()) {
    if (m_posSel == nullptr) m_posSel = m_items.GetHeadPosition();
    // The selection is noted before the rows are drawn, so their colours follow it at once. Later
    // moves leave the note as it was.
    if (m_bRemember) {
      m_nOpenKey = KeyAt(m_posSel, 0);
      m_posOpen = m_posSel;
      m_bRemember = FALSE;
    }
  }
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, *face);
    if (m_items.IsEmpty()) return;
    CFont* oldFont = picture.SelectObject(&m_font);
    // The row rectangles are 50 high but only 38 or 32 apart, so they overlap; the transparent
    // background keeps one row from covering another.
    picture.SetBkMode(TRANSPARENT);
    const int left = WithButton() ? 44 : 14;
    const int right = Width() - 6;
    const int pitch = WithButton() ? 38 : 32;
    const int first = !m_bOpen ? 40 : WithButton() ? 39 : 44;
    POSITION pos = m_posSel;
    int row = 0;
    if (m_bOpen) {
      int steps = 0;
      // Walks back at most three entries and leaves blank rows for those that are missing. With
      // the second entry selected, steps is 1 and row 2, so rows 0 and 1 stay blank and the
      // selected entry lands in row 3.
      for (; steps < kSelectedRow && Prev(pos) != nullptr; ++steps) pos = Prev(pos);
      row = kSelectedRow - steps;
    }
    const int rows = m_bOpen ? kOpenRows : 1;
    for (; row < rows && pos != nullptr; ++row, pos = Next(pos)) {
      CActorListItem* item = ItemAt(pos);
      const BOOL remembered = m_bOpen && item->m_key == m_nOpenKey;
      picture.SetTextColor(remembered ? m_pActor->m_crSel : m_pActor->m_crSelHi);
      const int top = first + row * pitch;
      DrawEntry(picture, item->m_text, CRect(left, top, right, top + 2 * kLineHeight));
    }
    picture.SelectObject(oldFont);
  });
}

POSITION CActorListBox::EntryInOpenRow(int row) const {
  // Row 3 is the selection itself, row 0 three entries back, row 6 three on; an outside row, such
  // as 9, becomes 6.
  row = std::clamp(row, 0, kOpenRows - 1);
  POSITION sel = m_posSel != nullptr ? m_posSel : m_items.GetHeadPosition();
  // Step stops at either end: above the entries the first shown, below them the last entry.
  return Step(sel, row - kSelectedRow);
}

BOOL CActorListBox::MoveSelection(int steps) {
  // A move cut short by an end still counts: six steps with two entries left moves two and answers
  // TRUE. Without a selection nothing moves.
  POSITION moved = Step(m_posSel, steps);
  if (moved == m_posSel) return FALSE;
  m_posSel = moved;
  return TRUE;
}

BOOL CActorListBox::Relayout() {
  // Copied now, because the actor may be gone once the event has been reported; after a failed
  // check no member is touched.
  const HWND hwnd = m_pActor->GetSafeHwnd();
  m_pActor->HIDE();
  Report(ACTOR_EVENT_RELAYOUT);
  if (!hwnd || !::IsWindow(hwnd)) return FALSE;
  m_pActor->PlaceOnDesktop();
  CRect place = m_pActor->m_rect;
  if (HWND parent = ::GetParent(hwnd)) {
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&place.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&place.right));
  }
  m_pActor->MoveWindow(&place, FALSE);
  m_pActor->SHOW();
  Report(ACTOR_EVENT_RELAYOUT_DONE);
  return ::IsWindow(hwnd);
}

void CActorListBox::Expand() {
  m_bOpen = TRUE;
  m_bRemember = TRUE;
  LoadLayout(Layout::kOpen);
  // Must be read before m_rect is overwritten; Collapse gives this height back.
  m_nSavedHeight = static_cast<WORD>(m_pActor->m_rect.Height());
  SizeTo(m_dibHighlight);
  m_pActor->m_rect.SetRect(0, 0, 0, Height());
  Relayout();
}

void CActorListBox::Collapse() {
  m_bOpen = FALSE;
  m_bRemember = TRUE;
  LoadLayout(Layout::kClosedAgain);
  SizeTo(m_dibHighlight);
  m_pActor->m_rect.SetRect(0, 0, 0, m_nSavedHeight);
  Relayout();
}

void CActorListBox::MOUSEDOWN(UINT, CPoint point) {
  m_pActor->SetCaptureElement(this);
  const CPoint inside = Relative(point);
  const WORD part = PartAt(inside);
  if (part == kLeft) {
    m_nPressed = kLeft;
    m_nPart = kList;
    Repaint();
    return;
  }
  m_nPressed = part;
  m_nPart = kList;
  if (part == kUp || part == kDown) {
    // While the arrow is held, OnTimer makes the moves; MOUSEUP stops the timer and adds one move
    // of its own.
    m_pActor->m_pRepeatElement = this;
    StartActorTimer(ACTOR_TIMER_REPEAT, kRepeatPeriod);
    Repaint();
    return;
  }
  Repaint();
  if (!m_bOpen) {
    Expand();
    return;
  }
  if (m_items.IsEmpty()) {
    Collapse();
    return;
  }
  // For y = 170, 128 / 40 and 128 / 34 both give row 3, the selected one. A result outside the
  // seven rows is clamped by EntryInOpenRow.
  const int row = (inside.y - 42) / (WithButton() ? 40 : 34);
  m_posSel = EntryInOpenRow(row);
  m_posOpen = m_posSel;
  // Taken before Collapse, during whose events the module may end the actor. A click is therefore
  // reported after the list has closed, while Enter reports its choice before.
  const DWORD value = SelectedValue();
  const HWND hwnd = m_pActor->GetSafeHwnd();
  Collapse();
  if (!::IsWindow(hwnd)) return;
  Report(ACTOR_EVENT_ITEM_SELECTED, value);
}

void CActorListBox::MOUSEMOVE(UINT, CPoint point) {
  const WORD part = PartAt(Relative(point));
  if (part == m_nPart) return;
  m_nPart = part;
  Repaint();
}

void CActorListBox::MOUSEUP(UINT, CPoint) {
  m_pActor->ReleaseCaptureElement(this);
  StopActorTimer(ACTOR_TIMER_REPEAT);
  m_pActor->m_pRepeatElement = nullptr;
  if (m_posSel == nullptr) m_posSel = m_items.GetHeadPosition();
  if (m_items.IsEmpty()) return;
  WORD code = 0;
  if (m_nPressed == kUp || m_nPressed == kDown) {
    // Closed, the upper arrow brings the next entry; open, the previous one.
    const BOOL towardsHead = (m_nPressed == kUp) == m_bOpen;
    MoveSelection(towardsHead ? -1 : 1);
    if (!m_bOpen || m_bNotifyEachMove) code = ACTOR_EVENT_ITEM_SELECTED;
  } else if (m_nPressed == kLeft) {
    code = ACTOR_EVENT_LISTBOX_LEFT;
  }
  m_nPart = m_nPressed;
  m_nPressed = 0;
  Repaint();
  if (code != 0) Report(code, SelectedValue());
}

// Only Left and Right passing between the list and the left button answer TRUE.
BOOL CActorListBox::KEYDOWN(UINT key, UINT, UINT) {
  if (m_posSel == nullptr) m_posSel = m_items.GetHeadPosition();
  if (m_items.IsEmpty()) return FALSE;
  const HWND hwnd = m_pActor->GetSafeHwnd();
  // The selection moved: closed it is reported, open only when each move is.
  auto moved = [&](WORD lit, int steps) {
    if (lit != 0) m_nPart = lit;
    MoveSelection(steps);
    Repaint();
    if (!m_bOpen || m_bNotifyEachMove) Report(ACTOR_EVENT_ITEM_SELECTED, SelectedValue());
  };
  switch (key) {
    case VK_RETURN:
      // Enter on the left button is reported by KEYUP.
      if (m_nPart == kLeft) return FALSE;
      m_nPart = kNothing;
      Repaint();
      if (!m_bOpen) {
        Expand();
        return FALSE;
      }
      Report(ACTOR_EVENT_ITEM_SELECTED, SelectedValue());
      if (::IsWindow(hwnd)) Collapse();
      return FALSE;
    case VK_ESCAPE:
      if (!m_bOpen) {
        ReportEscape();
        return FALSE;
      }
      // The remembered entry is selected again and reported, since NotifyEachMove may have let the
      // module see other entries meanwhile; then the list closes.
      m_nPart = kNothing;
      m_bRemember = TRUE;
      // The entry remembered at opening; when it is gone, the selection stays.
      if (m_posOpen != nullptr) m_posSel = m_posOpen;
      Repaint();
      Report(ACTOR_EVENT_ITEM_SELECTED, SelectedValue());
      if (::IsWindow(hwnd)) Collapse();
      return FALSE;
    case VK_UP:
      moved(kUp, m_bOpen ? -1 : 1);
      return FALSE;
    case VK_DOWN:
      moved(kDown, m_bOpen ? 1 : -1);
      return FALSE;
    case VK_PRIOR:
    case VK_NEXT:
      // The 0 leaves the lit part alone. Six steps stop at an end, so from the third entry Page Up
      // reaches the first.
      if (m_bOpen) moved(0, key == VK_PRIOR ? -6 : 6);
      return FALSE;
    case VK_LEFT:
      if (!WithButton() || m_nPart == kNothing) return FALSE;
      if (m_nPart == kLeft) {
        m_nPart = kNothing;
        Repaint();
        return FALSE;
      }
      m_nPart = kLeft;
      Repaint();
      return TRUE;
    case VK_RIGHT:
      if (!WithButton()) return FALSE;
      if (m_nPart == kLeft) {
        m_nPart = kList;
        Repaint();
        return TRUE;
      }
      m_nPart = kNothing;
      Repaint();
      return FALSE;
    default:
      break;
  }
  if (POSITION found = SearchFirstLetter(key)) {
    m_posSel = found;
    Repaint();
    if (!m_bOpen) Report(ACTOR_EVENT_ITEM_SELECTED, SelectedValue());
  }
  return FALSE;
}

void CActorListBox::KEYUP(UINT key, UINT, UINT) {
  if (m_posSel == nullptr) return;
  WORD code = 0;
  if (m_nPart == kUp || m_nPart == kDown) {
    m_nPart = kList;
    if (!m_bOpen) code = ACTOR_EVENT_ITEM_SELECTED;
  } else if (m_nPart == kLeft) {
    if (key == VK_RETURN) code = ACTOR_EVENT_LISTBOX_LEFT;
  } else {
    m_nPart = kList;
  }
  Repaint();
  if (code != 0) Report(code, SelectedValue());
}

void CActorListBox::OnTimer(UINT id) {
  if (id != ACTOR_TIMER_REPEAT) return;
  // Takes the path of a real key press, so a held arrow moves, lights and reports as the key does.
  if (m_nPressed == kUp) KEYDOWN(VK_UP, 1, 0);
  if (m_nPressed == kDown) KEYDOWN(VK_DOWN, 1, 0);
}

void CActorListBox::REMOVEITEM(int key) {
  if (POSITION pos = FindKey(key)) {
    // The remembered entry is not replaced: Escape then keeps the selection.
    if (m_posOpen == pos) m_posOpen = nullptr;
    // m_posSel is not one of the base's positions, so it must be named here to move off the freed
    // node.
    RemoveEntry(pos, {&m_posSel});
  }
  m_bRemember = TRUE;
  Repaint();
  // Reported even when no entry had the key. The sign fills the high word: key -1 gives
  // 0xFFFFFFFF, where the selection events give 0x0000FFFF.
  Report(ACTOR_EVENT_ITEM_REMOVED, SignedKey(key));
}

void CActorListBox::SELECTITEM(int key) {
  if (POSITION pos = FindKey(key)) m_posSel = pos;
  Repaint();
}

void CActorListBox::SORT(int) {
  int key = 0;
  if (!SortKeeping(m_posSel, &key)) return;
  Repaint();
  Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(key));
}

void CActorListBox::SetCurrentText(LPCSTR text) {
  if (m_bOpen || m_posSel == nullptr) return;
  ItemAt(m_posSel)->SetText(text);
  Repaint();
  Report(ACTOR_EVENT_ITEM_RENAMED, SelectedValue());
}

void CActorListBox::StepDown() {
  RestartHideTimer();
  // Unlike the arrow keys, this reports nothing when the selection is at an end, and an open
  // list's move is reported without NotifyEachMove.
  if (!MoveSelection(m_bOpen ? 1 : -1)) return;
  Repaint();
  Report(ACTOR_EVENT_ITEM_SELECTED, SelectedValue());
}

void CActorListBox::StepUp() {
  RestartHideTimer();
  if (!MoveSelection(m_bOpen ? -1 : 1)) return;
  Repaint();
  Report(ACTOR_EVENT_ITEM_SELECTED, SelectedValue());
}

void CActorListBox::RemoveAll() {
  DeleteAll();
  // DeleteAll clears only the base's positions; these two would otherwise name freed nodes.
  m_posSel = m_posOpen = nullptr;
  Repaint();
}

void CActorListBox::NotifyEachMove() { m_bNotifyEachMove = TRUE; }

int CActorListBox::GetSelectedKey() { return KeyAt(m_posSel, -1); }

BOOL CActorListBox::IsExpanded() { return m_bOpen; }
