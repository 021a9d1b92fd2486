// CDevWave through the fake driver: in the sound mixer while open, play and the playing flag,
// and the player's position and state events as module codes.
#include "devmgr/device/wave_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/devmgr_fixture.h"

namespace {

using orv::testkit::Code;
using orv::testkit::Codes;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeEvent;
using orv::testkit::FakeModule;
using orv::testkit::PositionEvent;
using orv::testkit::StateEvent;

// The common ground of the wave player tests. SetUp describes the driver, Build creates the
// manager and the device, and each test then drives the device from both sides: through its
// members, and through events the fake driver sends. What the device tells its owner is collected
// in module_.
class WaveDeviceTest : public DevMgrTest {
protected:
  // The base has to be set up first, as the fake driver is used right after it. A test that wants
  // other functions replaces this list before it calls Build.
  void SetUp() override {
    DevMgrTest::SetUp();
    Driver().SetDescriptor("wave", FakeDescriptor().WithClass(QXDEV_WAVEPLAYER).WithDeviceSize(12));
    Driver().SetFunctions("wave",
                          {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_PLAY, QX_FN_MAKETRACK});
  }

  // With sound set to false no mixer key is written, so the manager has no sound device for the
  // wave device to register with. The keys must be written before CreateManager reads them.
  CDevWave& Build(bool sound = true) {
    if (sound) WriteDeviceKey("sound");
    WriteDeviceKey("wave");
    CreateManager();
    return Filed<CDevWave>("wave");
  }

  // The ids of the mixer's client calls and of the wave driver's open and close, in order.
  std::vector<std::string> Sequence() {
    // Reduces the log of all devices to the four calls whose order matters. Calls of other kinds
    // are dropped, so a test can compare the rest as one exact list, for example open, select,
    // unselect, close.
    std::vector<std::string> sequence;
    for (const FakeCall& call : Driver().AllCalls()) {
      if (call.device == "sound" && call.id == QX_FN_SELECTDEVICE) sequence.push_back("select");
      if (call.device == "sound" && call.id == QX_FN_UNSELECTDEVICE) sequence.push_back("unselect");
      if (call.device == "wave" && call.id == QX_FN_OPEN) sequence.push_back("open");
      if (call.device == "wave" && call.id == QX_FN_CLOSE) sequence.push_back("close");
    }
    return sequence;
  }

  FakeModule module_;
};

// The device must enter the mixer after its driver is open and leave before the driver closes. A
// second owner opening the device adds neither an open nor a select, and one close then undoes the
// whole.
TEST_F(WaveDeviceTest, TheDeviceIsInTheSoundMixerWhileItIsOpen) {
  CDevWave& wave = Build();
  Driver().ClearCalls();
  FakeModule other;
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  // The file player takes the device over: no second place in the mixer.
  ASSERT_EQ(wave.Open(&other), QX_OK);
  // Each mixer call so far has to name the wave device's own record. The loop alone would also
  // pass with no calls; the sequence below is what proves that the select was made.
  for (const FakeCall& call : Driver().Calls("sound")) {
    EXPECT_EQ(call.Arg<QXDEVICE*>(1), wave.GetDeviceRecord());
  }
  ASSERT_EQ(wave.Close(), QX_OK);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"open", "select", "unselect", "close"}));

  // A closed device leaves nothing; a device still open when it goes leaves the mixer.
  EXPECT_EQ(wave.Close(), QX_ERROR_FAILED);
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  // Drops the open and the select just made, so that the second sequence holds what deleting the
  // manager causes.
  Driver().ClearCalls();
  // The reference wave is not valid after this and must not be used again in the test.
  DeleteManager();
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"unselect", "close"}));
}

// Being in the mixer is optional: a missing sound device must make neither the open nor the close
// fail.
TEST_F(WaveDeviceTest, WithoutASoundDeviceTheWaveDeviceOpensAlone) {
  CDevWave& wave = Build(false);
  EXPECT_EQ(wave.Open(&module_), QX_OK);
  EXPECT_EQ(wave.Close(), QX_OK);
}

// The flag has to be set before the driver is called, not after it answers, because the driver may
// send events from inside the play call.
TEST_F(WaveDeviceTest, PlayMarksTheDevicePlayingAndCallsFunction12) {
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  CTrackList list;
  // Stays empty if the handler never runs, so the comparison below fails in that case too instead
  // of passing on a default value.
  std::optional<BOOL> playingDuringPlay;
  Driver().SetHandler("wave", QX_FN_PLAY, [&](const FakeCall& call) -> WORD {
    EXPECT_EQ(call.Arg<QXDEVICE*>(0), wave.GetDeviceRecord());
    EXPECT_EQ(call.Arg<QXTRCKLST*>(1), list.GETLIST());
    playingDuringPlay = wave.ISPLAYING();
    return QX_OK;
  });
  EXPECT_EQ(wave.PLAY(&list), QX_OK);
  EXPECT_EQ(playingDuringPlay, BOOL{TRUE});
  EXPECT_TRUE(wave.ISPLAYING());
}

// The flag set ahead of the driver call has to be taken back when the driver refuses, otherwise
// the device would count as playing with nothing to end it.
TEST_F(WaveDeviceTest, AFailedPlayLeavesTheDeviceNotPlaying) {
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  CTrackList list;
  Driver().SetAnswer("wave", QX_FN_PLAY, QX_ERROR_FAILED);
  EXPECT_EQ(wave.PLAY(&list), QX_ERROR_FAILED);
  EXPECT_FALSE(wave.ISPLAYING());

  // No list: refused before the driver.
  Driver().ClearCalls();
  EXPECT_EQ(wave.PLAY(nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_TRUE(Driver().Calls("wave").empty());
}

// The function list is replaced before Build, so the device finds no play function when it is
// created. The flag must stay clear on this path as well.
TEST_F(WaveDeviceTest, PlayWithoutFunction12AnswersOne) {
  Driver().SetFunctions("wave", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  CTrackList list;
  EXPECT_EQ(wave.PLAY(&list), QX_ERROR_NOTSUPPORTED);
  EXPECT_FALSE(wave.ISPLAYING());
}

// The end event clears the flag while PLAY is still waiting for the driver. If PLAY set the flag
// after a good answer, the device would be left playing for good.
TEST_F(WaveDeviceTest, PlayEndingInsideThePlayCallIsNotPlayingAfterwards) {
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  CTrackList list;
  // A player that plays to the end in a modal loop before it answers.
  Driver().SetHandler("wave", QX_FN_PLAY, [&](const FakeCall&) -> WORD {
    FakeEvent ended = StateEvent(QX_STATE_ENDED, 0, 1);
    Driver().Send("wave", ended);
    return QX_OK;
  });
  EXPECT_EQ(wave.PLAY(&list), QX_OK);
  EXPECT_FALSE(wave.ISPLAYING());
  EXPECT_EQ(Codes(module_), (std::vector<Code>{{QX_MC_ENDED, 1}}));
}

// One position event and what the module should hear of it; the flags tell which of the two times
// in the record count.
struct PositionCase {
  const char* name;
  WORD flags;
  std::vector<Code> codes;
};

// A time is packed with the track in the highest byte, then hours, minutes and seconds: {1, 0, 3,
// 25} gives 0x01000319, since 25 is 0x19, and {1, 0, 1, 7} gives 0x01000107. With both flags set
// the length comes before the position. With neither, the event is accepted and nothing is sent.
TEST_F(WaveDeviceTest, PositionEventsGiveTheLengthAndThePosition) {
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  const QXTHMS length{1, 0, 3, 25};
  const QXTHMS position{1, 0, 1, 7};
  const PositionCase cases[] = {
      {"length", QX_POSITION_FIRST, {{QX_MC_LENGTH, 0x01000319}}},
      {"position alone", QX_POSITION_SECOND, {{QX_MC_POSITION, 0x01000107}}},
      {"both",
       QX_POSITION_FIRST | QX_POSITION_SECOND,
       {{QX_MC_LENGTH, 0x01000319}, {QX_MC_POSITION, 0x01000107}}},
      {"neither", 0, {}},
  };
  for (const PositionCase& item : cases) {
    SCOPED_TRACE(item.name);
    module_.calls.clear();
    FakeEvent event = PositionEvent(item.flags, length, position);
    EXPECT_EQ(Driver().Send("wave", event), QX_OK);
    EXPECT_EQ(Codes(module_), item.codes);
  }
}

// One state event, the codes it should cause and whether the device still counts as playing
// afterwards.
struct StateCase {
  const char* name;
  WORD flags;
  WORD state;
  WORD stopped;
  std::vector<Code> codes;
  bool playing_after;
};

TEST_F(WaveDeviceTest, TheEndOfPlayClearsThePlayingFlagAndTellsTheModule) {
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  CTrackList list;
  const StateCase cases[] = {
      {"end", QX_STATE_ENDED, 0, 1, {{QX_MC_ENDED, 1}}, false},
      // The end word reaches the module sign-extended, and ends play whatever it is.
      {"end word 0", QX_STATE_ENDED, 0, 0, {{QX_MC_ENDED, 0}}, false},
      {"end word -1", QX_STATE_ENDED, 0, 0xFFFF, {{QX_MC_ENDED, 0xFFFFFFFF}}, false},
      // The state value is not passed on.
      {"state only", QX_STATE_VALUE, 5, 1, {}, true},
      {"state and end", QX_STATE_VALUE | QX_STATE_ENDED, 5, 1, {{QX_MC_ENDED, 1}}, false},
  };
  for (const StateCase& item : cases) {
    SCOPED_TRACE(item.name);
    // Play is started anew in each case, because most of the events before it ended play and a
    // flag already clear would prove nothing.
    ASSERT_EQ(wave.PLAY(&list), QX_OK);
    module_.calls.clear();
    FakeEvent event = StateEvent(item.flags, item.state, item.stopped);
    EXPECT_EQ(Driver().Send("wave", event), QX_OK);
    EXPECT_EQ(Codes(module_), item.codes);
    EXPECT_EQ(wave.ISPLAYING() != FALSE, item.playing_after);
  }
}

// Three ways an event can miss the wave player's own handling: a code it leaves to the base, a
// record of a foreign kind, and records too short for their fields.
TEST_F(WaveDeviceTest, OtherCodesGoToTheBaseAndShortRecordsAreRefused) {
  CDevWave& wave = Build();
  ASSERT_EQ(wave.Open(&module_), QX_OK);
  // Calls the member directly with no record at all, which must be passed on with lParam 0 and not
  // read.
  EXPECT_EQ(wave.EventProc(QX_MC_SOUNDGIVEN, nullptr), 0u);
  EXPECT_EQ(Codes(module_), (std::vector<Code>{{QX_MC_SOUNDGIVEN, 0}}));
  FakeEvent radio = orv::testkit::RadioEvent(1, "Name", "Text");
  EXPECT_EQ(Driver().Send("wave", radio), QX_ERROR_ILLEGALPARAM);

  // A position record cut before its position: the length still comes, the position not.
  module_.calls.clear();
  FakeEvent cut = PositionEvent(QX_POSITION_FIRST | QX_POSITION_SECOND, {0, 0, 0, 9}, {0, 0, 0, 4});
  // The size now ends where the second time begins, although both flags are still set. The flags
  // alone must not be believed: the length, 9 seconds, is sent, and the position is left out.
  cut.head()->nSize = static_cast<WORD>(offsetof(QXPOSITIONEVENT, second));
  EXPECT_EQ(Driver().Send("wave", cut), QX_OK);
  EXPECT_EQ(Codes(module_), (std::vector<Code>{{QX_MC_LENGTH, 9}}));
  FakeEvent headOnly = StateEvent(QX_STATE_ENDED, 0, 1);
  // Cut to the bare head, so not even the state flags lie within the record and it is refused
  // outright.
  headOnly.head()->nSize = sizeof(QXEVENT);
  EXPECT_EQ(Driver().Send("wave", headOnly), QX_ERROR_ILLEGALPARAM);
}

}  // namespace
