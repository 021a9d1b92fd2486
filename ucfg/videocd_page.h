// The Video CD page: how the video CD driver searches, the largest picture it shows and the
// recording group of device cd_video.
#pragma once

#include "ucfg/controls/slider.h"
#include "ucfg/recording_group.h"

class VideoCD : public CRecordingPage {
public:
  static constexpr UINT IDD = 111;
  explicit VideoCD(UINT nIDCaption = 0) : CRecordingPage(IDD, nIDCaption, {"cd_video", 1096, 1017, 1018, 1054}) {}

  BOOL OnInitDialog() override;

  // Whether a video CD player's id lets the user set the picture size: its low word is one of
  // the players 0xA005 to 0xA007.
  static bool HasPictureSize(DWORD dwId);
  // A picture size field's value: a plain digit string as a word, anything else 0.
  static WORD PictureSizeOfText(LPCSTR lpszText);

protected:
  void SetString() override;
  void InitDlg() override;

private:
  friend class CMyPropertySheet;
  CSlider m_skip;  // 2006
  CSlider m_play;  // 2007
  CPhoneSubNumberEdit m_width;   // 1059
  CPhoneSubNumberEdit m_height;  // 1064
};
