// The TV page: the recording quality and level of device tv, the picture size the TV module
// records at and its motion filter.
#pragma once

#include "ucfg/recording_group.h"

class TV : public CRecordingPage {
public:
  static constexpr UINT IDD = 114;
  explicit TV(UINT nIDCaption = 0) : CRecordingPage(IDD, nIDCaption, {"tv", 1127, 1015, 1016, 0}) {}

  BOOL OnInitDialog() override;

protected:
  void SetString() override;
  void InitDlg() override;
};
