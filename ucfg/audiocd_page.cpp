/*
 * Connects two sliders and a "play off" box to the stored CD search times, and leaves the
 * recording controls to the base class. OnInitDialog builds the sliders and loads the values; the
 * property sheet's method at the end reads the controls and writes them back.
 */
#include "ucfg/audiocd_page.h"

#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kSeekSkip = "\\hardware\\devices\\cd_audio\\seekskip";
constexpr const char* kSeekPlay = "\\hardware\\devices\\cd_audio\\seekplay";
constexpr int kPlayOff = 1084;
}  // namespace

BOOL AudioCD::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CreateRowSlider(this, m_skip, 2004, m_group.quality, 1027, 20, 200, 10);
  CreateRowSlider(this, m_play, 2005, m_group.quality, 1030, 5, 50, 5);
  // The sliders must exist before this point, as InitDlg sets their positions and may disable
  // them.
  SetString();
  InitDlg();
  BindFields();
  return TRUE;
}

void AudioCD::SetString() {
  SetLocalText(this, 1027, "SkipTime", "Skip time");
  SetLocalText(this, 1030, "PlayTime", "Play time");
  SetLocalText(this, 1067, "PlayOff", "Play off");
  SetLocalText(this, 1057, "Slow", "slow");
  SetLocalText(this, 1047, "Fast", "fast");
  SetLocalText(this, 1071, "Short", "short");
  SetLocalText(this, 1062, "Long", "long");
  SetRecordingTexts(this, 1033, 1051, 1035, 1039);
}

void AudioCD::InitDlg() {
  const BOOL present = IsDevicePresent(m_group.device);
  m_skip.SetPos(ReadWordOrDefault(kSeekSkip, 100));
  if (!present) m_skip.EnableWindow(FALSE);
  const WORD play = ReadWordOrDefault(kSeekPlay, 5);
  m_play.SetPos(play);
  ::CheckDlgButton(m_hWnd, kPlayOff, play == 0 ? 1 : 0);
  if (!present) {
    m_play.EnableWindow(FALSE);
    EnableControls(this, {kPlayOff}, FALSE);
  }
  InitLevel(present);
  InitDuration(present);
  InitQuality(present);
}

void CMyPropertySheet::ReadAudioDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadAudioDlgWriteToOrvcfg\r\n");
  // The cast is unchecked: the caller must pass the AudioCD page.
  auto* page = static_cast<AudioCD*>(pPage);
  WriteWord(kSeekSkip, static_cast<WORD>(page->m_skip.GetPos()));
  // A checked box stores 0 in place of the slider's position, which is therefore not kept.
  WriteWord(kSeekPlay, ::IsDlgButtonChecked(page->m_hWnd, kPlayOff) != 0 ? 0 : static_cast<WORD>(page->m_play.GetPos()));
  page->WriteRecordingGroup();
}
