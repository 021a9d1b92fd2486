/*
 * Translates three lines of the dialog template once, as the dialog starts; the texts are borrowed
 * and must live until then.
 */
#include "tools/common/about_box.h"

CAboutBox::CAboutBox(UINT nIDTemplate, CWnd* pParentWnd, const CLanguageIni* pTexts, Lookup lookup)
    : CDialog(nIDTemplate, pParentWnd), m_pTexts(pTexts), m_lookup(lookup) {}

BOOL CAboutBox::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pTexts == nullptr) return TRUE;
  struct Line {
    int id;
    const char* key;
  };
  static constexpr Line kLines[] = {
      {kProjectLine, "ABOUTPRJ"}, {kVersionLine, "ABOUTVER"}, {kProgramLine, "ABOUTPRG"}};
  for (const Line& line : kLines) {
    char current[256] = "";
    ::GetDlgItemText(m_hWnd, line.id, current, sizeof current);
    char text[256];
    const char* key = m_lookup == kOwnText ? current : line.key;
    // TRUE means an empty result, so a line is never blanked. A missing key returns current, which
    // leaves the line as it was.
    if (!m_pTexts->GetText(nullptr, key, current, text, sizeof text)) {
      ::SetDlgItemText(m_hWnd, line.id, text);
    }
  }
  return TRUE;
}
