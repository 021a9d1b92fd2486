/*
 * Shows a list five rows high with the current entry in the middle row, and lets the user step
 * through, drag, delete, rename and search its entries. A mouse press only records the part under
 * it; MOUSEUP acts on it, and while an arrow is held OnTimer replays the arrow's key. Rows, edits
 * and reported keys are worked out from m_posCurrent, which Draw sets to the first entry if it is
 * still null. A changed selection is repainted before it is reported. BeginEdit opens a child
 * window over the middle row, and m_bEditing keeps the list's own mouse actions off until the edit
 * ends.
 */
#include "orvactor/element/tune_list.h"

#include <algorithm>

#include "orvactor/actor/actor.h"
#include "orvactor/actor/library.h"
#include "orvactor/element/actor_edit.h"
#include "orvactor/element/element_text.h"

IMPLEMENT_DYNAMIC(CActorTuneList, CActorList)

namespace {

constexpr UINT kRepeatPeriod = 250;
constexpr UINT kBlinkPeriod = 500;
constexpr UINT kEditId = 1;
constexpr WORD kDragCursor = 293;
constexpr int kRows = 5;
constexpr int kCurrentRow = 2;

// The row band that drags and drops hit-test, five rows of 30 pixels.
constexpr RECT kRowBand = {43, 41, 242, 191};
constexpr int kBandRow = 30;
// The drawn rows: the first at (left, 37)-(right, 68), each next 31 pixels lower.
constexpr int kRowTop = 37;
constexpr int kRowHeight = 31;
constexpr int kRowLeft = 6;
constexpr int kMessageRowLeft = 74;
constexpr int kMessageRowInset = 46;
// The message list's marker, from the element's left edge and a row's top.
constexpr POINT kMarker = {46, 4};
constexpr char kMarkedText[] = "New call";
constexpr POINT kIndicator = {249, 90};
constexpr RECT kEditRect = {43, 89, 243, 140};

// The picture numbers for one style. A zero in on means that the style has no indicator pictures,
// and the constructor then leaves that pair unloaded.
struct StyleFaces {
  UINT highlight, normal, a, b, c, d, on, off;
};

StyleFaces FacesOf(DWORD style) {
  if (style == 243) return {345, 346, 347, 348, 349, 345, 0, 0};
  if (style == 244) return {375, 376, 377, 378, 379, 380, 382, 381};
  return {247, 250, 155, 157, 249, 251, 248, 252};
}

// The message lists' marker, loaded by the first of them.
CDib& Marker() {
  static CDib marker;
  return marker;
}

HCURSOR ArrowCursor() { return ::LoadCursor(HINSTANCE(), IDC_ARROW); }

}  // namespace

CActorTuneList::CActorTuneList(WORD id, DWORD style) : CActorList(id, style) {
  const StyleFaces faces = FacesOf(style);
  LoadFace(m_dibHighlight, faces.highlight);
  LoadFace(m_dibNormal, faces.normal);
  LoadFace(m_dibA, faces.a);
  LoadFace(m_dibB, faces.b);
  LoadFace(m_dibC, faces.c);
  LoadFace(m_dibD, faces.d);
  if (faces.on != 0) {
    LoadFace(m_dibE, faces.on);
    LoadFace(m_dibF, faces.off);
  }
  if (style == 244 && !Marker().IsValid()) LoadFace(Marker(), 383);
  const POINT up[] = {{45, 33}, {142, 0}, {240, 33}};
  const POINT down[] = {{45, 198}, {240, 198}, {142, 231}};
  m_rgnUp.CreatePolygonRgn(up, 3, ALTERNATE);
  m_rgnDown.CreatePolygonRgn(down, 3, ALTERNATE);
  m_rgnDelete.CreateRectRgn(10, 89, 35, 143);
  if (style == 243) {
    // A region leaves out its right and bottom edges, so for this style the right part is the
    // single pixel (249, 89) and in practice is reached by key.
    m_rgnRight.CreateRectRgn(249, 89, 250, 90);
  } else {
    m_rgnRight.CreateRectRgn(249, 89, 276, 143);
  }
  m_rgnText.CreateRectRgn(63, 92, 220, 127);
  CreateElementFont(m_fontCurrent, 28);
  CreateElementFont(m_fontOther, 28);
  m_dwKind = ACTOR_TYPE_TUNELIST;
  // The size comes from the highlighted face, so this must follow its loading.
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
}

CActorTuneList::~CActorTuneList() { delete m_pEdit; }

// Takes a point already relative to the element and answers the first region that holds it.
WORD CActorTuneList::PartAt(CPoint inside) const {
  if (m_rgnUp.PtInRegion(inside)) return kUp;
  if (m_rgnDown.PtInRegion(inside)) return kDown;
  if (m_rgnDelete.PtInRegion(inside)) return kDelete;
  if (m_rgnRight.PtInRegion(inside)) return kRight;
  if (m_rgnText.PtInRegion(inside)) return kText;
  return kNone;
}

POSITION CActorTuneList::EntryInRow(int row) const {
  POSITION current = m_posCurrent != nullptr ? m_posCurrent : m_items.GetHeadPosition();
  // Row 2 holds the current entry, so row 0 gives -2, two steps back, and row 4 gives 2, two steps
  // on. The loop brings the offset to zero or stops with null where the list ends; an empty list
  // gives null at once.
  int offset = row - kCurrentRow;
  POSITION pos = current;
  for (; pos != nullptr && offset != 0; offset += offset > 0 ? -1 : 1) {
    pos = offset > 0 ? Next(pos) : Prev(pos);
  }
  return pos;
}

void CActorTuneList::Draw(CDC* dc) {
  const CDib* face = &m_dibNormal;
  if (m_bHighlight) {
    const CDib* lit[] = {&m_dibHighlight, &m_dibA, &m_dibB, &m_dibC, &m_dibD};
    face = m_nPart <= kRight ? lit[m_nPart] : &m_dibHighlight;
  }
  if (m_posCurrent == nullptr && !m_items.IsEmpty()) m_posCurrent = m_items.GetHeadPosition();
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, *face);
    if (m_bFlashing) DrawFace(picture, m_bBlink ? m_dibE : m_dibF, kIndicator.x, kIndicator.y);
    if (m_items.IsEmpty()) return;
    CFont* oldFont = picture.SelectObject(&m_fontOther);
    picture.SetBkMode(TRANSPARENT);
    // Up to two entries before the current one; blank rows fill the rest above it.
    POSITION pos = m_posCurrent;
    int steps = 0;
    // Counts the entries available above the current one. If the current entry is the second in
    // the list, steps is 1, drawing starts in row 1 and the current entry still lands in row 2.
    for (; steps < kCurrentRow && Prev(pos) != nullptr; ++steps) pos = Prev(pos);
    const int left = MessageLayout() ? kMessageRowLeft : kRowLeft;
    const int right = MessageLayout() ? Width() - kMessageRowInset : Width();
    for (int row = kCurrentRow - steps; row < kRows && pos != nullptr; ++row, pos = Next(pos)) {
      const BOOL current = row == kCurrentRow;
      picture.SelectObject(current ? &m_fontCurrent : &m_fontOther);
      picture.SetTextColor(current ? m_pActor->m_crSel : m_pActor->m_crSelHi);
      // The current row, for example, starts at 37 + 2 * 31 = 99.
      const int top = kRowTop + row * kRowHeight;
      CRect area(left, top, right, top + kRowHeight);
      const CString& text = ItemAt(pos)->m_text;
      // The comparison uses the stored text, before its conversion from OEM for display.
      if (MessageLayout() && text == kMarkedText) {
        DrawFace(picture, Marker(), kMarker.x, top + kMarker.y);
      }
      picture.DrawText(OemTextToAnsi(text), &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    picture.SelectObject(oldFont);
  });
}

void CActorTuneList::MOUSEDOWN(UINT, CPoint point) {
  m_pActor->SetCaptureElement(this);
  m_nPressed = PartAt(Relative(point));
  m_nPart = kNone;
  if (m_nPressed == kUp || m_nPressed == kDown) {
    m_pActor->m_pRepeatElement = this;
    // Only the arrows repeat; the other parts wait for the release.
    StartActorTimer(ACTOR_TIMER_REPEAT, kRepeatPeriod);
  }
  Repaint();
}

void CActorTuneList::MOUSEMOVE(UINT flags, CPoint point) {
  if (m_bEditing) {
    // The element must not hide itself while its text is being edited.
    StopActorTimer(ACTOR_TIMER_AUTOHIDE);
    return;
  }
  const CPoint inside = Relative(point);
  const BOOL dragging = m_nDragState == kDragging;
  // A drag begins with the first move inside the row band while the button is down, not with the
  // press itself. A plain click therefore stays a click.
  if ((flags & MK_LBUTTON) != 0 && CRect(kRowBand).PtInRect(inside) && !m_items.IsEmpty()) {
    if (!dragging && m_bDragEnabled) {
      // The band starts at 41, so a y of 105 gives (105 - 41) / 30 = 2, the current row.
      POSITION pos = EntryInRow((inside.y - kRowBand.top) / kBandRow);
      if (pos != nullptr) {
        m_nDragState = kDragging;
        m_posDrag = pos;
        ::SetCursor(::LoadCursor(orv::actor::LibraryInstance(), MAKEINTRESOURCE(kDragCursor)));
        m_pActor->SetCapture();
      } else {
        m_nPart = kNone;
        ::SetCursor(ArrowCursor());
        ::ReleaseCapture();
      }
      return;
    }
    // Back among the rows, a drag stops the scrolling that an arrow had started.
    StopActorTimer(ACTOR_TIMER_REPEAT);
  }
  WORD lit = kNone;
  const WORD over = PartAt(inside);
  if (over == kUp || over == kDown) {
    if (dragging && m_bDragEnabled) {
      // Resting on an arrow, a drag scrolls the list as the arrow's key does.
      m_nPressed = over;
      m_pActor->m_pRepeatElement = this;
      StartActorTimer(ACTOR_TIMER_REPEAT, kRepeatPeriod);
      return;
    }
    lit = over;
  } else if (over == kDelete) {
    if (m_pActor->m_bLocked) return;
    lit = kDelete;
  } else if (over == kRight) {
    lit = kRight;
  }
  if (lit == m_nPart) return;
  m_nPart = lit;
  Repaint();
}

// Moves the dragged entry to the place under the point and makes it current. The value pairs its
// key with that of the neighbour it was dropped at, or with 0xFFFE for the head and 0xFFFF for the
// end. Answers FALSE, with the list unchanged, when the point is on neither an arrow nor the row
// band.
BOOL CActorTuneList::Drop(CPoint inside, WORD lit, DWORD* value) {
  if (m_posDrag == nullptr) return FALSE;
  const int moved = KeyAt(m_posDrag, 0);
  POSITION target = nullptr;  // insert before it; nullptr with atHead false: at the end
  BOOL atHead = FALSE;
  int hi = 0;
  if (m_rgnUp.PtInRegion(inside)) {
    // Scrolling up leaves kDown in m_nPart, so this combination means that the drag has scrolled
    // the list on its way. The entry then goes before the current one; without scrolling it goes
    // to the head.
    if (lit == kDown && m_posCurrent != nullptr) {
      target = m_posCurrent;
      hi = KeyAt(target, 0);
    } else {
      atHead = TRUE;
      hi = 0xFFFE;
    }
  } else if (m_rgnDown.PtInRegion(inside)) {
    // The mirror case: after scrolling down the entry goes behind the current one, and the value
    // names the entry it follows. If the current one is last, target is null and the entry is
    // appended.
    if (lit == kUp && m_posCurrent != nullptr) {
      target = Next(m_posCurrent);
      hi = KeyAt(m_posCurrent, 0);
    } else {
      hi = 0xFFFF;
    }
  } else if (CRect(kRowBand).PtInRect(inside)) {
    const int row = (inside.y - kRowBand.top) / kBandRow;
    target = EntryInRow(row);
    if (target != nullptr) {
      hi = KeyAt(target, 0);
    } else if (row < kCurrentRow) {
      atHead = TRUE;
      hi = 0xFFFE;
    } else {
      hi = 0xFFFF;
    }
  } else {
    return FALSE;
  }
  // The entry goes in at its new place first and leaves its old one after.
  m_posDrop = target;
  // Because the old node stays until the new one is in, a drop on the entry's own row still has a
  // valid target. Both nodes hold the same object for a moment, and RemoveAt drops only the node.
  CObject* item = m_items.GetAt(m_posDrag);
  POSITION placed = atHead           ? m_items.AddHead(item)
                    : target != nullptr ? m_items.InsertBefore(target, item)
                                        : m_items.AddTail(item);
  m_items.RemoveAt(m_posDrag);
  m_posCurrent = placed;
  m_posDrag = m_posDrop = nullptr;
  *value = KeyPair(moved, hi);
  return TRUE;
}

DWORD CActorTuneList::DeleteCurrent() {
  // The key has to be read before the entry goes. The second key is taken after the removal, one
  // before the entry that is current by then. Callers make sure that there is a current entry.
  const int deleted = KeyAt(m_posCurrent, 0);
  RemoveEntry(m_posCurrent);
  return KeyPair(deleted, KeyAt(m_posCurrent, -1));
}

void CActorTuneList::MOUSEUP(UINT, CPoint point) {
  m_pActor->m_pRepeatElement = nullptr;
  StopActorTimer(ACTOR_TIMER_REPEAT);
  m_pActor->ReleaseCaptureElement(this);
  // During an edit the release only ends the capture and the repeat.
  if (m_bEditing) return;
  const int key = KeyAt(m_posCurrent, 0);
  if (m_nDragState == kDragging) {
    // Saved before it is cleared, because Drop needs it to tell whether the drag has scrolled.
    const WORD lit = m_nPart;
    m_nDragState = 0;
    m_nPart = kNone;
    ::ReleaseCapture();
    ::SetCursor(ArrowCursor());
    DWORD value = 0;
    const BOOL moved = Drop(Relative(point), lit, &value);
    m_posDrag = nullptr;
    m_nPart = m_nPressed;
    m_nPressed = kNone;
    // A drop that moved nothing is not reported.
    if (!moved) return;
    Repaint(TRUE);
    Report(ACTOR_EVENT_ITEM_MOVED, value);
    return;
  }
  WORD code = 0;
  DWORD value = 0;
  switch (m_nPressed) {
    case kUp:
    case kDown:
      if (!m_items.IsEmpty() && !m_bSelectionLocked) {
        if (m_posCurrent == nullptr) {
          m_posCurrent = m_items.GetHeadPosition();
        } else {
          // The release makes a step of its own, in addition to those the timer made during the
          // hold.
          m_posCurrent = Step(m_posCurrent, m_nPressed == kUp ? -1 : 1);
        }
        code = ACTOR_EVENT_ITEM_SELECTED;
        // Only the low 16 bits go out, so a key of -1 would be sent as 65535.
        value = static_cast<WORD>(KeyAt(m_posCurrent, 0));
      }
      break;
    case kDelete:
      if (!m_pActor->m_bLocked && m_posCurrent != nullptr) {
        code = ACTOR_EVENT_ITEM_REMOVED;
        value = DeleteCurrent();
      }
      break;
    case kRight:
      code = ACTOR_EVENT_TUNE_SCAN;
      value = static_cast<WORD>(key);
      break;
    case kText:
      if (m_bEditEnabled && !m_items.IsEmpty()) {
        // Set ahead of BeginEdit, which takes it back if the window cannot be created.
        m_bEditing = TRUE;
        BeginEdit();
      }
      break;
    default:
      break;
  }
  m_nPart = m_nPressed;
  m_nPressed = kNone;
  Repaint();
  if (code != 0) Report(code, value);
}

BOOL CActorTuneList::KEYDOWN(UINT key, UINT, UINT) {
  const BOOL moves = !m_items.IsEmpty() && !m_bSelectionLocked;
  auto moveBy = [&](int steps, WORD lit) {
    // With nothing selected yet, the step counts from the first entry.
    m_posCurrent = Step(m_posCurrent != nullptr ? m_posCurrent : m_items.GetHeadPosition(), steps);
    if (lit != kNone) m_nPart = lit;
    Repaint();
    Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(KeyAt(m_posCurrent, 0)));
  };
  switch (key) {
    case VK_RETURN:
      // On the delete or right part Enter is left for KEYUP to act on. Elsewhere it marks the text
      // part, which makes KEYUP open the edit.
      if (m_nPart == kDelete || m_nPart == kRight || m_items.IsEmpty()) return FALSE;
      m_nPart = kText;
      return TRUE;
    case VK_ESCAPE:
      ReportEscape();
      return FALSE;
    case VK_PRIOR:
    case VK_NEXT:
      // Page keys move four entries and are ignored in lists of fewer than three.
      if (moves && m_items.GetCount() >= 3 && m_posCurrent != nullptr) {
        moveBy(key == VK_PRIOR ? -4 : 4, kNone);
      }
      return FALSE;
    case VK_LEFT:
    case VK_RIGHT:
      return StepSidePart(key, kDelete, kRight);
    case VK_UP:
      // Up marks kDown and Down marks kUp. Drop relies on this crossing to recognise a scrolled
      // drag, so the two places must change together.
      if (moves) moveBy(-1, kDown);
      return FALSE;
    case VK_DOWN:
      if (moves) moveBy(1, kUp);
      return FALSE;
    default:
      break;
  }
  if (m_items.IsEmpty() || m_posCurrent == nullptr) return FALSE;
  // A key without a meaning of its own is tried as a first letter, and the selection stays where
  // it is if nothing matches.
  if (POSITION found = SearchFirstLetter(key)) {
    m_posCurrent = found;
    Repaint();
    Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(KeyAt(found, 0)));
  }
  return FALSE;
}

void CActorTuneList::KEYUP(UINT key, UINT, UINT) {
  const int current = KeyAt(m_posCurrent, 0);
  if (m_pActor->m_bLocked && m_nPart != kRight) {
    // During a locked scan only Enter passes, and it reaches the scan key.
    if (key != VK_RETURN) return;
    m_nPart = kRight;
  }
  WORD code = 0;
  DWORD value = 0;
  switch (m_nPart) {
    case kUp:
    case kDown:
      m_nPart = kNone;
      break;
    case kDelete:
      // The lock, an open edit and a missing selection each prevent the deletion.
      if (key == VK_RETURN && !m_pActor->m_bLocked && !m_bEditing && m_posCurrent != nullptr) {
        code = ACTOR_EVENT_ITEM_REMOVED;
        value = DeleteCurrent();
      }
      break;
    case kRight:
      if (key == VK_RETURN && !m_bEditing) {
        code = ACTOR_EVENT_TUNE_SCAN;
        value = static_cast<WORD>(current);
      }
      break;
    case kText:
      if (m_bEditEnabled && !m_items.IsEmpty()) {
        m_bEditing = TRUE;
        BeginEdit();
      }
      break;
    default:
      break;
  }
  // An edit just opened above must not be drawn over.
  if (!m_bEditing) Repaint();
  if (code != 0) Report(code, value);
}

void CActorTuneList::OnTimer(UINT id) {
  if (id != ACTOR_TIMER_REPEAT) return;
  // No KEYUP follows, since it would clear the lit part that Drop reads at the end of a drag.
  if (m_nPressed == kUp) KEYDOWN(VK_UP, 1, 0);
  if (m_nPressed == kDown) KEYDOWN(VK_DOWN, 1, 0);
}

void CActorTuneList::FLASH(BOOL on, WORD) {
  if (on) {
    m_bFlashing = TRUE;
    m_nPart = kRight;
    m_bHighlight = TRUE;
    StartActorTimer(ACTOR_TIMER_TUNE_INDICATOR, kBlinkPeriod);
    // A flashing list stays visible: the hide timer is stopped here and restarted when the
    // flashing ends.
    StopActorTimer(ACTOR_TIMER_AUTOHIDE);
    Repaint();
    return;
  }
  m_bFlashing = FALSE;
  StopActorTimer(ACTOR_TIMER_TUNE_INDICATOR);
  // The next flashing then starts with m_dibF.
  m_bBlink = FALSE;
  RestartHideTimer();
  Repaint(TRUE);
}

void CActorTuneList::ToggleIndicator() {
  m_bBlink = !m_bBlink;
  // The phase changes even when there is no window to paint on.
  if (m_pActor == nullptr || !::IsWindow(m_pActor->GetSafeHwnd())) return;
  // The two pictures may differ in size, so the larger measures are used.
  const int width = std::max<int>(m_dibE.GetWidth(), m_dibF.GetWidth());
  const int height = std::max<int>(m_dibE.GetHeight(), m_dibF.GetHeight());
  CRect area(m_rcBounds.left + kIndicator.x, m_rcBounds.top + kIndicator.y - 1,
             m_rcBounds.left + kIndicator.x + width, m_rcBounds.top + kIndicator.y - 1 + height);
  m_pActor->InvalidateRect(&area, FALSE);
  // Paints at once instead of waiting for the next paint message.
  m_pActor->UpdateWindow();
}

void CActorTuneList::REMOVEITEM(int key) {
  if (POSITION pos = FindKey(key)) RemoveEntry(pos);
  Repaint();
  // The report goes out even when no entry had the key.
  Report(ACTOR_EVENT_ITEM_REMOVED, SignedKey(key));
}

void CActorTuneList::SELECTITEM(int key) {
  // An unknown key leaves the selection alone. A selection made here is repainted but not
  // reported.
  POSITION pos = FindKey(key);
  if (pos == nullptr) return;
  m_posCurrent = pos;
  Repaint(TRUE);
}

void CActorTuneList::SORT(int) {
  int key = 0;
  // The selected entry's key is reported after sorting; a FALSE answer ends the call without
  // repaint or report.
  if (!SortKeeping(m_posCurrent, &key)) return;
  Repaint(TRUE);
  Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(key));
}

void CActorTuneList::EndEdit() {
  RestartHideTimer();
  m_bEditing = FALSE;
}

void CActorTuneList::BeginEdit() {
  // A fresh edit each time: nothing of the last one (a click inside it, its keys) carries over.
  delete m_pEdit;
  m_pEdit = new CActorEdit(this);
  // The limit is brought into the range of a WORD first: 70000 becomes 65535, where a bare cast
  // would make it 4464.
  m_pEdit->SetLimit(static_cast<WORD>(std::clamp(m_nEditLimit, 0, 0xFFFF)));
  StopActorTimer(ACTOR_TIMER_AUTOHIDE);
  CRect place(kEditRect);
  place.OffsetRect(m_rcBounds.left, m_rcBounds.top);
  // Style 243 makes the edit turn what is typed into capitals.
  const DWORD style = WS_CHILD | WS_VISIBLE | (m_dwStyle == 243 ? static_cast<DWORD>(ES_UPPERCASE) : 0);
  if (!m_pEdit->Create(style, place, m_pActor, kEditId)) {
    ::MessageBox(m_pActor->GetSafeHwnd(), "Can't create edit control!", nullptr, MB_OK);
    // Without an edit nothing would end the editing state: the list stays usable instead.
    m_bEditing = FALSE;
    RestartHideTimer();
    return;
  }
  m_pEdit->SetWindowText(m_posCurrent != nullptr ? OemTextToAnsi(ItemAt(m_posCurrent)->m_text) : CString());
  m_pEdit->SendMessage(WM_SETFONT, static_cast<WPARAM>(HFONT(m_fontCurrent).value()), TRUE);
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetFocus();
  // With the capture, the edit also receives clicks made outside its rectangle.
  m_pEdit->SetCapture();
  m_bEditing = TRUE;
}

void CActorTuneList::SetCurrentText(LPCSTR text) {
  // The base class stores the text; the rest ends the editing state and reports the renamed
  // entry's key.
  CActorList::SetCurrentText(text);
  m_bEditing = FALSE;
  Repaint();
  Report(ACTOR_EVENT_ITEM_RENAMED, static_cast<WORD>(KeyAt(m_posCurrent, 0)));
}

BOOL CActorTuneList::EnableEdit(BOOL enable) {
  const BOOL previous = m_bEditEnabled;
  m_bEditEnabled = enable;
  return previous;
}

BOOL CActorTuneList::LockSelection(BOOL lock) {
  const BOOL previous = m_bSelectionLocked;
  // Stepping by arrow, arrow key or page key is held back by this flag; SELECTITEM does not look
  // at it.
  m_bSelectionLocked = lock;
  return previous;
}

BOOL CActorTuneList::EnableDrag(BOOL enable) {
  m_bDragEnabled = enable;
  // Answers the new value, unlike EnableEdit and LockSelection, which answer the previous one.
  return m_bDragEnabled;
}

int CActorTuneList::SetEditLimit(int limit) {
  // Takes effect with the next BeginEdit; an edit already open keeps its limit.
  m_nEditLimit = limit;
  return m_nEditLimit;
}

void CActorTuneList::RemoveAll() {
  // Empties the list without sending a removal report.
  DeleteAll();
  Repaint();
}

int CActorTuneList::REMOVECURRENT(int key) {
  if (POSITION pos = FindKey(key)) RemoveEntry(pos);
  // The selection returns to the first entry, even if the key was not found. The caller learns the
  // new current key from the answer, as nothing is reported here.
  m_posCurrent = m_items.GetHeadPosition();
  Repaint();
  return KeyAt(m_posCurrent, 0);
}
