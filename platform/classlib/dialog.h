// CDialog: a dialog box from a template, bound to its object as a CWnd is, with data exchange
// between the object's members and the dialog's controls.
//
//   class CNameDlg : public CDialog {
//   public:
//     CNameDlg() : CDialog(IDD_NAME) {}
//     CString m_name;
//   protected:
//     void DoDataExchange(CDataExchange* pDX) override {
//       DDX_Text(pDX, IDC_NAME, m_name);
//       DDV_MaxChars(pDX, m_name, 30);
//     }
//   };
//   CNameDlg dialog;
//   if (dialog.DoModal() == IDOK) Use(dialog.m_name);
//
// Binding. The dialog manager calls the library's dialog procedure first with the dialog's first
// message; the procedure binds the object being created and subclasses the window with
// AfxWndProc, so from then on the message maps see every message and what they leave goes to the
// dialog manager's default handling. WM_INITDIALOG calls OnInitDialog.
//
// Templates are looked up in the resource module: AfxGetResourceHandle(), the running program's
// module unless AfxSetResourceHandle named another.
#pragma once

#include "platform/classlib/exception.h"
#include "platform/classlib/wnd.h"

// Thrown by CDataExchange::Fail; UpdateData catches it.
class ORV_API CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] ORV_API void AfxThrowUserException();

// The module dialog templates are loaded from, for the running task.
ORV_API HINSTANCE AfxGetResourceHandle();
// HINSTANCE() goes back to the program's module.
ORV_API void AfxSetResourceHandle(HINSTANCE hInstResource);

// The background and text colours every CDialog paints with from now on:
// CWinApp::SetDialogBkColor's colours. Until it is called, dialogs keep the dialog manager's
// colours. The brush lives until the colours change.
ORV_API void AfxSetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText);

class ORV_API CDataExchange {
public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL
      m_bSaveAndValidate;  // TRUE: controls to members (and validation); FALSE: members to controls
  CWnd* m_pDlgWnd;

  // The control nIDC of the dialog; it is the one Fail puts the focus on. A missing control is a
  // programming error: traced, then Fail.
  HWND PrepareCtrl(int nIDC);
  // The same for an edit control: Fail selects its text as well.
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange: when saving, the focus goes to the last prepared control. Throws
  // CUserException.
  [[noreturn]] void Fail();

  HWND m_hWndLastControl;           // the last prepared control
  BOOL m_bEditLastControl = FALSE;  // prepared as an edit control
};

class ORV_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  // A modal dialog of the template named lpszTemplateName (or MAKEINTRESOURCE(nIDTemplate)).
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // For a modeless dialog (Create) or one from a template in memory (InitModalIndirect).
  CDialog();
  ~CDialog() override;

  using CWnd::Create;
  // Modeless: the dialog is created (visible when its template says WS_VISIBLE) and the call
  // returns. The object must outlive the window, or delete itself in PostNcDestroy.
  BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const void* lpDialogTemplate, CWnd* pParentWnd = nullptr);

  // A template in memory for DoModal instead of the resource (a handle from LoadResource or
  // GlobalAlloc).
  BOOL InitModalIndirect(HGLOBAL hDialogTemplate);

  // Runs the dialog; answers what EndDialog was given, or -1 when it could not be made. Without
  // a parent the dialog is owned by the program's main window.
  virtual int DoModal();
  void EndDialog(int nResult);

  // Data exchange: FALSE when a validation failed (the focus is then on the control at fault).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Focus moves as Tab and Shift+Tab move it, or to a given control.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);

  // The default push button's id (DM_GETDEFID / DM_SETDEFID).
  DWORD GetDefID() const;
  void SetDefID(UINT nID);

  // Called by the modeless dialog's owner loop through CWinApp: the dialog's keyboard.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // With a dialog background colour set, paints the dialog and its static controls, buttons and
  // message boxes in it; otherwise the default handling.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  // Answers WM_INITDIALOG: UpdateData(FALSE), then TRUE (the focus goes to the first tab stop).
  virtual BOOL OnInitDialog();

protected:
  // What the dialog is made from.
  LPCSTR m_lpDialogTemplate;
  HGLOBAL m_hDialogTemplate;
  CWnd* m_pParentWnd;

  // UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  // EndDialog(IDCANCEL).
  virtual void OnCancel();
  // Does nothing here.
  virtual void DoDataExchange(CDataExchange* pDX);

  DECLARE_MESSAGE_MAP()

private:
  HWND OwnerWindow() const;
  std::string template_name_;  // a copy of a named template
};

// The library's dialog procedure. A dialog created with it and no object being made is left to
// the dialog manager.
ORV_API BOOL CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Data exchange. When loading (m_bSaveAndValidate FALSE) the member goes into the control; when
// saving the control's content goes into the member, and text that is no number fails the
// exchange after telling the user. int and UINT are the 16-bit ones of Win16: -32768 to 32767
// and 0 to 65535; long and DWORD take 32 bits.
ORV_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
ORV_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
ORV_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
ORV_API void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
ORV_API void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
// A check box: 0, 1 or (three-state) 2.
ORV_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The radio buttons of the group that starts with nIDC: the index of the checked one, -1 for
// none.
ORV_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selected item's text; loading selects the first item that begins with the text
// (case-insensitive), or none.
ORV_API void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// The selection's index, -1 for none.
ORV_API void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// The combo box's text; loading selects the first item that begins with it, else (a combo with
// an edit field) puts the text in the field.
ORV_API void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
ORV_API void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Binds rControl to the control nIDC (subclassing it) the first time; later exchanges do nothing.
ORV_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Validation, when saving: the last prepared control is the one at fault. Loading sets the
// edit control's (or combo box's) text limit.
ORV_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
ORV_API void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
ORV_API void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
ORV_API void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
ORV_API void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
