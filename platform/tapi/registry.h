// The layer's state for the session: registered devices, application handles with their hidden
// windows and queues, line and phone opens, calls and outstanding requests. Internal to the layer.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/tapi/provider.h"
#include "platform/user/user.h"

namespace orv::tapi {

struct QueuedMessage {
  DWORD device_handle;  // hLine, hCall or hPhone the message is about; 0 for replies
  DWORD message;
  DWORD instance;
  DWORD param1;
  DWORD param2;
  DWORD param3;
  bool even_if_dead;  // LINE_CLOSE and PHONE_CLOSE name a handle that died with them
};

struct Application {
  DWORD handle = 0;
  bool phone = false;  // a phone application handle, else a line one
  LINECALLBACK callback = nullptr;
  std::string name;
  HWND window{};
  std::deque<QueuedMessage> queue;
};

struct LineOpen {
  DWORD handle = 0;
  DWORD app = 0;
  DWORD device = 0;
  DWORD instance = 0;
  DWORD privileges = 0;
  DWORD media_modes = 0;
  DWORD line_states = 0;  // LINE_LINEDEVSTATE wanted
};

// One call as an application sees it; several handles may share a provider call.
struct CallHandle {
  DWORD handle = 0;
  DWORD line = 0;  // the LineOpen's handle
  DWORD call = 0;  // the provider's call
  DWORD privilege = 0;
  bool announced = false;  // the privilege went out with its first call state
};

struct ProviderCall {
  DWORD id = 0;
  DWORD device = 0;
  DWORD state = 0;
};

struct PhoneOpen {
  DWORD handle = 0;
  DWORD app = 0;
  DWORD device = 0;
  DWORD instance = 0;
  DWORD privilege = 0;
  DWORD phone_states = 0;
};

struct LineEntry {
  LineProvider* provider = nullptr;
  LineDevice device;
};

struct PhoneEntry {
  PhoneDevice device;
  DWORD handset_mode = PHONEHOOKSWITCHMODE_ONHOOK;
  DWORD speaker_mode = PHONEHOOKSWITCHMODE_ONHOOK;
  DWORD headset_mode = PHONEHOOKSWITCHMODE_ONHOOK;
  DWORD speaker_volume = 0x8000;
  DWORD handset_volume = 0x8000;
};

struct Request {
  DWORD id = 0;
  DWORD app = 0;
  bool phone = false;
};

struct Registry {
  std::vector<LineEntry> lines;
  std::vector<PhoneEntry> phones;
  std::map<DWORD, std::unique_ptr<Application>> apps;
  std::map<DWORD, LineOpen> line_opens;
  std::map<DWORD, PhoneOpen> phone_opens;
  std::map<DWORD, CallHandle> call_handles;
  std::map<DWORD, ProviderCall> calls;
  std::map<DWORD, Request> requests;
  DWORD next_handle = 0x10001;
  DWORD next_request = 1;
  DWORD next_call = 1;
};

// The session's registry (a new session starts empty).
Registry& TheRegistry();
DWORD NewHandle();

Application* FindApp(DWORD handle, bool phone);
LineOpen* FindLine(DWORD handle);
PhoneOpen* FindPhone(DWORD handle);
CallHandle* FindCall(DWORD handle);
// Whether the handle a queued message names still lives.
bool HandleLives(DWORD handle);

// Makes the application's hidden window on the calling task; false when it cannot.
bool CreateAppWindow(Application& app);
// Queues the message for the application and posts the wake-up to its window.
void Queue(Application& app, const QueuedMessage& message);

// Removes an application and everything opened through it; its window goes once no callback
// of it runs any more.
void RemoveApp(DWORD handle);
void RemoveLineOpen(DWORD handle);
void RemovePhoneOpen(DWORD handle);

// A request id for the application, positive.
DWORD NewRequest(DWORD app, bool phone);

// PHONE_STATE to the opens of the phone that asked for the state.
void NotifyPhoneState(DWORD phone, DWORD state, DWORD param2);
// Moves the hook switches of the devices to the mode; each one that changes is told.
void SetHookSwitch(DWORD phone, DWORD devs, DWORD mode);

// lineInitialize and phoneInitialize.
LONG InitializeApp(DWORD* handle, LINECALLBACK callback, LPCSTR name, DWORD* count, bool phone);
// The version both sides speak, or `incompatible`.
LONG NegotiateVersion(DWORD low, DWORD high, DWORD* version, DWORD incompatible);

}  // namespace orv::tapi
