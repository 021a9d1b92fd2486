// QXRADIO on the DSP card's tuner board (hardware id 0x9010) through CDevRadio, checked against
// the board's bus log: the tuner's programming, the status it reports, how the board's port is
// found, the tuner types, and the RDS groups the handler assembles from the decoder's blocks.
#include <filesystem>
#include <functional>

#include "drivers/radio/qxradio/tests/radio_fixture.h"
#include "outside/rds/group_encoder.h"
#include "platform/configmg/configmg.h"

namespace qxradio_test {
namespace {

using orv::outside::TheTunerBoard;
using orv::outside::TunerBoard;
using orv::outside::i2c::Transfer;

constexpr char kNode[] = "Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000";

// A station with RDS, one without (its groups come from the tests), a weak mono one.
constexpr char kWorld[] =
    "[FM1]\r\nFrequency=9000\r\nPI=0x1111\r\nPS=NORDWELL\r\nRadioText=Hallo Welt\r\nTextSeconds=1000\r\n"
    "Strength=3\r\nStereo=1\r\n"
    "[FM2]\r\nFrequency=9200\r\nPI=0\r\nStrength=3\r\nStereo=1\r\n"
    "[FM3]\r\nFrequency=9400\r\nPI=0\r\nStrength=2\r\nStereo=0\r\n";

// Where the board is and what the installation has.
struct Home {
  std::string tunerPort = "0x310";
  int tuner = 1;
  bool cardSoftware = true;              // C:\WINDOWS\MWAVE.INI
  bool windows95 = true;                 // the Configuration Manager
  std::optional<DWORD> nodePort{0x310};  // the card's node in the registry with its IOBase
  bool registryScan = true;              // ORVREGSCAN installed
  std::string world = kWorld;
};

class TlvRadioTest : public RadioTest {
protected:
  void StartBoard(const Home& home = {}) {
    if (home.registryScan) home_.InstallModule("ORVREGSCAN.EXE");
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + (home.windows95 ? "3.95" : "3.10") + "\r\n");
    if (home.cardSoftware) home_.WriteFile("WINDOWS\\MWAVE.INI", "[Mwave]\r\nInstalled=1\r\n");
    std::string registry = "REGEDIT4\r\n\r\n";
    if (home.nodePort) {
      char port[16];
      std::snprintf(port, sizeof port, "%08lx", static_cast<unsigned long>(*home.nodePort));
      registry += std::string("[HKEY_LOCAL_MACHINE\\") + kNode + "]\r\n\"IOBase\"=dword:" + port + "\r\n";
    }
    home_.WriteFile("WINDOWS\\REGISTRY.REG", registry);
    CardSetup setup;
    setup.port.clear();
    setup.id = 0x9010;
    setup.world = home.world;
    setup.dspCard = "TunerPort=" + home.tunerPort + "\r\nTuner=" + std::to_string(home.tuner) + "\r\n";
    setup.beforeManager = [] { orv::dos::InstallConfigurationManager(); };
    Start(setup);
  }

  std::shared_ptr<TunerBoard> Board() { return TheTunerBoard(); }
  std::vector<Transfer> Log() { return Board()->bus().Log(); }

  std::vector<std::string> Texts(WORD code) {
    std::vector<std::string> texts;
    for (const Heard& heard : heard_) {
      if (heard.code == code) texts.push_back(heard.text);
    }
    return texts;
  }

  // The groups the station without RDS of its own sends from now on; the decoder finds the
  // block boundaries on a first group that carries nothing.
  static orv::rds::Group Plain() {
    orv::rds::Group group;
    group.blocks[0] = 0x2222;
    group.blocks[1] = 0x1000;
    return group;
  }
  static orv::rds::Group NameGroup(const std::string& name, int segment, bool versionB = false) {
    orv::rds::Group group;
    group.versionB = versionB;
    group.blocks[0] = 0x2222;
    group.blocks[1] = static_cast<WORD>((versionB ? 0x0800 : 0) | segment);
    group.blocks[2] = versionB ? 0x2222 : 0;
    group.blocks[3] = static_cast<WORD>(static_cast<BYTE>(name[2 * segment]) << 8 | static_cast<BYTE>(name[2 * segment + 1]));
    return group;
  }
  static orv::rds::Group TextGroup(const std::string& text, int segment, bool flag, bool versionB = false) {
    const auto at = [&](std::size_t i) { return static_cast<BYTE>(i < text.size() ? text[i] : ' '); };
    orv::rds::Group group;
    group.versionB = versionB;
    group.blocks[0] = 0x2222;
    group.blocks[1] = static_cast<WORD>(0x2000 | (versionB ? 0x0800 : 0) | (flag ? 0x10 : 0) | segment);
    const std::size_t c = static_cast<std::size_t>(segment) * 4;
    group.blocks[2] = versionB ? 0x2222 : static_cast<WORD>(at(c) << 8 | at(c + 1));
    const std::size_t d = versionB ? static_cast<std::size_t>(segment) * 2 : c + 2;
    group.blocks[3] = static_cast<WORD>(at(d) << 8 | at(d + 1));
    return group;
  }
  // Eight groups at a time: a poll reads at most 61 of the 64 blocks the decoder keeps.
  void Send(const std::vector<orv::rds::Group>& groups) {
    for (std::size_t from = 0; from < groups.size(); from += 8) {
      std::vector<DWORD> blocks;
      for (std::size_t i = from; i < groups.size() && i < from + 8; ++i) {
        const std::vector<DWORD> more = orv::rds::GroupBlocks(groups[i]);
        blocks.insert(blocks.end(), more.begin(), more.end());
      }
      Send(blocks);
    }
  }
  void Send(const std::vector<DWORD>& blocks) {
    Board()->Receive(blocks);
    Advance(600);  // two polls
  }
  static std::vector<orv::rds::Group> Name(const std::string& name, std::initializer_list<int> segments) {
    std::vector<orv::rds::Group> groups;
    for (int segment : segments) groups.push_back(NameGroup(name, segment));
    return groups;
  }
  static std::vector<orv::rds::Group> Text(const std::string& text, bool flag, int from, int to) {
    std::vector<orv::rds::Group> groups;
    for (int segment = from; segment <= to; ++segment) groups.push_back(TextGroup(text, segment, flag));
    return groups;
  }
  // Tunes the station without RDS and lets the decoder find the boundaries.
  void TuneScripted() {
    ASSERT_EQ(Tune(9200), QX_OK);
    Send({Plain()});
  }
};

std::vector<BYTE> Bytes(std::initializer_list<int> values) { return std::vector<BYTE>(values.begin(), values.end()); }

TEST_F(TlvRadioTest, TuningProgramsTheTunerAfterRestartingTheDecoder) {
  StartBoard();
  Open();
  EXPECT_TRUE(Traced("Telvar: Constructor for TLVRadio(): "));
  EXPECT_TRUE(Traced("Telvar: CheckBestDelay: Bestdelay = 0l"));
  // Init wrote the control byte and started the decoder.
  std::vector<Transfer> log = Log();
  ASSERT_GE(log.size(), 4u);
  Board()->bus().ClearLog();
  ASSERT_EQ(Tune(8750), QX_OK);
  log = Log();
  std::size_t tuned = log.size();
  for (std::size_t i = 0; i < log.size() && tuned == log.size(); ++i) {
    if (log[i].address == 0xC8 && !log[i].written.empty() && log[i].written[0] == 0x0C) tuned = i;
  }
  ASSERT_LT(tuned, log.size());
  EXPECT_EQ(log[tuned].written, Bytes({0x0C, 0x07, 0xAC}));  // N = 8750 / 5 + 214
  EXPECT_TRUE(log[tuned].acknowledged);
  EXPECT_TRUE(log[tuned].stopped);
  ASSERT_GE(tuned, 1u);
  EXPECT_EQ(log[tuned - 1].address, 0x20);
  EXPECT_EQ(log[tuned - 1].written, Bytes({0x23}));
  EXPECT_EQ(Board()->frequency(), 8750);
}

TEST_F(TlvRadioTest, TheStatusWordFromThePortsBits) {
  StartBoard();
  Open();
  struct Case {
    WORD frequency;
    const char* traced;
  };
  const Case cases[] = {
      {9000, "Telvar: SetFrequency: status 0x7F, signal 1, not tuned 0"},  // strength 3, stereo
      {9400, "Telvar: SetFrequency: status 0x3E, signal 0, not tuned 0"},  // strength 2, mono
      {9600, "Telvar: SetFrequency: status 0xFC, signal 1, not tuned 1"},  // nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    ASSERT_EQ(Tune(c.frequency), QX_OK);
    EXPECT_TRUE(Traced(c.traced));
  }
  // No station: the tuner's control byte is written unmuted after the frequency.
  EXPECT_EQ(radio_->Close(), QX_OK);
  EXPECT_TRUE(Board()->muted());
  ASSERT_EQ(radio_->Open(&module_), QX_OK);
  Board()->bus().ClearLog();
  ASSERT_EQ(Tune(9600), QX_OK);
  const std::vector<Transfer> log = Log();
  std::vector<std::vector<BYTE>> tuner;
  for (const Transfer& transfer : log) {
    if (transfer.address == 0xC8) tuner.push_back(transfer.written);
  }
  ASSERT_GE(tuner.size(), 3u);
  EXPECT_EQ(tuner[0], Bytes({4, 0, 0, 0xA0}));  // the tune unmutes first
  EXPECT_EQ(tuner[1], Bytes({0x0C, 0x08, 0x56}));
  EXPECT_EQ(tuner[2], Bytes({4, 0, 0, 0xA0}));
  EXPECT_FALSE(Board()->muted());
}

TEST_F(TlvRadioTest, FindingTheBoardsPortAndItsTunerAsATable) {
  struct Case {
    const char* what;
    std::function<void(Home&)> home;
    bool enabled;
    std::vector<std::string> traced;
  };
  const std::vector<Case> cases = {
      // First, while TUNER.INI is not there: the default names the card's node.
      {"no registry scan",
       [](Home& home) { home.registryScan = false, home.tunerPort = "0x318", home.nodePort = 0x318; }, true,
       {"Telvar: FindZeruzoPort: Zeruzo port is 318"}},
      {"the Configuration Manager's port", [](Home& home) { home.tunerPort = "0x318", home.nodePort = 0x318; }, true,
       {"Telvar: FindZeruzoPort: Attempt to read config from ConfigMngr", "Telvar: FindZeruzoPort: Zeruzo port is 318"}},
      {"its port without the decoder, then 0x310", [](Home& home) { home.nodePort = 0x318; }, true,
       {"Telvar: FindZeruzoPort: Zeruzo port is 318", "Telvar: FindZeruzoPort: Plug and play not found, use default"}},
      {"Windows 3.1: 0x320 after 0x310", [](Home& home) { home.windows95 = false, home.tunerPort = "0x320"; }, true,
       {"Telvar: FindZeruzoPort: Plug and play not found, use default"}},
      {"no node: 0x310", [](Home& home) { home.nodePort.reset(); }, true,
       {"Telvar: FindZeruzoPort: Plug and play not found, use default"}},
      {"no port answering", [](Home& home) { home.tunerPort = "0x330", home.nodePort = 0x330 + 8; }, false,
       {"Telvar: Init: ERROR: Could not find the zeruzo piggy"}},
      {"the second kind of tuner", [](Home& home) { home.tuner = 2; }, true, {}},
      {"no tuner", [](Home& home) { home.tuner = 0; }, false, {"Telvar: Init: ERROR: Could not find a tuner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    c.home(home);
    StartBoard(home);
    EXPECT_EQ(Traced("Analog Radio: qxEnable(): ERROR: Failed to init the radio device"), !c.enabled);
    for (const std::string& line : c.traced) EXPECT_TRUE(Traced(line)) << line;
    if (c.enabled) {
      // The decoder answered its address first; the tuner of type 1 has its control byte.
      const std::vector<Transfer> log = Log();
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log[0].address, 0x20);
      EXPECT_TRUE(log[0].acknowledged);
      bool control = false;
      for (const Transfer& transfer : log) control = control || (transfer.address == 0xC8 && transfer.written == Bytes({4, 0, 0, 0xA0}));
      EXPECT_EQ(control, home.tuner == 1);
      Open();
      ASSERT_EQ(Tune(9000), QX_OK);
      // A tuner of the second kind is never programmed and reports no station.
      if (home.tuner == 2) {
        EXPECT_TRUE(Traced("Telvar: SetFrequency: status 0xFF, signal 1, not tuned 1"));
        EXPECT_EQ(Board()->frequency(), 0);
      } else {
        EXPECT_EQ(Board()->frequency(), 9000);
      }
      EXPECT_EQ(radio_->Close(), QX_OK);
    }
    radio_ = nullptr;
    DeleteManager();
    orv::ports::DetachAll();
    trace_.Clear();
  }
}

TEST_F(TlvRadioTest, WithoutTheCardsSoftwareTheHandlerFailsAtOnceWithoutTheScan) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software);
    std::filesystem::remove(home_.OnC("WINDOWS\\TUNER.INI"));
    Home home;
    home.cardSoftware = software;
    StartBoard(home);
    Advance(1000);
    EXPECT_EQ(Traced("Telvar: FindZeruzoPort: Attempt to read config from ConfigMngr"), software);
    EXPECT_EQ(Traced("Analog Radio: qxEnable(): ERROR: Failed to init the radio device"), !software);
    // ORVREGSCAN ran and recorded the card's node, or never started.
    EXPECT_EQ(std::filesystem::exists(home_.OnC("WINDOWS\\TUNER.INI")), software);
    DeleteManager();
    orv::ports::DetachAll();
    trace_.Clear();
  }
}

TEST_F(TlvRadioTest, AMissingAcknowledgeEndsTheOperationWithoutAStop) {
  StartBoard();
  Open();
  Board()->Unplug(0xC8);
  Board()->bus().ClearLog();
  ASSERT_EQ(Tune(9000), QX_OK);
  EXPECT_TRUE(Traced("Telvar: TemicSetFreq: ERROR: No acknowledge from module"));
  std::vector<Transfer> log = Log();
  bool refused = false;
  for (const Transfer& transfer : log) {
    if (transfer.address != 0xC8) continue;
    refused = true;
    EXPECT_FALSE(transfer.acknowledged);
    EXPECT_FALSE(transfer.stopped);
  }
  EXPECT_TRUE(refused);
  // The decoder gone, each poll ends after its address, the bus left as it is.
  Board()->Unplug(0xC8, false);
  Board()->Unplug(0x20);
  Board()->bus().ClearLog();
  Advance(600);
  log = Log();
  ASSERT_FALSE(log.empty());
  for (const Transfer& transfer : log) {
    EXPECT_EQ(transfer.address, 0x21);
    EXPECT_FALSE(transfer.acknowledged);
    EXPECT_FALSE(transfer.stopped && transfer.read.size() > 0);
  }
}

TEST_F(TlvRadioTest, TheNameOnlyWithItsFourthSegmentAndAnEmptyReadAssemblesNothing) {
  StartBoard();
  Open();
  TuneScripted();
  Send(Name("NORDWELL", {0, 1, 2}));
  EXPECT_TRUE(Texts(QX_EVN_RADIO_PROGINFO).empty());
  // A poll with nothing buffered reads the two header triples and the end mark (and the first
  // bits of a byte after it: the handler acknowledges the end mark's bytes too).
  Board()->bus().ClearLog();
  Advance(300);
  const std::vector<Transfer> log = Log();
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].read.size(), 10u);
  EXPECT_EQ(log[0].read[6], TunerBoard::kEndMark);
  EXPECT_TRUE(log[0].stopped);
  EXPECT_TRUE(Texts(QX_EVN_RADIO_PROGINFO).empty());
  Send(Name("NORDWELL", {3}));
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"NORDWELL"});
}

TEST_F(TlvRadioTest, TheTextComesWithAllSixteenSegmentsAndItsFlagClearsIt) {
  StartBoard();
  Open();
  TuneScripted();
  const std::string first = "Erster Text";
  const std::string second = "Zweiter Text";
  Send(Text(first, false, 0, 14));
  EXPECT_TRUE(Texts(QX_EVN_RADIO_RDSTEXT).empty());
  Send(Text(first, false, 15, 15));
  ASSERT_EQ(Texts(QX_EVN_RADIO_RDSTEXT).size(), 1u);
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT)[0], (first + std::string(64 - first.size(), ' ')).substr(0, 64));
  // The flag toggles: the old segment 15 is gone, so fifteen new segments are not a text.
  Send(Text(second, true, 0, 14));
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT).size(), 1u);
  Send(Text(second, true, 15, 15));
  ASSERT_EQ(Texts(QX_EVN_RADIO_RDSTEXT).size(), 2u);
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT)[1].substr(0, second.size()), second);
}

TEST_F(TlvRadioTest, ADamagedBlockBDropsItsGroup) {
  StartBoard();
  Open();
  TuneScripted();
  Send(Name("NORDWELL", {0, 1, 2}));
  std::vector<DWORD> blocks = orv::rds::GroupBlocks(NameGroup("NORDWELL", 3));
  blocks[1] ^= 1;  // one bit: mended, error level 1
  Send(blocks);
  EXPECT_TRUE(Texts(QX_EVN_RADIO_PROGINFO).empty());
  Send(Name("NORDWELL", {3}));
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"NORDWELL"});
}

TEST_F(TlvRadioTest, LosingTheBlockBoundariesEmptiesNameAndText) {
  StartBoard();
  Open();
  TuneScripted();
  Send(Name("NORDWELL", {0, 1, 2, 3}));
  Send(Text("Alt", false, 0, 15));
  ASSERT_EQ(Texts(QX_EVN_RADIO_PROGINFO).size(), 1u);
  ASSERT_EQ(Texts(QX_EVN_RADIO_RDSTEXT).size(), 1u);
  // Blocks beyond repair until the decoder gives up the boundaries, then a new start.
  std::vector<DWORD> noise(12, 0x2AAAAAA);
  Send(noise);
  Send({Plain()});
  // Were the old name and text still there, these would complete them.
  Send(Name("NORDFUNK", {0, 1, 2}));
  Send(Text("Neu", false, 0, 14));
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO).size(), 1u);
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT).size(), 1u);
  Send(Name("NORDFUNK", {3}));
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), (std::vector<std::string>{"NORDWELL", "NORDFUNK"}));
}

TEST_F(TlvRadioTest, AVersionBStationGivesItsNameAndNoTextAndGroup15BLeavesTheName) {
  StartBoard();
  Open();
  TuneScripted();
  std::vector<orv::rds::Group> groups;
  for (int segment = 0; segment < 4; ++segment) groups.push_back(NameGroup("SENDER B", segment, true));
  for (int segment = 0; segment < 16; ++segment) groups.push_back(TextGroup("Kurzer Text in Gruppen des Typs 2B", segment, false, true));
  Send(groups);
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"SENDER B"});
  EXPECT_TRUE(Texts(QX_EVN_RADIO_RDSTEXT).empty());
  // Group 15B: block D repeats block B.
  orv::rds::Group fast;
  fast.versionB = true;
  fast.blocks[0] = 0x2222;
  fast.blocks[1] = 0xF800 | 0x0001;
  fast.blocks[2] = 0x2222;
  fast.blocks[3] = fast.blocks[1];
  Send({fast, fast});
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"SENDER B"});
}

TEST_F(TlvRadioTest, ASearchFindsEveryStationAndATunedOneBringsNameAndText) {
  Home home;
  home.world = WorldTemplate();
  StartBoard(home);
  Open();
  CStationLst list("\\users\\default\\orv\\radio\\channels");
  ASSERT_EQ(radio_->SCAN(&list), QX_OK);
  const std::vector<DWORD> expected = {8830, 9810, 10005, 10440};
  ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.GetStationAt(static_cast<int>(i))->GETFREQUENCY(), expected[i]);
  }
  const std::vector<orv::world::FmStation> stations = orv::world::ReadFmStations();
  ASSERT_FALSE(stations.empty());
  const orv::world::FmStation& first = stations[0];
  ASSERT_EQ(first.frequency, 8830);
  ASSERT_EQ(Tune(first.frequency), QX_OK);
  Advance(12000);
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{first.ps});
  ASSERT_FALSE(Texts(QX_EVN_RADIO_RDSTEXT).empty());
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT)[0].substr(0, first.texts[0].size()), first.texts[0]);
}

}  // namespace
}  // namespace qxradio_test
