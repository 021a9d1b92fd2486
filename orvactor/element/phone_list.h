// CActorPhoneList: the telephone-number list of the phone panel (factory type 27, kind 27). Its
// entries hold a name and a number in one text, "name" LF "number". It shows three entries with
// the current one in the middle, moves through them, deletes the current one, edits it in place
// (a two-line edit) and creates a new entry from the number the module supplied with SETNUMBER.
// The style is stored and has no effect.
//
// A new entry (key -1) is announced only when its edit ends: kept (192), or abandoned when it was
// left empty or unchanged (193 with hi 0).
//
// Slot order: CActorList's, then SetOption, RemoveAll, SETNUMBER.
#pragma once

#include "orvactor/element/list.h"

class CActorEdit;

class ORV_API CActorPhoneList : public CActorList {
  DECLARE_DYNAMIC(CActorPhoneList)
public:
  explicit CActorPhoneList(WORD id, DWORD style = 0);
  ~CActorPhoneList() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;
  // Timer 4 while an arrow is held: the arrow's key once more.
  void OnTimer(UINT id) override;

  // Deletes the entry with the key, repaints, reports 193 with the key widened with its sign.
  void REMOVEITEM(int key) override;
  // The first entry with the key becomes current and is drawn at once; no event.
  void SELECTITEM(int key) override;
  // Sorts, keeps the current entry by its key and reports it with 196.
  void SORT(int unused) override;
  // The edit ended: an empty or unchanged new entry goes again (193), any other stays (192).
  void EndEdit() override;
  // Opens the two-line edit over the middle entry.
  void BeginEdit() override;
  // Renames the current entry, repaints, reports 192 with its key.
  void SetCurrentText(LPCSTR text) override;

  // Stores the option (nothing reads it); answers the previous value.
  virtual BOOL SetOption(BOOL option);
  // Deletes every entry; no current entry; no event.
  virtual void RemoveAll();
  // The number for the next new entry; no repaint.
  virtual void SETNUMBER(LPCSTR number);

  // The parts (m_nPart, m_nPressed).
  enum : WORD { kNone = 0, kUp = 1, kDown = 2, kDelete = 3, kNew = 5, kElsewhere = 7 };

  CDib m_dibA, m_dibB, m_dibC, m_dibD;
  BOOL m_bEditing = FALSE;
  BOOL m_bNewEntry = FALSE;
  CFont m_fontCurrent, m_fontOther;
  CRgn m_rgnUp, m_rgnDown, m_rgnDelete, m_rgnNew;
  BOOL m_bOption = FALSE;
  BOOL m_bSelectFirst = TRUE;
  CString m_strNumber;
  CActorEdit* m_pEdit = nullptr;

private:
  WORD PartAt(CPoint inside) const;
  // Deletes the current entry as the delete key does; the value of its 193.
  DWORD DeleteCurrent();
  // Deletes the current entry at the end of an edit: the next entry becomes current, the first
  // when it was the last.
  void DropCurrent();
  // A new entry from the number, with its edit open.
  void NewEntry();
  // The arrows' and keys' move of the current entry.
  void MoveCurrent(int steps);
};
