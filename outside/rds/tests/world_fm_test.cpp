// The world's FM stations as WORLD.INI gives them: every key, the limits of names, texts and
// values, UTF-8 letters, and the list ending at the first section without a frequency.
#include <gtest/gtest.h>

#include "outside/world/world.h"
#include "platform/testing/headless_session.h"

namespace {

using WorldFmTest = orv::testing::HeadlessSessionTest;

TEST_F(WorldFmTest, StationsAreReadWithTheirLimits) {
  home_.WriteFile("ORV\\DEMO\\WORLD.INI",
                  "[FM1]\r\nFrequency=9810\r\nPI=0xD311\r\nPS=NORDWELLE\r\nRadioText=Eins|Zwei||" +
                      std::string(70, 'x') + "\r\nTextSeconds=0\r\nPTY=40\r\nTP=1\r\nTA=1\r\nStereo=0\r\n"
                      "Strength=9\r\nTone=Noise\r\nBlockErrors=2000\r\n"
                      "[FM2]\r\nFrequency=10005\r\nPS=Gr\xC3\xBCn\r\nRadioText=K\xC3\xB6ln\r\nTone=5\r\n"
                      "[FM3]\r\nFrequency=abc\r\n"
                      "[FM4]\r\nFrequency=10440\r\n");
  const std::vector<orv::world::FmStation> stations = orv::world::ReadFmStations();
  ASSERT_EQ(stations.size(), 2u);  // FM3 ends the list
  const orv::world::FmStation& first = stations[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.frequency, 9810);
  EXPECT_EQ(first.pi, 0xD311);
  EXPECT_TRUE(first.rds());
  EXPECT_EQ(first.ps, "NORDWELL");
  EXPECT_EQ(first.texts, (std::vector<std::string>{"Eins", "Zwei", std::string(64, 'x')}));
  EXPECT_EQ(first.text_seconds, 1);
  EXPECT_EQ(first.pty, 31);
  EXPECT_TRUE(first.tp);
  EXPECT_TRUE(first.ta);
  EXPECT_FALSE(first.stereo);
  EXPECT_EQ(first.strength, 3);
  EXPECT_EQ(first.tone, 0);  // noise
  EXPECT_EQ(first.block_errors, 1000);
  const orv::world::FmStation& second = stations[1];
  EXPECT_FALSE(second.rds());
  EXPECT_EQ(second.ps, "Gr\xFCn");
  EXPECT_EQ(second.texts, std::vector<std::string>{"K\xF6ln"});
  EXPECT_EQ(second.tone, 20);
  EXPECT_TRUE(second.stereo);
}

}  // namespace
