// The service provider's side of the telephony layer: stand-ins register their lines and phones
// here and report what happens on them.
//
// The layer calls a line's provider inside the application's request (dial, answer, drop); the
// provider must not report from inside that call, but later, from its own timers: every report
// below is queued and posted to the applications concerned, never delivered at once.
// Registrations last for the session.
#pragma once

#include <string>

#include "platform/tapi/tapi.h"

namespace orv::tapi {

class LineProvider {
public:
  virtual ~LineProvider() = default;
  // An outgoing call `call` to the dialable number: 0 when the provider takes it (it then
  // completes `request` and reports the call's states), or a LINEERR_ value.
  virtual LONG MakeCall(DWORD device, DWORD call, DWORD request, const std::string& dialable) = 0;
  virtual LONG Answer(DWORD call, DWORD request) = 0;
  // Ends the call; the provider completes the request and reports the call idle.
  virtual LONG Drop(DWORD call, DWORD request) = 0;
  // The first application opened the line / the last one closed it.
  virtual void LineOpened(DWORD /*device*/) {}
  virtual void LineClosed(DWORD /*device*/) {}
};

struct LineDevice {
  std::string name;
  DWORD media_modes = LINEMEDIAMODE_INTERACTIVEVOICE;
  // Privileges lineOpen refuses (with `refusal`): LINECALLPRIVILEGE_OWNER makes a line that can
  // only be monitored.
  DWORD refused_privileges = 0;
  LONG refusal = static_cast<LONG>(LINEERR_RESOURCEUNAVAIL);
};

struct PhoneDevice {
  std::string name;
  DWORD hook_switch_devs = PHONEHOOKSWITCHDEV_HANDSET | PHONEHOOKSWITCHDEV_SPEAKER;
};

// Device ids count from 0 in the order of registration.
ORV_API DWORD RegisterLine(LineProvider* provider, const LineDevice& device);
ORV_API DWORD RegisterPhone(const PhoneDevice& device);
// Forgets every line and phone (and every application handle): a session's end, or a test that
// builds its own devices.
ORV_API void ResetProviders();

// A new incoming call on the line; report it offered next.
ORV_API DWORD NewIncomingCall(DWORD device);
ORV_API void ReportCallState(DWORD call, DWORD state, DWORD mode = 0);
// LINE_LINEDEVSTATE to every application that opened the line and asked for these states.
ORV_API void ReportLineDevState(DWORD device, DWORD states);
// The provider closed the line: LINE_CLOSE to each open, whose handles and calls then die.
ORV_API void ReportLineClose(DWORD device);
ORV_API void CompleteRequest(DWORD request, LONG result);
// A hook switch the user moved (the handset lifted or put down).
ORV_API void ReportHookSwitch(DWORD phone, DWORD hook_switch_dev, DWORD mode);
// PHONE_STATE with the states and the second parameter to every open of the phone.
ORV_API void ReportPhoneState(DWORD phone, DWORD states, DWORD param2 = 0);

// For tests: how many application handles, line and phone opens and calls live now.
struct Census {
  int applications = 0;
  int lines = 0;
  int phones = 0;
  int calls = 0;
  int queued = 0;  // messages waiting for their callback
};
ORV_API Census TakeCensus();

}  // namespace orv::tapi
