// The layer's registry and the hidden windows that deliver its callbacks.
#include "platform/tapi/registry.h"

#include <set>

#include "platform/kernel/session.h"

namespace orv::tapi {
namespace {

constexpr const char* kWindowClass = "OrvTapiWindow";
constexpr UINT kDeliverMessage = WM_USER + 0x54;

struct SessionRegistry {
  Session* session = nullptr;
  std::unique_ptr<Registry> registry;
  // Windows whose callback runs now (nested deliveries count each), and those to destroy when
  // it has returned.
  std::map<HWND, int> delivering;
  std::set<HWND> doomed;
};

SessionRegistry& CurrentState() {
  static SessionRegistry current;
  return current;
}

// Every access to the registry comes through here. It starts a new registry when the running
// session is not the one recorded, and hooks that session's end once, at the same moment. Without
// a running session the recorded pointer is null and one registry serves until a session starts.
SessionRegistry& Current() {
  SessionRegistry& current = CurrentState();
  Session* session = Session::Running() ? &Session::Get() : nullptr;
  if (current.session != session || current.registry == nullptr) {
    current.session = session;
    current.registry = std::make_unique<Registry>();
    current.delivering.clear();
    current.doomed.clear();
    if (session != nullptr) {
      session->OnEnd([] {
        // The next session, wherever its object lies, starts afresh and hooks its own end.
        SessionRegistry& ending = CurrentState();
        ending.registry = std::make_unique<Registry>();
        ending.delivering.clear();
        ending.doomed.clear();
        ending.session = nullptr;
      });
    }
  }
  return current;
}

// Finds nothing once the application is removed, even while its window still waits in doomed to be
// destroyed.
Application* AppOfWindow(HWND window) {
  for (auto& [handle, app] : TheRegistry().apps) {
    if (app->window == window) return app.get();
  }
  return nullptr;
}

void DestroyAppWindow(HWND window) {
  SessionRegistry& current = Current();
  // The lookup creates a zero entry for a window with no delivery running; the other branch erases
  // it again.
  if (current.delivering[window] > 0) {
    current.doomed.insert(window);
  } else {
    current.delivering.erase(window);
    DestroyWindow(window);
  }
}

// One queued message per wake-up; the callback may shut its handle down, initialise again or
// run a nested loop that delivers the following ones.
LRESULT CALLBACK TapiWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kDeliverMessage) return DefWindowProc(window, message, wParam, lParam);
  Application* app = AppOfWindow(window);
  if (app == nullptr || app->queue.empty()) return 0;
  // Copied and popped before the callback runs, since a nested loop inside it must find the next
  // message at the front, and a shutdown frees the application with its queue.
  const QueuedMessage queued = app->queue.front();
  app->queue.pop_front();
  // A message dropped here uses up its own wake-up, so posts and queue entries stay matched.
  // Replies carry handle 0 and skip the check.
  if (!queued.even_if_dead && queued.device_handle != 0 && !HandleLives(queued.device_handle)) return 0;
  const LINECALLBACK callback = app->callback;
  if (callback == nullptr) return 0;
  // The count is per window. If a nested delivery raises it to 2 and shuts the application down
  // there, the inner return leaves 1 and the window stays; the outer return reaches 0 and destroys
  // it.
  ++Current().delivering[window];
  callback(queued.device_handle, queued.message, queued.instance, queued.param1, queued.param2, queued.param3);
  // From here on app may dangle, so only the window handle is used.
  SessionRegistry& current = Current();
  if (--current.delivering[window] == 0) {
    current.delivering.erase(window);
    if (current.doomed.erase(window) != 0) DestroyWindow(window);
  }
  return 0;
}

}  // namespace

Registry& TheRegistry() { return *Current().registry; }

// HandleLives looks one number up in three maps, so line, phone and call handles must all be drawn
// from this one counter.
DWORD NewHandle() { return TheRegistry().next_handle++; }

Application* FindApp(DWORD handle, bool phone) {
  auto& apps = TheRegistry().apps;
  auto found = apps.find(handle);
  if (found == apps.end() || found->second->phone != phone) return nullptr;
  return found->second.get();
}

// The pointer leads into the map. It survives other insertions and removals, but not the removal
// of this open.
LineOpen* FindLine(DWORD handle) {
  auto& opens = TheRegistry().line_opens;
  auto found = opens.find(handle);
  return found != opens.end() ? &found->second : nullptr;
}

PhoneOpen* FindPhone(DWORD handle) {
  auto& opens = TheRegistry().phone_opens;
  auto found = opens.find(handle);
  return found != opens.end() ? &found->second : nullptr;
}

CallHandle* FindCall(DWORD handle) {
  auto& calls = TheRegistry().call_handles;
  auto found = calls.find(handle);
  return found != calls.end() ? &found->second : nullptr;
}

bool HandleLives(DWORD handle) {
  const Registry& registry = TheRegistry();
  return registry.line_opens.count(handle) != 0 || registry.phone_opens.count(handle) != 0 ||
         registry.call_handles.count(handle) != 0;
}

bool CreateAppWindow(Application& app) {
  WNDCLASS info{};
  // The class is registered by the first application that needs it; later ones find it and go
  // straight to the window.
  if (!GetClassInfo(nullptr, kWindowClass, &info)) {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = TapiWindowProc;
    window_class.lpszClassName = kWindowClass;
    if (!RegisterClass(&window_class)) return false;
  }
  app.window = CreateWindow(kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return app.window != HWND{};
}

// One post for each message, because the window procedure takes one message per wake-up. Posting
// also keeps the callback out of the reporter's own call.
void Queue(Application& app, const QueuedMessage& message) {
  app.queue.push_back(message);
  PostMessage(app.window, kDeliverMessage, 0, 0);
}

void RemoveLineOpen(DWORD handle) {
  Registry& registry = TheRegistry();
  auto found = registry.line_opens.find(handle);
  if (found == registry.line_opens.end()) return;
  // Read now because the entry is erased before the device is checked for other opens.
  const DWORD device = found->second.device;
  for (auto call = registry.call_handles.begin(); call != registry.call_handles.end();) {
    call = call->second.line == handle ? registry.call_handles.erase(call) : std::next(call);
  }
  // A provider call lives as long as some handle refers to it. With two opens sharing call 1,
  // closing the first keeps it and closing the second erases it. The sweep covers the calls of all
  // devices.
  for (auto call = registry.calls.begin(); call != registry.calls.end();) {
    bool held = false;
    for (const auto& [other, handle_of_call] : registry.call_handles) held |= handle_of_call.call == call->first;
    call = held ? std::next(call) : registry.calls.erase(call);
  }
  registry.line_opens.erase(found);
  // Counted after the erase, so this open does not count itself and the provider hears LineClosed
  // only when the last open of the device goes.
  bool still_open = false;
  for (const auto& [other, open] : registry.line_opens) still_open |= open.device == device;
  if (!still_open && device < registry.lines.size() && registry.lines[device].provider != nullptr) {
    registry.lines[device].provider->LineClosed(device);
  }
}

void RemovePhoneOpen(DWORD handle) { TheRegistry().phone_opens.erase(handle); }

void RemoveApp(DWORD handle) {
  Registry& registry = TheRegistry();
  auto found = registry.apps.find(handle);
  if (found == registry.apps.end()) return;
  // Collected first, since RemoveLineOpen changes the map this loop walks.
  std::vector<DWORD> lines;
  for (const auto& [line, open] : registry.line_opens) {
    if (open.app == handle) lines.push_back(line);
  }
  for (DWORD line : lines) RemoveLineOpen(line);
  for (auto phone = registry.phone_opens.begin(); phone != registry.phone_opens.end();) {
    phone = phone->second.app == handle ? registry.phone_opens.erase(phone) : std::next(phone);
  }
  // With its requests gone, a provider that completes one later finds nothing and no reply is
  // queued.
  for (auto request = registry.requests.begin(); request != registry.requests.end();) {
    request = request->second.app == handle ? registry.requests.erase(request) : std::next(request);
  }
  // Read before the erase, which destroys the Application. The window goes last, so messages sent
  // while it is destroyed find no application.
  const HWND window = found->second->window;
  registry.apps.erase(found);
  if (window != HWND{}) DestroyAppWindow(window);
}

DWORD NewRequest(DWORD app, bool phone) {
  Registry& registry = TheRegistry();
  const DWORD id = registry.next_request++;
  // Ids stay within 1 to 0x7FFFFFFF: after the highest is handed out the counter returns to 1. As
  // a LONG, an id can thus never look like a negative error.
  if (registry.next_request > 0x7FFFFFFF) registry.next_request = 1;
  registry.requests[id] = Request{id, app, phone};
  return id;
}

}  // namespace orv::tapi
