#include "devmgr/testkit/devmgr_fixture.h"

#include "config/orvcfg.h"

namespace orv::testkit {

namespace {

std::string KeyPath(const std::string& key, const char* item) {
  return "\\software\\orv\\" + key + "\\" + item;
}

}  // namespace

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
  if (name) WriteString(KeyPath(key, "name"), *name);
  if (fileName) WriteString(KeyPath(key, "filename"), *fileName);
  if (unit) WriteWord(KeyPath(key, "unit"), *unit);
}

CDevMgr& DevMgrTest::CreateManager() {
  manager_.reset();
  manager_ = std::make_unique<CDevMgr>();
  return *manager_;
}

std::optional<WORD> DevMgrTest::ReadWord(const std::string& path) {
  WORD value = 0;
  if (CONFIGREADITEM(path.c_str(), CONFIG_WORD, &value, sizeof value) != CONFIG_OK) {
    return std::nullopt;
  }
  return value;
}

void DevMgrTest::WriteWord(const std::string& path, WORD value) {
  ASSERT_EQ(CONFIGWRITEITEM(path.c_str(), CONFIG_WORD, &value, sizeof value), CONFIG_OK) << path;
}

void DevMgrTest::WriteString(const std::string& path, const std::string& text) {
  ASSERT_EQ(CONFIGWRITEITEM(path.c_str(), CONFIG_STRING, text.c_str(),
                            static_cast<WORD>(text.size())),
            CONFIG_OK)
      << path;
}

}  // namespace orv::testkit
