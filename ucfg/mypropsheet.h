// CMyPropertySheet: the configuration sheet. Wider than the platform's sheet, with OK and
// Cancel on its right, no Apply Now and Help, centred and never larger than after centring,
// with the rainbow band along its bottom edge and the logo above it. OK shows every page once
// (so each has written its missing defaults), then runs the pages' writers in page order.
#pragma once

#include "platform/classlib/afxwin.h"
#include "ucfg/controls/colorband.h"

class CMyPropertySheet : public CPropertySheet {
public:
  CMyPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage);

  static constexpr UINT kRainbowId = 65280;
  static constexpr UINT kLogoBitmap = 300;
  static constexpr int kPageCount = 12;

  // Realises the band's palette on an 8-bit display; whether entries changed.
  BOOL AktualizePalette();

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

  void SetDlgPos();
  void InstallRainbow();

  // The writers, one per page in page order: each reads its page's controls and writes them.
  void ReadShellDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadAudioDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadVideoDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadPhotoDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadTVDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadVIDEOTVDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadRemoteDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadRecordDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadPhoneDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadRadioDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadInternetDlgWriteToOrvcfg(CPropertyPage* pPage);
  void ReadTeletextWriteToOrvcfg(CPropertyPage* pPage);

  int m_nMaxWidth = 0;   // the size limit: the screen's, then the size after centring
  int m_nMaxHeight = 0;
  CColorBand m_rainbow;
  CPoint m_ptLogo;
};
