// CActorListBox: the drop-down list (factory type 30, kind 30). Closed it shows the selected entry
// between an arrow above and one below; opened it grows to seven rows with the selected entry in
// the fourth, and the whole actor is hidden, laid out again round its new height and shown (events
// 6 and 4; the module may end the actor on either, and the list box goes on only while the
// actor's window lives). Entries are "name" LF "number", or one line. Style 241 adds a button at
// the left edge (event 96); any other style is the default.
//
// The list box keeps its own selection, m_posSel, not the list base's current position.
//
// Slot order: CActorList's, then StepDown, StepUp, RemoveAll, NotifyEachMove, GetSelectedKey,
// IsExpanded. Expand and Collapse are not virtual.
#pragma once

#include "orvactor/element/list.h"

class ORV_API CActorListBox : public CActorList {
  DECLARE_DYNAMIC(CActorListBox)
public:
  CActorListBox(WORD id, DWORD style);
  ~CActorListBox() override;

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
  // The first entry with the key becomes selected; no event.
  void SELECTITEM(int key) override;
  // Sorts, keeps the selection by its key and reports it with 196.
  void SORT(int unused) override;
  // Closed: renames the selected entry, reports 192 with its key. Open: nothing.
  void SetCurrentText(LPCSTR text) override;

  // Open: the next entry, closed: the previous one becomes selected (196); nothing at the end.
  virtual void StepDown();
  // The other way round.
  virtual void StepUp();
  // Deletes every entry; no selection.
  virtual void RemoveAll();
  // From now on every move of the open list's selection is reported at once.
  virtual void NotifyEachMove();
  // The selected entry's key, -1 when none.
  virtual int GetSelectedKey();
  virtual BOOL IsExpanded();

  // Open or close the list: the actor is hidden (6), laid out again, moved and shown (4).
  void Expand();
  void Collapse();

  // The parts (m_nPart, m_nPressed).
  enum : WORD { kNothing = 1, kList = 3, kUp = 4, kDown = 5, kLeft = 6 };

  CDib m_dibA, m_dibB, m_dibC;
  CFont m_font;
  CRgn m_rgnUp, m_rgnDown, m_rgnLeft;
  POSITION m_posSel = nullptr;
  BOOL m_bOpen = FALSE;
  WORD m_nSavedHeight = 0;
  int m_nOpenKey = -3;
  BOOL m_bRemember = TRUE;
  BOOL m_bNotifyEachMove = FALSE;
  POSITION m_posOpen = nullptr;

private:
  enum class Layout { kConstructed, kOpen, kClosedAgain };
  void LoadLayout(Layout layout);
  BOOL WithButton() const { return m_dwStyle == 241; }
  WORD PartAt(CPoint inside) const;
  // The entry shown in the open list's row (0 to 6): a blank row above the entries gives the
  // first shown, a row below the last entry the last.
  POSITION EntryInOpenRow(int row) const;
  // The selection steps by one or more entries (towards the head when negative); TRUE when it
  // moved.
  BOOL MoveSelection(int steps);
  // Hide, 6, layout, move, show, 4. FALSE when the actor's window ended on the way.
  BOOL Relayout();
  // Selected key, for the events.
  DWORD SelectedValue() const { return static_cast<WORD>(KeyAt(m_posSel, 0)); }
  // Draws the entry in the row rectangle.
  void DrawEntry(CDC& dc, const CString& text, const CRect& row) const;
};
