// The VIDEOTV page: the graphics card's TV output (PAL or NTSC), optimum picture and TV timing
// and over- or underscan. What can be chosen depends on the installed card.
#pragma once

#include "ucfg/config_page.h"

class VIDEOTV : public CConfigPage {
public:
  static constexpr UINT IDD = 108;
  explicit VIDEOTV(UINT nIDCaption = 0) : CConfigPage(IDD, nIDCaption) {}

  // The cards with rules of their own; any other card has the general rule.
  static constexpr DWORD kCard26 = 26;
  static constexpr DWORD kCard538 = 538;
  static constexpr DWORD kCard1299 = 1299;

protected:
  void SetString() override;
  void InitDlg() override;
  afx_msg void OnTvOut();
  afx_msg void OnPal();
  afx_msg void OnNtsc();
  afx_msg void OnTvTiming();
  DECLARE_MESSAGE_MAP()

private:
  friend class CMyPropertySheet;
  void InitGeneralCard();
  BOOL Checked(int nID) const;
  void Check(int nID, BOOL bCheck);
  void Enable(std::initializer_list<int> ids, BOOL bEnable);

  DWORD m_dwCard = 0;
  // On a card without its own rule the optimum TV timing cannot be shown: a stored 3 or 4 is
  // kept here and written back unless the user changes the TV output; otherwise 0.
  WORD m_wKeptTvOut = 0;
};
