// The Remote page: the acceleration delay of the remote control's mouse function and the serial
// port the remote control is connected to.
#pragma once

#include "ucfg/config_page.h"
#include "ucfg/controls/slider.h"

class Remote : public CConfigPage {
public:
  static constexpr UINT IDD = 109;
  explicit Remote(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  BOOL OnInitDialog() override;

  // The id the presence test finds once the page has been confirmed.
  static constexpr DWORD kRemoteId = 0x0000B001;

protected:
  void SetString() override;
  void InitDlg() override;

private:
  friend class CMyPropertySheet;
  CSlider m_delay;  // 2008
};
