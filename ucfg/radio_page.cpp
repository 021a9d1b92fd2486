/*
 * Binds the number fields, fills the recording group and stores it through the shared base class;
 * pPage must really be a Radio, since the cast is unchecked.
 */
#include "ucfg/radio_page.h"

#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

BOOL Radio::OnInitDialog() {
  CConfigPage::OnInitDialog();
  BindFields();
  return TRUE;
}

void Radio::InitDlg() {
  const BOOL present = vexaconf::IsDevicePresent(m_group.device);
  InitLevel(present);
  InitDuration(present);
  InitQuality(present);
}

void CMyPropertySheet::ReadRadioDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadRadioDlgWriteToOrvcfg\r\n");
  static_cast<Radio*>(pPage)->WriteRecordingGroup();
}
