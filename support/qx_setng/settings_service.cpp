// The settings service's entry and its type-0 services.
#include <cstring>
#include <string>

#include "config/orvcfg.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "support/qx_setng/qx_setng.h"
#include "support/qx_setng/services.h"

namespace {

// Answers the library's one exported call: QX_SETTINGS picks a service by type, and General picks
// among the type-0 services by flags. The caller's record arrives as a bare pointer, so its layout
// must match the flags. Texts, profile strings and the installation check read orvcfg.ini, a name
// without a path and so looked up in the Windows directory. The check also compares it with the
// recording path held in the configuration and may rewrite both. Nothing is kept between calls.
constexpr const char* kIni = "orvcfg.ini";

// The two characters backslash and n in a text stand for a line break: a blank and a line feed.
void BreakLines(char* text) {
  // Two characters replace two, so the text keeps its length and cannot outgrow its buffer.
  // Stopping before the last character leaves a lone backslash at the end as it is.
  for (char* c = text; c[0] != '\0' && c[1] != '\0'; ++c) {
    if (c[0] == '\\' && c[1] == 'n') {
      c[0] = ' ';
      c[1] = '\n';
    }
  }
}

// A null section means the current language: with Language=Deutsch the key is looked up in
// [Deutsch], and in [English] when no language is set.
LONG Text(const QXTEXTREQUEST* request) {
  if (request == nullptr || request->lpszKey == nullptr || request->lpBuffer == nullptr || request->nSize == 0) {
    return QX_SET_FAILED;
  }
  char section[128];
  if (request->lpszSection != nullptr) {
    lstrcpyn(section, request->lpszSection, sizeof section);
  } else {
    GetPrivateProfileString("Locale", "Language", "English", section, sizeof section, kIni);
  }
  int size = request->nSize;
  int read = GetPrivateProfileString(section, request->lpszKey, "", request->lpBuffer, size, kIni);
  LONG result = QX_SET_OK;
  // Zero characters means a missing key or an empty value alike. With size 6 the key NoSuchKey
  // gives NoSu; with size 1 the count of -1 is raised to 0 and just the terminator is written.
  if (read == 0) {
    // The key itself stands in for a missing text, cut to size - 2 characters and terminated
    // right after them.
    int keep = std::max(0, std::min(size - 2, lstrlen(request->lpszKey)));
    std::memcpy(request->lpBuffer, request->lpszKey, static_cast<std::size_t>(keep));
    request->lpBuffer[keep] = '\0';
    result = QX_SET_FAILED;
  }
  BreakLines(request->lpBuffer);
  return result;
}

// Stricter than Text: the section is required, and a missing or empty value fails without the key
// taking its place.
LONG Profile(const QXTEXTREQUEST* request) {
  if (request == nullptr || request->lpszSection == nullptr || request->lpszKey == nullptr ||
      request->lpBuffer == nullptr || request->nSize == 0) {
    return QX_SET_FAILED;
  }
  if (GetPrivateProfileString(request->lpszSection, request->lpszKey, "", request->lpBuffer, request->nSize, kIni) ==
      0) {
    return QX_SET_FAILED;
  }
  BreakLines(request->lpBuffer);
  return QX_SET_OK;
}

LONG ShowMessageBox(WORD sub_request, const QXMSGBOXREQUEST* request) {
  if (request != nullptr && (sub_request & 4) != 0) {
    MessageBox(request->hwndOwner, request->lpszText, request->lpszCaption, request->wStyle);
  }
  return QX_SET_FAILED;  // the button pressed is not answered
}

bool IsFile(const std::string& dos) {
  auto resolved = orv::dos::Current().Resolve(dos);
  return resolved && resolved->exists && std::filesystem::is_regular_file(resolved->host);
}

bool IsFolder(const std::string& dos) {
  auto resolved = orv::dos::Current().Resolve(dos);
  return resolved && resolved->exists && std::filesystem::is_directory(resolved->host);
}

// The steps run from the data file to the recording folder, and the first that fails decides the
// answer. An empty recording path is accepted, while an unreadable one is not.
LONG InstallationCheck() {
  char data_file[256];
  GetPrivateProfileString("Misc", "CfgPath", "", data_file, sizeof data_file, kIni);
  if (data_file[0] == '\0') return QX_INSTALL_FATAL;
  if (!IsFile(data_file)) return QX_INSTALL_NO_DATAFILE;

  char recording[256] = "";
  if (CONFIGREADITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording, sizeof recording) !=
      CONFIG_OK) {
    return QX_INSTALL_NO_RECPATH;
  }
  if (recording[0] == '\0') return QX_INSTALL_OK;
  std::size_t length = std::strlen(recording);
  if (recording[length - 1] == '\\') recording[length - 1] = '\0';
  if (IsFolder(recording)) {
    WritePrivateProfileString("Misc", "RecPath", recording, kIni);
    return QX_INSTALL_OK;
  }
  char application[256];
  GetPrivateProfileString("Misc", "AppPath", "", application, sizeof application, kIni);
  if (application[0] != '\0' && IsFolder(application)) {
    // The application folder replaces a recording folder that is gone, in the configuration and in
    // the ini file, so that both name the same place. The length passed leaves out the terminator.
    CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, application,
                    static_cast<WORD>(std::strlen(application)));
    WritePrivateProfileString("Misc", "RecPath", application, kIni);
    return QX_INSTALL_RECPATH_RESET;
  }
  return QX_INSTALL_FATAL;
}

// The order matters: a text needs its flag alone and sub-request 0, while the others are tested as
// single bits, so a message box wins over any further bit.
LONG General(WORD flags, WORD sub_request, LPVOID data) {
  if (flags == QX_SET_TEXT && sub_request == 0) return Text(static_cast<const QXTEXTREQUEST*>(data));
  if ((flags & QX_SET_MESSAGEBOX) != 0) return ShowMessageBox(sub_request, static_cast<const QXMSGBOXREQUEST*>(data));
  if ((flags & QX_SET_INSTALLCHECK) != 0) return InstallationCheck();
  if ((flags & QX_SET_PROFILE) != 0) return Profile(static_cast<const QXTEXTREQUEST*>(data));
  return QX_SET_FAILED;
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

}  // namespace

extern "C" ORV_API LONG WINAPI QX_SETTINGS(WORD flags, WORD subRequest, DWORD type, LPVOID data) {
  if (HIWORD(type) != 0) return QX_SET_FAILED;
  switch (type) {
    case QX_SETTINGS_GENERAL: return General(flags, subRequest, data);
    // A sound card request other than flags 0 with sub-request 8 is answered with 0, not with
    // QX_SET_FAILED.
    case QX_SETTINGS_SOUNDCARD: return flags == 0 && subRequest == 8 ? orv::settings::DetectSoundCard() : 0;
    case QX_SETTINGS_LOCATION: return orv::settings::TelephoneLocation(flags, subRequest, static_cast<QXLOCATION*>(data));
    default: return QX_SET_FAILED;
  }
}

ORV_LIBRARY(QX_SETNG, LibMain, nullptr, ORV_EXPORT(ORD_QX_SETTINGS, "QX_SETTINGS", QX_SETTINGS));
