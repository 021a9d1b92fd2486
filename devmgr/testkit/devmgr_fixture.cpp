#include "devmgr/testkit/devmgr_fixture.h"

#include "config/orvcfg.h"
#include "devmgr/devcfg/stored_items.h"

namespace orv::testkit {

void DevMgrTest::SetUp() {
  HeadlessSessionTest::SetUp();
  home_.InstallModule(kFakeDriverFile);
  driver_ = FakeDriverControl::Load(&driver_library_);
  ASSERT_NE(driver_, nullptr) << kFakeDriverFile << " did not load";
  driver_->Reset();
}

void DevMgrTest::TearDown() {
  manager_.reset();
  ReleaseDriver();
  HeadlessSessionTest::TearDown();
}

void DevMgrTest::ReleaseDriver() {
  driver_ = nullptr;
  if (driver_library_.value() >= 32) FreeLibrary(driver_library_);
  driver_library_ = HINSTANCE();
}

void DevMgrTest::WriteDeviceKey(const std::string& key, std::optional<std::string> name,
                                std::optional<std::string> fileName, std::optional<WORD> unit) {
  ASSERT_EQ(orv::testkit::WriteDeviceKey(key, std::move(name), std::move(fileName), unit),
            CONFIG_OK)
      << key;
}

CDevMgr& DevMgrTest::CreateManager() {
  manager_.reset();
  manager_ = std::make_unique<CDevMgr>();
  return *manager_;
}

std::optional<WORD> DevMgrTest::ReadWord(const std::string& path) {
  WORD value = 0;
  if (devcfg::ReadWord(path, value) != devcfg::Stored::kOk) return std::nullopt;
  return value;
}

void DevMgrTest::WriteWord(const std::string& path, WORD value) {
  ASSERT_EQ(devcfg::WriteWord(path, value), CONFIG_OK) << path;
}

void DevMgrTest::WriteString(const std::string& path, const std::string& text) {
  ASSERT_EQ(devcfg::WriteText(path, text.c_str()), CONFIG_OK) << path;
}

}  // namespace orv::testkit
