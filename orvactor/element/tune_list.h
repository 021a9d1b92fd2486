// CActorTuneList: the station and track list of the station panels (factory types 25 and 28,
// kind 25). One large face with five text rows, the current entry always in the middle one; an
// arrow above and below move it, the delete key at the left removes it, the right-hand key (the
// scan key of the station panels) carries a blinking indicator, the middle row opens an edit box
// for renaming, and entries can be dragged to a new place. Every change is applied to the
// element's own entries at once and reported with keys (see list.h).
//
// Styles: 243 the recordings list (no right-hand key, upper-case names), 244 the message list
// (rows inset for the marker), any other value the station list. Each list draws by its own
// style.
//
// Slot order: CActorList's, then EnableEdit, LockSelection, EnableDrag, SetEditLimit, RemoveAll,
// REMOVECURRENT. ToggleIndicator is not virtual; the actor calls it on its timer 2.
#pragma once

#include "orvactor/element/list.h"

class CActorEdit;

class ORV_API CActorTuneList : public CActorList {
  DECLARE_DYNAMIC(CActorTuneList)
public:
  explicit CActorTuneList(WORD id, DWORD style = 0);
  ~CActorTuneList() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
  // Starts (TRUE) or stops the indicator; while it blinks the panel does not hide by itself.
  void FLASH(BOOL on, WORD unused) override;
  // Timer 4 while an arrow is held (or a drag rests on one): the arrow's key once more.
  void OnTimer(UINT id) override;

  // Deletes the entry with the key, repaints, reports 193 with the key widened with its sign
  // (also when no entry has it).
  void REMOVEITEM(int key) override;
  // The first entry with the key becomes current and is drawn at once; no event.
  void SELECTITEM(int key) override;
  // Sorts, keeps the current entry by its key and reports it with 196.
  void SORT(int unused) override;
  // The edit ended: the panel may hide by itself again.
  void EndEdit() override;
  // Opens the edit box over the middle row.
  void BeginEdit() override;
  // Renames the current entry, repaints, reports 192 with its key.
  void SetCurrentText(LPCSTR text) override;

  // Answers the previous setting.
  virtual BOOL EnableEdit(BOOL enable);
  // Answers the previous setting.
  virtual BOOL LockSelection(BOOL lock);
  // Answers the new setting.
  virtual BOOL EnableDrag(BOOL enable);
  // Answers the new limit.
  virtual int SetEditLimit(int limit);
  // Deletes every entry; no current entry; no event.
  virtual void RemoveAll();
  // Deletes the entry with the key and makes the first entry current; answers its key (0 when
  // the list is empty); no event.
  virtual int REMOVECURRENT(int key);

  // The other phase of the indicator.
  void ToggleIndicator();

  // The parts of the face (m_nPart, m_nPressed).
  enum : WORD { kNone = 0, kUp = 1, kDown = 2, kDelete = 3, kRight = 4, kText = 5 };
  // m_nDragState while an entry is being dragged.
  static constexpr WORD kDragging = 6;

  CDib m_dibA, m_dibB, m_dibC, m_dibD, m_dibE, m_dibF;
  BOOL m_bEditing = FALSE;
  CFont m_fontCurrent, m_fontOther;
  CRgn m_rgnUp, m_rgnDown, m_rgnDelete, m_rgnRight, m_rgnText;
  BOOL m_bEditEnabled = FALSE;
  BOOL m_bBlink = FALSE;
  BOOL m_bFlashing = FALSE;
  int m_nEditLimit = 256;
  BOOL m_bSelectionLocked = FALSE;
  BOOL m_bDragEnabled = TRUE;
  WORD m_nDragState = 0;
  CActorEdit* m_pEdit = nullptr;

private:
  WORD PartAt(CPoint inside) const;
  // The entry shown in the row (0 to 4; row 2 the current entry); nullptr for a blank row.
  POSITION EntryInRow(int row) const;
  // Drops the dragged entry at the point (element coordinates); FALSE when it does not move.
  BOOL Drop(CPoint inside, WORD lit, DWORD* value);
  // Deletes the current entry as the delete key does; the value of its 193.
  DWORD DeleteCurrent();
  BOOL MessageLayout() const { return m_dwStyle == 244; }
};
