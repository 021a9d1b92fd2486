// The error report for the user and the line and phone error handlers.
#include <iterator>

#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/phone/common/error_report.h"
#include "drivers/phone/qxtapi/qxtapi.h"
#include "support/qxlog/qxlog.h"

namespace orv::qxtapi {
namespace {

// Shared by the text lookup and the display, so that both work from the same settings.
constexpr phone::ErrorReport kReport{"TapiErrors", "Telephon TAPI Error:", 256, 256};

// Errors can be logged before the first open, when no descriptor is stored yet.
WORD DeviceClass() {
  const DriverState& state = State();
  return state.desc != nullptr ? state.desc->wDevClass : kNoDeviceClass;
}

// Marks a code that gets different treatment in the log: a text replaces the general message, and
// null keeps the code out of the log.
struct Silent {
  DWORD code;
  const char* text;  // its own log text; none for codes that are not logged
};

// The log entry and the return value are decided separately. A negative code within first to last
// returns QX_OK even after it was logged, and only one outside that range gives QX_ERROR_FAILED. A
// phone code such as 0x90000001 passed with the line range is therefore a failure. Zero and
// positive values, such as request ids, return at once without a log entry.
WORD HandleError(LONG code, const char* call, DWORD first, DWORD last, const Silent* special, std::size_t count) {
  if (code >= 0) return QX_OK;
  const auto value = static_cast<DWORD>(code);
  bool handled = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (special[i].code != value) continue;
    if (special[i].text != nullptr) LogError(special[i].text);
    handled = true;
  }
  if (!handled) {
    LogError(drvcheck::Format("TAPI: %s failed with 0x%08lx", call, static_cast<unsigned long>(value)));
  }
  return value >= first && value <= last ? WORD{QX_OK} : WORD{QX_ERROR_FAILED};
}

}  // namespace

void LogError(const std::string& text) { LOG_ERROR(DeviceClass(), text.c_str()); }

// The log and the user get the same text, and the log entry is written before the report is shown.
void ReportError(DWORD code) {
  const std::string message = phone::ErrorReportText(code, kReport);
  LOG_ERROR(DeviceClass(), message.c_str());
  phone::ShowErrorReport(message, kReport);
}

WORD LineError(LONG code, const char* call) {
  // The German text is stored as single-byte characters. The escape \xf6 ends before the g because
  // g is no hex digit; a following letter from a to f would be taken into it.
  static constexpr Silent kSpecial[] = {
      {LINEERR_INVALCALLPRIVILEGE, "TAPI: Freisprechen nicht m\xf6glich, da Leitung belegt"},
      {LINEERR_OPERATIONFAILED, nullptr},
      {LINEERR_OPERATIONUNAVAIL, nullptr},
      {LINEERR_RESOURCEUNAVAIL, nullptr},
  };
  return HandleError(code, call, 0x80000001, LINEERR_LAST, kSpecial, std::size(kSpecial));
}

// Same handling as for line errors with the phone's own code range. A resource shortage has no
// entry in this table, so it is logged with the general text.
WORD PhoneError(LONG code, const char* call) {
  static constexpr Silent kSpecial[] = {
      {PHONEERR_INVALPRIVILEGE, "TAPI: Freisprechen nicht m\xf6glich, da Telefon belegt"},
      {PHONEERR_OPERATIONFAILED, nullptr},
      {PHONEERR_OPERATIONUNAVAIL, nullptr},
  };
  return HandleError(code, call, 0x90000001, PHONEERR_LAST, kSpecial, std::size(kSpecial));
}

}  // namespace orv::qxtapi
