// The fake driver FAKEDRV.DRV: a driver plug-in that tests script. It exports the three driver
// entries by ordinal (100 enable, 101 disable, 102 query) and, at ordinal 1, the control below.
// Configure a device key's filename as FAKEDRV.DRV and the device manager loads it through the
// real loader like any driver.
//
// One library instance serves every device that names it, so everything is kept per device
// name: the name the enable entry receives (after the query may have rewritten it). A test sets,
// per name, what the query and enable answer, the descriptor's fields, which function ids the
// table lists, a canned answer or a handler per id, which escape codes QX_ESC_QUERYCOMMAND
// acknowledges; it reads the log of calls and sends events through the notify procedure the
// device received at open, also from inside a handler (idle polls during a call).
//
//   FakeDriverControl& driver = Driver();   // DevMgrTest; or FakeDriverControl::Load(&library)
//   driver.SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
//   driver.SetHandler("tv", QX_FN_SCANNEXT, [&](const FakeCall&) {
//     return static_cast<WORD>(driver.Idle("tv"));   // a scan step that polls idle
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devmgr/qxdrv.h"
#include "devmgr/testkit/fake_events.h"
#include "platform/kernel/module.h"

namespace orv::testkit {

inline constexpr const char kFakeDriverFile[] = "FAKEDRV.DRV";
inline constexpr WORD kFakeDriverControlOrdinal = 1;
// Devices one library instance can serve at a time (each has its own set of procedures, so that
// functions without a device record still know their device).
inline constexpr int kFakeDriverSlots = 16;

// One call the fake driver received.
struct FakeCall {
  std::string device;  // the device name, "" when none could be told
  WORD id = 0;         // QX_FN_*, or QX_ORDINAL_ENABLE / _DISABLE / _QUERY for the entries
  // The arguments in order, as integers (pointers by their address). The entries log theirs
  // too: query (name buffer, unit), enable (name, unit, descriptor), disable (descriptor).
  std::vector<std::uintptr_t> args;

  template <class T>
  T Arg(std::size_t index) const {
    const std::uintptr_t value = index < args.size() ? args[index] : 0;
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<T>(value);
    } else {
      return static_cast<T>(value);
    }
  }
};

// Answers a call in place of the canned answer. It may do anything a driver does meanwhile:
// send events, poll idle, patch the descriptor's table.
using FakeHandler = std::function<WORD(const FakeCall&)>;

// What the enable entry writes into the descriptor.
struct FakeDescriptor {
  WORD device_class = 0;  // QXDEVTYPE; 0 is an unknown class, granted without a resource
  WORD version = 1;
  DWORD hardware_id = 0;
  WORD device_size = sizeof(QXDEVICE);  // nDevSize
  // szDevName; empty: the name the enable received.
  std::string device_name;
  std::string manufacturer = "Fake Devices";
  // The table's forms of function 9 and 19: the file enumerator and the telephone drivers scan
  // a directory (device record, path, record); the teletext driver records without a device
  // record (DWORD, WORD, DWORD).
  bool scan_takes_path = false;
  bool record_without_device = false;

  // For one-line scripts: FakeDescriptor().WithClass(QXDEV_TV_ANALOG).WithDeviceSize(20).
  FakeDescriptor& WithClass(WORD value) { device_class = value; return *this; }
  FakeDescriptor& WithVersion(WORD value) { version = value; return *this; }
  FakeDescriptor& WithHardwareId(DWORD value) { hardware_id = value; return *this; }
  FakeDescriptor& WithDeviceSize(WORD value) { device_size = value; return *this; }
  FakeDescriptor& WithDeviceName(std::string value) { device_name = std::move(value); return *this; }
};

class FakeDriverControl {
public:
  // The control of the fake driver instance, loading the library once more (free it with
  // FreeLibrary(library) when done); null when it does not load.
  static FakeDriverControl* Load(HINSTANCE* library);

  // Forgets every device's script and log.
  virtual void Reset() = 0;

  // ---- query and enable
  // The query's answer; with rename, the name it writes into the caller's buffer first.
  virtual void SetQuery(const std::string& name, WORD result,
                        std::optional<std::string> rename = std::nullopt) = 0;
  // size: what the enable answers for a null descriptor (default: the size the table needs;
  // 0 refuses the name). fill: what it answers when filling.
  virtual void SetEnable(const std::string& name, std::optional<WORD> size, WORD fill) = 0;
  virtual void SetDescriptor(const std::string& name, const FakeDescriptor& descriptor) = 0;
  // The ids the function table lists, in table order (default: every id 0 to 23; none above
  // 23). Read at the next enable; to change a live table patch Descriptor(name) directly.
  virtual void SetFunctions(const std::string& name, std::vector<WORD> ids) = 0;

  // ---- answers
  // What function id (or the disable entry) answers; default 0.
  virtual void SetAnswer(const std::string& name, WORD id, WORD answer) = 0;
  // A handler answers instead of the canned answer; an empty one removes it.
  virtual void SetHandler(const std::string& name, WORD id, FakeHandler handler) = 0;
  // Whether QX_ESC_QUERYCOMMAND acknowledges the code (default: every code).
  virtual void SetEscapeAcknowledged(const std::string& name, WORD code, bool acknowledged) = 0;
  // A handler for one escape code, asked before the handler of QX_FN_ESCAPE.
  virtual void SetEscapeHandler(const std::string& name, WORD code, FakeHandler handler) = 0;

  // ---- what happened
  virtual std::vector<FakeCall> Calls(const std::string& name) const = 0;
  // Every call of every device, in order.
  virtual std::vector<FakeCall> AllCalls() const = 0;
  virtual void ClearCalls() = 0;
  // Whether calls are logged at all (default on); long runs switch it off to keep memory flat.
  virtual void SetLogging(bool on) = 0;
  // The ids of the device's calls, in order (the entries by their ordinals).
  std::vector<WORD> CallIds(const std::string& name) const {
    std::vector<WORD> ids;
    for (const FakeCall& call : Calls(name)) ids.push_back(call.id);
    return ids;
  }
  // The device's calls of one id, in order.
  std::vector<FakeCall> Calls(const std::string& name, WORD id) const {
    std::vector<FakeCall> calls;
    for (const FakeCall& call : Calls(name)) {
      if (call.id == id) calls.push_back(call);
    }
    return calls;
  }
  int CountCalls(const std::string& name, WORD id) const {
    return static_cast<int>(Calls(name, id).size());
  }
  // The device of every call of one id, whichever device it went to, in order.
  std::vector<std::string> DevicesCalled(WORD id) const {
    std::vector<std::string> devices;
    for (const FakeCall& call : AllCalls()) {
      if (call.id == id) devices.push_back(call.device);
    }
    return devices;
  }
  // The escape codes the device received, QX_ESC_QUERYCOMMAND included.
  std::vector<WORD> EscapeCodes(const std::string& name) const {
    std::vector<WORD> codes;
    for (const FakeCall& call : Calls(name)) {
      if (call.id == QX_FN_ESCAPE) codes.push_back(call.Arg<WORD>(1));
    }
    return codes;
  }

  // The descriptor the device was enabled with (null before or after disable), and the device
  // record of its last open.
  virtual QXDESC* Descriptor(const std::string& name) const = 0;
  virtual QXDEVICE* DeviceRecord(const std::string& name) const = 0;
  // Between a successful open and the close.
  virtual bool IsOpen(const std::string& name) const = 0;

  // ---- events
  // Sends the event through the device's notify procedure with the device's record at its head;
  // answers what the procedure answered (2 when the device was never opened).
  virtual DWORD Send(const std::string& name, FakeEvent& event) = 0;
  // Sends as it stands: the record at the head is the test's.
  virtual DWORD Notify(const std::string& name, WORD code, QXEVENT* event) = 0;
  // One idle poll.
  DWORD Idle(const std::string& name) {
    FakeEvent event = IdleEvent();
    return Send(name, event);
  }

protected:
  FakeDriverControl() = default;
  virtual ~FakeDriverControl() = default;
};

// The control entry (ordinal 1).
using FAKEDRVCONTROLPROC = FakeDriverControl* (*)();

inline FakeDriverControl* FakeDriverControl::Load(HINSTANCE* library) {
  *library = LoadLibrary(kFakeDriverFile);
  if (library->value() < 32) return nullptr;
  auto control = reinterpret_cast<FAKEDRVCONTROLPROC>(
      GetProcAddress(*library, MAKEINTRESOURCE(kFakeDriverControlOrdinal)));
  return control != nullptr ? control() : nullptr;
}

}  // namespace orv::testkit
