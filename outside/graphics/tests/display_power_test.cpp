// The boards' CRTC registers with their locks, the board select sequences and the VESA service.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "outside/graphics/display_power.h"

namespace {

using orv::outside::DisplayPower;
using orv::outside::MonitorState;

void Write(DisplayPower& power, BYTE index, BYTE value) {
  power.Out(0x3D4, index);
  power.Out(0x3D5, value);
}

void Ports(DisplayPower& power, std::initializer_list<std::pair<WORD, BYTE>> writes) {
  for (const auto& [port, value] : writes) power.Out(port, value);
}

TEST(DisplayPowerTest, TheLocksGuardTheTimingRegisters) {
  DisplayPower power;
  power.Reset(1, false);
  // Locked: neither the extended registers nor CR07 change.
  Write(power, 0x5D, 0x10);
  Write(power, 0x07, 0x9F);
  EXPECT_EQ(power.crtc(1, 0x5D), 0x00);
  EXPECT_EQ(power.crtc(1, 0x07), 0x1F);
  Write(power, 0x38, 0x48);
  Write(power, 0x39, 0xA5);
  // Open, but the timing lock of CR35 still holds CR5D and CR07 (and CR11 bit 7 CR0 to CR7).
  Write(power, 0x5D, 0x10);
  EXPECT_EQ(power.crtc(1, 0x5D), 0x00);
  Write(power, 0x35, 0x00);
  Write(power, 0x5D, 0x10);
  EXPECT_EQ(power.crtc(1, 0x5D), 0x10);
  EXPECT_EQ(power.state(1), MonitorState::Standby);
  Write(power, 0x07, 0x9F);
  EXPECT_EQ(power.crtc(1, 0x07), 0x1F);
  Write(power, 0x11, 0x00);
  Write(power, 0x07, 0x9F);
  Write(power, 0x5E, 0x10);
  EXPECT_EQ(power.state(1), MonitorState::Off);
  // Closed again: nothing changes back.
  Write(power, 0x38, 0xB7);
  Write(power, 0x5D, 0x00);
  EXPECT_EQ(power.state(1), MonitorState::Off);
}

TEST(DisplayPowerTest, TheSelectSequencesChooseTheBoard) {
  DisplayPower power;
  power.Reset(2, true);
  Ports(power, {{0x73C8, 0x02}, {0x46E8, 0x08}, {0x73C8, 0x01}, {0x46E8, 0x00}, {0x73C8, 0x02}});
  EXPECT_EQ(power.selected(), 2);
  BYTE bh = 4;
  ASSERT_TRUE(power.VesaCall(1, bh));
  EXPECT_EQ(power.state(2), MonitorState::Off);
  EXPECT_EQ(power.state(1), MonitorState::On);
  Ports(power, {{0x46E8, 0x08}, {0x73C8, 0x01}, {0x46E8, 0x08}});
  EXPECT_EQ(power.selected(), 1);
  // With one board the second sequence leaves the first selected.
  power.Reset(1, true);
  Ports(power, {{0x73C8, 0x02}, {0x46E8, 0x08}, {0x73C8, 0x01}, {0x46E8, 0x00}, {0x73C8, 0x02}});
  EXPECT_EQ(power.selected(), 1);
}

TEST(DisplayPowerTest, TheVesaServiceAnswersOnlyWhereTheBiosHasIt) {
  DisplayPower power;
  power.Reset(1, false);
  BYTE bh = 0;
  EXPECT_FALSE(power.VesaCall(0, bh));
  power.Reset(1, true);
  EXPECT_TRUE(power.VesaCall(0, bh));
  bh = 3;  // not a state
  EXPECT_FALSE(power.VesaCall(1, bh));
  bh = 2;
  EXPECT_TRUE(power.VesaCall(1, bh));
  EXPECT_EQ(power.state(1), MonitorState::Suspend);
  EXPECT_TRUE(power.VesaCall(2, bh));
  EXPECT_EQ(bh, 2);
}

}  // namespace
