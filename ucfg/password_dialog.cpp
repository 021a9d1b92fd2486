/*
 * Asks for the old, new and repeated access code, checks them and stores the new one as a packed
 * word. Opening the dialog loads the texts and the stored code first, because the stored code
 * decides whether the old-code field can be used. OK compares the texts, packs the new code and
 * closes the dialog. A failed check shows its message, puts the focus on the field concerned and
 * leaves the dialog open.
 */
#include "ucfg/password_dialog.h"

#include <cstdio>

#include "config/orvcfg.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kRemoteCode = "\\users\\default\\orv\\phone\\settings\\tam\\remotecode";
constexpr int kOldLabel = 1178, kOldField = 1179, kNewField = 1181, kAgainField = 1183;

CString DlgText(HWND dialog, int id) {
  char text[64] = "";
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
}  // namespace

CString Password::CodeText(WORD wCode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03X", wCode);
  return text;
}

BOOL Password::PackCode(LPCSTR lpszText, WORD& wCode) {
  // Each digit fills four bits, so "120" goes through 0x1 and 0x12 to 0x120, which CodeText turns
  // back into "120". A text that is too short fails at its terminating zero, so nothing behind it
  // is read. On failure wCode may hold the digits packed so far.
  wCode = 0;
  for (int i = 0; i < 3; ++i) {
    if (lpszText[i] < '0' || lpszText[i] > '9') return FALSE;
    wCode = static_cast<WORD>(wCode << 4 | (lpszText[i] - '0'));
  }
  return lpszText[3] == '\0';
}

BOOL Password::OnInitDialog() {
  CDialog::OnInitDialog();
  SetString();
  InitDlg();
  // Over the page that opened it (the window system makes the sheet its owner).
  if (CWnd* parent = m_pParentWnd != nullptr ? m_pParentWnd : GetParent()) {
    CRect outer, own;
    parent->GetWindowRect(&outer);
    GetWindowRect(&own);
    SetWindowPos(nullptr, outer.left + (outer.Width() - own.Width()) / 2, outer.top + (outer.Height() - own.Height()) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_old.SubclassDlgItem(kOldField, this);
  m_new.SubclassDlgItem(kNewField, this);
  m_again.SubclassDlgItem(kAgainField, this);
  if (m_strCode == CodeText(kFactoryCode)) EnableControls(this, {kOldField, kOldLabel}, FALSE);
  return TRUE;
}

void Password::SetString() {
  SetWindowText(GetLocalText("Password", "Change password"));
  SetLocalText(this, kOldLabel, "Old", "Old password");
  SetLocalText(this, 1180, "New", "New password");
  SetLocalText(this, 1182, "Again", "Retype new password");
  SetLocalText(this, IDOK, "Yes", "&Ok");
  SetLocalText(this, IDCANCEL, "Cancel", "Cancel");
  m_strOldWrong = GetLocalText("OldPWWrong",
                               "The value for Old Password is not correct. \\n Check your password and then try again.");
  m_strNewWrong = GetLocalText("NewPWWrong", "Password must consist of exact 3 numbers.");
  m_strAgainWrong = GetLocalText(
      "AgainPWWrong", "The value for New Password and Retype New Password do not match. \\nTry again.");
}

void Password::InitDlg() {
  m_strCode = CodeText(ReadWordOrDefault(kRemoteCode, kFactoryCode, false));
}

void Password::Error(const CString& text, int focus) {
  char title[128] = "";
  GetWindowText(title, sizeof title);
  ::MessageBox(m_hWnd, Unescape(text), title, MB_ICONSTOP | MB_OK);
  ::SetFocus(::GetDlgItem(m_hWnd, focus));
}

void Password::OnOK() {
  const CString factory = CodeText(kFactoryCode);
  // The factory text stands in for the disabled field, so the comparison below succeeds without
  // input.
  const CString old = m_strCode == factory ? factory : DlgText(m_hWnd, kOldField);
  if (old != m_strCode) return Error(m_strOldWrong, kOldField);
  const CString code = DlgText(m_hWnd, kNewField);
  // Equality is checked before form: "12" and "13" report a mismatch, "12" twice reports the
  // three-digit rule.
  if (code != DlgText(m_hWnd, kAgainField)) return Error(m_strAgainWrong, kAgainField);
  WORD packed = 0;
  if (!PackCode(code, packed)) return Error(m_strNewWrong, kNewField);
  WriteWord(kRemoteCode, packed);
  EndDialog(IDOK);
}
