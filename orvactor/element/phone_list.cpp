/*
 * Shows three neighbouring entries of a linked list, with m_posCurrent as the middle one. A mouse
 * press stores its part in m_nPressed and the release carries it out, while the keyboard works
 * through m_nPart: KEYDOWN sets it or leaves it, and KEYUP acts on it. BeginEdit lays a child edit
 * control over the middle row and EndEdit settles what becomes of the entry; m_bEditing is set
 * before the first and holds off list input meanwhile. Events go out last, after the list has
 * changed and been repainted, so the receiver finds the new state.
 */
#include "orvactor/element/phone_list.h"

#include "orvactor/actor/actor.h"
#include "orvactor/element/actor_edit.h"
#include "orvactor/element/element_text.h"

IMPLEMENT_DYNAMIC(CActorPhoneList, CActorList)

namespace {

constexpr UINT kRepeatPeriod = 400;
constexpr UINT kEditId = 1;
constexpr int kRows = 3;
// kName and kNumber describe row 0, and Draw shifts them by row * 48. In row 1 the name starts at
// 40 + 48 = 88 and the number ends at 90 + 48 = 138, so kEditRect (88 to 142) covers just the
// middle entry.
constexpr int kRowPitch = 48;
constexpr RECT kName = {43, 40, 242, 65};
constexpr RECT kNumber = {43, 65, 242, 90};
constexpr RECT kEditRect = {43, 88, 243, 142};

// The name before the first line feed, the number after it.
std::pair<CString, CString> Split(const CString& text) {
  // The first line feed divides the text; later ones stay in the number. Without one the whole
  // text is the name, and "\n555" gives an empty name and the number 555.
  const int feed = text.Find('\n');
  if (feed < 0) return {text, CString()};
  return {text.Left(feed), text.Mid(feed + 1)};
}

// The entry's text as the edit shows it: ANSI, its line feed as carriage return and line feed.
CString EditText(const CString& oem) {
  auto [name, number] = Split(oem);
  CString text = OemTextToAnsi(name);
  // The feed is looked for again because Split gives an empty number for both "Ann" and "Ann\n";
  // the second must still show its empty second line. "Ann\n555" becomes "Ann\r\n555".
  if (oem.Find('\n') >= 0) text += "\r\n" + OemTextToAnsi(number);
  return text;
}

}  // namespace

CActorPhoneList::CActorPhoneList(WORD id, DWORD style) : CActorList(id, style) {
  LoadFace(m_dibHighlight, 211);
  LoadFace(m_dibNormal, 215);
  LoadFace(m_dibA, 218);
  LoadFace(m_dibB, 212);
  LoadFace(m_dibC, 280);
  LoadFace(m_dibD, 281);
  const POINT up[] = {{45, 33}, {142, 0}, {240, 33}};
  const POINT down[] = {{45, 198}, {240, 198}, {142, 231}};
  m_rgnUp.CreatePolygonRgn(up, 3, ALTERNATE);
  m_rgnDown.CreatePolygonRgn(down, 3, ALTERNATE);
  m_rgnDelete.CreateRectRgn(10, 89, 35, 143);
  m_rgnNew.CreateRectRgn(249, 89, 276, 143);
  CreateElementFont(m_fontCurrent, 22);
  CreateElementFont(m_fontOther, 18);
  m_dwKind = ACTOR_TYPE_PHONELIST;
  // The size comes from the highlight picture, so that one has to be loaded first.
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
}

// The edit goes first, while the font BeginEdit gave it still exists: members are destroyed after
// this body.
CActorPhoneList::~CActorPhoneList() { delete m_pEdit; }

// Takes a point relative to the list's corner. The rows belong to no region and give kNone, which
// MOUSEDOWN turns into kElsewhere.
WORD CActorPhoneList::PartAt(CPoint inside) const {
  if (m_rgnUp.PtInRegion(inside)) return kUp;
  if (m_rgnDown.PtInRegion(inside)) return kDown;
  if (m_rgnDelete.PtInRegion(inside)) return kDelete;
  if (m_rgnNew.PtInRegion(inside)) return kNew;
  return kNone;
}

void CActorPhoneList::Draw(CDC* dc) {
  const CDib* face = &m_dibNormal;
  if (m_bHighlight) {
    face = m_nPart == kUp       ? &m_dibA
           : m_nPart == kDown   ? &m_dibB
           : m_nPart == kDelete ? &m_dibC
           : m_nPart == kNew    ? &m_dibD
                                : &m_dibHighlight;
  }
  // The first entry is chosen as late as the drawing, so entries can be added without selecting
  // one. Clearing the flag makes this happen once; REMOVEITEM sets it again for the case that its
  // removal leaves no current entry.
  if (!m_items.IsEmpty() && m_bSelectFirst && m_posCurrent == nullptr) {
    m_posCurrent = m_items.GetHeadPosition();
    m_bSelectFirst = FALSE;
  }
  DrawComposed(dc, FALSE, [&](CDC& picture) {
    DrawFace(picture, *face);
    if (m_posCurrent == nullptr) return;
    // The first SelectObject yields the font the device context came with. It goes back at the
    // end, so that neither list font stays selected there.
    CFont* oldFont = picture.SelectObject(&m_fontOther);
    picture.SetBkMode(TRANSPARENT);
    const POSITION shown[kRows] = {Prev(m_posCurrent), m_posCurrent, Next(m_posCurrent)};
    for (int row = 0; row < kRows; ++row) {
      // A null neighbour leaves its row blank.
      if (shown[row] == nullptr) continue;
      const BOOL current = row == 1;
      picture.SelectObject(current ? &m_fontCurrent : &m_fontOther);
      picture.SetTextColor(current ? m_pActor->m_crSel : m_pActor->m_crSelHi);
      auto [name, number] = Split(ItemAt(shown[row])->m_text);
      CRect nameArea(kName);
      CRect numberArea(kNumber);
      nameArea.OffsetRect(0, row * kRowPitch);
      numberArea.OffsetRect(0, row * kRowPitch);
      picture.DrawText(OemTextToAnsi(name), &nameArea, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
      picture.DrawText(OemTextToAnsi(number), &numberArea, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    picture.SelectObject(oldFont);
  });
}

void CActorPhoneList::MOUSEDOWN(UINT, CPoint point) {
  if (m_bEditing) return;
  m_pActor->SetCaptureElement(this);
  const WORD part = PartAt(Relative(point));
  // kElsewhere marks a press outside the four parts, so that MOUSEUP can tell it from kNone, no
  // press at all.
  m_nPressed = part == kNone ? static_cast<WORD>(kElsewhere) : part;
  m_nPart = kNone;
  // A held arrow repeats through the timer: each tick reaches OnTimer, which finds the arrow in
  // m_nPressed.
  if (part == kUp || part == kDown) {
    m_pActor->m_pRepeatElement = this;
    StartActorTimer(ACTOR_TIMER_REPEAT, kRepeatPeriod);
  }
  Repaint();
}

void CActorPhoneList::MOUSEMOVE(UINT, CPoint point) {
  if (m_bEditing) {
    StopActorTimer(ACTOR_TIMER_AUTOHIDE);
    return;
  }
  const WORD part = PartAt(Relative(point));
  if (part == m_nPart) return;
  m_nPart = part;
  Repaint();
}

void CActorPhoneList::MoveCurrent(int steps) {
  if (m_items.IsEmpty()) return;
  // Without a current entry any move lands on the head, whatever its direction or length.
  m_posCurrent = m_posCurrent == nullptr ? m_items.GetHeadPosition() : Step(m_posCurrent, steps);
}

DWORD CActorPhoneList::DeleteCurrent() {
  // The key must be read while the entry exists. The second KeyAt runs after the removal and gives
  // the key of the entry current by then, with -1 as its fallback.
  const int deleted = KeyAt(m_posCurrent, 0);
  RemoveEntry(m_posCurrent);
  return KeyPair(deleted, KeyAt(m_posCurrent, -1));
}

void CActorPhoneList::MOUSEUP(UINT, CPoint) {
  // Capture, timer and repeat element are given up before the editing test, so a release during an
  // edit still ends them. The release point plays no part: what was pressed decides.
  m_pActor->ReleaseCaptureElement(this);
  StopActorTimer(ACTOR_TIMER_REPEAT);
  m_pActor->m_pRepeatElement = nullptr;
  if (m_bEditing) return;
  WORD code = 0;
  DWORD value = 0;
  switch (m_nPressed) {
    case kUp:
    case kDown:
      if (!m_items.IsEmpty()) {
        // The release makes a step of its own on top of the timer's: a short click moves by one, a
        // hold of two ticks by three in all.
        MoveCurrent(m_nPressed == kUp ? -1 : 1);
        code = ACTOR_EVENT_ITEM_SELECTED;
        value = static_cast<WORD>(KeyAt(m_posCurrent, 0));
      }
      break;
    case kDelete:
      if (m_posCurrent != nullptr) {
        code = ACTOR_EVENT_ITEM_REMOVED;
        value = DeleteCurrent();
      }
      break;
    case kNew:
      NewEntry();
      break;
    case kElsewhere:
      if (!m_items.IsEmpty()) {
        // Both flags are set before BeginEdit, because it clears them again when the control can't
        // be created.
        m_bEditing = TRUE;
        m_bNewEntry = FALSE;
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

void CActorPhoneList::NewEntry() {
  // The number stays until the edit ends, which tells an untouched entry by it.
  POSITION pos = ADDITEM("\n" + m_strNumber, -1);
  m_posCurrent = pos;
  m_bSelectFirst = FALSE;
  // Drawn at once, so that the new entry stands in the middle row before the edit opens over it.
  Repaint(TRUE);
  m_nPart = kNone;
  m_bEditing = TRUE;
  m_bNewEntry = TRUE;
  BeginEdit();
}

BOOL CActorPhoneList::KEYDOWN(UINT key, UINT, UINT) {
  auto moved = [&](int steps, WORD lit) {
    MoveCurrent(steps);
    if (lit != kNone) m_nPart = lit;
    Repaint();
    // The cast keeps the low 16 bits: a new entry's key -1 goes out as 65535, not sign-extended.
    Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(KeyAt(m_posCurrent, 0)));
  };
  switch (key) {
    case VK_RETURN:
      if (m_nPart == kDelete || m_nPart == kNew || m_items.IsEmpty()) return FALSE;
      // Enter just marks the entry here and KEYUP opens the edit. Opened now, the edit would have
      // the focus and receive the release of this same key.
      m_nPart = kElsewhere;
      return TRUE;
    case VK_ESCAPE:
      ReportEscape();
      return FALSE;
    case VK_PRIOR:
    case VK_NEXT:
      // The page keys move two entries and need at least three in the list; kNone leaves the lit
      // part as it was.
      if (m_items.GetCount() >= 3 && m_posCurrent != nullptr) moved(key == VK_PRIOR ? -2 : 2, kNone);
      return FALSE;
    case VK_LEFT:
    case VK_RIGHT:
      return StepSidePart(key, kDelete, kNew);
    case VK_UP:
      if (!m_items.IsEmpty()) moved(-1, kDown);
      return FALSE;
    case VK_DOWN:
      if (!m_items.IsEmpty()) moved(1, kUp);
      return FALSE;
    default:
      break;
  }
  if (m_items.IsEmpty() || m_posCurrent == nullptr) return FALSE;
  // Keys not handled above look for an entry by first letter; without a match nothing changes and
  // no event goes out.
  if (POSITION found = SearchFirstLetter(key)) {
    m_posCurrent = found;
    Repaint();
    Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(KeyAt(found, 0)));
  }
  return FALSE;
}

void CActorPhoneList::KEYUP(UINT key, UINT, UINT) {
  const int current = KeyAt(m_posCurrent, 0);
  WORD code = 0;
  DWORD value = 0;
  // The lit part decides, not the released key; just delete and new also ask for Enter. With an
  // arrow lit, the release puts it out and reports the current entry once more.
  switch (m_nPart) {
    case kUp:
    case kDown:
      m_nPart = kNone;
      code = ACTOR_EVENT_ITEM_SELECTED;
      value = static_cast<WORD>(current);
      break;
    case kDelete:
      if (key == VK_RETURN && !m_bEditing && m_posCurrent != nullptr) {
        code = ACTOR_EVENT_ITEM_REMOVED;
        value = DeleteCurrent();
      }
      break;
    case kNew:
      if (key == VK_RETURN && !m_bEditing) NewEntry();
      break;
    case kElsewhere:
      if (!m_items.IsEmpty()) {
        m_bEditing = TRUE;
        m_bNewEntry = FALSE;
        BeginEdit();
      }
      break;
    default:
      m_nPart = kNone;
      break;
  }
  if (!m_bEditing) Repaint();
  if (code != 0) Report(code, value);
}

void CActorPhoneList::OnTimer(UINT id) {
  if (id != ACTOR_TIMER_REPEAT) return;
  // A tick runs the same path as the arrow key, so every repeated step is repainted and reported
  // too.
  if (m_nPressed == kUp) KEYDOWN(VK_UP, 1, 0);
  if (m_nPressed == kDown) KEYDOWN(VK_DOWN, 1, 0);
}

void CActorPhoneList::DropCurrent() {
  // The neighbour has to be found before the removal, since the position is dead afterwards. Of A,
  // B, C, dropping C leads to A; an emptied list gives a null head and thus no current entry.
  POSITION next = Next(m_posCurrent);
  RemoveEntry(m_posCurrent);
  m_posCurrent = next != nullptr ? next : m_items.GetHeadPosition();
}

void CActorPhoneList::BeginEdit() {
  // A fresh edit each time: nothing of the last one (a click inside it, its keys) carries over.
  delete m_pEdit;
  m_pEdit = new CActorEdit(this);
  StopActorTimer(ACTOR_TIMER_AUTOHIDE);
  CRect place(kEditRect);
  // The edit is a child of the actor's window, so the list's position is added: with the list at
  // (100, 50) it spans (143, 138) to (343, 192).
  place.OffsetRect(m_rcBounds.left, m_rcBounds.top);
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, place, m_pActor, kEditId)) {
    ::MessageBox(m_pActor->GetSafeHwnd(), "Can't create edit control!", nullptr, MB_OK);
    // Without an edit nothing would end the editing state: the list stays usable instead, and
    // a new entry nobody has heard of yet goes again, its number kept for the next one.
    if (m_bNewEntry && m_posCurrent != nullptr) {
      // The number is copied out first, because DropCurrent destroys the entry holding it.
      m_strNumber = Split(ItemAt(m_posCurrent)->m_text).second;
      DropCurrent();
    }
    m_bNewEntry = FALSE;
    m_bEditing = FALSE;
    RestartHideTimer();
    Repaint();
    return;
  }
  m_pEdit->SetWindowText(m_posCurrent != nullptr ? EditText(ItemAt(m_posCurrent)->m_text) : CString());
  m_pEdit->SendMessage(WM_SETFONT, static_cast<WPARAM>(HFONT(m_fontCurrent).value()), TRUE);
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetFocus();
}

void CActorPhoneList::EndEdit() {
  const int key = KeyAt(m_posCurrent, 0);
  m_nPart = m_nPressed = kNone;
  WORD code = ACTOR_EVENT_ITEM_RENAMED;
  DWORD value = static_cast<WORD>(key);
  if (m_posCurrent != nullptr) {
    const CString& text = ItemAt(m_posCurrent)->m_text;
    // Texts below two characters go, old entries included, such as a lone line feed. With number
    // 555 a new entry still reading "\n555" goes too, while "Ann\n555" stays. The reference text
    // is dead after DropCurrent.
    if (text.GetLength() < 2 || (m_bNewEntry && text == "\n" + m_strNumber)) {
      DropCurrent();
      code = ACTOR_EVENT_ITEM_REMOVED;
      value = KeyPair(key, 0);
    }
  }
  // Emptied after the comparison above, which needs it; the next new entry has no number until
  // SETNUMBER is called again.
  m_strNumber.Empty();
  m_bNewEntry = FALSE;
  RestartHideTimer();
  m_bEditing = FALSE;
  Repaint();
  Report(code, value);
}

void CActorPhoneList::SetCurrentText(LPCSTR text) {
  CActorList::SetCurrentText(text);
  m_bEditing = FALSE;
  Repaint();
  Report(ACTOR_EVENT_ITEM_RENAMED, static_cast<WORD>(KeyAt(m_posCurrent, 0)));
}

void CActorPhoneList::REMOVEITEM(int key) {
  if (POSITION pos = FindKey(key)) RemoveEntry(pos);
  m_bSelectFirst = TRUE;
  Repaint();
  // The event goes out even when no entry has the key.
  Report(ACTOR_EVENT_ITEM_REMOVED, SignedKey(key));
}

void CActorPhoneList::SELECTITEM(int key) {
  POSITION pos = FindKey(key);
  if (pos == nullptr) return;
  m_posCurrent = pos;
  m_bSelectFirst = FALSE;
  Repaint(TRUE);
}

void CActorPhoneList::SORT(int) {
  int key = 0;
  // On FALSE there is neither a repaint nor an event.
  if (!SortKeeping(m_posCurrent, &key)) return;
  m_bSelectFirst = FALSE;
  Repaint(TRUE);
  Report(ACTOR_EVENT_ITEM_SELECTED, static_cast<WORD>(key));
}

BOOL CActorPhoneList::SetOption(BOOL option) {
  const BOOL previous = m_bOption;
  m_bOption = option;
  return previous;
}

void CActorPhoneList::RemoveAll() {
  DeleteAll();
  Repaint();
}

// The text is copied, so the caller's buffer may go. EndEdit compares with this value, so it
// should be set before a new entry is opened and not during its edit.
void CActorPhoneList::SETNUMBER(LPCSTR number) { m_strNumber = number; }
