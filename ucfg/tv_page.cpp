/*
 * Fills the TV page from the stored configuration and, in the sheet's ReadTVDlgWriteToOrvcfg,
 * writes its controls back. OnInitDialog sets the texts first, then the values, then calls
 * BindFields. The picture size is one check box on the page but two words in the configuration, so
 * both directions translate it.
 */
#include "ucfg/tv_page.h"

#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kMaxW = "\\hardware\\devices\\tv\\max_w";
constexpr const char* kMaxH = "\\hardware\\devices\\tv\\max_h";
constexpr const char* kNorm = "\\hardware\\devices\\tv\\norm";
constexpr const char* kMotion = "\\users\\default\\orv\\tv\\settings\\motion";
constexpr int kBestSize = 1186, kMotionFilter = 1191;
constexpr WORD kNtsc = 2;
}  // namespace

BOOL TV::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetString();
  InitDlg();
  BindFields();
  return TRUE;
}

void TV::SetString() {
  SetRecordingTexts(this, 1119, 1145, 0, 0);
  SetLocalText(this, 1187, "BestTvQualSize", "Best tv-quality size");
  SetLocalText(this, 1192, "MotionFilter", "Motion filter");
}

void TV::InitDlg() {
  const BOOL present = IsDevicePresent(m_group.device);
  InitQuality(present);
  InitLevel(present);
  // Two non-zero words check the box whatever their values, so a stored 320 by 240 shows as
  // checked and is saved as the full size of the norm.
  const WORD width = ReadWordOrDefault(kMaxW, 0, false), height = ReadWordOrDefault(kMaxH, 0, false);
  ::CheckDlgButton(m_hWnd, kBestSize, width != 0 && height != 0 ? 1 : 0);
  ::CheckDlgButton(m_hWnd, kMotionFilter, ReadWordOrDefault(kMotion, 0, false) != 0 ? 1 : 0);
}

// The record time of device tv is not on this page: the item stays as it is.
void CMyPropertySheet::ReadTVDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadTVDlgWriteToOrvcfg\r\n");
  auto* page = static_cast<TV*>(pPage);
  page->WriteRecordingGroup();
  WORD width = 0, height = 0;
  if (::IsDlgButtonChecked(page->m_hWnd, kBestSize) != 0) {
    // Without a readable norm the default 1 selects 768 by 576. Unchecked, both words stay 0,
    // which InitDlg shows as unchecked.
    const bool ntsc = ReadWordOrDefault(kNorm, 1, false) == kNtsc;
    width = ntsc ? 640 : 768;
    height = ntsc ? 480 : 576;
  }
  WriteWord(kMaxW, width);
  WriteWord(kMaxH, height);
  WriteWord(kMotion, ::IsDlgButtonChecked(page->m_hWnd, kMotionFilter) != 0 ? 1 : 0);
}
