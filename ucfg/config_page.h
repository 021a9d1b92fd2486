// The base of the configuration pages: the first time a page is shown, its window runs
// SetString (the localised texts on its controls) and InitDlg (its settings into the controls,
// writing the defaults of missing ones).
#pragma once

#include "platform/classlib/afxwin.h"

class CConfigPage : public CPropertyPage {
public:
  using CPropertyPage::CPropertyPage;

  BOOL OnInitDialog() override;

protected:
  virtual void SetString() {}
  virtual void InitDlg() {}
};
