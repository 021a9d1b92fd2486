/*
 * Keeps items in order and addresses them by key. Keys are looked up by a linear search through
 * the positions, so moving an item needs no bookkeeping, and the current item is remembered by key
 * and survives moves. Calls that change the current item go through GETKEY, which answers kNoKey
 * for a position outside the list.
 */
#include "devmgr/dev_obj/lst.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CLst, CObArray)

CLst::~CLst() { DeleteAllItems(); }

CLstItem* CLst::GetItemAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetSize()) return nullptr;
  return static_cast<CLstItem*>(GetAt(nIndex));
}

int CLst::ADDITEM(CLstItem* pItem) {
  // Checked before the key is taken, so a refused item stays unchanged and with the caller.
  if (pItem == nullptr || m_nNextKey > kMaxKey) return kNoKey;
  int key = m_nNextKey++;
  pItem->SETKEY(key);
  Add(pItem);
  return key;
}

CLstItem* CLst::GETITEM(int nKey) const { return GetItemAt(GETINDEX(nKey)); }

int CLst::GETINDEX(int nKey) const {
  if (nKey < 0) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    if (GetItemAt(i)->GETKEY() == nKey) return i;
  }
  return -1;
}

int CLst::GETKEY(int nIndex) const {
  CLstItem* item = GetItemAt(nIndex);
  return item != nullptr ? item->GETKEY() : kNoKey;
}

void CLst::SETCURRITEM(int nKey) { m_nCurrKey = GETINDEX(nKey) >= 0 ? nKey : GETKEY(0); }

int CLst::ITEMUP() {
  int index = GETINDEX(m_nCurrKey);
  if (index < 0) {
    m_nCurrKey = GETKEY(0);
    return m_nCurrKey;
  }
  if (index + 1 >= GetSize()) return kNoKey;
  m_nCurrKey = GETKEY(index + 1);
  return m_nCurrKey;
}

int CLst::ITEMDOWN() {
  int index = GETINDEX(m_nCurrKey);
  // Covers both the first item (0) and no current item (-1).
  if (index <= 0) return kNoKey;
  m_nCurrKey = GETKEY(index - 1);
  return m_nCurrKey;
}

WORD CLst::DELETEITEM(int nKey) {
  int index = GETINDEX(nKey);
  if (index < 0) return 2;
  CLstItem* item = GetItemAt(index);
  RemoveAt(index);
  delete item;
  if (nKey != m_nCurrKey) return 0;
  if (GetSize() == 0) {
    m_nCurrKey = kNoKey;
    return 0;
  }
  // Deleting position 2 of three items leaves an upper bound of 1, so position 1 becomes current.
  m_nCurrKey = GETKEY(std::min(index, GetUpperBound()));
  return 1;
}

WORD CLst::MOVEITEM(int nKey, int nBeforeKey) {
  if (nKey == nBeforeKey) return 0;
  int from = GETINDEX(nKey);
  if (from < 0) return 0;
  if (nBeforeKey == kFrontKey) {
    MoveToIndex(from, 0);
    return 0;
  }
  // In A, B, C, moving A before C gives 2 - 1 = 1 and the order B, A, C.
  int before = GETINDEX(nBeforeKey);
  if (before < 0) {
    MoveToIndex(from, GetSize());
  } else {
    // Counted after the item is taken out.
    MoveToIndex(from, before > from ? before - 1 : before);
  }
  return 0;
}

void CLst::MoveToIndex(int nFrom, int nIndex) {
  CObject* item = GetAt(nFrom);
  RemoveAt(nFrom);
  InsertAt(std::clamp(nIndex, 0, GetSize()), item);
}

void CLst::DeleteAllItems() {
  for (int i = 0; i < GetSize(); ++i) delete GetItemAt(i);
  RemoveAll();
  m_nCurrKey = kNoKey;
}
