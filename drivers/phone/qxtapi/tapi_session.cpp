// Telephony up and down: the line and phone chosen and opened, everything shut down, and the
// re-open that ends every call.
#include <cstdint>
#include <vector>

#include "drivers/phone/qxtapi/qxtapi.h"

namespace orv::qxtapi {
namespace {

// Telephony comes up in a fixed order: the line application, the line, the phone application, the
// phone, then the speaker on hook. OpenTapi runs OpenLine and OpenPhone, which write their handles
// straight into the shared DriverState and give the reason for a failure through `failure`. A
// failure after lineInitialize ends in ShutdownTapi, which can take down a half-built state
// because it checks each handle for zero. ReopenTapi chains the two with the stored application
// name.
constexpr DWORD kLowVersion = 0x00010000;
constexpr DWORD kHighVersion = 0x00010004;
constexpr DWORD kCapsSize = 1236;
constexpr DWORD kStatusSize = 1100;

// A record of `size` bytes with its total size set, DWORD-aligned.
template <class Record>
struct SizedRecord {
  // The division rounds up to whole DWORDs: 1236 bytes take 309, and 1237 would take 310. The
  // vector starts zeroed, and dwTotalSize must be set before the call because telephony reads it
  // as the room available.
  explicit SizedRecord(DWORD size) : bytes((size + sizeof(DWORD) - 1) / sizeof(DWORD)) {
    get()->dwTotalSize = size;
  }
  Record* get() { return reinterpret_cast<Record*>(bytes.data()); }
  std::vector<DWORD> bytes;
};

// The subtraction is done in 64 bits because DWORDs would wrap below zero. With voice at 0x04,
// modes 0x04 give 0 and 0x0C give 8, so fewer extra modes mean a closer line.
std::int64_t DistanceFromVoice(DWORD media_modes) {
  return std::llabs(static_cast<std::int64_t>(media_modes) - LINEMEDIAMODE_INTERACTIVEVOICE);
}

// Steps 2 to 5 of the open: false with `failure` set when the line is not usable.
bool OpenLine(DriverState& state, LONG& failure) {
  // line_media_modes may still hold the value of an earlier open, so this flag, not the state,
  // decides whether there is a line to compare with.
  bool chosen = false;
  for (DWORD id = 0; id < state.line_count; ++id) {
    DWORD version = 0;
    LINEEXTENSIONID extension{};
    if (lineNegotiateAPIVersion(state.line_app, id, kLowVersion, kHighVersion, &version, &extension) != 0) continue;
    SizedRecord<LINEDEVCAPS> caps(kCapsSize);
    if (lineGetDevCaps(state.line_app, id, version, 0, caps.get()) != 0) continue;
    if (caps.get()->dwNeededSize > kCapsSize) continue;
    const DWORD modes = caps.get()->dwMediaModes;
    if ((modes & LINEMEDIAMODE_INTERACTIVEVOICE) == 0) continue;
    // On a tie the later line wins: 0x04 and 0x04 choose id 1, while 0x04 and 0x0C keep id 0.
    if (!chosen || DistanceFromVoice(modes) <= DistanceFromVoice(state.line_media_modes)) {
      chosen = true;
      state.line_id = id;
      state.line_media_modes = modes;
    }
  }
  if (!chosen) {
    ReportError(LINEERR_NODEVICE);
    failure = static_cast<LONG>(LINEERR_NODEVICE);
    return false;
  }
  // The loop kept its versions local, so the chosen line is negotiated once more and this version
  // is the one stored for lineOpen.
  LINEEXTENSIONID extension{};
  failure = lineNegotiateAPIVersion(state.line_app, state.line_id, kLowVersion, kHighVersion, &state.line_version,
                                    &extension);
  if (failure != 0) {
    LineError(failure, "lineNegotiateAPIVersion");
    return false;
  }
  state.line_privileges = LINECALLPRIVILEGE_OWNER;
  failure = lineOpen(state.line_app, state.line_id, &state.line, state.line_version, 0, 0, LINECALLPRIVILEGE_OWNER,
                     state.line_media_modes, nullptr);
  if (failure == static_cast<LONG>(LINEERR_INVALMEDIAMODE)) {
    ReportError(kNoVoiceMediaMode);
    return false;
  }
  // The second try, as monitor, finds out whether the line opens at all. Even when it does, the
  // open fails, and the monitored handle stays in the state for ShutdownTapi to close.
  if (failure != 0) {
    state.line_privileges = LINECALLPRIVILEGE_MONITOR;
    const LONG monitor = lineOpen(state.line_app, state.line_id, &state.line, state.line_version, 0, 0,
                                  LINECALLPRIVILEGE_MONITOR, state.line_media_modes, nullptr);
    if (monitor != 0) {
      state.line = 0;
      LineError(monitor, "lineOpen");
      ReportError(static_cast<DWORD>(monitor));
      failure = monitor;
      return false;
    }
    // A line that can only be watched makes no calls.
    ReportError(PHONEERR_INVALPRIVILEGE);
    failure = static_cast<LONG>(PHONEERR_INVALPRIVILEGE);
    return false;
  }
  lineSetStatusMessages(state.line, LINEDEVSTATE_ALL, 0xFF);
  SizedRecord<LINEDEVCAPS> caps(kCapsSize);
  // The record is not read here. Only LINEERR_NOMEM fails the open; other results are passed over.
  if (lineGetDevCaps(state.line_app, state.line_id, state.line_version, 0, caps.get()) ==
      static_cast<LONG>(LINEERR_NOMEM)) {
    failure = static_cast<LONG>(LINEERR_NOMEM);
    return false;
  }
  return true;
}

// Steps 6 to 9.
bool OpenPhone(DriverState& state, const std::string& app_name, LONG& failure) {
  failure = phoneInitialize(&state.phone_app, state.instance, ORV_PHONE_CBACK, app_name.c_str(), &state.phone_count);
  if (failure != 0) {
    PhoneError(failure, "phoneInitialize");
    return false;
  }
  if (state.phone_count == 0) {
    // phoneInitialize has just set `failure` to 0, so a non-zero value is needed here or OpenTapi
    // would return success with everything shut down.
    failure = -16;
    return false;
  }
  for (DWORD id = 0; id < state.phone_count; ++id) {
    DWORD version = 0;
    PHONEEXTENSIONID extension{};
    phoneNegotiateAPIVersion(state.phone_app, id, kLowVersion, kHighVersion, &version, &extension);
  }
  // The last phone is taken, so a count of 3 gives id 2. The zero count was turned away above and
  // cannot wrap.
  state.phone_id = state.phone_count - 1;
  PHONEEXTENSIONID extension{};
  failure = phoneNegotiateAPIVersion(state.phone_app, state.phone_id, kLowVersion, kHighVersion, &state.phone_version,
                                     &extension);
  if (failure != 0) {
    PhoneError(failure, "phoneNegotiateAPIVersion");
    return false;
  }
  failure = phoneOpen(state.phone_app, state.phone_id, &state.phone, state.phone_version, 0, 0, PHONEPRIVILEGE_OWNER);
  if (failure != 0) {
    state.phone = 0;
    PhoneError(failure, "phoneOpen");
    if (failure == static_cast<LONG>(PHONEERR_INVALPRIVILEGE)) PhoneError(failure, "phoneOpen");
    return false;
  }
  state.phone_rights = kRightsOwner;
  // The hook state itself is not used; being able to read it is a condition for the open.
  DWORD off_hook = 0;
  failure = phoneGetHookSwitch(state.phone, &off_hook);
  if (failure != 0) {
    PhoneError(failure, "phoneGetHookSwitch");
    return false;
  }
  if (state.phone_rights == kRightsOwner) phoneSetStatusMessages(state.phone, 0x003E8AFF, 0x0000003E, 0x00000003);
  ReadHandsetInUse();
  SizedRecord<PHONECAPS> caps(kCapsSize);
  phoneGetDevCaps(state.phone_app, state.phone_id, state.phone_version, 0, caps.get());
  return true;
}

}  // namespace

// Only a handset with both microphone and speaker on counts as in use. A failed status call counts
// as not in use.
void ReadHandsetInUse() {
  DriverState& state = State();
  SizedRecord<PHONESTATUS> status(kStatusSize);
  if (phoneGetStatus(state.phone, status.get()) == 0) {
    state.handset_in_use = status.get()->dwHandsetHookSwitchMode == PHONEHOOKSWITCHMODE_MICSPEAKER;
  } else {
    state.handset_in_use = false;
  }
}

LONG OpenTapi(const std::string& app_name) {
  DriverState& state = State();
  LONG failure = lineInitialize(&state.line_app, state.instance, ORV_LINE_CBACK, app_name.c_str(), &state.line_count);
  if (failure != 0) {
    state.line_app = 0;
    LineError(failure, "lineInitialize");
    return failure;
  }
  bool opened = false;
  if (state.line_count == 0) {
    ReportError(PHONEERR_NODEVICE);
    failure = static_cast<LONG>(PHONEERR_NODEVICE);
  } else {
    opened = OpenLine(state, failure) && OpenPhone(state, app_name, failure);
  }
  if (!opened) {
    ShutdownTapi();
    return failure;
  }
  SetSpeaker(PHONEHOOKSWITCHMODE_ONHOOK);
  return 0;
}

// The line and phone are closed before their applications, and waiters are released last, when the
// state already shows no handles. A repeated call finds zeros and returns 0, since the result is
// that of lineShutdown alone.
LONG ShutdownTapi() {
  DriverState& state = State();
  LONG result = 0;
  if (state.line != 0) lineClose(state.line);
  if (state.line_app != 0) result = lineShutdown(state.line_app);
  if (state.phone != 0) phoneClose(state.phone);
  if (state.phone_app != 0) phoneShutdown(state.phone_app);
  state.line = 0;
  state.line_app = 0;
  state.phone = 0;
  state.phone_app = 0;
  state.phone_rights = 0;
  state.call = 0;
  // Their replies died with the handles.
  ReleasePendingRequests(static_cast<LONG>(LINEERR_UNINITIALIZED));
  return result;
}

// `reopening` covers both halves and is cleared even when the new open fails. If lineShutdown
// fails, nothing is opened again.
void ReopenTapi() {
  DriverState& state = State();
  state.reopening = true;
  if (ShutdownTapi() == 0) OpenTapi(state.app_name);
  state.reopening = false;
}

void SetSpeaker(DWORD mode) {
  const DriverState& state = State();
  if (state.phone == 0) return;
  // A positive request id is not an error to PhoneError, and the reply is not waited for here.
  PhoneError(phoneSetHookSwitch(state.phone, PHONEHOOKSWITCHDEV_SPEAKER, mode), "phoneSetHookSwitch");
}

}  // namespace orv::qxtapi
