// The dialog that changes the answering machine's remote-access code: three digits stored as a
// packed decimal word. While the factory code is stored the old code is not asked for.
#pragma once

#include "platform/classlib/afxwin.h"
#include "ucfg/number_edit.h"

class Password : public CDialog {
public:
  static constexpr UINT IDD = 117;
  explicit Password(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

  static constexpr WORD kFactoryCode = 0x471;

  // The code text of a stored word: its hexadecimal digits padded to three with "0".
  static CString CodeText(WORD wCode);
  // Whether `lpszText` is exactly three decimal digits, and their packed word.
  static BOOL PackCode(LPCSTR lpszText, WORD& wCode);

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void SetString();
  void InitDlg();

private:
  void Error(const CString& text, int focus);
  CString m_strCode;  // the current code text
  CString m_strOldWrong, m_strNewWrong, m_strAgainWrong;
  CPhoneSubNumberEdit m_old, m_new, m_again;  // 1179, 1181, 1183
};
