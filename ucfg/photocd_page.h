// The Photo CD page: the recording quality and whether the photo CD driver scales (and crops)
// pictures to the screen.
#pragma once

#include "ucfg/config_page.h"

class PhotoCD : public CConfigPage {
public:
  static constexpr UINT IDD = 112;
  explicit PhotoCD(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

protected:
  void SetString() override;
  void InitDlg() override;
};
