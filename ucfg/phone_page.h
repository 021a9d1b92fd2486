// The Phone page: the dial mode, the answering machine (on or off, rings before answering, the
// message and recording directories, the longest message) with the button to its access code,
// and the import of the fax phone book into the phone list.
#pragma once

#include "ucfg/config_page.h"
#include "ucfg/number_edit.h"

class Phone : public CConfigPage {
public:
  static constexpr UINT IDD = 104;
  explicit Phone(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  BOOL OnInitDialog() override;

  static constexpr const char* kDefaultPhoneBook = "C:\\ZPF40\\FAX\\DEFAULT.DPB";

  // The record time stored for the field's seconds: 5 to 999.
  static WORD RecordTime(UINT nSeconds) { return static_cast<WORD>(nSeconds < 5 ? 5 : nSeconds > 999 ? 999 : nSeconds); }

protected:
  void SetString() override;
  void InitDlg() override;
  // The page's own OK button: the phone-book import.
  void OnOK() override;
  void DataTransfer();
  // Whether `lpszName` is in none of the first `nCount` entries of the phone list.
  static BOOL EntryCheck(LPCSTR lpszName, int nCount);
  afx_msg void OnTamClicked();
  afx_msg void OnChangePassword();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnChangePhoneRingCount();
  DECLARE_MESSAGE_MAP()

private:
  friend class CMyPropertySheet;
  void EnableTam(BOOL enable);
  BOOL m_bRemote = FALSE;  // remote access exists
  CPhoneSubNumberEdit m_ringCount;  // 1170
};
