// The Radio page: the recording group of device radio.
#pragma once

#include "ucfg/recording_group.h"

class Radio : public CRecordingPage {
public:
  static constexpr UINT IDD = 106;
  explicit Radio(UINT nIDCaption = 0) : CRecordingPage(IDD, nIDCaption, {"radio", 1116, 1118, 1120, 1124}) {}

  BOOL OnInitDialog() override;

protected:
  void SetString() override { vexaconf::SetRecordingTexts(this, 1111, 1113, 1115, 1122); }
  void InitDlg() override;
};
