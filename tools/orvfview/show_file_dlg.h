// CShowFileDlg: the viewer's dialog (7777). It shows the first 60000 bytes of a text file
// read-only in a resizable dialog, with the colour band along its bottom and the logo above the
// band's right end. A file that cannot be opened shows an empty text.
#pragma once

#include <string>

#include "platform/classlib/afxwin.h"
#include "ucfg/controls/colorband.h"

class CShowFileDlg : public CDialog {
public:
  enum : UINT { IDD = 7777, kTextId = 7777, kBandId = 0xFF00 };
  static constexpr DWORD kMaxBytes = 60000;

  CShowFileDlg(LPCSTR lpszFileName, LPCSTR lpszTitle);

  BOOL OnInitDialog() override;
  // Lays the controls out for a client area of cx x cy; nothing below the least height.
  void Relayout(int cx, int cy);

protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  DECLARE_MESSAGE_MAP()

private:
  void LoadText();
  void PlaceLogo();

  std::string m_strFileName;
  std::string m_strCaption;
  BOOL m_bLoaded = FALSE;
  CColorBand m_band;
  CRect m_rcLogo;
};
