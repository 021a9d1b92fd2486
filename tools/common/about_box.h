// CAboutBox: the about dialog of the maintenance tools. It shows the template's lines 200 to 202
// in the language of the tool's texts, looked up one of two ways:
//   kProductKeys  the routing tool's box: ABOUTPRJ (200), ABOUTVER (202), ABOUTPRG (201), each
//                 replacing its line when the language has a text for it;
//   kOwnText      the de-installer's box: each line's own text is its key and its default.
#pragma once

#include "platform/classlib/afxwin.h"
#include "tools/common/language_ini.h"

class CAboutBox : public CDialog {
public:
  enum Lookup { kProductKeys, kOwnText };
  enum : int { kProjectLine = 200, kProgramLine = 201, kVersionLine = 202 };

  CAboutBox(UINT nIDTemplate, CWnd* pParentWnd, const CLanguageIni* pTexts, Lookup lookup);

  BOOL OnInitDialog() override;

private:
  const CLanguageIni* m_pTexts;
  Lookup m_lookup;
};
