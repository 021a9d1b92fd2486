// Waiting for replies, the hang-up and the events of a call.
#include "drivers/phone/qxtapi/qxtapi.h"

#include "platform/user/user.h"

namespace orv::qxtapi {
namespace {

// Walks the addresses of the links, so the head and a middle entry are removed in the same way. An
// entry that is not in the list changes nothing.
void Unlink(PendingRequest* entry) {
  for (PendingRequest** link = &State().pending; *link != nullptr; link = &(*link)->next) {
    if (*link == entry) {
      *link = entry->next;
      return;
    }
  }
}

}  // namespace

// Turns an asynchronous request into a blocking one while messages keep running. The result starts
// as the positive id, and the loop ends when a reply stores 0 or an error in it: request 7 waits
// while result is 7 and returns 0 on success. Dispatched messages can start further waits, hence
// the list.
LONG WaitForReply(LONG request) {
  if (request <= 0) return request;
  LONG result = request;
  PendingRequest entry{request, &result, State().pending};
  State().pending = &entry;
  MSG msg;
  while (result > 0) {
    if (!GetMessage(&msg, HWND{}, 0, 0)) {
      // The application quits: its loop must see the quit as well.
      Unlink(&entry);
      PostQuitMessage(static_cast<int>(msg.wParam));
      return result;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return result;
}

bool DeliverReply(LONG request, LONG result) {
  for (PendingRequest* entry = State().pending; entry != nullptr; entry = entry->next) {
    if (entry->id != request) continue;
    *entry->result = result;
    Unlink(entry);
    return true;
  }
  return false;
}

// Ends the waits whose replies will not come. The result must be 0 or negative, because
// WaitForReply goes on looping while it is positive.
void ReleasePendingRequests(LONG result) {
  DriverState& state = State();
  while (state.pending != nullptr) {
    PendingRequest* entry = state.pending;
    state.pending = entry->next;
    *entry->result = result;
  }
}

WORD HangUp() {
  DriverState& state = State();
  if (state.call == 0) return QX_OK;
  const LONG request = lineDrop(state.call, nullptr, 0);
  // Cleared before the wait: a callback dispatched meanwhile may call HangUp again, and it then
  // finds no call and returns instead of dropping twice.
  state.call = 0;
  if (request <= 0) {
    LineError(request, "lineDrop");
    return QX_ERROR_FAILED;
  }
  WaitForReply(request);
  SetSpeaker(PHONEHOOKSWITCHMODE_ONHOOK);
  SendEvent(QXEVNT_PH_CALLEND);
  return QX_OK;
}

DWORD SendEvent(WORD code) {
  DriverState& state = State();
  const phone::PhoneEventTarget target{state.desc, state.device, state.notify};
  if (target.desc == nullptr || target.device == nullptr || target.notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  // An error reaches the module as a call end. Both codes reopen TAPI before the event is sent,
  // but only once the target is known to be complete.
  if (code == QXEVNT_PH_CALLEND || code == QXEVNT_PH_ERROR) {
    ReopenTapi();
    code = QXEVNT_PH_CALLEND;
  }
  return phone::SendPhoneEvent(target, code);
}

}  // namespace orv::qxtapi
