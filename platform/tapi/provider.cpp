// What the providers report, queued for the applications concerned.
#include "platform/tapi/provider.h"

#include "platform/tapi/registry.h"

namespace orv::tapi {
namespace {

// The application is looked up when the report is made, so a handle that is gone, or that belongs
// to the other kind (line against phone), drops the message without an error.
void QueueFor(DWORD app_handle, bool phone, const QueuedMessage& message) {
  if (Application* app = FindApp(app_handle, phone)) Queue(*app, message);
}

}  // namespace

// The id returned is the entry's index in registry.lines, and RemoveLineOpen indexes the vector
// with it, so single entries must not be erased. The provider is kept as a raw pointer and has to
// stay alive as long as its entry.
DWORD RegisterLine(LineProvider* provider, const LineDevice& device) {
  Registry& registry = TheRegistry();
  registry.lines.push_back(LineEntry{provider, device});
  return static_cast<DWORD>(registry.lines.size() - 1);
}

DWORD RegisterPhone(const PhoneDevice& device) {
  Registry& registry = TheRegistry();
  PhoneEntry entry;
  entry.device = device;
  registry.phones.push_back(entry);
  return static_cast<DWORD>(registry.phones.size() - 1);
}

void ResetProviders() {
  Registry& registry = TheRegistry();
  // RemoveApp erases from registry.apps, so the handles are copied before any of them is removed.
  std::vector<DWORD> apps;
  for (const auto& [handle, app] : registry.apps) apps.push_back(handle);
  for (DWORD handle : apps) RemoveApp(handle);
  // The devices go after the applications: RemoveLineOpen still needs the line's entry to call
  // LineClosed on its provider.
  registry.lines.clear();
  registry.phones.clear();
  registry.calls.clear();
}

DWORD NewIncomingCall(DWORD device) {
  Registry& registry = TheRegistry();
  const DWORD call_id = registry.next_call++;
  registry.calls[call_id] = ProviderCall{call_id, device, 0};
  for (const auto& [line, open] : registry.line_opens) {
    if (open.device != device) continue;
    DWORD privilege = 0;
    // Owner wins over monitor: privileges 0x6 give a handle with 0x4. An open with neither bit
    // gets no handle and so hears nothing of this call.
    if (open.privileges & LINECALLPRIVILEGE_OWNER) {
      privilege = LINECALLPRIVILEGE_OWNER;
    } else if (open.privileges & LINECALLPRIVILEGE_MONITOR) {
      privilege = LINECALLPRIVILEGE_MONITOR;
    }
    if (privilege == 0) continue;
    CallHandle handle;
    handle.handle = NewHandle();
    handle.line = line;
    handle.call = call_id;
    handle.privilege = privilege;
    registry.call_handles[handle.handle] = handle;
  }
  return call_id;
}

void ReportCallState(DWORD call, DWORD state, DWORD mode) {
  Registry& registry = TheRegistry();
  auto found = registry.calls.find(call);
  if (found == registry.calls.end()) return;
  found->second.state = state;
  for (auto& [handle, call_handle] : registry.call_handles) {
    if (call_handle.call != call) continue;
    const LineOpen* open = FindLine(call_handle.line);
    if (open == nullptr) continue;
    // Only the first state sent through a handle carries its privilege. An owner sees 0x4 in the
    // last parameter with the offering state, then 0 with every later one.
    const DWORD privilege = call_handle.announced ? 0 : call_handle.privilege;
    call_handle.announced = true;
    QueueFor(open->app, false, {handle, LINE_CALLSTATE, open->instance, state, mode, privilege, false});
  }
}

void ReportLineDevState(DWORD device, DWORD states) {
  for (const auto& [line, open] : TheRegistry().line_opens) {
    if (open.device != device) continue;
    // Each open gets only the states it asked for, except that REINIT always passes. States 0x6
    // against a mask of 0x2 queue 0x2.
    const DWORD wanted = states & (open.line_states | LINEDEVSTATE_REINIT);
    if (wanted == 0) continue;
    QueueFor(open.app, false, {line, LINE_LINEDEVSTATE, open.instance, wanted, 0, 0, false});
  }
}

void ReportLineClose(DWORD device) {
  std::vector<DWORD> closed;
  for (const auto& [line, open] : TheRegistry().line_opens) {
    if (open.device != device) continue;
    // The open is removed below, before the message can be delivered, so it is marked to pass the
    // liveness check.
    QueueFor(open.app, false, {line, LINE_CLOSE, open.instance, 0, 0, 0, true});
    closed.push_back(line);
  }
  for (DWORD line : closed) RemoveLineOpen(line);
}

void CompleteRequest(DWORD request, LONG result) {
  Registry& registry = TheRegistry();
  auto found = registry.requests.find(request);
  if (found == registry.requests.end()) return;  // its application shut down meanwhile
  // Copied because the erase destroys the entry. With the entry gone, completing the same id again
  // queues no second reply.
  const Request done = found->second;
  registry.requests.erase(found);
  QueueFor(done.app, done.phone,
           {0, done.phone ? PHONE_REPLY : LINE_REPLY, 0, request, static_cast<DWORD>(result), 0, false});
}

void NotifyPhoneState(DWORD phone, DWORD state, DWORD param2) {
  for (const auto& [handle, open] : TheRegistry().phone_opens) {
    if (open.device != phone) continue;
    const DWORD wanted = state & (open.phone_states | PHONESTATE_REINIT);
    if (wanted == 0) continue;
    QueueFor(open.app, true, {handle, PHONE_STATE, open.instance, wanted, param2, 0, false});
  }
}

void ReportHookSwitch(DWORD phone, DWORD hook_switch_dev, DWORD mode) { SetHookSwitch(phone, hook_switch_dev, mode); }

void ReportPhoneState(DWORD phone, DWORD states, DWORD param2) { NotifyPhoneState(phone, states, param2); }

Census TakeCensus() {
  const Registry& registry = TheRegistry();
  Census census;
  census.applications = static_cast<int>(registry.apps.size());
  census.lines = static_cast<int>(registry.line_opens.size());
  census.phones = static_cast<int>(registry.phone_opens.size());
  // This counts handles, not provider calls: one incoming call seen by two opens adds 2.
  census.calls = static_cast<int>(registry.call_handles.size());
  for (const auto& [handle, app] : registry.apps) census.queued += static_cast<int>(app->queue.size());
  return census;
}

}  // namespace orv::tapi
