// What the phone drivers' tests share: a phone driver installed under the device key "phone",
// its device opened for a fake module through a new device manager, numbers dialled, and a
// picture of the error box a driver shows.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/orvcfg.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/user/message_box.h"

namespace orv::testkit {

inline constexpr const char* kPhoneIdPath = "\\hardware\\devices\\phone\\id";
inline constexpr const char* kTamAvailablePath = "\\hardware\\devices\\phone\\tam_available";

class PhoneDriverTest : public DevMgrTest {
protected:
  // The driver file in the program directory, named by the phone key, with its hardware id.
  void InstallPhoneDriver(const char* file, DWORD hardware_id) {
    home_.InstallModule(file);
    WriteDword(kPhoneIdPath, hardware_id);
    WriteDeviceKey("phone", "phone", std::string(file));
  }
  void TearDown() override {
    phone_ = nullptr;
    DevMgrTest::TearDown();
  }

  void WriteDword(const char* path, DWORD value) {
    ASSERT_EQ(CONFIGWRITEITEM(path, CONFIG_DWORD, &value, sizeof value), CONFIG_OK);
  }

  // The phone device of a new manager, opened for the module: the open's result.
  WORD OpenPhone() {
    CreateManager();
    phone_ = &Filed<CDevPhone>("phone");
    return phone_->Open(&module_);
  }

  WORD Dial(const char* number) {
    CPhoneNumber entry("Anna", number);
    return phone_->MAKECALL(&entry);
  }

  // Boxes are shown for real and pictured into the home as `name` once painted, then answered
  // with OK; the path of the last picture goes to `shown`. With `environment` set, the picture
  // is also copied to the file that variable names.
  void PictureBoxes(const std::string& name, std::string& shown, const char* environment) {
    orv::user::SetMessageBoxPolicy([this, name, &shown, environment](const orv::user::MessageBoxRequest& request) {
      // Inside the box's own loop: painted, pictured, then answered.
      PostRun([this, name, &shown, environment] {
        HWND box = GetActiveWindow();
        UpdateWindow(box);
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
        const std::string path = (home_.path() / name).string();
        if (Screenshot(path)) {
          shown = path;
          if (const char* copy = std::getenv(environment))
            std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        }
        PostMessage(box, WM_COMMAND, IDOK, 0);
      });
      return orv::user::ShowMessageBox(request);
    });
  }

  CDevPhone* phone_ = nullptr;
  FakeModule module_;
};

}  // namespace orv::testkit
