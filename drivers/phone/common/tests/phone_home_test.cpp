// A home that scripts/run made, for each phone driver its demo hardware names: the device
// manager opens the phone device with that driver, over the simulated line of the home's world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "config/orvcfg.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/phoneline/phone_line.h"

namespace {

struct Choice {
  const char* driver;  // [Phone] Driver=
  const char* file;
};
void PrintTo(const Choice& choice, std::ostream* out) { *out << choice.driver; }

class PhoneHomeTest : public orv::testkit::DevMgrTest, public ::testing::WithParamInterface<Choice> {
protected:
  void SetUp() override {
    // The home is made before the test's own session starts on it.
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", std::string("[Phone]\r\nDriver=") + GetParam().driver + "\r\n");
    const std::string command = "ORVANTA_BUILD='" + std::string(ORV_BUILD_DIR) + "' ORVANTA_RUN_MS=200 '" +
                                ORV_SOURCE_DIR + "/scripts/run' --home '" + home_.path().string() +
                                "' --display headless > '" + home_.path().string() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    DevMgrTest::SetUp();
  }
};

TEST_P(PhoneHomeTest, ThePhoneDeviceOpensWithTheDriverNamed) {
  orv::outside::InstallPhoneLine();
  char file[32] = "";
  CONFIGREADITEM("\\software\\orv\\phone\\filename", CONFIG_STRING, file, sizeof file - 1);
  EXPECT_STREQ(file, GetParam().file);
  CreateManager();
  CDevPhone& phone = Filed<CDevPhone>("phone");
  orv::testkit::FakeModule module;
  EXPECT_EQ(phone.Open(&module), QX_OK);
  PumpUntilIdle();
  EXPECT_TRUE(phone.IsOpen());
  phone.Close();
}

INSTANTIATE_TEST_SUITE_P(EachDriver, PhoneHomeTest,
                         ::testing::Values(Choice{"tapi", "QXTAPI.DRV"}, Choice{"demo", "QXFON_DM.DRV"},
                                           Choice{"dsp", "QXPHONE.DRV"}),
                         [](const ::testing::TestParamInfo<Choice>& choice) { return std::string(choice.param.driver); });

}  // namespace
