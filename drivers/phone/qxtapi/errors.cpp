// The error report for the user and the line and phone error handlers.
#include <cstdio>
#include <iterator>

#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/phone/qxtapi/qxtapi.h"
#include "support/qx_setng/qx_setng.h"
#include "support/qxlog/qxlog.h"

namespace orv::qxtapi {
namespace {

constexpr const char* kFallbackText = "Telephon TAPI Error:";
constexpr UINT kBoxStyle = 0x2030;  // task-modal, exclamation

WORD DeviceClass() {
  const DriverState& state = State();
  return state.desc != nullptr ? state.desc->wDevClass : kNoDeviceClass;
}

std::string Text(WORD flags, LPCSTR section, const std::string& key, const char* fallback) {
  char buffer[256] = {};
  QXTEXTREQUEST request{section, key.c_str(), buffer, sizeof buffer};
  if (QX_SETTINGS(flags, 0, QX_SETTINGS_GENERAL, &request) == QX_SET_OK) return buffer;
  return fallback != nullptr ? fallback : "";
}

struct Silent {
  DWORD code;
  const char* text;  // its own log text; none for codes that are not logged
};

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

void ReportError(DWORD code) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%08lx", static_cast<unsigned long>(code));
  std::string text = Text(QX_SET_TEXT, nullptr, key, nullptr);
  if (text.empty()) text = Text(QX_SET_PROFILE, "TapiErrors", key, kFallbackText);
  const std::string message = text + "\n(" + key + ")";
  LOG_ERROR(DeviceClass(), message.c_str());
  const std::string caption = Text(QX_SET_TEXT, nullptr, "PhoneNotify", "PhoneNotify");
  QXMSGBOXREQUEST box{HWND{}, caption.c_str(), message.c_str(), kBoxStyle};
  QX_SETTINGS(QX_SET_MESSAGEBOX, 4, QX_SETTINGS_GENERAL, &box);
}

WORD LineError(LONG code, const char* call) {
  static constexpr Silent kSpecial[] = {
      {LINEERR_INVALCALLPRIVILEGE, "TAPI: Freisprechen nicht m\xf6glich, da Leitung belegt"},
      {LINEERR_OPERATIONFAILED, nullptr},
      {LINEERR_OPERATIONUNAVAIL, nullptr},
      {LINEERR_RESOURCEUNAVAIL, nullptr},
  };
  return HandleError(code, call, 0x80000001, LINEERR_LAST, kSpecial, std::size(kSpecial));
}

WORD PhoneError(LONG code, const char* call) {
  static constexpr Silent kSpecial[] = {
      {PHONEERR_INVALPRIVILEGE, "TAPI: Freisprechen nicht m\xf6glich, da Telefon belegt"},
      {PHONEERR_OPERATIONFAILED, nullptr},
      {PHONEERR_OPERATIONUNAVAIL, nullptr},
  };
  return HandleError(code, call, 0x90000001, PHONEERR_LAST, kSpecial, std::size(kSpecial));
}

}  // namespace orv::qxtapi
