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

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/fake_driver.h"
#include "devmgr/testkit/fake_module.h"
#include "platform/testing/headless_session.h"

namespace orv::testkit {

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
