// The Audio CD page: how the audio CD driver searches (skip and play time) and the recording
// group of device cd_audio.
#pragma once

#include "ucfg/controls/slider.h"
#include "ucfg/recording_group.h"

class AudioCD : public CRecordingPage {
public:
  static constexpr UINT IDD = 110;
  explicit AudioCD(UINT nIDCaption = 0) : CRecordingPage(IDD, nIDCaption, {"cd_audio", 1048, 1012, 1011, 1038}) {}

  BOOL OnInitDialog() override;

protected:
  void SetString() override;
  void InitDlg() override;

private:
  friend class CMyPropertySheet;
  CSlider m_skip;  // 2004
  CSlider m_play;  // 2005
};
