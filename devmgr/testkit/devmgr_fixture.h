// The device manager test fixture: a headless session with the fake driver installed in the
// program directory and its control loaded, device keys written into the configuration store,
// and a CDevMgr built over them; with the helpers its tests share (trace lines, the history,
// mixer calls told by client name).
//
//   TEST_F(DevMgrTest, ...) {
//     WriteDeviceKey("tv", "tv");                  // \software\orv\tv: name, filename, unit
//     Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
//     CreateManager();
//     CDevTv& tv = Filed<CDevTv>("tv");
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/devmgr/lru_entry.h"
#include "devmgr/testkit/device_keys.h"
#include "devmgr/testkit/fake_driver.h"
#include "devmgr/testkit/fake_module.h"
#include "platform/kernel/lstr.h"
#include "platform/testing/headless_session.h"

namespace orv::testkit {

// ---- captured trace lines

// Whether a captured trace holds exactly this line.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// How often it holds exactly this line.
inline int CountLines(const std::vector<std::string>& lines, const std::string& wanted) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), wanted));
}

// The lines that start with the prefix, in order.
inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                                  const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// ---- devices and mixers

// The class name the device manager created for a device.
inline std::string ClassOf(const CDevice* device) {
  return device != nullptr ? device->GetRuntimeClass()->m_lpszClassName : "<none>";
}

// Device records and the names a test tells them by.
using ClientNames = std::vector<std::pair<const QXDEVICE*, std::string>>;

// A mixer's client call as "verb client" ("select tv", "deactivate mic"); empty for any other
// call. The client is told by its name in `clients`, else by its descriptor's device name (so
// a client named by neither must still live), else as "?".
inline std::string MixerCall(const FakeCall& call, const ClientNames& clients) {
  const char* verb = nullptr;
  switch (call.id) {
    case QX_FN_SELECTDEVICE: verb = "select"; break;
    case QX_FN_UNSELECTDEVICE: verb = "unselect"; break;
    case QX_FN_ACTIVATEDEVICE: verb = "activate"; break;
    case QX_FN_DEACTIVATEDEVICE: verb = "deactivate"; break;
    default: return "";
  }
  const auto* client = call.Arg<const QXDEVICE*>(1);
  for (const auto& [record, name] : clients) {
    if (record == client) return std::string(verb) + " " + name;
  }
  if (client != nullptr && client->lpDesc != nullptr) {
    return std::string(verb) + " " + client->lpDesc->szDevName;
  }
  return std::string(verb) + " ?";
}

// (sound, video, device) of a history entry.
struct HistoryEntry {
  WORD sound;
  WORD video;
  CDevice* device;
  bool operator==(const HistoryEntry&) const = default;
};

// The manager's history, most recent claim first.
inline std::vector<HistoryEntry> History(const CDevMgr& manager) {
  std::vector<HistoryEntry> entries;
  const CObList& history = manager.GetHistory();
  for (POSITION position = history.GetHeadPosition(); position != nullptr;) {
    auto* entry = static_cast<const CLRUobj*>(history.GetNext(position));
    entries.push_back({entry->m_wSoundPrio, entry->m_wVideoPrio, entry->m_pDevice});
  }
  return entries;
}

// ---- the idle pump

// Posts a message to a hidden window of the test's task that runs `run` when the message queue
// delivers it: a panel's click handled inside a driver's idle poll, or at the next message loop.
void PostRun(std::function<void()> run);

class DevMgrTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override;
  // Deletes the manager, then lets the driver go.
  void TearDown() override;

  // The three items of \software\orv\KEY (see device_keys.h).
  void WriteDeviceKey(const std::string& key, std::optional<std::string> name,
                      std::optional<std::string> fileName = std::string(kFakeDriverFile),
                      std::optional<WORD> unit = WORD{0});
  // The usual configuration of a device whose key and driver name are the same.
  void WriteDeviceKey(const std::string& key) { WriteDeviceKey(key, key); }

  FakeDriverControl& Driver() { return *driver_; }
  // Frees the fixture's own reference to the fake driver: afterwards only the devices hold it,
  // and Driver() must not be used.
  void ReleaseDriver();

  // A new manager over the keys written so far (the previous one is deleted first).
  CDevMgr& CreateManager();
  void DeleteManager() { manager_.reset(); }
  CDevMgr* manager() { return manager_.get(); }

  // The device the manager filed under `key`, as class T. Without a manager, without such a
  // device or when it is no T, the test fails and ends here.
  template <class T>
  T& Filed(const char* key) {
    CDevice* device = manager_ != nullptr ? manager_->GETDEVINFO(key) : nullptr;
    auto* typed = dynamic_cast<T*>(device);
    if (typed == nullptr) {
      const std::string what =
          std::string(key) + " is filed as " + ClassOf(device) + ", not as the class asked for";
      ADD_FAILURE() << what;
      throw std::runtime_error(what);
    }
    return *typed;
  }

  // A device of class T (CDevice, or a class made like it) of the fake driver, enabled with
  // `name` for the current manager (none before CreateManager), whether the manager files it or
  // not. When the enable fails the test fails and ends here.
  template <class T = CDevice>
  std::unique_ptr<T> EnableDevice(const std::string& name, WORD unit = 0) {
    auto device = std::make_unique<T>(kFakeDriverFile, manager_.get());
    char buffer[QX_NAME_BUFFER] = {};
    lstrcpyn(buffer, name.c_str(), sizeof buffer);
    const WORD result = device->ENABLE(buffer, unit);
    if (result != QX_OK) {
      const std::string what = name + " does not enable: " + std::to_string(result);
      ADD_FAILURE() << what;
      throw std::runtime_error(what);
    }
    return device;
  }

  // The word or string at a configuration path; nullopt when missing.
  std::optional<WORD> ReadWord(const std::string& path);
  void WriteWord(const std::string& path, WORD value);
  void WriteString(const std::string& path, const std::string& text);

private:
  HINSTANCE driver_library_;
  FakeDriverControl* driver_ = nullptr;
  std::unique_ptr<CDevMgr> manager_;
};

}  // namespace orv::testkit
