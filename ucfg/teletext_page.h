// The Teletext page: the five presets of the teletext panel, each a topic, a TV station and a
// list of pages. The presets are stored numbered from 0 in row order, without gaps.
#pragma once

#include "ucfg/config_page.h"
#include "ucfg/number_edit.h"

class Teletext : public CConfigPage {
public:
  static constexpr UINT IDD = 105;
  explicit Teletext(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  static constexpr int kRows = 5;
  // The teletext panel reads a topic into 56 bytes.
  static constexpr int kMaxName = 55;

protected:
  void SetString() override;
  void InitDlg() override;

private:
  friend class CMyPropertySheet;
  // The frequency each row's preset was read with: kept when its station is not in the list.
  static constexpr DWORD kNoFrequency = 0xFFFFFFFF;  // what a list without selection gives
  DWORD m_dwFrequency[kRows] = {kNoFrequency, kNoFrequency, kNoFrequency, kNoFrequency, kNoFrequency};
  CPageListEdit m_pages[kRows];
};
