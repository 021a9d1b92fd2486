// CActorListItem and CActorList: the entries of the list elements (tune list, phone list, list
// box) and their common base. An entry is a text (OEM) with the module's key; the list owns its
// entries in display order and has a current position. Every event a list reports carries keys,
// never texts or positions: the low word the key acted on, the high word a second key, 0xFFFF for
// none or the end, 0xFFFE for the head.
//
// Slot order: the element base's, then ADDITEM, GETITEM, REMOVEITEM, SELECTITEM, SORT, EndEdit,
// Reserved, SwapIfGreater, BeginEdit, SetCurrentText; the derived classes continue it.
//
// No position outlives its entry: removing an entry moves the current, dragged and drop positions
// that designated it to the next entry (the previous one at the end), or to none.
//
// For the module framework: the REMOVEITEM of every list class reports 193 with the key, which
// the panel bases take for a deletion by the user and answer by deleting from the module's own
// list. A module must therefore never call REMOVEITEM for an entry it has deleted itself.
#pragma once

#include <initializer_list>

#include "orvactor/element/element.h"

class ORV_API CActorListItem : public CObject {
  DECLARE_DYNAMIC(CActorListItem)
public:
  CActorListItem(LPCSTR text, int key);
  ~CActorListItem() override;

  virtual int GetKey();
  // Valid until the text changes.
  virtual LPCSTR GetText();
  // Answers the key stored.
  virtual int SetKey(int key);
  virtual void SetText(LPCSTR text);
  virtual void SetText(const CString& text);

  CString m_text;  // OEM
  short m_key;     // not interpreted here, not required to be unique
};

class ORV_API CActorList : public CActorElement {
  DECLARE_DYNAMIC(CActorList)
public:
  CActorList(WORD id, DWORD style);
  // Deletes every entry.
  ~CActorList() override;

  // ---- virtual operations, after the element base's, in slot order
  // Appends an entry; the current entry and the screen are left as they are.
  virtual POSITION ADDITEM(LPCSTR text, int key);
  // The text of the first entry with the key; nullptr when none has it.
  virtual LPCSTR GETITEM(int key);
  // Deletes the first entry with the key; nothing when none has it.
  virtual void REMOVEITEM(int key);
  // Nothing here; each derived class makes the entry current.
  virtual void SELECTITEM(int key);
  // Orders the entries by text (equal texts keep their order), moving entries between positions:
  // the current position then holds whatever entry now stands there.
  virtual void SORT(int unused);
  virtual void EndEdit();
  // Does nothing in every list class; holds its place.
  virtual void Reserved(DWORD unused);
  // Swaps the entry with the next one when it compares greater; TRUE when it swapped. FALSE on
  // the last position: there is nothing to swap with.
  virtual BOOL SwapIfGreater(POSITION pos);
  virtual void BeginEdit();
  // Gives the current entry the text; nothing without one; no repaint.
  virtual void SetCurrentText(LPCSTR text);

  // ---- helpers for the derived classes (non-virtual)
  CActorListItem* ItemAt(POSITION pos) const {
    return static_cast<CActorListItem*>(m_items.GetAt(pos));
  }
  // The key of the entry at pos, or none when pos is empty.
  int KeyAt(POSITION pos, int none) const { return pos != nullptr ? ItemAt(pos)->m_key : none; }
  // The first entry with the key, or nullptr.
  POSITION FindKey(int key) const;
  POSITION Next(POSITION pos) const;
  POSITION Prev(POSITION pos) const;
  // Up to steps entries on from pos (towards the head when negative), stopping at either end.
  POSITION Step(POSITION pos, int steps) const;
  // Deletes the entry at pos. The current, dragged and drop positions, and the further ones
  // given, that designated it move to the next entry (the previous at the end) or to none.
  void RemoveEntry(POSITION pos, std::initializer_list<POSITION*> more = {});
  // Deletes every entry; no position is left.
  void DeleteAll();
  // The entry the first-letter search finds for the key: the first from the head whose first
  // character compares equal to the key's. Letters and digits only (a numeric-pad digit searches
  // its digit); nullptr for any other key or when no entry begins so.
  POSITION SearchFirstLetter(UINT key) const;
  // Whether the first-letter search takes the key.
  static BOOL IsSearchKey(UINT key);
  // Sorts the entries and gives the position back the entry it held, by key: the first entry
  // when it held none (or one with a negative key). The key of that entry, or FALSE for an empty
  // list without one.
  BOOL SortKeeping(POSITION& pos, int* key);
  // Restarts the actor's auto-hide timer with its hide time.
  void RestartHideTimer();
  // Left and Right over a row's two side parts: the key towards the part that is lit puts it out
  // and leaves the element (FALSE); otherwise the lit part moves one step that way (from the far
  // part to none, from none to the near one), is repainted and the element keeps the key (TRUE).
  BOOL StepSidePart(UINT key, WORD left, WORD right);
  // The value of a list event: lo in the low word, hi in the high word.
  static DWORD KeyPair(int lo, int hi) {
    return MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi));
  }
  // A key widened to 32 bits with its sign.
  static DWORD SignedKey(int key) {
    return static_cast<DWORD>(static_cast<LONG>(static_cast<short>(key)));
  }

  // ---- fields, in order
  CObList m_items;              // CActorListItem, display order; owned
  POSITION m_posCurrent = nullptr;
  POSITION m_posDrag = nullptr;  // the entry being dragged (tune list)
  POSITION m_posDrop = nullptr;  // the entry before which a drop inserts (tune list)
  DWORD m_dwStyle;               // each derived class chooses its faces and layout by it
};
