// QXTAPI.DRV: the phone device (class 12) over telephony: one interactive-voice line and the last
// phone device, whose speakerphone carries the calls. No answering machine.
//
// Internal to the driver: its state for the one open device and the steps its entries share.
#pragma once

#include <string>

#include "devmgr/qxdrv.h"
#include "drivers/phone/common/phone_event.h"
#include "platform/tapi/tapi.h"

namespace orv::qxtapi {

inline constexpr DWORD kPhoneHardwareId = 0x9400;
inline constexpr WORD kFunctionCount = 7;
inline constexpr WORD kDeviceRecordSize = sizeof(QXDEVICE);
inline constexpr WORD kNoDeviceClass = 0x4242;
inline constexpr const char* kApplicationName = "Orvanta TAPI Phone";
inline constexpr WORD kRightsOwner = 2;

// The driver's own error codes in the report (the others are telephony's).
inline constexpr DWORD kNoVoiceMediaMode = 0x70000001;
inline constexpr DWORD kLineClosed = 3;

// A request the driver waits for: its id and where the reply's result goes.
struct PendingRequest {
  LONG id;
  LONG* result;
  PendingRequest* next;
};

struct DriverState {
  WORD talk = 0;
  HINSTANCE instance{};
  DWORD hardware_id = 0;
  QXDESC* desc = nullptr;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  std::string app_name;

  HLINEAPP line_app = 0;
  DWORD line_count = 0;
  DWORD line_id = 0;
  DWORD line_version = 0;
  DWORD line_media_modes = 0;
  DWORD line_privileges = 0;
  HLINE line = 0;

  HPHONEAPP phone_app = 0;
  DWORD phone_count = 0;
  DWORD phone_id = 0;
  DWORD phone_version = 0;
  HPHONE phone = 0;
  WORD phone_rights = 0;

  HCALL call = 0;
  DWORD call_state = 0;
  bool handset_in_use = false;
  bool reopening = false;
  PendingRequest* pending = nullptr;
};

DriverState& State();

// ---- traces ("qxtapi"; the speakerphone uses "orv_tapi")
void Trace(const char* function, const std::string& message);
void TraceTagged(const char* tag, const char* function, const std::string& message);

// ---- telephony up and down (tapi_session.cpp)
// 0, or the failure; everything is shut down again after a failure.
LONG OpenTapi(const std::string& app_name);
LONG ShutdownTapi();
void ReopenTapi();
// The speaker's hook switch (nothing while no phone is open).
void SetSpeaker(DWORD mode);

// ---- calls (calls.cpp)
// The result of the request once its reply came (or its wait was given up).
LONG WaitForReply(LONG request);
// Hands the reply's result to the waiter of the request; false when nobody waits for it.
bool DeliverReply(LONG request, LONG result);
// Every waiter gets `result`: nothing will answer them any more.
void ReleasePendingRequests(LONG result);
WORD HangUp();
// Events 7 and 8 re-open telephony first and go out as 7.
DWORD SendEvent(WORD code);
void ReadHandsetInUse();

// ---- errors (errors.cpp)
// The report for the user: log and message box.
void ReportError(DWORD code);
// The error handlers: 0 for success, request ids and known codes, 2 for unknown negative codes;
// `call` names the telephony function for the log.
WORD LineError(LONG code, const char* call);
WORD PhoneError(LONG code, const char* call);
void LogError(const std::string& text);

}  // namespace orv::qxtapi

// The callbacks, exported.
void CALLBACK ORV_LINE_CBACK(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1, DWORD dwParam2,
                             DWORD dwParam3);
void CALLBACK ORV_PHONE_CBACK(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1, DWORD dwParam2,
                              DWORD dwParam3);
