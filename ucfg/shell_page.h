// The Shell page: the shell's timings on four sliders, the CD tray, the selection lists' font
// colours and the designs of the background and the button pad.
#pragma once

#include "ucfg/config_page.h"
#include "ucfg/controls/colorbox.h"
#include "ucfg/controls/slider.h"

class Shell : public CConfigPage {
public:
  static constexpr UINT IDD = 101;
  explicit Shell(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  BOOL OnInitDialog() override;

  // The value label of a slider position in tenths of a second: 45 -> "4.5", 100 -> "10.".
  static CString SecondsText(int nPos);

protected:
  void SetString() override;
  void InitDlg() override;
  afx_msg LRESULT OnSliderNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  friend class CMyPropertySheet;
  void FillDesignList(int nList, LPCSTR lpszNameKey, LPCSTR lpszIndexKey);

  CSlider m_powerOff;      // 1020
  CSlider m_actorHide;     // 1022
  CSlider m_buttonHide;    // 1026
  CSlider m_buttonSelect;  // 1024
  CColorBox m_colorHi;     // 1029
  CColorBox m_color;       // 1034
};
