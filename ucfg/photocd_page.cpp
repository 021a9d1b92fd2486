/*
 * Shows and stores the recording quality and one check box that stands for two items, scaling and
 * cropping. The quality goes through the shared list functions of the recording group. The box is
 * set from the scaling item alone, so the two items are written together with the same value to
 * keep them in step.
 */
#include "ucfg/photocd_page.h"

#include "config/orvcfg.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"
#include "ucfg/recording_group.h"

using namespace vexaconf;

namespace {
constexpr const char* kDevice = "cd_photo";
constexpr const char* kScaling = "\\hardware\\devices\\cd_photo\\scaling";
constexpr const char* kCropping = "\\hardware\\devices\\cd_photo\\cropping";
constexpr int kQualityList = 1108, kScalingBox = 1001;

void WriteByte(LPCSTR item, BYTE value) { WriteItem(item, CONFIG_BYTE, &value, sizeof value); }
}  // namespace

void PhotoCD::SetString() {
  SetLocalText(this, 1110, "RecQuality", "Record quality");
  SetLocalText(this, 1117, "PhotoCDScaling", "Scaling");
}

void PhotoCD::InitDlg() {
  const BOOL present = IsDevicePresent(kDevice);
  InitQualityList(this, kDevice, kQualityList, present);
  BYTE scaling = 0;
  if (CONFIGREADITEM(kScaling, CONFIG_BYTE, &scaling, sizeof scaling) != CONFIG_OK) {
    scaling = 0;
    // A missing scaling item resets cropping as well, so that an old cropping value does not
    // outlast it.
    WriteByte(kScaling, 0);
    WriteByte(kCropping, 0);
  }
  ::CheckDlgButton(m_hWnd, kScalingBox, scaling == 1 ? 1 : 0);
  if (!present) EnableControls(this, {kScalingBox}, FALSE);
}

void CMyPropertySheet::ReadPhotoDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadPhotoDlgWriteToOrvcfg\r\n");
  WriteQuality(pPage, kDevice, kQualityList);
  const BYTE scaling = ::IsDlgButtonChecked(pPage->m_hWnd, kScalingBox) != 0 ? 1 : 0;
  WriteByte(kScaling, scaling);
  WriteByte(kCropping, scaling);
}
