// A module and a shell view for device tests: each records every callback it receives and
// answers with a handler or a fixed answer.
#pragma once

#include <functional>
#include <ostream>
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

  // The key codes received, in order.
  std::vector<WORD> Codes() const {
    std::vector<WORD> codes;
    for (const DeviceCallback& key : keys) codes.push_back(key.code);
    return codes;
  }

  std::vector<DeviceCallback> keys;
  DeviceCallbackHandler on_key;
  DWORD answer = 0;
};

// (code, lParam) of a callback.
struct Code {
  WORD code;
  DWORD_PTR lParam;
  bool operator==(const Code&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Code& code) {
  return out << "{" << code.code << ", 0x" << std::hex << code.lParam << std::dec << "}";
}

// The codes the module received with their lParam, in order.
inline std::vector<Code> Codes(const FakeModule& module) {
  std::vector<Code> codes;
  for (const DeviceCallback& call : module.calls) codes.push_back({call.code, call.lParam});
  return codes;
}

}  // namespace orv::testkit
