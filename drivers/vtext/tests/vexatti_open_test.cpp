// Opening and closing the chip interface: the answers of TTI_INIT and TTI_CLOSE, every way the
// device interface library can fail to bind or open under its default and another name, the
// chip commands of an open and of a VPS read.
#include "drivers/vtext/tests/vexatti_fixture.h"

namespace orv::testkit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

class VexattiOpenTest : public VexattiTest {
protected:
  // Puts the build of VXK.DLL lacking entry `index` (1-11) into the home as `name`.
  void InstallVxkLacking(int index, const std::string& name) {
    const fs::path target = home_.OnC("ORV") / name;
    fs::remove(target);
    fs::create_symlink(orv::testing::BuiltTestModuleDirectory() / ("VXKM" + std::to_string(index) + ".DLL"), target);
  }
  void UseVxkName(const std::string& name) {
    home_.WriteFile("WINDOWS\\SYSTEM.INI", "[vexaDeviceInterface]\r\nVXK=" + name + "\r\n");
  }
  // Nothing of the device interface library is left in use.
  void ExpectReleased() {
    const orv::outside::VxkState state = Vxk().state();
    EXPECT_FALSE(state.module_open);
    EXPECT_EQ(state.handle, 0);
    EXPECT_FALSE(state.grabbed);
    EXPECT_EQ(close(), TTI_ERR_NOTINUSE);
  }
};

TEST_F(VexattiOpenTest, OpensCountAndTheLastCloseReleases) {
  Tune(1);
  EXPECT_EQ(init(), TTI_OK);
  EXPECT_TRUE(Vxk().state().module_open);
  EXPECT_EQ(init(), TTI_ERR_INUSE);
  EXPECT_EQ(close(), TTI_OK);
  EXPECT_TRUE(Vxk().state().module_open);
  EXPECT_EQ(close(), TTI_OK);
  ExpectReleased();
}

TEST_F(VexattiOpenTest, ReceptionDecidesTheAnswer) {
  Tune(6);  // noisy
  EXPECT_EQ(init(), TTI_ERR_BADSIGNAL);
  EXPECT_EQ(init(), TTI_ERR_INUSE);
  EXPECT_EQ(close(), TTI_OK);
  EXPECT_EQ(close(), TTI_OK);
  ExpectReleased();
  Tune(5);  // no teletext
  EXPECT_EQ(init(), TTI_ERR_NOTELETEXT);
  ExpectReleased();
  // Open, a channel without teletext refuses a further open and leaves the count.
  Tune(1);
  ASSERT_EQ(init(), TTI_OK);
  Tune(5);
  EXPECT_EQ(init(), TTI_ERR_NOTELETEXT);
  EXPECT_EQ(close(), TTI_OK);
  ExpectReleased();
}

TEST_F(VexattiOpenTest, EveryBindingFailureUnderTheDefaultNameAnswers102) {
  Tune(1);
  // The stream entries of the default library and the six it always binds.
  for (int lacking : {1, 2, 3, 4, 5, 6, 10, 11}) {
    SCOPED_TRACE(lacking);
    InstallVxkLacking(lacking, "VXK.DLL");
    EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
    ExpectReleased();
  }
  home_.InstallModule("VXK.DLL");
  Vxk().Fail("VXK_OPENMODULE");
  EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
  ExpectReleased();
  Vxk().Reset();
  fs::remove(home_.OnC("ORV\\VXK.DLL"));
  EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
  home_.InstallModule("VXK.DLL");
  Furnish(false);  // a board without the decoder
  EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
  ExpectReleased();
}

TEST_F(VexattiOpenTest, EveryBindingFailureUnderAnotherNameAnswers102) {
  Tune(1);
  UseVxkName("VXKALT.DLL");
  EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);  // no such file
  for (int lacking : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(lacking);
    InstallVxkLacking(lacking, "VXKALT.DLL");
    EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
    ExpectReleased();
  }
  InstallVxkLacking(10, "VXKALT.DLL");  // lacks only an entry this name does not use
  EXPECT_EQ(init(), TTI_OK);
  EXPECT_NE(Vxk().state().handle, 0);
  EXPECT_TRUE(Vxk().state().grabbed);
  EXPECT_EQ(close(), TTI_OK);
  ExpectReleased();
  for (const char* entry : {"VXK_OPENMODULE", "VXK_GETJADEDEVICES", "VXK_OPENHW", "VXK_GRABHW"}) {
    SCOPED_TRACE(entry);
    Vxk().Reset();
    Vxk().Fail(entry);
    EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
    ExpectReleased();
  }
  Vxk().Reset();
  // One grab at a time: a second client of the hardware is refused.
  orv::outside::VxkState taken;
  taken.handle = 0x2A51;
  taken.grabbed = true;
  Vxk().SetState(taken);
  EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
  Vxk().Reset();
  // A name that does not fit the library's buffer of 15 is refused, not cut to one that might
  // exist.
  InstallVxkLacking(10, "VXKALT1234.DLL");
  InstallVxkLacking(10, "VXKALT12345.DLL");
  UseVxkName("VXKALT12345.DLL");
  EXPECT_EQ(init(), TTI_ERR_HWNOTDETECTED);
  UseVxkName("VXKALT1234.DLL");
  EXPECT_EQ(init(), TTI_OK);
}

TEST_F(VexattiOpenTest, ChipAndTimerFailures) {
  Tune(1);
  Chip().FailWrites(1);  // the reset
  EXPECT_EQ(init(), TTI_ERR_I2C);
  ExpectReleased();
  Chip().HoldBusy(-1);  // a chip that never gets ready
  EXPECT_EQ(init(), TTI_ERR_I2C);
  ExpectReleased();
  Chip().HoldBusy(5);
  EXPECT_EQ(init(), TTI_OK);
  EXPECT_EQ(close(), TTI_OK);
  orv::mm::RefuseTimers(true, false);
  EXPECT_EQ(init(), TTI_ERR_NOTIMER);
  ExpectReleased();
  orv::mm::RefuseTimers(false, true);
  EXPECT_EQ(init(), TTI_ERR_NOTIMER);
  ExpectReleased();
  orv::mm::RefuseTimers(false, false);
  EXPECT_EQ(init(), TTI_OK);
  // Open, a reset whose command fails leaves the interface open for the close.
  Chip().FailWrites(1);
  EXPECT_EQ(reset(), TTI_ERR_I2C);
  EXPECT_EQ(reset(), TTI_OK);
  EXPECT_EQ(close(), TTI_OK);
  ExpectReleased();
  // Closed, every entry but the open refuses.
  BYTE buffer[960] = {};
  TTI_PAGEINFO info{};
  HWND window = MakeWindow();
  EXPECT_EQ(reset(), TTI_ERR_NOTINUSE);
  EXPECT_EQ(getVps(buffer), TTI_ERR_NOTINUSE);
  EXPECT_EQ(readPage(0x100, 0, buffer), TTI_ERR_NOTINUSE);
  EXPECT_EQ(getPageInfo(0x100, &info), TTI_ERR_NOTINUSE);
  EXPECT_EQ(requestPage(0x100, 0, 1, 0x200, buffer), TTI_ERR_NOTINUSE);
  EXPECT_EQ(addWatch(window, TTIW_TICK, 0, nullptr), TTI_ERR_NOTINUSE);
  EXPECT_EQ(delWatch(window, TTIW_TICK, 0, nullptr), TTI_ERR_NOTINUSE);
  EXPECT_EQ(readRolling(buffer, TTI_ROLL_TIME), TTI_ERR_NOTINUSE);
}

TEST_F(VexattiOpenTest, TheStreamsOfAnOpenAndOfVpsReads) {
  Tune(1);
  ASSERT_EQ(init(), TTI_OK);
  std::vector<Bytes> written = Vxk().Written();
  ASSERT_EQ(written.size(), 13u);
  EXPECT_EQ(written[0], (Bytes{0x7B, 0x01}));
  EXPECT_EQ(written[1], (Bytes{0x7B, 0x1B}));
  EXPECT_EQ(written[2], (Bytes{0x7B, 0x1A, 0x08, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}));
  for (std::size_t i = 3; i < 13; ++i) EXPECT_EQ(written[i], (Bytes{0x7B, 0x10}));
  // Every command is preceded by a status read, and answers are read after another.
  const std::vector<orv::outside::VxkStream> streams = Vxk().Streams();
  ASSERT_GE(streams.size(), 2u);
  EXPECT_FALSE(streams[0].write);
  EXPECT_EQ(streams[0].sub_address, 0x7D);

  Vxk().ClearStreams();
  BYTE vps[16] = {};
  vps[15] = 0xA5;
  ASSERT_EQ(getVps(vps), TTI_OK);
  EXPECT_EQ(Vxk().Written(), (std::vector<Bytes>{{0x78, 0x02, 0x9F, 0x38}, {0x7B, 0x0F}, {0x78, 0x02, 0x9F, 0x18}}));
  const auto sent = orv::teletext::Broadcast(orv::outside::TheOverlayBoard().channels()[0]).Vps();
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), vps));
  EXPECT_EQ(vps[15], 0xA5);

  // Without VPS data: 108, and the register is set back all the same.
  Chip().FeedVps(std::nullopt);
  Vxk().ClearStreams();
  EXPECT_EQ(getVps(vps), TTI_ERR_NODATA);
  EXPECT_EQ(Vxk().Written(), (std::vector<Bytes>{{0x78, 0x02, 0x9F, 0x38}, {0x7B, 0x0F}, {0x78, 0x02, 0x9F, 0x18}}));
  Chip().FailWrites(1);
  Vxk().ClearStreams();
  EXPECT_EQ(getVps(vps), TTI_ERR_I2C);
  EXPECT_EQ(Vxk().Written(), (std::vector<Bytes>{{0x78, 0x02, 0x9F, 0x38}, {0x78, 0x02, 0x9F, 0x18}}));
}

// The code QXTV takes from the VPS bytes.
WORD VpsCode(const BYTE* data) {
  BYTE r[15];
  for (int i = 0; i < 15; ++i) {
    r[i] = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (data[i] & (1 << bit)) r[i] |= static_cast<BYTE>(0x80 >> bit);
  }
  const WORD a = (r[10] & 0x40) == 0 ? 1 : 0;
  const WORD c = static_cast<WORD>((r[12] & 0x03) * 4 + ((r[13] >> 6) & 0x03));
  return static_cast<WORD>(a * 0x1000 + c * 0x100 + (r[13] & 0x3F));
}

TEST_F(VexattiOpenTest, EveryWorldChannelGivesItsVpsCode) {
  const auto channels = orv::outside::TheOverlayBoard().channels();
  ASSERT_EQ(channels.size(), 6u);
  for (const auto& channel : channels) {
    SCOPED_TRACE(channel.name);
    EXPECT_EQ(VpsCode(orv::teletext::Broadcast(channel).Vps().data()), channel.vps);
    if (channel.teletext == 0) continue;
    Tune(channel.number);
    const WORD opened = init();
    ASSERT_TRUE(opened == TTI_OK || opened == TTI_ERR_BADSIGNAL) << opened;
    BYTE vps[15] = {};
    ASSERT_EQ(getVps(vps), TTI_OK);
    EXPECT_EQ(VpsCode(vps), channel.vps);
    EXPECT_EQ(close(), TTI_OK);
  }
}

}  // namespace
}  // namespace orv::testkit
