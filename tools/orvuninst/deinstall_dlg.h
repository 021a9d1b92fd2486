// CDeinstallDlg: ORVUNINST's main window, the modeless dialog 1100. It lists the packages of the
// install log, removes the selected ones with a progress window in the list's place, and closes
// only once its Program Manager conversations have ended (Cancel closes at once).
#pragma once

#include <string>

#include "platform/classlib/afxwin.h"
#include "tools/common/language_ini.h"
#include "tools/orvuninst/install_log.h"
#include "ucfg/controls/colorband.h"

class CDeinstallDlg : public CDialog {
public:
  enum : UINT {
    IDD = 1100, kRemoveId = 1200, kUnselectId = 1201, kListId = 1203, kLabelId = 1204, kInfoId = 1205,
    kBandId = 0xFF00, kProgressId = 1206, kAboutId = 100, kIconId = 1101, kLogoId = 100,
    kCloseTimer = 1, kCloseCheckMs = 500
  };
  // String ids of the texts' keys; each default is 100 further on.
  enum : UINT {
    kRemoveText = 1, kUnselectText, kCancelText, kLabelText, kInfoText, kProgressText, kDifferencesText,
    kEndSessionText, kMissingLogText, kDefaultOffset = 100
  };

  // The texts come from orvuninst.ini.
  CDeinstallDlg();

  using CDialog::Create;
  BOOL Create();
  BOOL OnInitDialog() override;
  // The text of a string id, in the texts' language.
  std::string Text(UINT nKeyId) const;
  orv::uninst::ProgmanOwner& Owner() { return m_owner; }

protected:
  afx_msg void OnRemove();
  afx_msg void OnUnselect();
  void OnCancel() override;
  void OnOK() override;
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

private:
  void FillList();
  // The key of the package an item stands for.
  std::string PackageKey(int nItem) const;
  // Removes one package with the progress window shown; TRUE when it is gone.
  BOOL RemoveOne(int nItem);
  void End();

  CLanguageIni m_texts;
  orv::uninst::ProgmanOwner m_owner{};
  CListBox m_list;
  CColorBand m_band;
  CRect m_rcLogo;
  CPoint m_ptApp;
  BOOL m_bTimer = FALSE;
};
