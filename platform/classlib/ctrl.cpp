/*
 * Wraps the standard window classes for static text, buttons, edit fields, list boxes, combo boxes
 * and scroll bars. Most methods pack their arguments into one message to m_hWnd and cast the
 * answer back, so the state lives in the window and the window must exist before they are of use.
 * Scroll bars use the scroll functions instead of messages. Owner-draw messages take the other
 * direction: they arrive at the parent, and ReflectOwnerDraw finds the control object concerned
 * and calls its drawing, measuring, comparing or deleting hook.
 */
#include "platform/classlib/ctrl.h"

#include <cstring>

namespace {

// The index and count arguments of the control messages are 16-bit: -1 travels as 0xFFFF.
WPARAM Word(int value) { return static_cast<WPARAM>(value); }

LPARAM Text(LPCSTR text) { return reinterpret_cast<LPARAM>(text); }

template <class Control>
Control* Bound(HWND hwnd) {
  // Null comes out both when no object is found for the handle and when the object is of another
  // class, so callers can simply try one class after another.
  return dynamic_cast<Control*>(CWnd::FromHandlePermanent(hwnd));
}

// The control an owner-draw record is about: the record names its window, except
// MEASUREITEMSTRUCT, which only has the control's id.
HWND ItemWindow(HWND parent, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    case WM_MEASUREITEM:
      // The id is only unique among the children of one parent, which is why the parent is passed
      // in.
      return ::GetDlgItem(
          parent, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
    case WM_COMPAREITEM:
      return reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM:
      return reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
    default:
      // An empty handle, which ReflectOwnerDraw tests for before it looks up an object.
      return HWND();
  }
}

// Serves list boxes and combo boxes alike, as both have the four hooks. The return value says
// whether the message was handled; the answer for the sender goes into result.
template <class Control>
BOOL ReflectTo(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    // The hook's return value is the answer here, not TRUE, because the control uses it as the
    // sort order of two items: negative, zero or positive.
    case WM_COMPAREITEM:
      *result = control->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      control->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace orv::classlib {

// Routes an owner-draw message from the parent to the object of the control it concerns. FALSE
// means nothing was called and result was not written, so the caller still has to deal with the
// message.
BOOL ReflectOwnerDraw(HWND parent, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  // Checked before lParam is touched, since only for these four messages is it read as a pointer
  // to an owner-draw record.
  if (message != WM_DRAWITEM && message != WM_MEASUREITEM && message != WM_COMPAREITEM &&
      message != WM_DELETEITEM) {
    return FALSE;
  }
  if (lParam == 0) return FALSE;
  HWND item = ItemWindow(parent, message, lParam);
  if (!item) return FALSE;
  if (auto* list = Bound<CListBox>(item)) return ReflectTo(list, message, lParam, result);
  if (auto* combo = Bound<CComboBox>(item)) return ReflectTo(combo, message, lParam, result);
  // An owner-drawn button has no items, so drawing is the only one of the four messages passed to
  // it; the others fall through to FALSE.
  if (message == WM_DRAWITEM) {
    if (auto* button = Bound<CButton>(item)) {
      button->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace orv::classlib

// CStatic.

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon) {
  // The answer is the icon shown before, so a caller that owns it can release it. Handles are
  // wrapped values here and travel through the message as plain numbers.
  return HICON(static_cast<int>(::SendMessage(m_hWnd, STM_SETICON, hIcon.value(), 0)));
}

HICON CStatic::GetIcon() const {
  return HICON(static_cast<int>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)));
}

// CButton.

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

UINT CButton::GetState() const {
  // Combines check state, highlight and focus in one set of bits; GetCheck gives the check state
  // alone.
  return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

// Changes only the pressed look; the check mark is set by SetCheck.
void CButton::SetState(BOOL bHighlight) {
  ::SendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}

int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }

// 0 clears, 1 checks, and 2 gives the grayed state of three-state buttons.
void CButton::SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, Word(nCheck), 0); }

// The kind of button sits in the low byte, below the general window styles. A style of 0x50000003
// (child, visible, automatic check box) gives 3.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFF); }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
  ::SendMessage(m_hWnd, BM_SETSTYLE, static_cast<WPARAM>(nStyle), bRedraw);
}

// Draws nothing by default, yet ReflectOwnerDraw still reports the message as handled, so an
// owner-drawn button depends on a derived class for its looks.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// CEdit.

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // No caption is passed, so the field starts out empty.
  return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0)); }

int CEdit::GetLineCount() const {
  // An empty field still counts as one line.
  return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

BOOL CEdit::GetModify() const {
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CEdit::SetModify(BOOL bModified) {
  ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

void CEdit::GetRect(LPRECT lpRect) const {
  ::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

// Start in the low word, end in the high word. The end is the position after the last selected
// character, so equal halves mean a bare caret.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  // A packed value of 0x00050002 gives start 2 and end 5.
  DWORD selection = GetSel();
  nStartChar = LOWORD(selection);
  nEndChar = HIWORD(selection);
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
  // The size word below takes the first two bytes, so a smaller buffer would be overrun before the
  // message is even sent.
  if (lpszBuffer == nullptr || nMaxLength < static_cast<int>(sizeof(WORD))) return 0;
  // EM_GETLINE reads the buffer's size from its first word.
  WORD size = static_cast<WORD>(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
  // Copied bytewise because a char buffer need not be aligned for a WORD. A limit of 80 is stored
  // as 80, one of 70000 as 65535.
  std::memcpy(lpszBuffer, &size, sizeof size);
  // The answer is the number of characters copied. EM_GETLINE adds no terminating NUL, so callers
  // must go by this count.
  return static_cast<int>(
      ::SendMessage(m_hWnd, EM_GETLINE, Word(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::GetFirstVisibleLine() const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

char CEdit::GetPasswordChar() const {
  // Zero means that the field shows its text openly.
  return static_cast<char>(::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
}

void CEdit::EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }

// Switches the soft line breaks of word wrapping on or off in text fetched from the control; the
// display does not change.
BOOL CEdit::FmtLines(BOOL bAddEOL) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_FMTLINES, static_cast<WPARAM>(bAddEOL), 0));
}

// Limits what the user can type, not text set by the program. Zero selects the control's own
// maximum.
void CEdit::LimitText(int nChars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, Word(nChars), 0); }

int CEdit::LineFromChar(int nIndex) const {
  // An index of -1 asks for the line where the selection starts, or the caret's line without one.
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, Word(nIndex), 0));
}

int CEdit::LineIndex(int nLine) const {
  // A line of -1 asks for the line with the caret.
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, Word(nLine), 0));
}

int CEdit::LineLength(int nLine) const {
  // Despite the parameter's name, EM_LINELENGTH expects the index of a character within the line.
  // To measure line n, pass LineIndex(n), not n.
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, Word(nLine), 0));
}

// Both amounts are relative and share one lParam, lines in the low word and characters in the high
// word.
void CEdit::LineScroll(int nLines, int nChars) {
  ::SendMessage(m_hWnd, EM_LINESCROLL, 0, MAKELPARAM(nLines, nChars));
}

// Without a selection the text is inserted at the caret.
void CEdit::ReplaceSel(LPCSTR lpszNewText) {
  ::SendMessage(m_hWnd, EM_REPLACESEL, 0, Text(lpszNewText));
}

// The cast to BYTE keeps characters above 0x7F from being sign-extended: 0x95 is sent as 0x95, not
// with all its upper bits set.
void CEdit::SetPasswordChar(char ch) {
  ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, static_cast<BYTE>(ch), 0);
}

void CEdit::SetRect(LPCRECT lpRect) {
  ::SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

// Same as SetRect, except that the control is not repainted.
void CEdit::SetRectNP(LPCRECT lpRect) {
  ::SendMessage(m_hWnd, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(lpRect));
}

// The no-scroll flag takes wParam and the packed range lParam, in the layout that GetSel answers.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(bNoScroll),
                static_cast<LPARAM>(dwSelection));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  // SetSel(2, 5) sends 0x00050002. SetSel(0, -1) sends 0xFFFF0000, which selects the whole text.
  SetSel(static_cast<DWORD>(MAKELPARAM(nStartChar, nEndChar)), bNoScroll);
}

BOOL CEdit::SetTabStops(int nTabStops, const int* rgTabStops) {
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, EM_SETTABSTOPS, Word(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)));
}

// A count of zero restores the default tab stops.
void CEdit::SetTabStops() { SetTabStops(0, nullptr); }

// With a count of one, the single distance is repeated across the whole line.
BOOL CEdit::SetTabStops(const int& cxEachStop) { return SetTabStops(1, &cxEachStop); }

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}

BOOL CEdit::Undo() { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0)); }
// Deletes the selection without touching the clipboard, whereas Cut puts it there first.
void CEdit::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }

// CListBox.

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Shared by the list box and combo box methods. It picks up m_hWnd from the method it is used in
// and narrows the answer to int, so the error answer -1 stays negative.
#define ORV_LB_(message, wParam, lParam) \
  static_cast<int>(::SendMessage(m_hWnd, message, wParam, lParam))

int CListBox::GetCount() const { return ORV_LB_(LB_GETCOUNT, 0, 0); }
int CListBox::GetHorizontalExtent() const { return ORV_LB_(LB_GETHORIZONTALEXTENT, 0, 0); }
void CListBox::SetHorizontalExtent(int cxExtent) {
  ::SendMessage(m_hWnd, LB_SETHORIZONTALEXTENT, Word(cxExtent), 0);
}
int CListBox::GetTopIndex() const { return ORV_LB_(LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int nIndex) { return ORV_LB_(LB_SETTOPINDEX, Word(nIndex), 0); }
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  // Sent without the macro, because narrowing to int would cut a pointer stored as item data.
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, Word(nIndex), 0));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return ORV_LB_(LB_SETITEMDATA, Word(nIndex), static_cast<LPARAM>(dwItemData));
}
// An invalid index gives the error answer with all bits set, not a null pointer, so a null test
// does not detect it.
void* CListBox::GetItemDataPtr(int nIndex) const {
  return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CListBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return ORV_LB_(LB_GETITEMRECT, Word(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
// Positive when the item is selected, 0 when it is not, negative on a bad index.
int CListBox::GetSel(int nIndex) const { return ORV_LB_(LB_GETSEL, Word(nIndex), 0); }
// The buffer must hold GetTextLen(nIndex) characters and a NUL; no size is passed that could limit
// the copy.
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
  return ORV_LB_(LB_GETTEXT, Word(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
void CListBox::GetText(int nIndex, CString& rString) const {
  int length = GetTextLen(nIndex);
  // A negative length is the error answer for a bad index; the caller's string is then emptied
  // rather than left with old text.
  if (length < 0) {
    rString.Empty();
    return;
  }
  LPSTR buffer = rString.GetBuffer(length);
  int copied = GetText(nIndex, buffer);
  // GetBuffer does not shorten a string that was longer before, so the length is set here. For
  // "alpha", copied is 5. An error is passed as 0, since a negative length would make
  // ReleaseBuffer search for a NUL instead.
  rString.ReleaseBuffer(copied < 0 ? 0 : copied);
}
int CListBox::GetTextLen(int nIndex) const { return ORV_LB_(LB_GETTEXTLEN, Word(nIndex), 0); }
void CListBox::SetColumnWidth(int cxWidth) {
  ::SendMessage(m_hWnd, LB_SETCOLUMNWIDTH, Word(cxWidth), 0);
}
BOOL CListBox::SetTabStops(int nTabStops, const int* rgTabStops) {
  return ORV_LB_(LB_SETTABSTOPS, Word(nTabStops), reinterpret_cast<LPARAM>(rgTabStops));
}
void CListBox::SetTabStops() { SetTabStops(0, nullptr); }
BOOL CListBox::SetTabStops(const int& cxEachStop) { return SetTabStops(1, &cxEachStop); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  // The height travels in the low word of lParam. Only lists whose items vary in height use the
  // index.
  return ORV_LB_(LB_SETITEMHEIGHT, Word(nIndex), MAKELPARAM(cyItemHeight, 0));
}
int CListBox::GetItemHeight(int nIndex) const { return ORV_LB_(LB_GETITEMHEIGHT, Word(nIndex), 0); }
int CListBox::GetCaretIndex() const { return ORV_LB_(LB_GETCARETINDEX, 0, 0); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  // FALSE scrolls until the item is fully visible, TRUE is content with part of it.
  return ORV_LB_(LB_SETCARETINDEX, Word(nIndex), MAKELPARAM(bScroll, 0));
}
int CListBox::GetCurSel() const { return ORV_LB_(LB_GETCURSEL, 0, 0); }
// For single-selection lists; -1 removes the selection, and the answer is then the error value
// although nothing failed.
int CListBox::SetCurSel(int nSelect) { return ORV_LB_(LB_SETCURSEL, Word(nSelect), 0); }
// For multiple-selection lists; an index of -1 applies to all items.
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  // Win16 puts the index in the low word of lParam.
  return ORV_LB_(LB_SETSEL, static_cast<WPARAM>(bSelect), MAKELPARAM(nIndex, 0));
}
int CListBox::GetSelCount() const { return ORV_LB_(LB_GETSELCOUNT, 0, 0); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  // Fills in at most nMaxItems indexes, so rgIndex must have room for that many.
  return ORV_LB_(LB_GETSELITEMS, Word(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  // First item in the low word, last in the high word: items 2 to 5 travel as 0x00050002.
  return ORV_LB_(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect), MAKELPARAM(nFirstItem, nLastItem));
}
// A sorted list chooses the place itself, so use the returned index and do not assume the end.
int CListBox::AddString(LPCSTR lpszItem) { return ORV_LB_(LB_ADDSTRING, 0, Text(lpszItem)); }
int CListBox::DeleteString(UINT nIndex) {
  // Answers how many items are left; items after the deleted one move down by one index.
  return ORV_LB_(LB_DELETESTRING, static_cast<WPARAM>(nIndex), 0);
}
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) {
  // Does not sort, even in a sorted list. An index of -1 appends.
  return ORV_LB_(LB_INSERTSTRING, Word(nIndex), Text(lpszItem));
}
void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::Dir(UINT attr, LPCSTR lpszWildCard) {
  return ORV_LB_(LB_DIR, static_cast<WPARAM>(attr), Text(lpszWildCard));
}
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const {
  // Matches the beginning of items, starting after nStartAfter and wrapping round to the top; -1
  // searches the whole list from its first item.
  return ORV_LB_(LB_FINDSTRING, Word(nStartAfter), Text(lpszItem));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
  // Unlike FindString, the whole item must match, not just its beginning.
  return ORV_LB_(LB_FINDSTRINGEXACT, Word(nIndexStart), Text(lpszFind));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem) {
  // Searches as FindString does and also selects the item it finds.
  return ORV_LB_(LB_SELECTSTRING, Word(nStartAfter), Text(lpszItem));
}
// These four hooks are what ReflectTo calls. The defaults leave the records as they came.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero declares any two items equal, so a sorted owner-drawn list without strings needs a real
// comparison to get an order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// CComboBox.

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return ORV_LB_(CB_GETCOUNT, 0, 0); }
int CComboBox::GetCurSel() const { return ORV_LB_(CB_GETCURSEL, 0, 0); }
int CComboBox::SetCurSel(int nSelect) { return ORV_LB_(CB_SETCURSEL, Word(nSelect), 0); }
DWORD CComboBox::GetEditSel() const {
  // Packed like the edit field's selection: start in the low word, end in the high word.
  return static_cast<DWORD>(::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0));
}
BOOL CComboBox::LimitText(int nMaxChars) { return ORV_LB_(CB_LIMITTEXT, Word(nMaxChars), 0); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  // The range takes lParam in the same packing that GetEditSel answers, and wParam is unused.
  return ORV_LB_(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  // Bypasses the macro to keep all bits of a pointer, as the list box does.
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, Word(nIndex), 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return ORV_LB_(CB_SETITEMDATA, Word(nIndex), static_cast<LPARAM>(dwItemData));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
  return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
  return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
// The caller's buffer must have room for GetLBTextLen(nIndex) characters and a NUL.
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
  return ORV_LB_(CB_GETLBTEXT, Word(nIndex), reinterpret_cast<LPARAM>(lpszText));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  int length = GetLBTextLen(nIndex);
  if (length < 0) {
    rString.Empty();
    return;
  }
  LPSTR buffer = rString.GetBuffer(length);
  int copied = GetLBText(nIndex, buffer);
  // Sets the final length, and turns a failed copy into an empty string by passing 0 instead of a
  // negative length.
  rString.ReleaseBuffer(copied < 0 ? 0 : copied);
}
int CComboBox::GetLBTextLen(int nIndex) const { return ORV_LB_(CB_GETLBTEXTLEN, Word(nIndex), 0); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  // An index of -1 sets the height of the selection field instead of that of a list item.
  return ORV_LB_(CB_SETITEMHEIGHT, Word(nIndex), MAKELPARAM(cyItemHeight, 0));
}
int CComboBox::GetItemHeight(int nIndex) const {
  return ORV_LB_(CB_GETITEMHEIGHT, Word(nIndex), 0);
}
int CComboBox::SetExtendedUI(BOOL bExtended) {
  return ORV_LB_(CB_SETEXTENDEDUI, static_cast<WPARAM>(bExtended), 0);
}
BOOL CComboBox::GetExtendedUI() const { return ORV_LB_(CB_GETEXTENDEDUI, 0, 0); }
// The rectangle comes back in screen coordinates, so convert it before use with the client area.
void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
  ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
BOOL CComboBox::GetDroppedState() const { return ORV_LB_(CB_GETDROPPEDSTATE, 0, 0); }
void CComboBox::ShowDropDown(BOOL bShowIt) {
  ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0);
}
int CComboBox::AddString(LPCSTR lpszString) { return ORV_LB_(CB_ADDSTRING, 0, Text(lpszString)); }
int CComboBox::DeleteString(UINT nIndex) {
  return ORV_LB_(CB_DELETESTRING, static_cast<WPARAM>(nIndex), 0);
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString) {
  // Like the list box's InsertString, this bypasses sorting, and -1 appends.
  return ORV_LB_(CB_INSERTSTRING, Word(nIndex), Text(lpszString));
}
void CComboBox::ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0); }
int CComboBox::Dir(UINT attr, LPCSTR lpszWildCard) {
  return ORV_LB_(CB_DIR, static_cast<WPARAM>(attr), Text(lpszWildCard));
}
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const {
  return ORV_LB_(CB_FINDSTRING, Word(nStartAfter), Text(lpszString));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
  return ORV_LB_(CB_FINDSTRINGEXACT, Word(nIndexStart), Text(lpszFind));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString) {
  return ORV_LB_(CB_SELECTSTRING, Word(nStartAfter), Text(lpszString));
}
// Clear, Copy, Cut and Paste act on the edit field, so they have no effect on a combo box that has
// only a fixed list.
void CComboBox::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CComboBox::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CComboBox::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CComboBox::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Treats all items as equal, so a sorted owner-drawn combo box without strings needs its own
// comparison.
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

#undef ORV_LB_

// CScrollBar.

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The leading :: reaches the system function; without it the method would hide it. SB_CTL says
// that m_hWnd is itself the scroll bar, not a window with bars along its edges.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
  // Answers the position before the change.
  return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
  ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
// The flags name the arrows to disable, so 0 enables both.
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) {
  return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
}
