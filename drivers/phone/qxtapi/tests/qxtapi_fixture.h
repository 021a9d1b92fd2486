// The phone device of QXTAPI.DRV through the device manager, over the simulated line or a line
// the test scripts itself, on virtual time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/phoneline/phone_line.h"
#include "platform/tapi/provider.h"

namespace orv::testkit {

inline constexpr const char* kTapiDriverFile = "QXTAPI.DRV";
inline constexpr const char* kPhoneIdPath = "\\hardware\\devices\\phone\\id";
inline constexpr const char* kTamAvailablePath = "\\hardware\\devices\\phone\\tam_available";

// A line whose every step the test makes: requests are kept until the test completes them.
class ScriptedLine : public tapi::LineProvider {
public:
  LONG MakeCall(DWORD, DWORD call, DWORD request, const std::string& dialable) override {
    dialled.push_back(dialable);
    requests.push_back(request);
    last_call = call;
    return on_request ? on_request(call, request) : 0;
  }
  LONG Answer(DWORD call, DWORD request) override {
    requests.push_back(request);
    return on_request ? on_request(call, request) : 0;
  }
  LONG Drop(DWORD call, DWORD request) override {
    requests.push_back(request);
    return on_request ? on_request(call, request) : 0;
  }
  void LineOpened(DWORD device) override { opened.push_back(device); }

  std::function<LONG(DWORD call, DWORD request)> on_request;
  std::vector<std::string> dialled;
  std::vector<DWORD> requests;
  std::vector<DWORD> opened;
  DWORD last_call = 0;
};

class QxTapiTest : public DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    home_.InstallModule(kTapiDriverFile);
    WriteDword(kPhoneIdPath, 0x9400);
    WriteDeviceKey("phone", "phone", std::string(kTapiDriverFile));
  }
  void TearDown() override {
    phone_ = nullptr;
    DevMgrTest::TearDown();
    line_.reset();
  }

  void WriteDword(const char* path, DWORD value) {
    ASSERT_EQ(CONFIGWRITEITEM(path, CONFIG_DWORD, &value, sizeof value), CONFIG_OK);
  }

  // The simulated line over the world's [Phone] text.
  outside::PhoneLine& SimulatedLine(const std::string& phone_section) {
    line_ = std::make_unique<outside::PhoneLine>(outside::ParsePhoneWorld(phone_section), false);
    line_->Install();
    return *line_;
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

  std::unique_ptr<outside::PhoneLine> line_;
  CDevPhone* phone_ = nullptr;
  FakeModule module_;
};

}  // namespace orv::testkit
