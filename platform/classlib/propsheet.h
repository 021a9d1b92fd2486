// CPropertySheet and CPropertyPage: a modal window with a row of tabs, one page per tab, and the
// buttons OK, Cancel, Apply Now and Help below the pages.
//
//   CPropertySheet sheet("Settings");
//   CGeneralPage general;                  // a CPropertyPage with a WS_CHILD dialog template
//   sheet.AddPage(&general);
//   if (sheet.DoModal() == IDOK) ...
//
// What callers may rely on:
// - The sheet is as large as its largest page (measured from the templates without running any
//   page code), plus the tab row and the button row. The four buttons exist as its children once
//   the base OnCreate has run; a derived OnCreate may move or destroy them.
// - A page's window is made from its template the first time the page becomes active (the start
//   page while the sheet is created); its OnInitDialog runs then, once. Pages never activated
//   have no window.
// - OK and Cancel (the buttons, Return, Escape, the close box) call the sheet's OnOK and OnCancel.
//   The default OnOK ends the sheet with IDOK and never calls the pages' OnOK; an override
//   replaces it. DoModal ends when the sheet window is destroyed and answers IDOK after OnOK,
//   IDCANCEL otherwise. A page's own IDOK and IDCANCEL children reach the page's OnOK and
//   OnCancel.
// - Ctrl+Tab and Ctrl+Shift+Tab turn to the next and the previous page; a click on a tab turns to
//   it. Tabs that do not fit one row above the pages take more rows, the active tab's row next
//   to the pages.
// - A tab's caption is the page's caption string (by id) or else its template's caption.
#pragma once

#include <vector>

#include "platform/classlib/dialog.h"

// The ids of the sheet's own buttons besides IDOK and IDCANCEL.
inline constexpr UINT ID_APPLY_NOW = 0x3021;
inline constexpr UINT ID_HELP = 0xE146;

class CPropertySheet;

class ORV_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  // nIDCaption 0: the template's caption names the tab.
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);

  // Called when the page becomes the active one (after its window exists) and when it stops
  // being it; FALSE from OnKillActive keeps the page.
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  // A page's own IDOK / IDCANCEL child. Nothing here: the sheet ends only by its own buttons.
  void OnOK() override;
  void OnCancel() override;

  // The tab's text.
  const CString& GetCaption() const { return m_strCaption; }

protected:
  CString m_strCaption;

private:
  friend class CPropertySheet;
  UINT m_nIDCaption;
  void LoadCaption();
  // The page's size in pixels, measured from its template; (0, 0) when it cannot be read.
  CSize TemplateSize() const;
};

class ORV_API CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* pPage);
  // The page's window goes with it; the object stays the caller's.
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  // FALSE when the page is not in the sheet or the active page refused to be left.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  CPropertyPage* GetActivePage() const;
  int GetPageIndex(const CPropertyPage* pPage) const;

  virtual int DoModal();
  // Ends the modal loop with the result (the window is destroyed).
  void EndDialog(int nEndID);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnClose();

  // The rectangle the pages take, in client coordinates.
  CRect GetPageRect() const { return m_rectPage; }
  // The tab of a page, in client coordinates.
  CRect GetTabRect(int nPage) const;

protected:
  virtual void OnOK();
  virtual void OnCancel();
  afx_msg void OnOKButton();
  afx_msg void OnCancelButton();

  CString m_strCaption;
  CWnd* m_pParentWnd;
  UINT m_nCurPage;
  int m_nModalResult = IDCANCEL;

  DECLARE_MESSAGE_MAP()

private:
  std::vector<CPropertyPage*> m_pages;
  // A tab's extent in its row; rows are counted from the top as laid out, and the row of the
  // active tab is shown next to the pages.
  struct Tab {
    int left;
    int right;
    int row;
  };
  std::vector<Tab> m_tabs;
  int m_nRows = 1;
  int m_nRowWidth = 0;
  CRect m_rectPage;
  HFONT m_font;
  bool MakePage(CPropertyPage* page);
  // Puts the tabs into as many rows of m_nRowWidth as they need.
  void LayOut();
};
