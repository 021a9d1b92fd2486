// The Recording page: where recordings are stored and how much disk space must stay free. The
// directory is checked, and created where needed, before it is stored.
#pragma once

#include "ucfg/config_page.h"
#include "ucfg/number_edit.h"

class Recording : public CConfigPage {
public:
  static constexpr UINT IDD = 103;
  explicit Recording(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  BOOL OnInitDialog() override;

  static constexpr DWORD kDefaultMinFree = 0x100000;
  static constexpr long kMaxKilobytes = 4194303;  // what a double word of bytes holds

  // The free-space field after a spin line up (bUp) or line down, and after a change (empty
  // when the text stays).
  static CString SpinKilobytes(LPCSTR lpszText, bool bUp);
  static CString CheckedKilobytes(LPCSTR lpszText);
  // The bytes stored for the field's kilobytes.
  static DWORD MinFreeOfText(LPCSTR lpszText);

  // The directory to store for the path `lpszPath` (ending with a backslash): the path itself
  // when it exists and takes new entries or could be created, else the Record directory of the
  // installation (without the backslash).
  static CString CheckDirectory(LPCSTR lpszPath);

protected:
  void SetString() override;
  void InitDlg() override { RecordingInit(); }
  void RecordingInit();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnMinFreeChange();
  DECLARE_MESSAGE_MAP()

private:
  CPhoneSubNumberEdit m_minFree;  // 1008
};
