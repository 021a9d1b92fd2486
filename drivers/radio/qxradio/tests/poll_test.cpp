// The poll timer over the card's RDS decoder: name and text events from the groups on air,
// what the status byte makes the driver read, the character table, and a serial link that
// times out or answers more than the text holds.
#include "drivers/radio/qxradio/tests/radio_fixture.h"

namespace qxradio_test {
namespace {

using orv::outside::SerialRdsDecoder;

constexpr char kWorld[] =
    "[FM1]\r\nFrequency=9000\r\nPI=0x1111\r\nPS=NORDWELL\r\nRadioText=Hallo Welt\r\nTextSeconds=1000\r\n"
    "[FM2]\r\nFrequency=9200\r\nPI=0x2222\r\nPS=MÜNSTER\r\nRadioText=Grüße aus Münster\r\n"
    "[FM3]\r\nFrequency=9400\r\nPI=0x3333\r\nPS=ZWEI\r\nRadioText=Erster Text|Zweiter Text\r\nTextSeconds=6\r\n"
    "[FM4]\r\nFrequency=9600\r\nPI=0\r\n";

class PollTest : public RadioTest {
protected:
  void SetUp() override {
    RadioTest::SetUp();
    CardSetup setup;
    setup.world = kWorld;
    Start(setup);
    Open();
  }

  template <class Run>
  void Script(Run run) {
    Tuner()->WithDecoder([&](SerialRdsDecoder& decoder) {
      run(decoder);
      return 0;
    });
  }
  std::vector<BYTE> Commands() {
    return Tuner()->WithDecoder([](SerialRdsDecoder& decoder) { return decoder.commands(); });
  }
  // The commands the decoder receives while the clock moves on.
  std::vector<BYTE> CommandsOver(DWORD milliseconds) {
    const std::size_t before = Commands().size();
    Advance(milliseconds);
    const std::vector<BYTE> all = Commands();
    return std::vector<BYTE>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  // The commands of the next poll tick (all of them come in one call of the timer).
  std::vector<BYTE> NextTick() {
    const std::size_t before = Commands().size();
    for (int waited = 0; waited < 400 && Commands().size() == before; waited += 10) Advance(10);
    const std::vector<BYTE> all = Commands();
    return std::vector<BYTE>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  std::vector<std::string> Texts(WORD code) {
    std::vector<std::string> texts;
    for (const Heard& heard : heard_) {
      if (heard.code == code) texts.push_back(heard.text);
    }
    return texts;
  }
  static std::vector<BYTE> TextAnswer(std::size_t length, const std::string& text) {
    std::vector<BYTE> answer(65, ' ');
    answer[0] = static_cast<BYTE>(length);
    std::copy(text.begin(), text.end(), answer.begin() + 1);
    return answer;
  }
};

TEST_F(PollTest, NameAndTextComeFromTheGroupsOnAir) {
  const DWORD tuned = GetTickCount();
  ASSERT_EQ(Tune(9000), QX_OK);
  Advance(5000);
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"NORDWELL"});
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT), std::vector<std::string>{"Hallo Welt"});
  // The name only once all four of its segments came: they are every other group.
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.front().code, QX_EVN_RADIO_PROGINFO);
  EXPECT_GE(heard_.front().at - tuned, 7 * 1000 / 11.4);
  // The text needs all sixteen segments: after the name.
  EXPECT_GT(heard_.back().at, heard_.front().at);

  // Two texts take turns; each turn is reported.
  heard_.clear();
  ASSERT_EQ(Tune(9400), QX_OK);
  Advance(14000);
  const std::vector<std::string> texts = Texts(QX_EVN_RADIO_RDSTEXT);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Erster Text"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Zweiter Text"), texts.end());
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"ZWEI    "});
}

TEST_F(PollTest, UmlautsAreConvertedInTheTextOnly) {
  ASSERT_EQ(Tune(9200), QX_OK);
  Advance(5000);
  // The name keeps the decoder's byte for U umlaut; the text has the Windows letters.
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"M\xD9NSTER "});
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT), std::vector<std::string>{"Gr\xFC\xDF" "e aus M\xFCnster"});
}

TEST_F(PollTest, NothingIsSentOffStationOrForAStationWithoutRds) {
  ASSERT_EQ(Tune(9500), QX_OK);
  Advance(3000);
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(Traced("Analog Radio: TimerHandlingProc(): MESSAGE: Data is not tuned"));
  ASSERT_EQ(Tune(9600), QX_OK);
  Advance(3000);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(PollTest, AClearedTextIsSentEmptyAndAnEmptyNameIsNot) {
  ASSERT_EQ(Tune(9600), QX_OK);
  Script([](SerialRdsDecoder& decoder) {
    decoder.ScriptStatus(0x18);
    decoder.ScriptAnswer(2, std::vector<BYTE>{'N', 'O', 'R', 'D', 'W', 'E', 'L', 'L'});
    decoder.ScriptAnswer(3, TextAnswer(5, "Hallo"));
  });
  Advance(300);
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[0].code, QX_EVN_RADIO_PROGINFO);
  EXPECT_EQ(heard_[0].text, "NORDWELL");
  EXPECT_EQ(heard_[1].code, QX_EVN_RADIO_RDSTEXT);
  EXPECT_EQ(heard_[1].text, "Hallo");
  // Unchanged: nothing more.
  Advance(900);
  EXPECT_EQ(heard_.size(), 2u);

  heard_.clear();
  Script([](SerialRdsDecoder& decoder) {
    decoder.ScriptAnswer(2, std::vector<BYTE>(8, 0));
    decoder.ScriptAnswer(3, TextAnswer(0, ""));
  });
  Advance(300);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].code, QX_EVN_RADIO_RDSTEXT);
  EXPECT_EQ(heard_[0].text, "");
}

TEST_F(PollTest, TheStatusByteSaysWhatIsRead) {
  ASSERT_EQ(Tune(9600), QX_OK);
  struct Case {
    BYTE status;
    std::vector<BYTE> commands;
  };
  for (const Case& c : std::vector<Case>{{0x18, {1, 2, 9, 3}},
                                         {0x00, {1, 9}},
                                         {0x60, {1, 9, 5, 7}},
                                         {0x78, {1, 2, 9, 5, 3, 7}}}) {
    Script([&](SerialRdsDecoder& decoder) { decoder.ScriptStatus(c.status); });
    EXPECT_EQ(NextTick(), c.commands) << int{c.status};
  }
}

TEST_F(PollTest, TheTimerStopsForTuneScanAndClose) {
  ASSERT_EQ(Tune(9000), QX_OK);
  EXPECT_FALSE(NextTick().empty());
  ASSERT_EQ(QxScanFirst(Desc(), Device(), nullptr), sizeof(QXRADIOSTATION));
  EXPECT_TRUE(CommandsOver(1000).empty());
  ASSERT_EQ(Tune(9000), QX_OK);
  // A tune reads the status itself; then the timer goes on polling.
  EXPECT_FALSE(NextTick().empty());
  ASSERT_EQ(radio_->Close(), QX_OK);
  EXPECT_TRUE(CommandsOver(1000).empty());
  EXPECT_TRUE(Tuner()->muted());
}

TEST_F(PollTest, ASendTimeoutEndsThePollKeepingWhatWasRead) {
  ASSERT_EQ(Tune(9600), QX_OK);
  Script([](SerialRdsDecoder& decoder) {
    decoder.ScriptStatus(0x18);
    decoder.ScriptAnswer(2, std::vector<BYTE>{'N', 'O', 'R', 'D', 'W', 'E', 'L', 'L'});
    decoder.ScriptAnswer(3, TextAnswer(5, "Hallo"));
    // Status: 8 bits sent, a clock pulse, 8 bits read; the name: 8, 1 and 64. Then busy.
    decoder.BusyAfterWrites(17 + 73);
  });
  EXPECT_EQ(NextTick(), (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(Texts(QX_EVN_RADIO_PROGINFO), std::vector<std::string>{"NORDWELL"});
  EXPECT_TRUE(Texts(QX_EVN_RADIO_RDSTEXT).empty());
  // The next tick tries again.
  Script([](SerialRdsDecoder& decoder) { decoder.SetBusy(false); });
  EXPECT_EQ(NextTick(), (std::vector<BYTE>{1, 2, 9, 3}));
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT), std::vector<std::string>{"Hallo"});
}

TEST_F(PollTest, ATextReadThatFailsIsDroppedAndALongLengthIsCut) {
  ASSERT_EQ(Tune(9600), QX_OK);
  Script([](SerialRdsDecoder& decoder) {
    decoder.ScriptStatus(0x10);
    decoder.ScriptAnswer(3, TextAnswer(200, std::string(64, 'A')));
  });
  NextTick();
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT), std::vector<std::string>{std::string(64, 'A')});

  heard_.clear();
  Script([](SerialRdsDecoder& decoder) {
    decoder.ScriptAnswer(3, TextAnswer(12, "Zweiter Text"));
    // Status and quality 17 writes each; the text is cut after its tenth byte.
    decoder.BusyAfterWrites(17 + 17 + 9 + 80);
  });
  NextTick();
  EXPECT_TRUE(heard_.empty());
  Script([](SerialRdsDecoder& decoder) { decoder.SetBusy(false); });
  NextTick();
  EXPECT_EQ(Texts(QX_EVN_RADIO_RDSTEXT), std::vector<std::string>{"Zweiter Text"});
}

}  // namespace
}  // namespace qxradio_test
