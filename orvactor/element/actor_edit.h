// CActorEdit: the small edit control that an element places over itself for editing in place.
// It hands the edited text back to its owner (in OEM) on Enter or on a click elsewhere, and
// keeps the mouse captured while it is open so that clicks elsewhere reach it. Its owner
// creates the window and owns the object.
#pragma once

#include "platform/classlib/afxwin.h"

class CActorElement;

class ORV_API CActorEdit : public CEdit {
  DECLARE_DYNAMIC(CActorEdit)
public:
  explicit CActorEdit(CActorElement* owner);
  ~CActorEdit() override;

  // The text length limit applied before each key.
  void SetLimit(WORD limit) { m_nLimit = limit; }

  CActorElement* m_pOwner;
  BOOL m_bClickedInside;
  WORD m_nLimit;

protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  // The window text in OEM.
  CString OemText() const;
  // The owner takes the text (Enter, or a click elsewhere: bClick) or learns that none comes
  // (Escape). FALSE when the module ended the actor on the way: nothing of the edit is left.
  BOOL HandBack(BOOL bClick);
  BOOL Abandon();
  BOOL IsOwner(const CRuntimeClass* ownerClass) const;
  // A phone list's Enter before its text has a second line starts that line.
  BOOL TakesReturnAsKey();
  // Gives the keys back to the element's window and closes this one.
  void Close();
  BOOL InClient(CPoint point) const;

  // The Enter or Escape that went down here; a release of one that went down elsewhere (the
  // Enter that opened the edit) does not close it.
  UINT m_nKeyDown;
};
