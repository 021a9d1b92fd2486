/*
 * Edits the minimum free disk space and the recording directory. The space is stored in bytes but
 * shown in kilobytes; spin steps and typed changes go through the same text conversion. On
 * storing, the directory is tested or created, and a directory under the application path replaces
 * it when that fails. The resulting path goes to the configuration and, without a trailing
 * backslash, to the ini file.
 */
#include "ucfg/recording_page.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "config/orvcfg.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kMinFree = "\\hardware\\recording\\minfree";
constexpr const char* kPath = "\\users\\default\\orv\\recording\\path";
constexpr const char* kDefaultPath = "C:\\VEXA\\RECORD\\";
constexpr int kMinFreeField = 1008, kSpin = 1006, kPathField = 1094;

// The field's decimal value truncated to 32 bits, as the C library's conversion does.
long Kilobytes(LPCSTR text) {
  // Fractions are dropped, so "12.9" gives 12. The limits are applied before the cast because
  // converting a double outside the range of long is undefined.
  const double value = std::trunc(DecimalValue(text));
  if (value >= 2147483647.0) return 2147483647L;
  if (value <= -2147483648.0) return -2147483647L - 1;
  return static_cast<long>(value);
}

bool Exists(const std::string& path) { return ::_access(path.c_str(), 0) == 0; }

// Whether the directory takes new entries: a probe directory of a name not yet used there is
// created and removed at once.
bool Writable(const std::string& directory) {
  // The bound keeps the number at five digits, so "\~VX00000" to "\~VX99999" fit the buffer. Names
  // in use are skipped, which means an existing directory is never removed by the probe.
  for (unsigned n = 0; n < 100000; ++n) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "\\~VX%05u", n);
    const std::string path = directory + probe;
    if (Exists(path)) continue;
    if (::_mkdir(path.c_str()) != 0) return false;
    ::_rmdir(path.c_str());
    return true;
  }
  return false;
}

// AppPath + "\Record", created when missing.
std::string FallbackDirectory() {
  // The current drive is the default for a missing AppPath; _getdrive counts from 1, so 3 gives
  // "C:".
  char drive[3] = {static_cast<char>('A' + ::_getdrive() - 1), ':', '\0'};
  char app[128] = "";
  ::GetPrivateProfileString("Misc", "AppPath", drive, app, sizeof app, "orvcfg.ini");
  std::string directory = app;
  // "C:\VEXA\" and "C:\VEXA" both lead to "C:\VEXA\Record".
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  directory += "\\Record";
  if (!Exists(directory)) ::_mkdir(directory.c_str());
  return directory;
}
}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Recording, CConfigPage)
  ON_WM_VSCROLL()
  ON_EN_CHANGE(kMinFreeField, OnMinFreeChange)
END_MESSAGE_MAP()
// clang-format on

CString Recording::SpinKilobytes(LPCSTR lpszText, bool bUp) {
  const long value = Kilobytes(lpszText);
  // Upwards, 1000 becomes 1512; downwards, 700 becomes 512, the lowest step. A step up may pass
  // kMaxKilobytes, and the field's change handler then brings it back.
  const long next = bUp ? (value < kMaxKilobytes ? value + 512 : kMaxKilobytes) : (value > 512 ? value - 512 : 512);
  return CString(std::to_string(static_cast<unsigned long>(static_cast<std::uint32_t>(next))).c_str());
}

CString Recording::CheckedKilobytes(LPCSTR lpszText) {
  const long value = Kilobytes(lpszText);
  // A negative number is replaced by the maximum, not by 0. An empty result tells the caller to
  // leave the field alone.
  if (value > kMaxKilobytes || value < 0) return CString(std::to_string(kMaxKilobytes).c_str());
  return CString();
}

DWORD Recording::MinFreeOfText(LPCSTR lpszText) {
  // The product is unsigned and 32 bits wide: 1024 gives 1048576, while values from 4194304
  // upwards wrap round.
  return static_cast<std::uint32_t>(Kilobytes(lpszText)) * 1024u;
}

CString Recording::CheckDirectory(LPCSTR lpszPath) {
  const std::string path = lpszPath;
  // The path must end in a backslash, which is dropped here for the existence tests.
  const std::string directory = path.substr(0, path.size() - 1);
  bool usable = false;
  if (Exists(directory)) {
    usable = Writable(directory);
  } else {
    for (std::size_t i = 0; i < path.size(); ++i) {
      // For "C:\A\B\" the root is skipped, then "C:\A" and "C:\A\B" are created in turn, since
      // _mkdir makes one level at a time. The last attempt decides, because it concerns the
      // missing directory itself.
      if (path[i] != '\\' || i == 0 || path[i - 1] == ':') continue;
      const std::string prefix = path.substr(0, i);
      if (!Exists(prefix)) usable = ::_mkdir(prefix.c_str()) == 0;
    }
  }
  return usable ? CString(lpszPath) : CString(FallbackDirectory().c_str());
}

BOOL Recording::OnInitDialog() {
  CConfigPage::OnInitDialog();
  m_minFree.SubclassDlgItem(kMinFreeField, this);
  return TRUE;
}

void Recording::SetString() {
  SetLocalText(this, 1003, "RecordingMinFree", "Min. available disk space after recording:");
  SetLocalText(this, 1088, "RecordingPath", "Recording path:");
}

void Recording::RecordingInit() {
  const DWORD minFree = ReadDwordOrDefault(kMinFree, kDefaultMinFree);
  ::SetDlgItemText(m_hWnd, kMinFreeField, std::to_string(minFree / 1024u).c_str());
  char path[256] = "";
  // A path that is missing or empty shows the default directory, which is not written here.
  if (CONFIGREADITEM(kPath, CONFIG_STRING, path, sizeof path) != CONFIG_OK) path[0] = '\0';
  path[sizeof path - 1] = '\0';
  ::SetDlgItemText(m_hWnd, kPathField, Upper(path[0] != '\0' ? path : kDefaultPath).c_str());
}

void Recording::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar == nullptr || ::GetDlgCtrlID(pScrollBar->m_hWnd) != kSpin) return;
  if (nSBCode != SB_LINEUP && nSBCode != SB_LINEDOWN) return;
  char text[64] = "";
  ::GetDlgItemText(m_hWnd, kMinFreeField, text, sizeof text);
  ::SetDlgItemText(m_hWnd, kMinFreeField, SpinKilobytes(text, nSBCode == SB_LINEUP));
}

void Recording::OnMinFreeChange() {
  char text[64] = "";
  ::GetDlgItemText(m_hWnd, kMinFreeField, text, sizeof text);
  const CString corrected = CheckedKilobytes(text);
  if (!corrected.IsEmpty()) ::SetDlgItemText(m_hWnd, kMinFreeField, corrected);
}

void CMyPropertySheet::ReadRecordDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadRecordDlgWriteToOrvcfg\r\n");
  char text[256] = "";
  ::GetDlgItemText(pPage->m_hWnd, kMinFreeField, text, sizeof text);
  WriteDword(kMinFree, Recording::MinFreeOfText(text));
  ::GetDlgItemText(pPage->m_hWnd, kPathField, text, sizeof text);
  std::string path = text;
  // An empty field keeps the stored path and the ini entry, though the minimum space has already
  // been written.
  if (path.empty()) return;
  if (path.back() != '\\') path += '\\';
  const CString checked = Recording::CheckDirectory(Upper(path).c_str());
  WriteItem(kPath, CONFIG_STRING, static_cast<LPCSTR>(checked), static_cast<WORD>(checked.GetLength()));
  std::string ini = static_cast<LPCSTR>(checked);
  // CheckDirectory returns a usable path with its backslash but the fallback without one, so the
  // end is tested before trimming.
  if (!ini.empty() && ini.back() == '\\') ini.pop_back();
  ::WritePrivateProfileString("Misc", "RecPath", ini.c_str(), "orvcfg.ini");
}
