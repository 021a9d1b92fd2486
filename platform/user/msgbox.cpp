// MessageBox: answered by the session's policy and recorded, as every request is.
#include <mutex>

#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"
#include "platform/user/message_box.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

struct MessageBoxState {
  std::mutex mutex;
  MessageBoxPolicy policy;
  std::vector<MessageBoxRequest> log;
};

MessageBoxState& State() {
  static MessageBoxState state;
  return state;
}

}  // namespace

void SetMessageBoxPolicy(MessageBoxPolicy policy) {
  std::lock_guard lock(State().mutex);
  State().policy = std::move(policy);
}

std::vector<MessageBoxRequest> MessageBoxLog() {
  std::lock_guard lock(State().mutex);
  return State().log;
}

void ClearMessageBoxLog() {
  std::lock_guard lock(State().mutex);
  State().log.clear();
}

int DefaultAnswer(UINT type) {
  static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
  static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
  static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
  UINT buttons = type & MB_TYPEMASK;
  if (buttons > MB_RETRYCANCEL) buttons = MB_OK;
  switch (type & MB_DEFMASK) {
    case MB_DEFBUTTON2: return second[buttons];
    case MB_DEFBUTTON3: return third[buttons];
    default: return first[buttons];
  }
}

}  // namespace orv::user

using namespace orv::user;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxRequest request{owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error", type};
  MessageBoxPolicy policy;
  {
    std::lock_guard lock(State().mutex);
    State().log.push_back(request);
    policy = State().policy;
  }
  OutputDebugString(("MessageBox: " + request.caption + ": " + request.text + "\r\n").c_str());
  return policy ? policy(request) : DefaultAnswer(type);
}

void WINAPI MessageBeep(UINT) {}
