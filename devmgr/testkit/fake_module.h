// A module and a shell view for device tests: each records every callback it receives and
// answers with a handler or a fixed answer.
#pragma once

#include <functional>
#include <vector>

#include "devmgr/dev_callbacks.h"

namespace orv::testkit {

// One callback: the sender and the four values.
struct DeviceCallback {
  CObject* sender = nullptr;
  WORD code = 0;
  WORD wParam = 0;
  DWORD_PTR lParam = 0;
};

using DeviceCallbackHandler = std::function<DWORD(const DeviceCallback&)>;

// A media module as a device sees it.
class FakeModule : public CDevModule {
public:
  DWORD CallbackDev(CObject* sender, WORD code, WORD wParam, DWORD_PTR lParam) override {
    calls.push_back({sender, code, wParam, lParam});
    return on_callback ? on_callback(calls.back()) : answer;
  }

  // The codes received, in order.
  std::vector<WORD> Codes() const {
    std::vector<WORD> codes;
    for (const DeviceCallback& call : calls) codes.push_back(call.code);
    return codes;
  }

  std::vector<DeviceCallback> calls;
  DeviceCallbackHandler on_callback;  // answers instead of `answer` when set
  DWORD answer = 0;
};

// The shell's view as the remote-control device sees it; it never creates a window.
class FakeView : public CRemoteKeyView {
public:
  DWORD OnRemoteKey(CObject* sender, WORD code, WORD wParam, DWORD_PTR lParam) override {
    keys.push_back({sender, code, wParam, lParam});
    return on_key ? on_key(keys.back()) : answer;
  }

  std::vector<DeviceCallback> keys;
  DeviceCallbackHandler on_key;
  DWORD answer = 0;

protected:
  void OnDraw(CDC*) override {}
};

}  // namespace orv::testkit
