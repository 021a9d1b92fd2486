// CLst: an ordered list of CLstItem (positions 0..n-1) with a current item. Items carry keys that
// the list hands out from a counter that only grows, so a key names the same item however it
// moves and is never given twice by one list. The list owns its items: it deletes them when they
// are deleted from it and when it dies.
//
// Keys stay within 0..0x7FFF: lists pass them to panels in 16-bit halves where -1 means none or
// the end and -2 the front.
#pragma once

#include "devmgr/dev_obj/lst_item.h"
#include "platform/classlib/coll_array.h"

class ORV_API CLst : public CObArray {
  DECLARE_DYNAMIC(CLst)
public:
  static constexpr int kNoKey = -1;    // no item; in MOVEITEM: behind the last item
  static constexpr int kFrontKey = -2;  // in MOVEITEM: in front of the first item
  static constexpr int kMaxKey = 0x7FFF;

  CLst() = default;
  ~CLst() override;

  // Gives the item the next key, appends it and answers the key. -1 when the item is null or the
  // keys are used up; the list has not taken the item then.
  int ADDITEM(CLstItem* pItem);
  CLstItem* GETITEM(int nKey) const;
  // The position of the item with the key, or -1.
  int GETINDEX(int nKey) const;
  // The key of the item at the position, or -1.
  int GETKEY(int nIndex) const;

  int GETCURRITEM() const { return m_nCurrKey; }
  // The key becomes current when an item has it; otherwise the first item's key (-1 when empty).
  void SETCURRITEM(int nKey);
  // The next item becomes current and its key is answered; -1 (nothing changes) at the last.
  // Without a current item the first becomes current.
  int ITEMUP();
  // The previous item becomes current and its key is answered; -1 (nothing changes) at the first
  // or without a current item.
  int ITEMDOWN();
  // Removes and deletes the item: 0; 2 when no item has the key. When it was current, the item
  // now at its position (the one before when it was the last) becomes current and the answer is
  // 1, or current becomes -1 and the answer is 0 when the list is empty now.
  WORD DELETEITEM(int nKey);

  // Puts the item in front of the item with the before key: -1 (or a key not in the list) at the
  // end, -2 at the front. Equal keys or a key not in the list change nothing. Answers 0.
  virtual WORD MOVEITEM(int nKey, int nBeforeKey);

  // The item at the position, or null.
  CLstItem* GetItemAt(int nIndex) const;

protected:
  // Takes the item at position nFrom (a position of the list) out (it stays alive, the current
  // key is kept) and puts it back at the position nIndex, counted after it was taken out (clamped
  // to the end).
  void MoveToIndex(int nFrom, int nIndex);
  // Deletes every item; the list is empty and has no current item afterwards.
  void DeleteAllItems();

private:
  int m_nCurrKey = kNoKey;
  int m_nNextKey = 0;
};
