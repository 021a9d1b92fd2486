// The line and phone callbacks: call progress, ringing, replies, hook switches and the
// re-initialisations telephony asks for.
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/phone/qxtapi/qxtapi.h"

using namespace orv::qxtapi;

namespace {

// For this message the handle is that of the call, not of the line. The state is kept in
// call_state, which the line and handset callbacks read later to decide what to report.
void CallState(DWORD hDevice, DWORD state, DWORD privilege) {
  DriverState& driver = State();
  switch (state) {
    case LINECALLSTATE_IDLE:
      // HangUp may dispatch messages while it waits, and callbacks run in that time can change
      // call_state. Writing IDLE afterwards makes it the final value.
      HangUp();
      driver.call_state = LINECALLSTATE_IDLE;
      break;
    case LINECALLSTATE_OFFERING:
      // Only a call this application owns is remembered. LineDevState needs that handle before it
      // reports a ring, so an offered call that is merely monitored stays silent.
      if (privilege == LINECALLPRIVILEGE_OWNER) driver.call = hDevice;
      break;
    case LINECALLSTATE_BUSY:
      SendEvent(QXEVNT_PH_BUSY);
      driver.call_state = LINECALLSTATE_BUSY;
      break;
    case LINECALLSTATE_CONNECTED:
    case LINECALLSTATE_PROCEEDING:
      driver.call_state = state;
      break;
    case LINECALLSTATE_DISCONNECTED:
      // Set before HangUp, in contrast to the idle case: an IDLE that arrives during the wait is
      // newer and must not be overwritten by DISCONNECTED.
      driver.call_state = LINECALLSTATE_DISCONNECTED;
      HangUp();
      break;
    default:
      break;
  }
}

// The bits can come together, so each is tested by itself. A lone REINIT reopens at once. Mixed
// with others, as in RINGING with REINIT, the ring is reported first and the reopening comes last.
// The two reopen conditions exclude each other, so one message reopens at most once here.
void LineDevState(DWORD states) {
  if (states == LINEDEVSTATE_REINIT) ReopenTapi();
  const DriverState& driver = State();
  if ((states & LINEDEVSTATE_RINGING) && driver.call != 0) SendEvent(QXEVNT_PH_RING);
  // The line's connected bit counts only if a call state of connected or proceeding came before
  // it.
  if ((states & LINEDEVSTATE_CONNECTED) &&
      (driver.call_state == LINECALLSTATE_CONNECTED || driver.call_state == LINECALLSTATE_PROCEEDING)) {
    SendEvent(QXEVNT_PH_CONNECTED);
  }
  if (states != LINEDEVSTATE_REINIT && (states & (LINEDEVSTATE_CLOSE | LINEDEVSTATE_REINIT))) ReopenTapi();
}

// A reply carries the request id and 0 or a negative error. An error is logged and handled first,
// but the reply is delivered in both cases, or a waiting caller would not wake on failure. A reply
// nobody waits for, such as that of lineMakeCall, is simply not matched.
void Reply(DWORD request, DWORD result) {
  const auto code = static_cast<LONG>(result);
  if (code != 0) {
    LogError(orv::drvcheck::Format("TAPI: request %lu failed with 0x%08lx (LINE_REPLY)", static_cast<unsigned long>(request),
                                   static_cast<unsigned long>(result)));
    LineError(code, "LINE_REPLY");
  }
  DeliverReply(static_cast<LONG>(request), code);
}

}  // namespace

void CALLBACK ORV_LINE_CBACK(DWORD hDevice, DWORD dwMessage, DWORD, DWORD dwParam1, DWORD dwParam2, DWORD dwParam3) {
  switch (dwMessage) {
    case LINE_CALLSTATE:
      CallState(hDevice, dwParam1, dwParam3);
      break;
    case LINE_CLOSE:
      LogError(orv::drvcheck::Format("TAPI: the line 0x%lx was closed (LINE_CLOSE)", static_cast<unsigned long>(hDevice)));
      // The module is told before the error report is shown to the user.
      SendEvent(QXEVNT_PH_CLOSE);
      ReportError(kLineClosed);
      break;
    case LINE_LINEDEVSTATE:
      LineDevState(dwParam1);
      break;
    case LINE_REPLY:
      Reply(dwParam1, dwParam2);
      break;
    default:
      break;
  }
}

void CALLBACK ORV_PHONE_CBACK(DWORD, DWORD dwMessage, DWORD, DWORD dwParam1, DWORD dwParam2, DWORD) {
  if (dwMessage != PHONE_STATE) return;
  // PHONESTATE_OTHER is removed so that the comparisons with a single state below still match when
  // it is set beside that state.
  const DWORD states = dwParam1 & ~PHONESTATE_OTHER;
  DriverState& driver = State();
  if (states & PHONESTATE_DISCONNECTED) HangUp();
  if (states & PHONESTATE_HANDSETHOOKSWITCH) {
    if (dwParam2 == PHONEHOOKSWITCHMODE_ONHOOK) {
      // Put down, the handset no longer refuses calls.
      ReadHandsetInUse();
      SendEvent(QXEVNT_PH_ONHOOK);
    } else if (dwParam2 == PHONEHOOKSWITCHMODE_MICSPEAKER) {
      // The event goes out before the handset state is read again. The hook switch is then set
      // only if a phone is open and no call is in progress, where call_state 0 means that no call
      // state has been stored yet.
      SendEvent(QXEVNT_PH_OFFHOOK);
      ReadHandsetInUse();
      if ((driver.call_state == 0 || driver.call_state == LINECALLSTATE_IDLE) && driver.phone != 0) {
        PhoneError(phoneSetHookSwitch(driver.phone, PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_MICSPEAKER),
                   "phoneSetHookSwitch");
      }
    }
  }
  if ((states & (PHONESTATE_HANDSETGAIN | PHONESTATE_SPEAKERGAIN)) || states == PHONESTATE_HEADSETGAIN) {
    DWORD level = 0;
    PhoneError(phoneGetVolume(driver.phone, PHONEHOOKSWITCHDEV_SPEAKER, &level), "phoneGetVolume");
  }
  if (states == PHONESTATE_REINIT) ReopenTapi();
}
