// The phone device of QXTAPI.DRV through the device manager, over the simulated line or a line
// the test scripts itself, on virtual time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drivers/phone/common/tests/phone_driver_fixture.h"
#include "outside/phoneline/phone_line.h"
#include "platform/tapi/provider.h"

namespace orv::testkit {

inline constexpr const char* kTapiDriverFile = "QXTAPI.DRV";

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

class QxTapiTest : public PhoneDriverTest {
protected:
  void SetUp() override {
    PhoneDriverTest::SetUp();
    InstallPhoneDriver(kTapiDriverFile, 0x9400);
  }
  void TearDown() override {
    PhoneDriverTest::TearDown();
    line_.reset();
  }

  // The simulated line over the world's [Phone] text.
  outside::PhoneLine& SimulatedLine(const std::string& phone_section) {
    line_ = std::make_unique<outside::PhoneLine>(outside::ParsePhoneWorld(phone_section), false);
    line_->Install();
    return *line_;
  }

  std::unique_ptr<outside::PhoneLine> line_;
};

}  // namespace orv::testkit
