// CProgressWnd: the child window that stands in the list's place while a package is removed: a
// raised grey face with the title, a groove, the package's name and a bar that fills with the
// removal's done count over its total count.
#pragma once

#include <string>

#include "platform/classlib/afxwin.h"

class CProgressWnd : public CWnd {
public:
  CProgressWnd(LPCSTR lpszTitle, LPCSTR lpszPackage);

  using CWnd::Create;
  BOOL Create(const CRect& rect, CWnd* pParent, UINT nID);
  // The counts the bar shows; the removal moves them and repaints the window.
  void SetCounts(const int* pDone, const int* pTotal);

  // The bar's inside for a client rectangle, with the font's height and average width.
  static CRect BarInside(const CRect& client, int nTextHeight, int nCharWidth);

protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

private:
  std::string m_strTitle;
  std::string m_strPackage;
  const int* m_pDone = nullptr;
  const int* m_pTotal = nullptr;
};
