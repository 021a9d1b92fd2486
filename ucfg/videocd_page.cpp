/*
 * Loads and saves the Video CD page: two seek sliders, two picture size fields and the shared
 * recording group. OnInitDialog creates the sliders before InitDlg sets their positions. Saving
 * reads the sliders and size fields whether or not they are enabled, so values shown in a greyed
 * field are written as well.
 */
#include "ucfg/videocd_page.h"

#include "config/orvcfg.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kSeekSkip = "\\hardware\\devices\\cd_video\\seekskip";
constexpr const char* kSeekPlay = "\\hardware\\devices\\cd_video\\seekplay";
constexpr const char* kMaxW = "\\hardware\\devices\\cd_video\\max_w";
constexpr const char* kMaxH = "\\hardware\\devices\\cd_video\\max_h";
constexpr const char* kId = "\\hardware\\devices\\cd_video\\id";
constexpr int kWidth = 1059, kHeight = 1064;
}  // namespace

bool VideoCD::HasPictureSize(DWORD dwId) {
  // Only the low word counts: 0x0001A006 has a picture size, 0xA008 does not.
  const WORD player = LOWORD(dwId);
  return player >= 0xA005 && player <= 0xA007;
}

WORD VideoCD::PictureSizeOfText(LPCSTR lpszText) {
  if (*lpszText == '\0') return 0;
  DWORD value = 0;
  for (const char* p = lpszText; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + static_cast<DWORD>(*p - '0');
    // Checking after each digit keeps value from overflowing, as it cannot exceed 655359 here;
    // "65535" passes and "65536" gives 0.
    if (value > 0xFFFF) return 0;
  }
  return static_cast<WORD>(value);
}

BOOL VideoCD::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CreateRowSlider(this, m_skip, 2006, m_group.quality, 1068, 20, 1500, 100);
  CreateRowSlider(this, m_play, 2007, m_group.quality, 1072, 5, 50, 5);
  SetString();
  InitDlg();
  m_width.SubclassDlgItem(kWidth, this);
  m_height.SubclassDlgItem(kHeight, this);
  BindFields();
  return TRUE;
}

void VideoCD::SetString() {
  SetLocalText(this, 1068, "SkipTime", "Skip time");
  SetLocalText(this, 1072, "PlayTime", "Play time");
  SetLocalText(this, 1095, "Slow", "slow");
  SetLocalText(this, 1109, "Fast", "fast");
  SetLocalText(this, 1107, "Short", "short");
  SetLocalText(this, 1089, "Long", "long");
  SetRecordingTexts(this, 1075, 1105, 1078, 1098);
  SetLocalText(this, 1081, "MaxW", "Max. picture width");
  SetLocalText(this, 1013, "MaxH", "Max. picture height");
  SetLocalText(this, 1100, "Pixel", "Pixel");
  SetLocalText(this, 1102, "Pixel", "Pixel");
}

void VideoCD::InitDlg() {
  const BOOL present = IsDevicePresent(m_group.device);
  m_skip.SetPos(ReadWordOrDefault(kSeekSkip, 600));
  m_play.SetPos(ReadWordOrDefault(kSeekPlay, 5));
  if (!present) {
    m_skip.EnableWindow(FALSE);
    m_play.EnableWindow(FALSE);
  }
  InitLevel(present);
  InitDuration(present);
  ::SetDlgItemInt(m_hWnd, kWidth, ReadWordOrDefault(kMaxW, 640), FALSE);
  ::SetDlgItemInt(m_hWnd, kHeight, ReadWordOrDefault(kMaxH, 480), FALSE);
  // The id as the presence test reads it: a word item fills the low word.
  DWORD id = 0;
  // A failed read leaves 0, which HasPictureSize rejects, so the size fields are greyed.
  if (CONFIGREADITEM(kId, CONFIG_DWORD, &id, sizeof id) != CONFIG_OK) id = 0;
  // The fields were filled above even when they are greyed here; with no stored sizes they show
  // 640 and 480, and saving then stores these.
  if (!present || !HasPictureSize(id)) EnableControls(this, {kWidth, kHeight}, FALSE);
  InitQuality(present);
}

void CMyPropertySheet::ReadVideoDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadVideoDlgWriteToOrvcfg\r\n");
  auto* page = static_cast<VideoCD*>(pPage);
  WriteWord(kSeekSkip, static_cast<WORD>(page->m_skip.GetPos()));
  WriteWord(kSeekPlay, static_cast<WORD>(page->m_play.GetPos()));
  char text[256] = "";
  ::GetDlgItemText(page->m_hWnd, kWidth, text, sizeof text);
  // An empty or non-numeric field is stored as 0. The buffer is reused for the height, so the
  // width must be converted first.
  const WORD width = VideoCD::PictureSizeOfText(text);
  ::GetDlgItemText(page->m_hWnd, kHeight, text, sizeof text);
  const WORD height = VideoCD::PictureSizeOfText(text);
  page->WriteRecordingGroup();
  WriteWord(kMaxW, width);
  WriteWord(kMaxH, height);
}
