// The phone drivers' report of an error code to the user: a text looked up by the code's key
// ("0x" and eight lower-case hexadecimal digits), shown in a task-modal box titled "PhoneNotify".
#pragma once

#include <cstddef>
#include <string>

#include "platform/kernel/wintypes.h"

namespace orv::phone {

struct ErrorReport {
  const char* section;   // of orvcfg.ini, where the key is looked up after the language
  const char* fallback;  // the text when neither has the key
  std::size_t text_limit;
  std::size_t title_limit;
};

// The key's localised text, else its value in the section, else the fallback; then "\n(key)".
std::string ErrorReportText(DWORD code, const ErrorReport& report);
// The box (no owner, exclamation) with the text, titled with the localised "PhoneNotify".
void ShowErrorReport(const std::string& message, const ErrorReport& report);

}  // namespace orv::phone
