// The MCI dispatcher: the registry of device types, the table of open devices with their ids,
// and the notification bookkeeping that every device shares.
//
// The tables are guarded by one mutex, never held while a device runs a command: a device may
// defer or finish its notification from inside a command or from its own service thread.
#include <map>
#include <mutex>
#include <optional>

#include "platform/kernel/ansi.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mci.h"
#include "platform/user/user.h"

namespace orv::mm {
namespace {

struct DeviceType {
  std::string name;
  MciOpener opener;
  UINT device_type = 0;
};

struct OpenDevice {
  std::string type;  // lowered
  std::shared_ptr<MciDevice> device;
  std::optional<HWND> pending;  // the notification of a command still running
  // While a command runs: where its notification goes (none without MCI_NOTIFY), and whether
  // the device deferred it.
  std::optional<HWND> running;
  bool deferred = false;
  bool closing = false;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, DeviceType> types;  // by lowered name
  std::map<MCIDEVICEID, OpenDevice> devices;
};

Registry& TheRegistry() {
  static Registry registry;  // outlives every session: devices are closed by their types
  return registry;
}

HWND CallbackOf(DWORD flags, DWORD_PTR param) {
  if ((flags & MCI_NOTIFY) == 0 || param == 0) return HWND();
  return HWND(LOWORD(reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback));
}

MCIDEVICEID FreeId(const Registry& registry) {
  MCIDEVICEID id = 1;
  for (const auto& [used, device] : registry.devices) {
    if (used != id) break;
    ++id;
  }
  return id;
}

std::optional<std::string> TypeNameOf(Registry& registry, DWORD flags, const MCI_OPEN_PARMS& open) {
  if ((flags & MCI_OPEN_TYPE_ID) != 0) {
    const UINT wanted = LOWORD(reinterpret_cast<DWORD_PTR>(open.lpstrDeviceType));
    for (const auto& [key, type] : registry.types)
      if (type.device_type != 0 && type.device_type == wanted) return key;
    return std::nullopt;
  }
  if (open.lpstrDeviceType == nullptr) return std::nullopt;
  std::string key = ansi::Lowered(open.lpstrDeviceType);
  if (registry.types.find(key) == registry.types.end()) return std::nullopt;
  return key;
}

void CloseAll(DWORD flags, DWORD_PTR param);

// Devices do not outlive the session: its end closes what its tasks left open, while the
// stand-ins' modules are still loaded.
void CloseAtSessionEnd() {
  static Session* hooked = nullptr;
  Session& session = Session::Get();
  if (hooked == &session) return;
  hooked = &session;
  session.OnTasksEnded([] {
    CloseAll(0, 0);
    hooked = nullptr;
  });
}

MCIERROR OpenType(DWORD flags, DWORD_PTR param);

// A type named "type!element" opens the type with that element, as if both had been given.
MCIERROR Open(DWORD flags, DWORD_PTR param) {
  if (param == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* open = reinterpret_cast<MCI_OPEN_PARMS*>(param);
  if ((flags & MCI_OPEN_TYPE) == 0 || (flags & MCI_OPEN_TYPE_ID) != 0 || open->lpstrDeviceType == nullptr)
    return OpenType(flags, param);
  const std::string named = open->lpstrDeviceType;
  const size_t bang = named.find('!');
  if (bang == std::string::npos) return OpenType(flags, param);
  if ((flags & MCI_OPEN_ELEMENT) != 0) return MCIERR_DUPLICATE_FLAGS;
  const std::string type = named.substr(0, bang);
  const std::string element = named.substr(bang + 1);
  // The caller's record carries the parts while the type opens, then its own fields again.
  const LPCSTR given_type = open->lpstrDeviceType;
  const LPCSTR given_element = open->lpstrElementName;
  open->lpstrDeviceType = type.c_str();
  open->lpstrElementName = element.c_str();
  const MCIERROR result = OpenType(flags | MCI_OPEN_ELEMENT, param);
  open->lpstrDeviceType = given_type;
  open->lpstrElementName = given_element;
  return result;
}

MCIERROR OpenType(DWORD flags, DWORD_PTR param) {
  auto* open = reinterpret_cast<MCI_OPEN_PARMS*>(param);
  if ((flags & (MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID)) == 0)
    return (flags & MCI_OPEN_ELEMENT) != 0 ? MCIERR_EXTENSION_NOT_FOUND : MCIERR_MISSING_DEVICE_NAME;

  Registry& registry = TheRegistry();
  MciOpener opener;
  std::string key;
  MCIDEVICEID id = 0;
  {
    std::lock_guard lock(registry.mutex);
    std::optional<std::string> found = TypeNameOf(registry, flags, *open);
    if (!found) return MCIERR_INVALID_DEVICE_NAME;
    key = *found;
    opener = registry.types[key].opener;
    id = FreeId(registry);
    registry.devices[id].type = key;  // reserves the id while the type opens
  }
  CloseAtSessionEnd();
  std::unique_ptr<MciDevice> device;
  MCIERROR result = opener(id, flags, param, device);
  if (result == 0 && !device) result = MCIERR_DRIVER_INTERNAL;
  {
    std::lock_guard lock(registry.mutex);
    if (result != 0) {
      registry.devices.erase(id);
      return result;
    }
    registry.devices[id].device = std::move(device);
  }
  open->wDeviceID = id;
  if (HWND callback = CallbackOf(flags, param)) NotifyMci(callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

// Sends one command to an open device, with the notification's bookkeeping around it.
MCIERROR SendToDevice(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) {
  Registry& registry = TheRegistry();
  std::shared_ptr<MciDevice> device;
  HWND callback;
  bool notify = false;
  {
    std::lock_guard lock(registry.mutex);
    auto it = registry.devices.find(id);
    if (it == registry.devices.end() || !it->second.device || it->second.closing) return MCIERR_INVALID_DEVICE_ID;
    OpenDevice& open = it->second;
    notify = open.device->Notifies(message, flags);
    if (notify) callback = CallbackOf(flags, param);
    if (notify && open.pending && message != MCI_CLOSE) {  // a close aborts it instead
      NotifyMci(*open.pending, MCI_NOTIFY_SUPERSEDED, id);
      open.pending.reset();
    }
    if (message == MCI_CLOSE) open.closing = true;
    open.running = notify ? std::optional<HWND>(callback) : std::nullopt;
    open.deferred = false;
    device = open.device;
  }

  MCIERROR result = device->Command(id, message, flags, param);

  std::optional<HWND> aborted;
  bool deferred = false;
  {
    std::lock_guard lock(registry.mutex);
    auto it = registry.devices.find(id);
    if (it != registry.devices.end()) {
      OpenDevice& open = it->second;
      deferred = open.deferred && result == 0 && message != MCI_CLOSE;
      if (deferred) open.pending = open.running;
      open.running.reset();
      open.deferred = false;
      if (message == MCI_CLOSE) {
        aborted = open.pending;
        registry.devices.erase(it);
      }
    }
  }
  if (message == MCI_CLOSE) {
    if (aborted) NotifyMci(*aborted, MCI_NOTIFY_ABORTED, id);
    result = 0;  // a closed device is gone, whatever it answered
  }
  if (result == 0 && notify && !deferred) NotifyMci(callback, MCI_NOTIFY_SUCCESSFUL, id);
  return result;
}

std::vector<MCIDEVICEID> DevicesOfType(const std::string* key) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<MCIDEVICEID> ids;
  for (const auto& [id, open] : registry.devices)
    if (open.device && !open.closing && (key == nullptr || open.type == *key)) ids.push_back(id);
  return ids;
}

void CloseAll(DWORD flags, DWORD_PTR param) {
  for (MCIDEVICEID id : DevicesOfType(nullptr)) SendToDevice(id, MCI_CLOSE, flags & ~MCI_NOTIFY, param);
}

}  // namespace

void RegisterMciDeviceType(const std::string& name, MciOpener opener, UINT device_type) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.types[ansi::Lowered(name)] = DeviceType{name, std::move(opener), device_type};
}

void UnregisterMciDeviceType(const std::string& name) {
  const std::string key = ansi::Lowered(name);
  for (MCIDEVICEID id : DevicesOfType(&key)) SendToDevice(id, MCI_CLOSE, 0, 0);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.types.erase(key);
}

bool IsMciDeviceTypeRegistered(const std::string& name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.types.count(ansi::Lowered(name)) != 0;
}

std::vector<MCIDEVICEID> OpenMciDevices() { return DevicesOfType(nullptr); }

void NotifyMci(HWND callback, UINT code, MCIDEVICEID device) {
  if (!callback) return;
  PostMessage(callback, MM_MCINOTIFY, static_cast<WPARAM>(code), static_cast<LPARAM>(device));
}

void DeferMciNotify(MCIDEVICEID device) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.devices.find(device);
  if (it != registry.devices.end() && it->second.running) it->second.deferred = true;
}

bool FinishMciNotify(MCIDEVICEID device, UINT code) {
  std::optional<HWND> pending;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.devices.find(device);
    if (it == registry.devices.end() || !it->second.pending) return false;
    pending = it->second.pending;
    it->second.pending.reset();
  }
  NotifyMci(*pending, code, device);
  return true;
}

}  // namespace orv::mm

MCIERROR WINAPI mciSendCommand(MCIDEVICEID device, UINT message, DWORD flags, DWORD_PTR param) {
  if (message == MCI_OPEN) return orv::mm::Open(flags, param);
  if (device == MCI_ALL_DEVICE_ID) {
    if (message != MCI_CLOSE) return MCIERR_CANNOT_USE_ALL;
    orv::mm::CloseAll(flags, param);
    if (HWND callback = orv::mm::CallbackOf(flags, param))
      orv::mm::NotifyMci(callback, MCI_NOTIFY_SUCCESSFUL, MCI_ALL_DEVICE_ID);
    return 0;
  }
  return orv::mm::SendToDevice(device, message, flags, param);
}
