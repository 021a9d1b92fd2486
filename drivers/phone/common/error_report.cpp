/*
 * Turns an error code into a readable text and shows it in a message box, with both the texts and
 * the box coming from QX_SETTINGS.
 */
#include "drivers/phone/common/error_report.h"

#include <cstdio>
#include <vector>

#include "support/qx_setng/qx_setng.h"

namespace orv::phone {
namespace {

constexpr UINT kBoxStyle = 0x2030;  // task-modal, exclamation

std::string Text(WORD flags, LPCSTR section, const std::string& key, const char* fallback, std::size_t limit) {
  // One byte more than the limit, so that a text of full length still ends in a null.
  std::vector<char> buffer(limit + 1, '\0');
  QXTEXTREQUEST request{section, key.c_str(), buffer.data(), static_cast<WORD>(limit)};
  if (QX_SETTINGS(flags, 0, QX_SETTINGS_GENERAL, &request) == QX_SET_OK) return buffer.data();
  return fallback != nullptr ? fallback : "";
}

}  // namespace

std::string ErrorReportText(DWORD code, const ErrorReport& report) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%08lx", static_cast<unsigned long>(code));
  // Code 5 is looked up as "0x00000005", first among the texts, then in the report's profile
  // section, then as its fallback. With none of these, the code in brackets still appears.
  std::string text = Text(QX_SET_TEXT, nullptr, key, nullptr, report.text_limit);
  if (text.empty()) text = Text(QX_SET_PROFILE, report.section, key, report.fallback, report.text_limit);
  return text + "\n(" + key + ")";
}

void ShowErrorReport(const std::string& message, const ErrorReport& report) {
  const std::string caption = Text(QX_SET_TEXT, nullptr, "PhoneNotify", "PhoneNotify", report.title_limit);
  QXMSGBOXREQUEST box{HWND{}, caption.c_str(), message.c_str(), kBoxStyle};
  QX_SETTINGS(QX_SET_MESSAGEBOX, 4, QX_SETTINGS_GENERAL, &box);
}

}  // namespace orv::phone
