// The line calls: initialise, negotiate, capabilities, open, status messages, calls, close and
// shut down.
#include <cstring>

#include "platform/kernel/lstr.h"
#include "platform/tapi/registry.h"
#include "platform/tapi/tapi.h"
#include "platform/tapi/var_record.h"

namespace orv::tapi {
namespace {

// The error codes have their top bit set, so as a LONG they are negative and differ from the 0 of
// success.
LONG Err(DWORD code) { return static_cast<LONG>(code); }

// The versions both sides speak: the highest the caller allows, from 1.3 up.
LONG Negotiate(DWORD low, DWORD high, DWORD* version, DWORD incompatible) {
  // The phone calls share this function, so the caller's incompatibility code also tells which
  // family the pointer error must come from.
  if (version == nullptr) return Err(incompatible == PHONEERR_INCOMPATIBLEAPIVERSION ? PHONEERR_INVALPOINTER
                                                                                    : LINEERR_INVALPOINTER);
  // Fails when the range is empty or does not touch 1.3 to 1.4; *version is then left as it was. A
  // caller that allows more than 1.4 gets 1.4, one that stops at 1.3 gets 1.3.
  if (low > high || high < TAPI_VERSION_1_0 || low > TAPI_VERSION_1_4) return Err(incompatible);
  *version = high < TAPI_VERSION_1_4 ? high : TAPI_VERSION_1_4;
  return 0;
}

bool VersionSpoken(DWORD version) { return version >= TAPI_VERSION_1_0 && version <= TAPI_VERSION_1_4; }

LineEntry* LineDeviceOf(DWORD device) {
  // Device ids are plain indexes into the registry's list, from 0 to its size less one. The
  // pointer refers to the registry's own entry, not to a copy.
  auto& lines = TheRegistry().lines;
  return device < lines.size() ? &lines[device] : nullptr;
}

}  // namespace

// Gives the phone calls access to Negotiate, which is local to this file.
LONG NegotiateVersion(DWORD low, DWORD high, DWORD* version, DWORD incompatible) {
  return Negotiate(low, high, version, incompatible);
}

// Shared by lineInitialize and phoneInitialize; the flag picks the error family, the device list
// that is counted and the kind stored in the application.
LONG InitializeApp(DWORD* handle, LINECALLBACK callback, LPCSTR name, DWORD* count, bool phone) {
  const DWORD invalid_pointer = phone ? PHONEERR_INVALPOINTER : LINEERR_INVALPOINTER;
  if (handle == nullptr || count == nullptr || callback == nullptr) return Err(invalid_pointer);
  auto app = std::make_unique<Application>();
  app->handle = NewHandle();
  app->phone = phone;
  app->callback = callback;
  app->name = name != nullptr ? name : "";
  // The window comes before the registry entry and the outputs, so on failure the application is
  // simply released and the caller's variables are untouched.
  if (!CreateAppWindow(*app)) return Err(phone ? PHONEERR_NOMEM : LINEERR_NOMEM);
  Registry& registry = TheRegistry();
  *handle = app->handle;
  *count = static_cast<DWORD>(phone ? registry.phones.size() : registry.lines.size());
  // std::move by itself moves nothing; the pointer is emptied by the assignment, after app->handle
  // has been read for the key.
  registry.apps[app->handle] = std::move(app);
  return 0;
}

}  // namespace orv::tapi

using namespace orv::tapi;

LONG WINAPI lineInitialize(HLINEAPP* lphLineApp, HINSTANCE, LINECALLBACK lpfnCallback, LPCSTR lpszAppName,
                           DWORD* lpdwNumDevs) {
  return InitializeApp(lphLineApp, lpfnCallback, lpszAppName, lpdwNumDevs, false);
}

LONG WINAPI lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                    DWORD dwAPIHighVersion, DWORD* lpdwAPIVersion, LINEEXTENSIONID* lpExtensionID) {
  if (FindApp(hLineApp, false) == nullptr) return Err(LINEERR_INVALAPPHANDLE);
  if (LineDeviceOf(dwDeviceID) == nullptr) return Err(LINEERR_BADDEVICEID);
  // Cleared before the versions are compared, so the caller finds it empty even when the
  // negotiation fails.
  if (lpExtensionID != nullptr) *lpExtensionID = LINEEXTENSIONID{};
  return Negotiate(dwAPILowVersion, dwAPIHighVersion, lpdwAPIVersion, LINEERR_INCOMPATIBLEAPIVERSION);
}

LONG WINAPI lineGetDevCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD,
                           LINEDEVCAPS* lpLineDevCaps) {
  if (FindApp(hLineApp, false) == nullptr) return Err(LINEERR_INVALAPPHANDLE);
  const LineEntry* line = LineDeviceOf(dwDeviceID);
  if (line == nullptr) return Err(LINEERR_BADDEVICEID);
  if (!VersionSpoken(dwAPIVersion)) return Err(LINEERR_INCOMPATIBLEAPIVERSION);
  if (lpLineDevCaps == nullptr) return Err(LINEERR_INVALPOINTER);
  // The caller states its buffer size in dwTotalSize. The fixed part must fit, or the field writes
  // below would run past the buffer.
  if (lpLineDevCaps->dwTotalSize < sizeof(LINEDEVCAPS)) return Err(LINEERR_STRUCTURETOOSMALL);
  VarRecord<LINEDEVCAPS> caps(lpLineDevCaps);
  caps->dwPermanentLineID = dwDeviceID;
  caps->dwStringFormat = 1;  // ASCII
  caps->dwNumAddresses = 1;
  // The same mask lineOpen checks an owner's media modes against.
  caps->dwMediaModes = line->device.media_modes;
  // The member pointers tell Append which size and offset fields belong to the string.
  caps.Append(line->device.name, &LINEDEVCAPS::dwLineNameSize, &LINEDEVCAPS::dwLineNameOffset);
  caps.Append("Orvanta simulated line", &LINEDEVCAPS::dwProviderInfoSize, &LINEDEVCAPS::dwProviderInfoOffset);
  return 0;
}

LONG WINAPI lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, HLINE* lphLine, DWORD dwAPIVersion, DWORD,
                     DWORD dwCallbackInstance, DWORD dwPrivileges, DWORD dwMediaModes, const void*) {
  if (FindApp(hLineApp, false) == nullptr) return Err(LINEERR_INVALAPPHANDLE);
  LineEntry* line = LineDeviceOf(dwDeviceID);
  if (line == nullptr) return Err(LINEERR_BADDEVICEID);
  if (lphLine == nullptr) return Err(LINEERR_INVALPOINTER);
  if (!VersionSpoken(dwAPIVersion)) return Err(LINEERR_INCOMPATIBLEAPIVERSION);
  const DWORD known = LINECALLPRIVILEGE_NONE | LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER;
  // At least one privilege is required, and no bit outside the three known ones.
  if (dwPrivileges == 0 || (dwPrivileges & ~known) != 0) return Err(LINEERR_INVALPRIVSELECT);
  // Media modes matter to owners alone: they must name at least one, and each must be a mode the
  // device has. A monitor may pass anything here.
  if (dwPrivileges & LINECALLPRIVILEGE_OWNER) {
    if (dwMediaModes == 0 || (dwMediaModes & ~line->device.media_modes) != 0) return Err(LINEERR_INVALMEDIAMODE);
  }
  // A device can be set to refuse certain privileges with an error of its own. This stands before
  // the registry is changed, so a refused open leaves no trace.
  if (dwPrivileges & line->device.refused_privileges) return line->device.refusal;

  Registry& registry = TheRegistry();
  bool first = true;
  // Must run before the new open is stored, or it would find itself and first would be false for
  // each open.
  for (const auto& [handle, open] : registry.line_opens) first &= open.device != dwDeviceID;
  LineOpen open;
  open.handle = NewHandle();
  open.app = hLineApp;
  open.device = dwDeviceID;
  open.instance = dwCallbackInstance;
  open.privileges = dwPrivileges;
  open.media_modes = dwMediaModes;
  registry.line_opens[open.handle] = open;
  *lphLine = open.handle;
  // The provider hears of the device's first open and not of a second one beside it. By then the
  // open is registered and the caller has its handle, so the provider can already report on the
  // line.
  if (first && line->provider != nullptr) line->provider->LineOpened(dwDeviceID);
  return 0;
}

LONG WINAPI lineSetStatusMessages(HLINE hLine, DWORD dwLineStates, DWORD) {
  LineOpen* open = FindLine(hLine);
  if (open == nullptr) return Err(LINEERR_INVALLINEHANDLE);
  // Unknown state bits are refused whole; the earlier mask then stays in force.
  if ((dwLineStates & ~LINEDEVSTATE_ALL) != 0) return Err(LINEERR_INVALPARAM);
  open->line_states = dwLineStates;
  return 0;
}

// Returns a request id when the provider has accepted the call, or an error. The id means that
// dialling has begun, not that the call is connected.
LONG WINAPI lineMakeCall(HLINE hLine, HCALL* lphCall, LPCSTR lpszDestAddress, DWORD, const void*) {
  LineOpen* open = FindLine(hLine);
  if (open == nullptr) return Err(LINEERR_INVALLINEHANDLE);
  if (lphCall == nullptr) return Err(LINEERR_INVALPOINTER);
  if (lpszDestAddress == nullptr || *lpszDestAddress == '\0') return Err(LINEERR_INVALADDRESS);
  LineEntry* line = LineDeviceOf(open->device);
  // Checked before ids are taken, so a line without a provider needs no clean-up.
  if (line == nullptr || line->provider == nullptr) return Err(LINEERR_OPERATIONUNAVAIL);
  Registry& registry = TheRegistry();
  const DWORD call_id = registry.next_call++;
  const DWORD request = NewRequest(open->app, false);
  // The call exists before the provider hears of it: it may report its states at once.
  registry.calls[call_id] = ProviderCall{call_id, open->device, 0};
  CallHandle handle;
  handle.handle = NewHandle();
  handle.line = hLine;
  handle.call = call_id;
  // Whoever makes a call owns it; without this, CallRequest would refuse a later lineDrop with
  // LINEERR_NOTOWNER.
  handle.privilege = LINECALLPRIVILEGE_OWNER;
  handle.announced = true;  // the caller knows its own call
  registry.call_handles[handle.handle] = handle;
  const LONG accepted = line->provider->MakeCall(open->device, call_id, request, lpszDestAddress);
  // A refusal takes back all three entries made above: request, handle and call. *lphCall is not
  // written, so the caller never sees the dead handle.
  if (accepted != 0) {
    registry.requests.erase(request);
    registry.call_handles.erase(handle.handle);
    registry.calls.erase(call_id);
    return accepted;
  }
  *lphCall = handle.handle;
  return static_cast<LONG>(request);
}

namespace {

// Answer and drop: a request about a call the caller owns.
LONG CallRequest(HCALL hCall, bool answer) {
  // The checks go from the handle to its privilege, then to the call and the line it refers to.
  // Either of these may be gone while the handle still exists, and the handle then counts as
  // invalid.
  CallHandle* handle = FindCall(hCall);
  if (handle == nullptr) return Err(LINEERR_INVALCALLHANDLE);
  if (handle->privilege != LINECALLPRIVILEGE_OWNER) return Err(LINEERR_NOTOWNER);
  Registry& registry = TheRegistry();
  auto call = registry.calls.find(handle->call);
  const LineOpen* open = FindLine(handle->line);
  if (call == registry.calls.end() || open == nullptr) return Err(LINEERR_INVALCALLHANDLE);
  // Answering needs a call that is still offering; dropping works in each state but idle. A
  // connected call can thus be dropped, not answered.
  if (answer ? call->second.state != LINECALLSTATE_OFFERING : call->second.state == LINECALLSTATE_IDLE) {
    return Err(LINEERR_INVALCALLSTATE);
  }
  LineEntry* line = LineDeviceOf(open->device);
  if (line == nullptr || line->provider == nullptr) return Err(LINEERR_OPERATIONUNAVAIL);
  // Taken before the provider is called, because the provider needs the id to complete the
  // request.
  const DWORD request = NewRequest(open->app, false);
  const DWORD call_id = handle->call;
  const LONG accepted = answer ? line->provider->Answer(call_id, request) : line->provider->Drop(call_id, request);
  if (accepted != 0) {
    // Only the request is withdrawn; the call and its handle stay, so the caller can try again.
    registry.requests.erase(request);
    return accepted;
  }
  return static_cast<LONG>(request);
}

}  // namespace

LONG WINAPI lineAnswer(HCALL hCall, LPCSTR, DWORD) { return CallRequest(hCall, true); }

LONG WINAPI lineDrop(HCALL hCall, LPCSTR, DWORD) { return CallRequest(hCall, false); }

LONG WINAPI lineClose(HLINE hLine) {
  // Checked first, so RemoveLineOpen is not called for a handle the registry does not know.
  if (FindLine(hLine) == nullptr) return Err(LINEERR_INVALLINEHANDLE);
  RemoveLineOpen(hLine);
  return 0;
}

LONG WINAPI lineShutdown(HLINEAPP hLineApp) {
  // A phone application's handle is not accepted here; phoneShutdown passes the other flag.
  if (FindApp(hLineApp, false) == nullptr) return Err(LINEERR_INVALAPPHANDLE);
  RemoveApp(hLineApp);
  return 0;
}
