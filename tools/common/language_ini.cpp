/*
 * Finds the INI file and its language section once, in the constructor, and then answers each
 * lookup from that path and section. GetText does the reading for all the others, which add string
 * resources as names or put the result into a window. Nothing is cached here, and an empty path
 * sends every lookup to its default.
 */
#include "tools/common/language_ini.h"

#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resource.h"

namespace {

constexpr char kDefaultLanguage[] = "English";

std::string ResourceString(UINT id) {
  char text[256] = "";
  // Id 0 stands for no string and gives an empty one; longer strings are cut to 255 characters.
  if (id != 0) ::LoadString(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

}  // namespace

CLanguageIni::CLanguageIni(LPCSTR lpszIniFile, LPCSTR lpszSection) {
  OFSTRUCT found{};
  // OF_EXIST only tests for the file and closes it again, but fills in the full path, so later
  // lookups do not depend on the current directory.
  if (lpszIniFile != nullptr && ::OpenFile(lpszIniFile, &found, OF_EXIST) != HFILE_ERROR) {
    m_strPath = found.szPathName;
  }
  if (lpszSection != nullptr) {
    m_strSection = lpszSection;
  } else if (m_strPath.empty()) {
    m_strSection = kDefaultLanguage;
  } else {
    char language[80] = "";
    ::GetPrivateProfileString("Locale", "Language", kDefaultLanguage, language, sizeof language,
                              m_strPath.c_str());
    m_strSection = language;
  }
}

BOOL CLanguageIni::GetText(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault,
                           LPSTR lpszBuffer, int nSize) const {
  // A buffer that cannot hold even the terminator counts as nothing read and is not touched.
  if (lpszBuffer == nullptr || nSize <= 0) return TRUE;
  const char* fallback = lpszDefault != nullptr ? lpszDefault : "";
  if (m_strPath.empty()) {
    ::lstrcpyn(lpszBuffer, fallback, nSize);
  } else {
    ::GetPrivateProfileString(lpszSection != nullptr ? lpszSection : m_strSection.c_str(), lpszKey,
                              fallback, lpszBuffer, nSize, m_strPath.c_str());
  }
  return lpszBuffer[0] == '\0';
}

std::string CLanguageIni::SectionOf(UINT nSection) const {
  return nSection == 0 ? m_strSection : ResourceString(nSection);
}

BOOL CLanguageIni::GetTextByIds(UINT nSection, UINT nKey, UINT nDefault, LPSTR lpszBuffer,
                                int nSize) const {
  const std::string section = SectionOf(nSection);
  const std::string key = ResourceString(nKey);
  const std::string fallback = ResourceString(nDefault);
  return GetText(section.c_str(), key.c_str(), fallback.c_str(), lpszBuffer, nSize);
}

void CLanguageIni::SetWindowTextFromKey(CWnd* pWnd, LPCSTR lpszKey, UINT nSection) const {
  if (pWnd == nullptr) return;
  char text[512];
  const std::string section = SectionOf(nSection);
  // With an empty default a missing key gives TRUE, and the window keeps the text it has.
  if (!GetText(section.c_str(), lpszKey, "", text, sizeof text)) pWnd->SetWindowText(text);
}

void CLanguageIni::SetItemTextFromKey(CWnd* pDialog, int nID, LPCSTR lpszKey, UINT nSection) const {
  // A control that does not exist arrives as null and is ignored there.
  if (pDialog != nullptr) SetWindowTextFromKey(pDialog->GetDlgItem(nID), lpszKey, nSection);
}

void CLanguageIni::SetItemTextFromIds(CWnd* pDialog, int nID, UINT nSection, UINT nKey,
                                      UINT nDefault) const {
  if (pDialog == nullptr) return;
  char text[255];
  // The answer is ignored on purpose of the default: unlike the key variant, this sets the control
  // even to an empty text.
  GetTextByIds(nSection, nKey, nDefault, text, sizeof text);
  ::SetDlgItemText(pDialog->m_hWnd, nID, text);
}
