/*
 * Sets up and takes down the surroundings of a device manager test, and queues closures behind the
 * message queue. SetUp installs the fake driver module before loading its control, then resets the
 * control so that scripts start empty. A test writes its keys and scripts first and calls
 * CreateManager afterwards. TearDown deletes the manager before it gives up the fixture's
 * reference to the driver library.
 */
#include "devmgr/testkit/devmgr_fixture.h"

#include <string>

#include "config/orvcfg.h"
#include "devmgr/devcfg/stored_items.h"
#include "platform/user/user.h"

namespace orv::testkit {

namespace {

constexpr UINT kRunMessage = WM_USER + 0x3A1;
constexpr char kRunWindowClass[] = "DevMgrTestRunWindow";

LRESULT CALLBACK RunWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunMessage) return DefWindowProc(hwnd, message, wParam, lParam);
  // Takes ownership before running, so the closure is freed even if it throws.
  std::unique_ptr<std::function<void()>> run(reinterpret_cast<std::function<void()>*>(lParam));
  if (run && *run) (*run)();
  return 0;
}

}  // namespace

void PostRun(std::function<void()> run) {
  // One window per session: a new session starts without it, and may have given its handle
  // to a window of another class.
  static HWND window;
  // One byte more than the class name needs: 21 bytes hold 20 characters, so a longer name that
  // merely begins with these 19 is not cut down to a match.
  char name[sizeof kRunWindowClass + 1] = "";
  if (!IsWindow(window) || GetClassName(window, name, sizeof name) == 0 ||
      std::string(name) != kRunWindowClass) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = RunWindowProc;
    windowClass.lpszClassName = kRunWindowClass;
    RegisterClass(&windowClass);
    window = CreateWindow(kRunWindowClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
  }
  // The message carries the raw pointer and the window procedure frees it; when the post fails
  // nobody else will, so it is deleted here.
  auto* posted = new std::function<void()>(std::move(run));
  if (!PostMessage(window, kRunMessage, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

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
  // Assigning alone would build the new manager while the old one still lives.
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
