// FAKEDRV.DRV: the scriptable driver of the device tests (see fake_driver.h).
#include "devmgr/testkit/fake_driver.h"

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"

namespace orv::testkit {
namespace {

// The table's procedures per slot: ids 0 to 23, then the other forms of 9 and 19.
constexpr int kIdCount = 24;
constexpr int kScanPathProc = 24;
constexpr int kDeviceLessRecordProc = 25;
constexpr int kProcCount = 26;

std::vector<WORD> EveryId() {
  std::vector<WORD> ids;
  for (WORD id = 0; id < kIdCount; ++id) ids.push_back(id);
  return ids;
}

// A device's script and its live state side by side, created the first time a name is mentioned by
// a test or by a driver entry. A slot of -1 means that it holds no set of procedures.
struct Device {
  std::string name;
  int slot = -1;
  // The script.
  WORD query_result = QX_OK;
  std::optional<std::string> rename;
  // While unset, the enable entry computes the size from the function list.
  std::optional<WORD> enable_size;
  WORD enable_fill = QX_OK;
  FakeDescriptor descriptor;
  std::vector<WORD> functions = EveryId();
  std::map<WORD, WORD> answers;
  std::map<WORD, FakeHandler> handlers;
  // Only the exceptions are kept, so a code no test mentioned counts as acknowledged.
  std::set<WORD> refused_escapes;
  std::map<WORD, FakeHandler> escape_handlers;
  // What the device manager gave it.
  QXDESC* desc = nullptr;
  QXDEVICE* record = nullptr;
  // Set by each open; neither close nor disable clears it.
  QXNOTIFYPROC notify = nullptr;
  bool open = false;
};

struct State {
  std::map<std::string, Device> devices;  // entries keep their addresses
  std::array<std::string, kFakeDriverSlots> slots;  // the device each slot serves, "" when free
  std::vector<FakeCall> calls;
  bool logging = true;
};

State& TheState() {
  static State state;
  return state;
}

// Creates the entry when the name is new, so a test can script a device before it is enabled, and
// a device without a script runs on the defaults. The control's readers use FindDevice instead,
// which adds nothing to the map.
Device& DeviceNamed(const std::string& name) {
  Device& device = TheState().devices[name];
  device.name = name;
  return device;
}

const Device* FindDevice(const std::string& name) {
  auto found = TheState().devices.find(name);
  return found != TheState().devices.end() ? &found->second : nullptr;
}

// A slot holds a name rather than a pointer, so a procedure called after its slot was freed or the
// state was reset finds null here, not a dangling device.
Device* DeviceInSlot(int slot) {
  const std::string& name = TheState().slots[static_cast<std::size_t>(slot)];
  if (name.empty()) return nullptr;
  auto found = TheState().devices.find(name);
  return found != TheState().devices.end() ? &found->second : nullptr;
}

template <class T>
std::uintptr_t AsInteger(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else {
    return static_cast<std::uintptr_t>(value);
  }
}

void Log(const FakeCall& call) {
  if (TheState().logging) TheState().calls.push_back(call);
}

// A handler answers in place of the canned answer. It runs on a copy: it may replace itself.
WORD Answer(Device& device, const FakeCall& call) {
  auto handler = device.handlers.find(call.id);
  if (handler != device.handlers.end() && handler->second) {
    FakeHandler run = handler->second;
    return run(call);
  }
  auto answer = device.answers.find(call.id);
  return answer != device.answers.end() ? answer->second : WORD{QX_OK};
}

// Asks the handler for this one code first, then settles QX_ESC_QUERYCOMMAND from the refused set,
// and only then falls back to the answers for QX_FN_ESCAPE. A handler set for QX_FN_ESCAPE
// therefore never sees QX_ESC_QUERYCOMMAND. If code 7 is refused, a query pointing at 7 gets
// QX_ERROR_NOTSUPPORTED, but an escape with code 7 itself is still answered normally.
WORD AnswerEscape(Device& device, const FakeCall& call) {
  const WORD code = call.Arg<WORD>(1);
  auto handler = device.escape_handlers.find(code);
  if (handler != device.escape_handlers.end() && handler->second) {
    FakeHandler run = handler->second;
    return run(call);
  }
  if (code == QX_ESC_QUERYCOMMAND) {
    const WORD* asked = call.Arg<const WORD*>(2);
    if (asked == nullptr) return QX_ERROR_ILLEGALPARAM;
    return device.refused_escapes.count(*asked) != 0 ? WORD{QX_ERROR_NOTSUPPORTED} : WORD{QX_OK};
  }
  return Answer(device, call);
}

// The driver's part of an open: the common head of the device record, as far as it reaches.
void FillDeviceRecord(Device& device, QXDESC* desc, QXDEVICE* record, QXNOTIFYPROC notify) {
  device.record = record;
  device.notify = notify;
  if (record == nullptr) return;
  // The script may announce a record shorter than QXDEVICE, so each later field is written only if
  // its last byte lies within this size. The first three fields are written unchecked: the size
  // must at least reach past lpDesc.
  const std::size_t size = device.descriptor.device_size;
  record->nSize = QX_DEVICE_FIXEDSIZE;
  // A size 12 bytes above the fixed part gives 12; a smaller one gives 0 instead of a wrapped
  // subtraction.
  record->nExtraSize = static_cast<WORD>(size > QX_DEVICE_FIXEDSIZE ? size - QX_DEVICE_FIXEDSIZE : 0);
  record->lpDesc = desc;
  if (size >= offsetof(QXDEVICE, bOpened) + sizeof record->bOpened) record->bOpened = 1;
  if (size >= offsetof(QXDEVICE, lpNtyProc) + sizeof record->lpNtyProc) record->lpNtyProc = notify;
  if (size >= offsetof(QXDEVICE, dwHardwareID) + sizeof record->dwHardwareID) {
    record->dwHardwareID = device.descriptor.hardware_id;
  }
}

// Writes into the record remembered from the open, so the caller must keep that record alive until
// the close returns.
void MarkClosed(Device& device) {
  device.open = false;
  const std::size_t size = device.descriptor.device_size;
  if (device.record != nullptr && size >= offsetof(QXDEVICE, bOpened) + sizeof(WORD)) {
    device.record->bOpened = 0;
  }
}

// Where all the table procedures end up. The call is logged before it is answered, so calls made
// from inside a handler follow the outer one in the log. A call through a slot that is no longer
// taken is logged with an empty name and fails.
WORD Dispatch(int slot, WORD id, std::vector<std::uintptr_t> args) {
  Device* device = DeviceInSlot(slot);
  FakeCall call{device != nullptr ? device->name : std::string(), id, std::move(args)};
  Log(call);
  if (device == nullptr) return QX_ERROR_FAILED;
  switch (id) {
    case QX_FN_OPEN: {
      // The record and the notify procedure are in place before the answer is worked out, so a
      // handler for the open can already send events. An answer other than QX_OK takes back only
      // the open mark.
      FillDeviceRecord(*device, call.Arg<QXDESC*>(0), call.Arg<QXDEVICE*>(1),
                       call.Arg<QXNOTIFYPROC>(2));
      device->open = true;
      const WORD result = Answer(*device, call);
      if (result != QX_OK) MarkClosed(*device);
      return result;
    }
    case QX_FN_CLOSE: {
      // Closed whatever the answer turns out to be; a handler for the close already sees IsOpen as
      // false.
      MarkClosed(*device);
      return Answer(*device, call);
    }
    case QX_FN_ESCAPE:
      return AnswerEscape(*device, call);
    default:
      return Answer(*device, call);
  }
}

// Slot and id are part of the function's type because a plain function pointer carries neither.
// Proc<3, QX_FN_SELECTPAGE, ...> receives just three integers and still reaches the device in slot
// 3.
template <int Slot, WORD Id, class... Args>
WORD Proc(Args... args) {
  return Dispatch(Slot, Id, {AsInteger(args)...});
}

// Separate from Proc because it returns a procedure, not a WORD. The call is logged and its
// handler runs, but the answer is dropped and the procedure received at open stays in use.
template <int Slot>
QXNOTIFYPROC SetNotifyProc(QXNOTIFYPROC notify) {
  Dispatch(Slot, QX_FN_SETNOTIFYPROC, {AsInteger(notify)});
  return nullptr;
}

using ProcTable = std::array<QXPROC, kProcCount>;

template <int S>
ProcTable SlotTable() {
  // The position is the id: ProcFor indexes this list directly, so entries 0 to 23 must stay in id
  // order. The two alternative forms follow at 24 and 25, matching kScanPathProc and
  // kDeviceLessRecordProc.
  return {
      QxProc(&Proc<S, QX_FN_OPEN, QXDESC*, QXDEVICE*, QXNOTIFYPROC>),
      QxProc(&Proc<S, QX_FN_CLOSE, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_ESCAPE, QXDEVICE*, WORD, void*, void*>),
      QxProc(&Proc<S, QX_FN_SELECTDEVICE, QXDEVICE*, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_UNSELECTDEVICE, QXDEVICE*, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_ACTIVATEDEVICE, QXDEVICE*, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_DEACTIVATEDEVICE, QXDEVICE*, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_SETVIDEORECT, QXDEVICE*, QXVIDEORECT*>),
      QxProc(&Proc<S, QX_FN_TUNE, QXDEVICE*, QXSTATION*>),
      QxProc(&Proc<S, QX_FN_SCANFIRST, QXDEVICE*, void*>),
      QxProc(&Proc<S, QX_FN_SCANNEXT, QXDEVICE*, void*>),
      QxProc(&Proc<S, QX_FN_VOLINFO, QXDEVICE*, QXVOLINFO*>),
      QxProc(&Proc<S, QX_FN_PLAY, QXDEVICE*, QXTRCKLST*>),
      QxProc(&Proc<S, QX_FN_SHOW, QXDEVICE*, QXTRACK*>),
      QxProc(&Proc<S, QX_FN_MAKECALL, QXDEVICE*, QXCALL*>),
      QxProc(&Proc<S, QX_FN_ANSWERCALL, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_CANCELCALL, QXDEVICE*, void*>),
      QxProc(&Proc<S, QX_FN_TAMANSWERCALL, QXDEVICE*>),
      QxProc(&Proc<S, QX_FN_QUERYVIDEOPARMS, QXDEVICE*, QXVIDEOPARMS*>),
      QxProc(&Proc<S, QX_FN_RECORD, QXDEVICE*, const char*>),
      QxProc(&Proc<S, QX_FN_MAKETRACK, QXDEVICE*, const char*, QXTRACK*>),
      QxProc(&Proc<S, QX_FN_SELECTPAGE, DWORD, WORD, DWORD>),
      QxProc(&Proc<S, QX_FN_SETATTRIBUTES, DWORD, WORD, DWORD>),
      QxProc(&SetNotifyProc<S>),
      QxProc(&Proc<S, QX_FN_SCANFIRST, QXDEVICE*, const char*, void*>),
      QxProc(&Proc<S, QX_FN_RECORD, DWORD, WORD, DWORD>),
  };
}

// Instantiates one table per slot number: 16 slots with 26 entries each give 416 pointers.
template <std::size_t... Slots>
std::array<ProcTable, sizeof...(Slots)> MakeTables(std::index_sequence<Slots...>) {
  return {SlotTable<static_cast<int>(Slots)>()...};
}

// The descriptor flags change which procedure is handed out, not the id it logs. With
// scan_takes_path the call still appears as QX_FN_SCANFIRST, but argument 1 is the path and the
// scan record moves to argument 2.
QXPROC ProcFor(int slot, WORD id, const FakeDescriptor& descriptor) {
  static const std::array<ProcTable, kFakeDriverSlots> tables =
      MakeTables(std::make_index_sequence<kFakeDriverSlots>{});
  const ProcTable& table = tables[static_cast<std::size_t>(slot)];
  if (id == QX_FN_SCANFIRST && descriptor.scan_takes_path) return table[kScanPathProc];
  if (id == QX_FN_RECORD && descriptor.record_without_device) return table[kDeviceLessRecordProc];
  return table.at(id);
}

// A device enabled again keeps the slot it has; otherwise the lowest free one is taken. Answers -1
// when all are in use.
int TakeSlot(Device& device) {
  if (device.slot >= 0) return device.slot;
  State& state = TheState();
  for (int slot = 0; slot < kFakeDriverSlots; ++slot) {
    if (!state.slots[static_cast<std::size_t>(slot)].empty()) continue;
    state.slots[static_cast<std::size_t>(slot)] = device.name;
    device.slot = slot;
    return slot;
  }
  return -1;
}

// The slot's name and the device's number must change together, or a later device in this slot
// would share it with the old one.
void GiveSlotBack(Device& device) {
  if (device.slot < 0) return;
  TheState().slots[static_cast<std::size_t>(device.slot)].clear();
  device.slot = -1;
}

std::size_t TableSize(const Device& device) { return QxDescriptorSize(device.functions.size()); }

void FillDescriptor(Device& device, const char* name, WORD unit, QXDESC* desc,
                    std::size_t allocated, int slot) {
  const FakeDescriptor& script = device.descriptor;
  desc->nSize = sizeof(QXDESC);
  desc->nExtraSize = 0;
  desc->dwHardwareID = script.hardware_id;
  desc->wDevClass = script.device_class;
  desc->wVersion = script.version;
  lstrcpyn(desc->szDevName, script.device_name.empty() ? name : script.device_name.c_str(),
           sizeof desc->szDevName);
  lstrcpyn(desc->szManufactur, script.manufacturer.c_str(), sizeof desc->szManufactur);
  desc->wUnit = unit;
  desc->nDevSize = script.device_size;
  // Cleared first, so that the early return below leaves a descriptor that plainly has no table.
  desc->nFunctions = 0;
  desc->lpFunctionIds = nullptr;
  desc->lpFunctions = nullptr;
  // A block smaller than the table (the test answered its own size) gets no table.
  if (allocated < TableSize(device)) return;
  const WORD count = static_cast<WORD>(device.functions.size());
  // Has to come before the loop, which writes through the two array pointers that are still null
  // until this call.
  QxLayOutFunctionTable(desc, count);
  for (WORD i = 0; i < count; ++i) {
    desc->lpFunctionIds[i] = device.functions[i];
    desc->lpFunctions[i] = ProcFor(slot, device.functions[i], script);
  }
}

WORD Query(char* name, WORD unit) {
  if (name == nullptr) {
    Log({"", QX_ORDINAL_QUERY, {0, unit}});
    return QX_ERROR_ILLEGALPARAM;
  }
  Device& device = DeviceNamed(name);
  // Looked up and logged under the name as it came in, before any rename. If the query for "tv"
  // renames it to "tv2", the query's script and log entry belong to "tv", while the enable that
  // follows with the new name uses those of "tv2".
  Log({device.name, QX_ORDINAL_QUERY, {AsInteger(name), unit}});
  // The rename is written even when the query then answers an error; the caller's buffer must hold
  // QX_NAME_BUFFER bytes.
  if (device.rename) lstrcpyn(name, device.rename->c_str(), QX_NAME_BUFFER);
  return device.query_result;
}

// Called twice per device: with a null descriptor it answers the bytes to allocate, with a real
// one it fills the block and answers a status. So 0 means a refused name in the first call and, as
// QX_OK, success in the second.
WORD Enable(const char* name, WORD unit, QXDESC* desc) {
  if (name == nullptr) {
    Log({"", QX_ORDINAL_ENABLE, {0, unit, AsInteger(desc)}});
    return 0;
  }
  Device& device = DeviceNamed(name);
  Log({device.name, QX_ORDINAL_ENABLE, {AsInteger(name), unit, AsInteger(desc)}});
  // Worked out again in the filling call, where it stands for the size of the caller's block. The
  // function list and the scripted size must therefore not change between the two calls.
  const std::size_t size = device.enable_size.value_or(static_cast<WORD>(TableSize(device)));
  if (desc == nullptr) return static_cast<WORD>(size);
  // Refused before a slot is taken, so a failed fill does not use one up.
  if (device.enable_fill != QX_OK) return device.enable_fill;
  const int slot = TakeSlot(device);
  if (slot < 0) return QX_ERROR_FAILED;
  FillDescriptor(device, name, unit, desc, size, slot);
  device.desc = desc;
  return QX_OK;
}

WORD Disable(QXDESC* desc) {
  Device* owner = nullptr;
  // The entry receives no name, so the device is found by the descriptor address remembered at
  // enable.
  for (auto& [name, device] : TheState().devices) {
    if (desc != nullptr && device.desc == desc) owner = &device;
  }
  FakeCall call{owner != nullptr ? owner->name : std::string(), QX_ORDINAL_DISABLE,
                {AsInteger(desc)}};
  Log(call);
  if (owner == nullptr) return QX_ERROR_ILLEGALPARAM;
  // All live state goes before the answer is worked out: even a disable that answers an error has
  // freed the slot, and its handler sees a null descriptor. The script stays for the next enable.
  owner->desc = nullptr;
  owner->record = nullptr;
  owner->open = false;
  GiveSlotBack(*owner);
  return Answer(*owner, call);
}

// Keeps no data of its own; everything lives in TheState, which the driver entries share.
class Control final : public FakeDriverControl {
public:
  // Empties the slots along with the devices, so procedures from older descriptors find no device
  // and fail. Not for use inside a handler, since the dispatch around it may still need the
  // device.
  void Reset() override {
    State& state = TheState();
    state.devices.clear();
    for (std::string& slot : state.slots) slot.clear();
    state.calls.clear();
    state.logging = true;
  }

  void SetQuery(const std::string& name, WORD result, std::optional<std::string> rename) override {
    Device& device = DeviceNamed(name);
    device.query_result = result;
    device.rename = std::move(rename);
  }
  void SetEnable(const std::string& name, std::optional<WORD> size, WORD fill) override {
    Device& device = DeviceNamed(name);
    device.enable_size = size;
    device.enable_fill = fill;
  }
  void SetDescriptor(const std::string& name, const FakeDescriptor& descriptor) override {
    DeviceNamed(name).descriptor = descriptor;
  }
  void SetFunctions(const std::string& name, std::vector<WORD> ids) override {
    DeviceNamed(name).functions = std::move(ids);
  }

  void SetAnswer(const std::string& name, WORD id, WORD answer) override {
    DeviceNamed(name).answers[id] = answer;
  }
  void SetHandler(const std::string& name, WORD id, FakeHandler handler) override {
    Device& device = DeviceNamed(name);
    // An empty function is removed rather than stored, which brings the canned answer back.
    if (handler) {
      device.handlers[id] = std::move(handler);
    } else {
      device.handlers.erase(id);
    }
  }
  void SetEscapeAcknowledged(const std::string& name, WORD code, bool acknowledged) override {
    Device& device = DeviceNamed(name);
    if (acknowledged) {
      device.refused_escapes.erase(code);
    } else {
      device.refused_escapes.insert(code);
    }
  }
  void SetEscapeHandler(const std::string& name, WORD code, FakeHandler handler) override {
    Device& device = DeviceNamed(name);
    if (handler) {
      device.escape_handlers[code] = std::move(handler);
    } else {
      device.escape_handlers.erase(code);
    }
  }

  // Returns copies, so a test can clear the log or cause more calls while it walks the result.
  std::vector<FakeCall> Calls(const std::string& name) const override {
    std::vector<FakeCall> calls;
    for (const FakeCall& call : TheState().calls) {
      if (call.device == name) calls.push_back(call);
    }
    return calls;
  }
  std::vector<FakeCall> AllCalls() const override { return TheState().calls; }
  void ClearCalls() override { TheState().calls.clear(); }
  void SetLogging(bool on) override { TheState().logging = on; }

  QXDESC* Descriptor(const std::string& name) const override {
    const Device* device = FindDevice(name);
    return device != nullptr ? device->desc : nullptr;
  }
  QXDEVICE* DeviceRecord(const std::string& name) const override {
    const Device* device = FindDevice(name);
    return device != nullptr ? device->record : nullptr;
  }
  bool IsOpen(const std::string& name) const override {
    const Device* device = FindDevice(name);
    return device != nullptr && device->open;
  }

  DWORD Send(const std::string& name, FakeEvent& event) override {
    const Device* device = FindDevice(name);
    if (device == nullptr || device->notify == nullptr) return QX_ERROR_FAILED;
    // Overwrites whatever record the event carried; Notify is the way to send a different one.
    event.head()->lpDevice = device->record;
    return device->notify(event.code(), event.head());
  }
  DWORD Notify(const std::string& name, WORD code, QXEVENT* event) override {
    const Device* device = FindDevice(name);
    if (device == nullptr || device->notify == nullptr) return QX_ERROR_FAILED;
    return device->notify(code, event);
  }
};

Control& TheControl() {
  static Control control;
  return control;
}

}  // namespace
}  // namespace orv::testkit

namespace {

orv::testkit::FakeDriverControl* FAKEDRVCONTROL() { return &orv::testkit::TheControl(); }
WORD FAKEENABLE(const char* name, WORD unit, QXDESC* desc) {
  return orv::testkit::Enable(name, unit, desc);
}
WORD FAKEDISABLE(QXDESC* desc) { return orv::testkit::Disable(desc); }
WORD FAKEQUERY(char* name, WORD unit) { return orv::testkit::Query(name, unit); }

}  // namespace

// The device manager and Load find these by ordinal. Load casts the control entry's address to
// FAKEDRVCONTROLPROC without a check, so both signatures must change together.
ORV_LIBRARY(FAKEDRV, nullptr, nullptr,
            ORV_EXPORT(orv::testkit::kFakeDriverControlOrdinal, "FAKEDRVCONTROL", FAKEDRVCONTROL),
            ORV_EXPORT(QX_ORDINAL_ENABLE, "FAKEENABLE", FAKEENABLE),
            ORV_EXPORT(QX_ORDINAL_DISABLE, "FAKEDISABLE", FAKEDISABLE),
            ORV_EXPORT(QX_ORDINAL_QUERY, "FAKEQUERY", FAKEQUERY));
