// The Internet page: the outside browser program and the home page of the internet module, and
// whether the shell's internet button goes dark while no browser is named. Naming a browser
// registers the internet device.
#pragma once

#include <string>

#include "ucfg/config_page.h"

class Internet : public CConfigPage {
public:
  static constexpr UINT IDD = 116;
  explicit Internet(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  // The file dialog's filter: description and pattern pairs, each ending with a zero byte.
  static std::string BrowseFilter();

protected:
  void SetString() override;
  void InitDlg() override { InternetInit(); }
  void InternetInit();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
