/*
 * Runs the virtual hooks after the base initialisation, texts before settings.
 */
#include "ucfg/config_page.h"

BOOL CConfigPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetString();
  InitDlg();
  return TRUE;
}
