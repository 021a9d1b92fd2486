// The events of the CD drivers as module codes: one table of (device, event) and what the
// module receives, what the notify procedure answers and what becomes of the playing flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devmgr/tests/cd_fixture.h"

namespace {

using orv::testkit::CdDeviceTest;
using orv::testkit::Code;
using orv::testkit::Codes;
using orv::testkit::FakeEvent;
using orv::testkit::FakeModule;
using orv::testkit::PositionEvent;
using orv::testkit::StateEvent;
using orv::testkit::VcdPositionEvent;

constexpr QXTHMS kLength{3, 0, 4, 12};
constexpr QXTHMS kPosition{3, 0, 1, 59};
constexpr DWORD kPackedLength = 0x0300040C;
constexpr DWORD kPackedPosition = 0x0300013B;

struct EventCase {
  const char* device;  // the driver that sends
  const char* what;
  std::function<FakeEvent()> event;
  std::vector<Code> codes;
  DWORD answer;
  bool playing_after;  // the device was playing before the event
};

const EventCase kCases[] = {
    // The audio CD device.
    {"cd_audio", "state value", [] { return StateEvent(QX_STATE_VALUE, 0xFFFE); },
     {{QX_MC_STATE, 0xFFFFFFFE}}, QX_OK, true},
    {"cd_audio", "end of play", [] { return StateEvent(QX_STATE_ENDED, 0, 1); },
     {{QX_MC_ENDED, 1}}, QX_OK, false},
    {"cd_audio", "end word 0 keeps playing", [] { return StateEvent(QX_STATE_ENDED, 0, 0); },
     {{QX_MC_ENDED, 0}}, QX_OK, true},
    {"cd_audio", "state and end", [] { return StateEvent(QX_STATE_VALUE | QX_STATE_ENDED, 2, 1); },
     {{QX_MC_STATE, 2}, {QX_MC_ENDED, 1}}, QX_OK, false},
    {"cd_audio", "state without flags", [] { return StateEvent(0, 2, 1); }, {}, QX_OK, true},
    {"cd_audio", "length and position",
     [] { return PositionEvent(QX_POSITION_FIRST | QX_POSITION_SECOND, kLength, kPosition); },
     {{QX_MC_LENGTH, kPackedLength}, {QX_MC_POSITION, kPackedPosition}}, QX_OK, true},
    {"cd_audio", "position only",
     [] { return PositionEvent(QX_POSITION_SECOND, kLength, kPosition); },
     {{QX_MC_POSITION, kPackedPosition}}, QX_OK, true},
    {"cd_audio", "a video CD position is not its own",
     [] { return VcdPositionEvent(QX_POSITION_FIRST, kLength, kPosition); }, {},
     QX_ERROR_ILLEGALPARAM, true},
    // The video CD device.
    {"cd_video", "end of play", [] { return StateEvent(QX_STATE_ENDED, 0, 1); },
     {{QX_MC_ENDED, 1}}, QX_OK, false},
    {"cd_video", "state value", [] { return StateEvent(QX_STATE_VALUE, 5); },
     {{QX_MC_STATE, 5}}, QX_OK, true},
    {"cd_video", "video CD length and position",
     [] { return VcdPositionEvent(QX_POSITION_FIRST | QX_POSITION_SECOND, kLength, kPosition); },
     {{QX_MC_LENGTH, kPackedLength}, {QX_MC_POSITION, kPackedPosition}}, QX_OK, true},
    {"cd_video", "an audio position is not its own",
     [] { return PositionEvent(QX_POSITION_FIRST, kLength, kPosition); }, {},
     QX_ERROR_ILLEGALPARAM, true},
    // The photo CD device: states only, and a picture does not end.
    {"cd_photo", "state and end", [] { return StateEvent(QX_STATE_VALUE | QX_STATE_ENDED, 1, 1); },
     {{QX_MC_STATE, 1}, {QX_MC_ENDED, 1}}, QX_OK, true},
    {"cd_photo", "positions are not its own",
     [] { return PositionEvent(QX_POSITION_FIRST, kLength, kPosition); }, {},
     QX_ERROR_ILLEGALPARAM, true},
    // The data device passes nothing of its own.
    {"enumfile", "state", [] { return StateEvent(QX_STATE_VALUE, 1); }, {}, QX_ERROR_ILLEGALPARAM,
     true},
};

class CdEventTest : public CdDeviceTest {
protected:
  // The device of the driver, opened for the module and marked playing the way its class does.
  CDevice& Playing(const std::string& driver, FakeModule& module) {
    CTrackList tracks;
    QXTRACK track{};
    CDevice* device = nullptr;
    if (driver == "cd_audio") {
      device = &Audio();
      EXPECT_EQ(Audio().Open(&module), QX_OK);
      EXPECT_EQ(Audio().PLAY(&tracks), QX_OK);
    } else if (driver == "cd_video") {
      device = &Video();
      EXPECT_EQ(Video().Open(&module), QX_OK);
      EXPECT_EQ(Video().PLAY(&tracks), QX_OK);
    } else if (driver == "cd_photo") {
      device = &Photo();
      EXPECT_EQ(Photo().Open(&module), QX_OK);
      EXPECT_EQ(Photo().SHOW(&track), QX_OK);
    } else {
      device = &Data();
      EXPECT_EQ(Data().Open(&module), QX_OK);
    }
    return *device;
  }
};

TEST_F(CdEventTest, EventsBecomeModuleCodes) {
  BuildAll();
  for (const EventCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.what);
    FakeModule module;
    CDevice& device = Playing(c.device, module);
    FakeEvent event = c.event();
    EXPECT_EQ(Driver().Send(c.device, event), c.answer);
    EXPECT_EQ(Codes(module), c.codes);
    // The data device never plays.
    if (std::string(c.device) != "enumfile") {
      EXPECT_EQ(device.ISPLAYING() != 0, c.playing_after);
    }
    device.Close();
  }
}

TEST_F(CdEventTest, EveryCdDeviceHandsGivenAndReleaseToItsModule) {
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Cd().Open(&module), QX_OK);
  const std::vector<CDevice*> devices = {&Cd(), &Audio(), &Video(), &Photo(), &Data()};
  for (CDevice* device : devices) {
    SCOPED_TRACE(device->GetRuntimeClass()->m_lpszClassName);
    module.calls.clear();
    if (device != &Cd()) {
      ASSERT_EQ(device->Open(&module), QX_OK);
    }
    EXPECT_EQ(device->EventProc(QX_MC_SOUNDGIVEN, nullptr), 0u);
    EXPECT_EQ(device->EventProc(QX_MC_VIDEOGIVEN, nullptr), 0u);
    // The generic device has no disc here: the release goes to its own module.
    EXPECT_EQ(device->EventProc(QX_MC_RELEASE, nullptr), 0u);
    EXPECT_EQ(module.Codes(),
              (std::vector<WORD>{QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN, QX_MC_RELEASE}));
    // The video and photo CD devices exclude each other.
    if (device != &Cd()) device->Close();
  }
}

TEST_F(CdEventTest, ARecordTooShortForItsFlagsIsNotRead) {
  BuildAll();
  FakeModule module;
  CDevice& audio = Playing("cd_audio", module);
  // The head alone, with the notify code of a state event.
  FakeEvent head(QXEVNT_STATE, sizeof(QXEVENT));
  EXPECT_EQ(Driver().Send("cd_audio", head), QX_ERROR_ILLEGALPARAM);
  FakeEvent position(QXEVNT_POSITION, sizeof(QXEVENT));
  EXPECT_EQ(Driver().Send("cd_audio", position), QX_ERROR_ILLEGALPARAM);
  // Flags present, the stop word beyond the record: the state value still comes through.
  FakeEvent shortState(QXEVNT_STATE, offsetof(QXSTATEEVENT, wStopped));
  shortState.As<QXSTATEEVENT>()->wFlags = QX_STATE_VALUE | QX_STATE_ENDED;
  shortState.As<QXSTATEEVENT>()->wState = 4;
  EXPECT_EQ(Driver().Send("cd_audio", shortState), QX_OK);
  EXPECT_EQ(Codes(module), (std::vector<Code>{{QX_MC_STATE, 4}}));
  EXPECT_TRUE(audio.ISPLAYING());
}

TEST_F(CdEventTest, AModuleThatPlaysOnFromTheEndOfPlayStaysPlaying) {
  BuildAll();
  FakeModule module;
  CTrackList tracks;
  module.on_callback = [&](const orv::testkit::DeviceCallback& call) -> DWORD {
    if (call.code == QX_MC_ENDED) Audio().PLAY(&tracks);
    return 0;
  };
  CDevice& audio = Playing("cd_audio", module);
  auto end = StateEvent(QX_STATE_ENDED, 0, 1);
  Driver().Send("cd_audio", end);
  EXPECT_TRUE(audio.ISPLAYING());
}

}  // namespace
