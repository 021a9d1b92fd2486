// The device manager test fixture: a headless session with the fake driver installed in the
// program directory and its control loaded, device keys written into the configuration store,
// and a CDevMgr built over them.
//
//   TEST_F(DevMgrTest, ...) {
//     WriteDeviceKey("tv", "tv");                  // \software\orv\tv: name, filename, unit
//     Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
//     CDevMgr& manager = CreateManager();
//     CDevice* tv = manager.GETDEVINFO("tv");
//   }
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/devmgr/lru_entry.h"
#include "devmgr/testkit/fake_driver.h"
#include "devmgr/testkit/fake_module.h"
#include "platform/testing/headless_session.h"

namespace orv::testkit {

// Whether a captured trace holds exactly this line.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (line == wanted) return true;
  }
  return false;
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

class DevMgrTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override;
  // Deletes the manager, then lets the driver go.
  void TearDown() override;

  // The three items of \software\orv\KEY. An empty optional leaves that item out (an incomplete
  // key).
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
