/*
 * Loads the browser path, home page and button setting from the configuration store into the
 * page's controls, lets the user pick a program with the open dialog, and stores the controls
 * again when the sheet is confirmed. The loading and the browsing belong to the page, the storing
 * to the property sheet, whose OnOK passes the page in. Both sides share the item paths and
 * control ids below.
 */
#include "ucfg/internet_page.h"

#include <algorithm>
#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kPath = "\\users\\default\\orv\\internet\\settings\\path";
constexpr const char* kHomepage = "\\users\\default\\orv\\internet\\settings\\homepage";
constexpr const char* kDeactivate = "\\users\\default\\orv\\internet\\settings\\deactivate";
constexpr int kPathField = 1162, kHomeField = 1164, kDeactivateBox = 1188, kBrowse = 2009;

std::string ReadString(LPCSTR item) {
  char text[256] = "";
  // One byte less than the buffer is offered, so the last byte stays free for the terminating zero
  // even when the value fills the rest. A failed read gives an empty text.
  if (CONFIGREADITEM(item, CONFIG_STRING, text, sizeof text - 1) != CONFIG_OK) return "";
  text[sizeof text - 1] = '\0';
  return text;
}

void WriteString(LPCSTR item, const std::string& text) {
  WriteItem(item, CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
}
}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Internet, CConfigPage)
  ON_BN_CLICKED(kBrowse, OnBrowse)
END_MESSAGE_MAP()
// clang-format on

std::string Internet::BrowseFilter() {
  std::string filter = static_cast<LPCSTR>(GetLocalText("Executable Files", "Executable Files"));
  filter += "(*.exe *.dll)|*.exe;*.dll|";
  filter += static_cast<LPCSTR>(GetLocalText("All Files", "All Files"));
  filter += "(*.*)|*.*|";
  const char bar = filter.back();
  // The dialog expects zero bytes between the parts and a further zero after the last one. The
  // string ends with a bar, so its last character becomes one of them and the terminator behind
  // c_str() supplies the other.
  std::replace(filter.begin(), filter.end(), bar, '\0');
  return filter;
}

void Internet::SetString() {
  SetLocalText(this, 1163, "InternetPath", "Call to internet browser:");
  SetLocalText(this, 1165, "InternetHomepage", "Homepage:");
  SetLocalText(this, 1189, "InternetDeactivateButton", "Deaktivate Internetbutton when no call is defined");
}

// The button setting is read with writeDefault false, so opening the page stores nothing for a
// missing item and merely shows the box unchecked.
void Internet::InternetInit() {
  ::SetDlgItemText(m_hWnd, kPathField, Upper(ReadString(kPath)).c_str());
  ::SetDlgItemText(m_hWnd, kHomeField, ReadString(kHomepage).c_str());
  ::CheckDlgButton(m_hWnd, kDeactivateBox, ReadWordOrDefault(kDeactivate, 0, false) == 1 ? 1 : 0);
}

void Internet::OnBrowse() {
  // The filter and the title are kept in locals because ofn holds only pointers to them, which
  // must stay valid until the dialog returns.
  const std::string filter = BrowseFilter();
  const CString title = GetLocalText("Search internet browser", "Search internet browser");
  char windows[256] = "";
  ::GetWindowsDirectory(windows, sizeof windows);
  char file[256] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = windows;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  // On Cancel the call returns FALSE and the path field keeps its text.
  if (::GetOpenFileName(&ofn)) ::SetDlgItemText(m_hWnd, kPathField, file);
}

// An empty browser field keeps an earlier registration of the device.
void CMyPropertySheet::ReadInternetDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadInternetDlgWriteToOrvcfg\r\n");
  const HWND page = pPage->m_hWnd;
  char text[256] = "";
  ::GetDlgItemText(page, kPathField, text, sizeof text);
  // The path is written even when empty, so clearing the field reaches the store. Only the device
  // items below depend on a path being there.
  const std::string path = Upper(text);
  WriteString(kPath, path);
  if (!path.empty()) {
    WriteString("\\software\\orv\\internet\\name", "internet");
    WriteWord("\\software\\orv\\internet\\unit", 1);
    WriteDword("\\software\\orv\\internet\\id", 0);
    WriteString("\\software\\orv\\internet\\filename", "qxinet");
    WriteWord("\\software\\orv\\internet\\prio\\sound", 1);
    WriteWord("\\software\\orv\\internet\\prio\\video", 3);
  }
  ::GetDlgItemText(page, kHomeField, text, sizeof text);
  WriteString(kHomepage, text);
  WriteWord(kDeactivate, ::IsDlgButtonChecked(page, kDeactivateBox) != 0 ? 1 : 0);
}
