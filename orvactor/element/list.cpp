/*
 * Keeps the entries of a list in display order in one CObList, owns them and finds them by key
 * with a walk from the head. A POSITION names a list node, not an entry: sorting exchanges the
 * entries between nodes, while removal frees a node and so must first move the positions that name
 * it. Next, Prev and Step accept an empty position and answer it unchanged, so callers can chain
 * them.
 */
#include "orvactor/element/list.h"

#include "orvactor/actor/actor.h"
#include "platform/kernel/lstr.h"

IMPLEMENT_DYNAMIC(CActorListItem, CObject)
IMPLEMENT_DYNAMIC(CActorList, CActorElement)

CActorListItem::CActorListItem(LPCSTR text, int key) : m_text(text), m_key(static_cast<short>(key)) {}

CActorListItem::~CActorListItem() = default;

int CActorListItem::GetKey() { return m_key; }

LPCSTR CActorListItem::GetText() { return m_text; }

// Only 16 bits are kept: 40000 is stored and answered as -25536.
int CActorListItem::SetKey(int key) {
  m_key = static_cast<short>(key);
  return m_key;
}

void CActorListItem::SetText(LPCSTR text) { m_text = text; }

void CActorListItem::SetText(const CString& text) { m_text = text; }

CActorList::CActorList(WORD id, DWORD style) : m_items(10), m_dwStyle(style) { m_nId = id; }

CActorList::~CActorList() { DeleteAll(); }

POSITION CActorList::ADDITEM(LPCSTR text, int key) {
  auto* item = new CActorListItem(text, key);
  // AddTail allocates a node and can throw; until it succeeds the list does not own the entry, so
  // it is freed here.
  try {
    return m_items.AddTail(item);
  } catch (...) {
    delete item;
    throw;
  }
}

POSITION CActorList::FindKey(int key) const {
  // Narrowed as the stored keys are, so 65535 finds an entry with key -1.
  const short wanted = static_cast<short>(key);
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr; pos = Next(pos)) {
    if (ItemAt(pos)->m_key == wanted) return pos;
  }
  return nullptr;
}

LPCSTR CActorList::GETITEM(int key) {
  POSITION pos = FindKey(key);
  return pos != nullptr ? ItemAt(pos)->GetText() : nullptr;
}

void CActorList::REMOVEITEM(int key) {
  if (POSITION pos = FindKey(key)) RemoveEntry(pos);
}

void CActorList::SELECTITEM(int) {}

// Repeats passes of neighbour swaps until a pass changes nothing. C, B, A becomes B, A, C after
// the first pass and A, B, C after the second; the third ends it.
void CActorList::SORT(int) {
  if (m_items.GetCount() < 2) return;
  BOOL changed = TRUE;
  while (changed) {
    changed = FALSE;
    for (POSITION pos = m_items.GetHeadPosition(); pos != m_items.GetTailPosition(); pos = Next(pos)) {
      changed |= SwapIfGreater(pos);
    }
  }
}

void CActorList::EndEdit() {}

void CActorList::Reserved(DWORD) {}

BOOL CActorList::SwapIfGreater(POSITION pos) {
  POSITION next = Next(pos);
  if (pos == nullptr || next == nullptr) return FALSE;
  const CString first = ItemAt(pos)->m_text;
  const CString second = ItemAt(next)->m_text;
  // Equal texts must not swap, or SORT would never end.
  if (lstrcmp(first, second) <= 0) return FALSE;
  CObject* item = m_items.GetAt(pos);
  m_items.SetAt(pos, m_items.GetAt(next));
  m_items.SetAt(next, item);
  return TRUE;
}

void CActorList::BeginEdit() {}

void CActorList::SetCurrentText(LPCSTR text) {
  if (m_posCurrent != nullptr) ItemAt(m_posCurrent)->SetText(text);
}

POSITION CActorList::Next(POSITION pos) const {
  if (pos == nullptr) return nullptr;
  m_items.GetNext(pos);
  return pos;
}

POSITION CActorList::Prev(POSITION pos) const {
  if (pos == nullptr) return nullptr;
  m_items.GetPrev(pos);
  return pos;
}

POSITION CActorList::Step(POSITION pos, int steps) const {
  for (; pos != nullptr && steps != 0; steps += steps > 0 ? -1 : 1) {
    POSITION on = steps > 0 ? Next(pos) : Prev(pos);
    if (on == nullptr) break;
    pos = on;
  }
  return pos;
}

void CActorList::RemoveEntry(POSITION pos, std::initializer_list<POSITION*> more) {
  if (pos == nullptr) return;
  // Found while the node still exists; a sole entry leaves nullptr.
  POSITION replacement = Next(pos);
  if (replacement == nullptr) replacement = Prev(pos);
  for (POSITION* slot : {&m_posCurrent, &m_posDrag, &m_posDrop}) {
    if (*slot == pos) *slot = replacement;
  }
  for (POSITION* slot : more) {
    if (*slot == pos) *slot = replacement;
  }
  delete ItemAt(pos);
  m_items.RemoveAt(pos);
}

void CActorList::DeleteAll() {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the entry is deleted; the nodes stay until RemoveAll.
    delete static_cast<CActorListItem*>(m_items.GetNext(pos));
  }
  m_items.RemoveAll();
  m_posCurrent = m_posDrag = m_posDrop = nullptr;
}

BOOL CActorList::IsSearchKey(UINT key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
         (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
}

POSITION CActorList::SearchFirstLetter(UINT key) const {
  if (!IsSearchKey(key)) return nullptr;
  const char wanted[2] = {
      static_cast<char>(key >= VK_NUMPAD0 && key <= VK_NUMPAD9 ? '0' + (key - VK_NUMPAD0) : key), '\0'};
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr; pos = Next(pos)) {
    const CString& text = ItemAt(pos)->m_text;
    const char first[2] = {text.IsEmpty() ? '\0' : text[0], '\0'};
    if (lstrcmp(first, wanted) == 0) return pos;
  }
  return nullptr;
}

BOOL CActorList::SortKeeping(POSITION& pos, int* key) {
  // Read before the sort, because afterwards pos names the same node with perhaps another entry in
  // it.
  const int kept = KeyAt(pos, -1);
  // The qualified call keeps an overriding SORT that uses this helper from being entered again.
  CActorList::SORT(0);
  if (kept < 0) {
    if (m_items.IsEmpty()) return FALSE;
    pos = m_items.GetHeadPosition();
  } else {
    pos = FindKey(kept);
  }
  *key = KeyAt(pos, 0);
  return TRUE;
}

void CActorList::RestartHideTimer() {
  if (m_pActor == nullptr) return;
  StopActorTimer(ACTOR_TIMER_AUTOHIDE);
  StartActorTimer(ACTOR_TIMER_AUTOHIDE, m_pActor->m_nHideTime);
}

BOOL CActorList::StepSidePart(UINT key, WORD left, WORD right) {
  // With the left part lit, Right gives none, Right again the right part, and a third Right
  // answers FALSE.
  const WORD toward = key == VK_LEFT ? left : right;
  const WORD away = key == VK_LEFT ? right : left;
  if (m_nPart == toward) {
    m_nPart = 0;
    return FALSE;
  }
  m_nPart = m_nPart == away ? 0 : toward;
  Repaint();
  return TRUE;
}
