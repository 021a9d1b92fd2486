// VEXACONF: the user configuration program. It has no main window: InitInstance runs the
// modal sheet and the program ends when the sheet closes.
#pragma once

#include "platform/classlib/afxwin.h"

class CVexaconfApp : public CWinApp {
public:
  BOOL InitInstance() override;
  // Builds and runs the sheet; whether it ended with OK.
  BOOL InitDialogs();

  // The start page a command line names: a decimal number as atoi reads it, in 16 bits; 0 for
  // anything outside 0 to 11.
  static UINT StartPageOf(LPCSTR lpszCmdLine);

  // The caption column for a Language value: 0 German, 1 English, 2 French.
  static int LanguageColumn(LPCSTR lpszLanguage);

  // The caption string id of a page in a column; 0 where the template's caption stays.
  static UINT CaptionId(int nPage, int nColumn);

  UINT m_nStartPage = 0;
};
