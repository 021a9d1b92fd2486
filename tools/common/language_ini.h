// CLanguageIni: the user-visible texts of a tool, read from one section of an INI file (the
// language section) by key, with the built-in text as the default when the key is missing.
//
//   CLanguageIni texts("ORVCFG.INI");          // the section named by [Locale] Language
//   texts.SetItemTextFromKey(this, 1003, "Quit");
//
// The file is found as OpenFile finds it (current directory first); a file that is not found
// gives every lookup its default and the section "English".
#pragma once

#include <string>

#include "platform/classlib/afxwin.h"

class CLanguageIni {
public:
  explicit CLanguageIni(LPCSTR lpszIniFile, LPCSTR lpszSection = nullptr);

  // The full path of the file found, empty when there is none.
  const std::string& GetPath() const { return m_strPath; }
  const std::string& GetSection() const { return m_strSection; }

  // TRUE when nothing was read (the result, the default included, is empty). A null section is
  // the object's own.
  BOOL GetText(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer,
               int nSize) const;
  // The same with section, key and default as string-resource numbers; section 0 is the
  // object's own.
  BOOL GetTextByIds(UINT nSection, UINT nKey, UINT nDefault, LPSTR lpszBuffer, int nSize) const;
  // Sets the window's text to the key's text when the section has one (up to 511 characters).
  void SetWindowTextFromKey(CWnd* pWnd, LPCSTR lpszKey, UINT nSection = 0) const;
  void SetItemTextFromKey(CWnd* pDialog, int nID, LPCSTR lpszKey, UINT nSection = 0) const;
  // Sets the control's text to the key's text or the default (up to 254 characters).
  void SetItemTextFromIds(CWnd* pDialog, int nID, UINT nSection, UINT nKey, UINT nDefault) const;

private:
  std::string SectionOf(UINT nSection) const;

  std::string m_strPath;
  std::string m_strSection;
};
