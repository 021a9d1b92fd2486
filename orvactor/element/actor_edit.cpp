/*
 * Runs an in-place edit from the first key to the return of the text. Enter and Escape act in two
 * steps: the press passes the text to the owner or abandons it, and the release closes the window.
 * HandBack and Abandon branch on the owner's class, and both answer FALSE once the actor's window
 * is gone, after which no member may be touched.
 */
#include "orvactor/element/actor_edit.h"

#include "orvactor/element/element_text.h"
#include "orvactor/element/phone_list.h"
#include "orvactor/element/text_panel.h"
#include "orvactor/element/tune_list.h"

IMPLEMENT_DYNAMIC(CActorEdit, CEdit)

// clang-format off
BEGIN_MESSAGE_MAP(CActorEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()
// clang-format on

CActorEdit::CActorEdit(CActorElement* owner)
    : m_pOwner(owner), m_bClickedInside(FALSE), m_nLimit(256), m_nKeyDown(0) {}

CActorEdit::~CActorEdit() = default;

CString CActorEdit::OemText() const {
  CString ansi;
  GetWindowText(ansi);
  CString oem;
  // The conversion maps byte for byte, so the OEM text has the same length as the ANSI text.
  LPSTR buffer = oem.GetBuffer(ansi.GetLength());
  AnsiToOem(ansi, buffer);
  oem.ReleaseBuffer(ansi.GetLength());
  return oem;
}

BOOL CActorEdit::IsOwner(const CRuntimeClass* ownerClass) const {
  return m_pOwner != nullptr && m_pOwner->IsKindOf(ownerClass);
}

BOOL CActorEdit::TakesReturnAsKey() {
  return IsOwner(RUNTIME_CLASS(CActorPhoneList)) && OemText().Find('\n') < 0;
}

BOOL CActorEdit::HandBack(BOOL bClick) {
  if (IsOwner(RUNTIME_CLASS(CActorPanel))) {
    static_cast<CActorPanel*>(m_pOwner)->SETTEXT(OemText());
    return TRUE;
  }
  CString text = OemText();
  if (IsOwner(RUNTIME_CLASS(CActorPhoneList))) {
    // One line feed between name and number.
    const int cr = text.Find('\r');
    // "Ann\r\n555" becomes "Ann\n555"; only the first carriage return is removed.
    if (cr >= 0) text = text.Left(cr) + text.Mid(cr + 1);
    // A click can end the edit before a second line exists: "Ann" is then passed on as "Ann\n",
    // with an empty number.
    if (bClick && text.Find('\n') < 0) text += '\n';
  } else if (!IsOwner(RUNTIME_CLASS(CActorTuneList))) {
    // An owner of another class gets no text, but the edit may still close.
    return TRUE;
  }
  // The lists report the new text; the module may end the actor, and this edit with it.
  const HWND actor = ::GetParent(m_hWnd);
  auto* list = static_cast<CActorList*>(m_pOwner);
  list->SetCurrentText(text);
  // SetCurrentText may have destroyed the actor and this object, so the test uses the local handle
  // and no member.
  if (!::IsWindow(actor)) return FALSE;
  list->EndEdit();
  return ::IsWindow(actor);
}

BOOL CActorEdit::Abandon() {
  if (IsOwner(RUNTIME_CLASS(CActorPanel))) {
    static_cast<CActorPanel*>(m_pOwner)->CancelEdit();
  } else if (IsOwner(RUNTIME_CLASS(CActorTuneList)) || IsOwner(RUNTIME_CLASS(CActorPhoneList))) {
    const HWND actor = ::GetParent(m_hWnd);
    static_cast<CActorList*>(m_pOwner)->EndEdit();
    return ::IsWindow(actor);
  }
  return TRUE;
}

BOOL CActorEdit::InClient(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(point);
}

void CActorEdit::Close() {
  ::ReleaseCapture();
  // The focus moves only if it is still here, so a window that has taken it meanwhile keeps it.
  if (::GetFocus() == m_hWnd) ::SetFocus(::GetParent(m_hWnd));
  DestroyWindow();
}

void CActorEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_RETURN && !TakesReturnAsKey()) {
    m_nKeyDown = nChar;
    HandBack(FALSE);
  } else if (nChar == VK_ESCAPE) {
    m_nKeyDown = nChar;
    Abandon();
  } else {
    SendMessage(EM_LIMITTEXT, m_nLimit);
    // A phone list's first Enter also comes this way and breaks the line. It leaves m_nKeyDown
    // alone, so its release does not close the edit.
    Default();
    SetCapture();
  }
}

void CActorEdit::OnKeyUp(UINT nChar, UINT, UINT) {
  if ((nChar != VK_RETURN && nChar != VK_ESCAPE) || nChar != m_nKeyDown) return;
  if (nChar == VK_RETURN) ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
  Close();
}

void CActorEdit::OnLButtonDown(UINT, CPoint point) {
  if (!InClient(point)) return;
  Default();
  m_bClickedInside = TRUE;
  SetCapture();
}

void CActorEdit::OnLButtonUp(UINT, CPoint point) {
  if (InClient(point) || m_bClickedInside) {
    Default();
    m_bClickedInside = TRUE;
    // An edit control drops the capture when it handles a button release, so it is taken again
    // afterwards.
    SetCapture();
    return;
  }
  if (!HandBack(TRUE)) return;
  ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
  Close();
}

void CActorEdit::OnMouseMove(UINT, CPoint point) {
  if (!InClient(point)) return;
  Default();
  SetCapture();
}
