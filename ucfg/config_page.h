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

// The pages still without controls of their own; the caption id 0 keeps the template's caption.
#define VEXACONF_PAGE(name, dialog)                                              \
  class name : public CConfigPage {                                              \
  public:                                                                        \
    static constexpr UINT IDD = dialog;                                          \
    explicit name(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}         \
  }

VEXACONF_PAGE(Phone, 104);
VEXACONF_PAGE(Internet, 116);
VEXACONF_PAGE(Teletext, 105);

#undef VEXACONF_PAGE
