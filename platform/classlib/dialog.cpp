/*
 * Runs dialog boxes as CWnd objects and moves data between their controls and the object's
 * members. Create, CreateIndirect and DoModal leave the object in a thread-local slot; the first
 * call of AfxDlgProc takes it from there and binds it to the window. WM_INITDIALOG then leads
 * through OnInitDialog and UpdateData to DoDataExchange, whose DDX and DDV calls share one
 * CDataExchange, and a failure travels back to UpdateData as a CUserException. Resource modules
 * are kept per task, while one set of dialog colours serves all dialogs until the session ends.
 */
#include "platform/classlib/dialog.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/classlib/ctrl.h"
#include "platform/classlib/dc.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/user/controls_styles.h"
#include "platform/user/edit.h"
#include "platform/user/listbox.h"

namespace {

// The dialog object a task is making, until the dialog procedure's first call binds it. A task
// runs on its own thread.
thread_local CDialog* t_creating = nullptr;

// Fills t_creating for one creation call and restores the former value on leaving, even when the
// call fails before the dialog procedure runs. A dialog opened from OnInitDialog finds the slot
// already emptied and puts that null back.
class CreatingScope {
public:
  explicit CreatingScope(CDialog* dialog) : outer_(std::exchange(t_creating, dialog)) {}
  ~CreatingScope() { t_creating = outer_; }
  CreatingScope(const CreatingScope&) = delete;
  CreatingScope& operator=(const CreatingScope&) = delete;

private:
  CDialog* outer_;
};

// The map is allocated once and never destroyed, so it can still be used while static objects are
// torn down.
std::map<WORD, HINSTANCE>& ResourceHandles() {
  static auto* handles = new std::map<WORD, HINSTANCE>;
  return *handles;
}

struct DialogColors {
  // Tells a chosen black from no choice at all, since both colours start at 0.
  bool set = false;
  COLORREF background = 0;
  COLORREF text = 0;
  HBRUSH brush;
  const orv::Session* session = nullptr;  // the one the brush was made in
  const orv::Session* hooked = nullptr;   // the one that clears the colours when it ends
};

DialogColors& Colors() {
  static DialogColors colors;
  return colors;
}

// Whether the brush is still the one made for the colours: it is gone with the session it was
// made in.
bool BrushIsOurs(const DialogColors& colors) {
  // A handle value can be reused for another object, so it counts only if it still names a solid
  // brush of the background colour. The session is compared first, so a brush from an ended
  // session is not even looked up.
  LOGBRUSH seen{};
  return colors.brush && colors.session == &orv::Session::Get() &&
         ::GetObject(colors.brush, sizeof seen, &seen) == sizeof seen && seen.lbStyle == BS_SOLID &&
         seen.lbColor == colors.background;
}

// The brush of the dialog colour, made on first use in a session; it lives until the colours
// change.
HBRUSH DialogBrush() {
  DialogColors& colors = Colors();
  if (!BrushIsOurs(colors)) {
    // The old handle is overwritten without a delete because the test has shown that it no longer
    // names our brush. If creation fails, the null handle makes the next call try again.
    colors.brush = ::CreateSolidBrush(colors.background);
    colors.session = &orv::Session::Get();
  }
  return colors.brush;
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessage(hwnd, message, wParam, lParam);
}

CString TextOf(HWND hwnd) {
  CString text;
  int length = ::GetWindowTextLength(hwnd);
  ::GetWindowText(hwnd, text.GetBuffer(length), length + 1);
  text.ReleaseBuffer();
  return text;
}

// Fail comes last because it throws, and it moves the focus only after the message box has closed.
[[noreturn]] void FailWith(CDataExchange* pDX, LPCSTR prompt) {
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  pDX->Fail();
}

// A whole number with blanks around it and an optional sign; false for anything else or a value
// outside [low, high].
bool ParseNumber(LPCSTR text, long long low, long long high, long long& out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long value = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    value = value * 10 + (*p - '0');
    // Tested at each digit, so value is at most 4294967295 before the next multiplication and
    // cannot overflow. The ceiling equals the largest limit a caller passes, UINT32_MAX.
    if (value > 0xFFFFFFFFLL) return false;
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Blank text or a lone sign has no digits; "12 3" stops at the 3 and "1.5" at the point, so all
  // of them are refused.
  if (digits == 0 || *p != '\0') return false;
  // The sign is applied before the range test: with low 0, "-5" is refused while "-0" passes as 0.
  if (negative) value = -value;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// The range is tested in long long before the cast, so low and high must fit in T for the cast to
// lose nothing. When parsing fails, FailWith throws and value keeps its former content.
template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, long long low, long long high,
                    LPCSTR prompt) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseNumber(TextOf(control), low, high, parsed)) FailWith(pDX, prompt);
    value = static_cast<T>(parsed);
  } else {
    ::SetWindowText(control, std::to_string(value).c_str());
  }
}

bool IsRadio(HWND hwnd) { return (Send(hwnd, WM_GETDLGCODE) & DLGC_RADIOBUTTON) != 0; }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE)); }

// The combo box type is a number in the low four bits, not a set of flags: CBS_DROPDOWN is 2 and
// CBS_DROPDOWNLIST is 3, so the bits are compared as a whole.
bool HasEdit(HWND combo) { return (StyleOf(combo) & 0x0F) != CBS_DROPDOWNLIST; }

}  // namespace

IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException() { throw CUserException(); }

HINSTANCE AfxGetResourceHandle() {
  auto found = ResourceHandles().find(orv::classlib::CurrentTaskKey());
  return found != ResourceHandles().end() ? found->second : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  // A null handle removes the entry instead of being stored, which makes the getter fall back to
  // AfxGetInstanceHandle.
  if (hInstResource) {
    ResourceHandles()[orv::classlib::CurrentTaskKey()] = hInstResource;
  } else {
    ResourceHandles().erase(orv::classlib::CurrentTaskKey());
  }
}

void AfxSetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
  DialogColors& colors = Colors();
  // This must come before the new colours are stored, because the old brush is recognised by the
  // old background.
  if (BrushIsOurs(colors)) ::DeleteObject(colors.brush);
  // The colours are the session's: they and their brush go when it ends.
  if (colors.hooked != &orv::Session::Get()) {
    // Keeps the registration to one per session however often the colours change. The callback
    // resets this field too, so a later session registers again.
    colors.hooked = &orv::Session::Get();
    orv::Session::Get().OnTasksEnded([] {
      DialogColors& ended = Colors();
      if (BrushIsOurs(ended)) ::DeleteObject(ended.brush);
      ended = DialogColors{};
    });
  }
  // DialogBrush makes the new brush when a control first asks for it.
  colors.brush = HBRUSH();
  colors.set = true;
  colors.background = clrCtlBk;
  colors.text = clrCtlText;
}

// Data exchange.

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  // Fail runs before m_hWndLastControl is replaced, so when saving, a missing control sends the
  // focus to the one prepared before it, if any.
  if (!control) {
    AfxTrace("Data exchange: the dialog has no control %d\r\n", nIDC);
    Fail();
  }
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag for each control.
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
    // A nonzero lParam makes wParam the handle of the control to go to. Unlike a plain SetFocus,
    // the message also lets the dialog manager keep the default button right.
    Send(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, m_hWndLastControl.value(), 1);
    if (m_bEditLastControl) Send(m_hWndLastControl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  // Needed when loading too: a DDV_MaxChars that follows finds its control through this
  // preparation.
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
  } else {
    ::SetWindowText(control, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  // The limits apply only when saving: a member of 40000 is displayed as it is, but typing 40000
  // is refused.
  ExchangeNumber(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  // The lower limit of 0 refuses "-1", which the cast would otherwise wrap to a huge value.
  ExchangeNumber(pDX, nIDC, value, 0, USHRT_MAX, "Please enter a positive integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeNumber(pDX, nIDC, value, INT32_MIN, INT32_MAX, "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) {
  ExchangeNumber(pDX, nIDC, value, 0, UINT32_MAX, "Please enter a positive integer.");
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(Send(control, BM_GETCHECK));
  } else {
    Send(control, BM_SETCHECK, static_cast<WPARAM>(value));
  }
}

// Walks the sibling windows from the first button to the next control with WS_GROUP and counts
// only radio buttons. With a button, a label and another button, the second button has index 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  // While saving, -1 also means that no checked button has been found yet, so the first checked
  // one wins.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND control = first; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
    // The first button usually carries WS_GROUP itself, so it is exempt from the test.
    if (control != first && (StyleOf(control) & WS_GROUP) != 0) break;
    if (!IsRadio(control)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (value < 0 && Send(control, BM_GETCHECK) != 0) value = index;
    } else {
      // A value of -1 matches no index and so clears the whole group.
      Send(control, BM_SETCHECK, index == value ? 1 : 0);
    }
    ++index;
  }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int index = static_cast<int>(Send(control, LB_GETCURSEL));
    if (index == LB_ERR) {
      value.Empty();
      return;
    }
    int length = static_cast<int>(Send(control, LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    // LB_ERR is negative and cannot serve as a buffer size.
    if (length < 0) length = 0;
    LPSTR buffer = value.GetBuffer(length);
    Send(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    value.ReleaseBuffer(length);
  } else if (Send(control, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(LPCSTR(value))) ==
             LB_ERR) {
    // As a 16-bit index 0xFFFF is -1: above it starts the search at the top of the list, here it
    // removes the selection.
    Send(control, LB_SETCURSEL, 0xFFFF);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // LB_ERR is -1, which removes the selection when loaded again, so having no selection survives
    // a round trip.
    index = static_cast<int>(Send(control, LB_GETCURSEL));
  } else {
    Send(control, LB_SETCURSEL, static_cast<WPARAM>(index));
  }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  // The match is by prefix: loading "Ann" into a list that holds only "Anna" selects "Anna", and
  // the next save stores "Anna".
  if (Send(control, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(LPCSTR(value))) == CB_ERR) {
    if (HasEdit(control)) {
      ::SetWindowText(control, value);
    } else {
      // A drop-down list can show only its own items, so text without a match leaves nothing
      // selected.
      Send(control, CB_SETCURSEL, 0xFFFF);
    }
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(Send(control, CB_GETCURSEL));
  } else {
    Send(control, CB_SETCURSEL, static_cast<WPARAM>(index));
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Returning here leaves the last prepared control unchanged, so a DDV call that follows acts on
  // an earlier control.
  if (rControl.m_hWnd) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(control)) {
    AfxTrace("Data exchange: control %d is bound to another object\r\n", nIDC);
    pDX->Fail();
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // The last prepared control is the one the value goes into.
    HWND control = pDX->m_hWndLastControl;
    if (!control) return;
    char name[16] = "";
    ::GetClassName(control, name, sizeof name);
    // Combo boxes take the limit through a message of their own; every other class gets the edit
    // control's.
    UINT limit = lstrcmpi(name, "ComboBox") == 0 ? UINT{CB_LIMITTEXT} : UINT{EM_LIMITTEXT};
    Send(control, limit, static_cast<WPARAM>(nChars));
    return;
  }
  // The control's limit restrains typing, not text set by the program, so the length is checked
  // again. With nChars 30, 30 characters pass and 31 fail.
  if (value.GetLength() > nChars) {
    std::string prompt = "Please enter no more than " + std::to_string(nChars) + " characters.";
    FailWith(pDX, prompt.c_str());
  }
}

namespace {

// Both bounds are inclusive: for 1 to 10, 10 passes and 11 fails. The value is a copy, so a member
// already stored by DDX_Text keeps the refused number.
template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  std::string prompt = "Please enter an integer between " + std::to_string(minVal) + " and " +
                       std::to_string(maxVal) + ".";
  FailWith(pDX, prompt.c_str());
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  CheckRange(pDX, value, minVal, maxVal);
}

// The dialog procedure.

struct CDialogAccess {
  static BOOL InitDialog(CDialog* dialog) {
    try {
      return dialog->OnInitDialog();
    } catch (const CException& e) {
      // An exception must not cross the dialog manager.
      AfxTrace("OnInitDialog ended with %s\r\n", e.GetRuntimeClass()->m_lpszClassName);
      // The dialog stays open with its initialisation cut short, and the dialog manager sets the
      // focus.
      return TRUE;
    }
  }
};

// Binding depends on the waiting object, not on WM_INITDIALOG, because messages such as WM_SETFONT
// can arrive earlier. FALSE leaves a message to the default handling.
BOOL CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  auto* dialog = dynamic_cast<CDialog*>(wnd);
  if (wnd == nullptr && t_creating != nullptr) {
    // The slot is emptied before subclassing, so a window created meanwhile cannot claim the same
    // object.
    CDialog* creating = std::exchange(t_creating, nullptr);
    if (creating->SubclassWindow(hwnd)) dialog = creating;
  }
  if (dialog == nullptr) return FALSE;
  if (message == WM_INITDIALOG) return CDialogAccess::InitDialog(dialog);
  return FALSE;
}

// CDialog.

IMPLEMENT_DYNAMIC(CDialog, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
// clang-format on

CDialog::CDialog() : m_lpDialogTemplate(nullptr), m_hDialogTemplate(), m_pParentWnd(nullptr) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
  m_pParentWnd = pParentWnd;
  // A resource id is a number in pointer form and must not be read as text. A real name is copied,
  // so the caller's string need not outlive the constructor.
  if (IS_INTRESOURCE(lpszTemplateName)) {
    m_lpDialogTemplate = lpszTemplateName;
  } else if (lpszTemplateName != nullptr) {
    template_name_ = lpszTemplateName;
    m_lpDialogTemplate = template_name_.c_str();
  }
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(MAKEINTRESOURCE(nIDTemplate), pParentWnd) {}

// The handle map is asked too, so a handle that now belongs to another object is left alone.
// Virtual calls made during the destruction reach CDialog's versions, as the derived part is
// already gone.
CDialog::~CDialog() {
  // A modeless dialog still open goes with its object, as any bound window does.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

HWND CDialog::OwnerWindow() const {
  // A given parent without a window yields a null owner; the main window is not tried.
  if (m_pParentWnd != nullptr) return m_pParentWnd->m_hWnd;
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? static_cast<CWnd*>(app->m_pMainWnd) : nullptr;
  // A dialog that is itself the main window has no owner.
  if (main == nullptr || main == this) return HWND();
  return main->m_hWnd;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  // Stored before the creation call because OwnerWindow reads it.
  m_pParentWnd = pParentWnd;
  CreatingScope scope(this);
  HWND hwnd =
      ::CreateDialogParam(AfxGetResourceHandle(), lpszTemplateName, OwnerWindow(), AfxDlgProc, 0);
  // A window alone is not success: if it could not be bound to this object, m_hWnd differs from
  // hwnd.
  return hwnd && m_hWnd == hwnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const void* lpDialogTemplate, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  m_pParentWnd = pParentWnd;
  CreatingScope scope(this);
  HWND hwnd = ::CreateDialogIndirectParam(AfxGetResourceHandle(), lpDialogTemplate, OwnerWindow(),
                                          AfxDlgProc, 0);
  return hwnd && m_hWnd == hwnd;
}

// Only the handle is kept, and nothing here frees it. It must stay valid until DoModal has used
// it, and it takes precedence over a named template.
BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate) {
  m_hDialogTemplate = hDialogTemplate;
  return hDialogTemplate ? TRUE : FALSE;
}

int CDialog::DoModal() {
  if (m_hWnd) return -1;
  CreatingScope scope(this);
  HINSTANCE instance = AfxGetResourceHandle();
  if (m_hDialogTemplate) {
    return ::DialogBoxIndirectParam(instance, m_hDialogTemplate, OwnerWindow(), AfxDlgProc, 0);
  }
  return ::DialogBoxParam(instance, m_lpDialogTemplate, OwnerWindow(), AfxDlgProc, 0);
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    // Members change in the order of the DDX calls, so a failure leaves the earlier ones updated
    // and the later ones untouched.
    DoDataExchange(&exchange);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

// With lParam 0, wParam is the direction: 0 for the next tab stop, nonzero for the previous one.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }

void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != nullptr && pWndCtrl->m_hWnd)
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, pWndCtrl->m_hWnd.value(), 1);
}

DWORD CDialog::GetDefID() const {
  // The answer is passed on whole: the id is in the low word, with DC_HASDEFID in the high word
  // when there is a default button.
  return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT nID) {
  ::SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(nID), 0);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // IsDialogMessage dispatches what it handles, so only keyboard messages are offered to it; TRUE
  // means the message is already dealt with.
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnInitDialog() {
  // List items must be added before this runs, or a string exchange finds nothing to select. The
  // result is ignored, so a failed load does not stop the dialog.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

HBRUSH CDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  const DialogColors& colors = Colors();
  bool painted = nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_MSGBOX ||
                 nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN;
  if (!colors.set || !painted) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  // The text background has to match the brush, or each text would stand in a box of another
  // colour.
  pDC->SetBkColor(colors.background);
  pDC->SetTextColor(colors.text);
  return DialogBrush();
}

