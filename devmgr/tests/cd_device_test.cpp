// CDevCD through the fake driver: the volume information, opening the device of the disc's kind,
// forwarding to it by the disc type, and its events.
#include "devmgr/device/cd_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devmgr/tests/cd_fixture.h"

namespace {

using orv::testkit::CdDeviceTest;
using orv::testkit::ClassOf;
using orv::testkit::Code;
using orv::testkit::Codes;
using orv::testkit::Disc;
using orv::testkit::FakeCall;
using orv::testkit::FakeModule;
using orv::testkit::HasLine;
using orv::testkit::StateEvent;

// Most tests below insert this disc or copy it and change only the type, so a "video" or "data"
// disc still carries these twelve tracks, texts and playing time. The last value is the disc id
// that the audio device must hold after OPENCD.
const Disc kAudioDisc{QX_CD_AUDIO, 12, "Night Drive", "The Lamps", {0, 0, 47, 11}, 'E', 0xC0FFEE};

TEST_F(CdDeviceTest, TheManagerMakesTheCdClassesAndTheGenericDeviceFindsThem) {
  CDevMgr& manager = BuildAll();
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("cd")), "CDevCD");
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("cd_audio")), "CDevAudioCD");
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("cd_video")), "CDevVideoCD");
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("cd_photo")), "CDevPhotoCD");
  EXPECT_EQ(ClassOf(manager.GETDEVINFO("cd_data")), "CDevDataCD");
  // The data CD device is looked up as "cd_data", but its driver is "enumfile". The manager
  // therefore has no device under the driver's name, while the Driver() checks in the later tests
  // have to use "enumfile".
  EXPECT_EQ(manager.GETDEVINFO("enumfile"), nullptr);
  for (const char* name : {"cd_audio", "cd_video", "cd_photo", "cd_data"}) {
    EXPECT_TRUE(manager.GETDEVINFO(name)->IsKindOf(RUNTIME_CLASS(CDevAllCD))) << name;
  }
  EXPECT_FALSE(manager.GETDEVINFO("cd")->IsKindOf(RUNTIME_CLASS(CDevAllCD)));
}

// No disc is inserted and Open is not called, so there is no volume record yet. The getters must
// cope with that: numbers answer 0 and texts answer null instead of an empty string.
TEST_F(CdDeviceTest, BeforeTheVolumeInformationIsReadThereIsNoDisc) {
  BuildAll();
  EXPECT_EQ(Cd().GETTYPE(), 0);
  EXPECT_EQ(Cd().GETNUMBERTRACKS(), 0);
  EXPECT_EQ(Cd().GETTITLE(), nullptr);
  EXPECT_EQ(Cd().GETARTIST(), nullptr);
  EXPECT_EQ(Cd().GETDRIVELETTER(), 0);
  EXPECT_FALSE(Cd().ISPLAYING());
}

TEST_F(CdDeviceTest, OpenReadsTheVolumeInformationIntoAZeroedRecordOfTheDriversSize) {
  InsertDisc(kAudioDisc);
  // The record the driver is given: its size as answered, the disc type 0 until it fills it.
  auto fill = [this](const FakeCall& call) -> WORD {
    auto* record = call.Arg<QXVOLINFO*>(1);
    // The device calls this function twice. The call with a null record only asks for the size, so
    // it must return before the comparison and the write below, which would go through the null
    // pointer.
    if (record == nullptr) return sizeof(QXVOLINFO);
    const QXVOLINFO zero{};
    // The comparison has to come before the record is filled. It shows that the device clears the
    // block first, so a driver that writes nothing leaves disc type 0 and not stale data.
    EXPECT_EQ(std::memcmp(record, &zero, sizeof zero), 0);
    *record = orv::testkit::VolInfoRecord(kAudioDisc);
    return QX_OK;
  };
  Driver().SetHandler("cd", QX_FN_VOLINFO, fill);
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Cd().Open(&module), QX_OK);

  const std::vector<FakeCall> volinfo = Driver().Calls("cd", QX_FN_VOLINFO);
  // Exactly two calls are expected, the size query and then the fill. The second pointer is the
  // record the device keeps, so the driver writes straight into it and no copy is made.
  ASSERT_EQ(volinfo.size(), 2u);
  EXPECT_EQ(volinfo[0].Arg<QXVOLINFO*>(1), nullptr);
  EXPECT_EQ(volinfo[1].Arg<QXVOLINFO*>(1), Cd().GetVolInfo().GetVolInfo());
  EXPECT_TRUE(HasLine(trace_.lines(), "Dev-Mgr: CD: GetVolinfo(Get Size)"));
  EXPECT_TRUE(HasLine(trace_.lines(), "Dev-Mgr: CD: GetVolinfo(before calling fkt)"));

  EXPECT_EQ(Cd().GETTYPE(), QX_CD_AUDIO);
  EXPECT_EQ(Cd().GETNUMBERTRACKS(), 12);
  // Space-padded to 48 characters, as the generic CD driver gives them.
  EXPECT_EQ(std::string(Cd().GETTITLE()), "Night Drive" + std::string(48 - 11, ' '));
  EXPECT_EQ(std::string(Cd().GETARTIST()), "The Lamps" + std::string(48 - 9, ' '));
  QXTHMS total{};
  Cd().GETTOTALTIME(&total);
  EXPECT_EQ(total.bMinutes, 47);
  EXPECT_EQ(total.bSeconds, 11);
  EXPECT_EQ(Cd().GETDRIVELETTER(), 'E');
}

TEST_F(CdDeviceTest, OpenAnswers2WhenTheDeviceDoesNotOpen) {
  InsertDisc(kAudioDisc);
  // The driver's own code 7 does not come back from Open, which answers QX_ERROR_FAILED instead.
  // The volume information must not be asked for once the open has failed.
  Driver().SetAnswer("cd", QX_FN_OPEN, 7);
  BuildAll();
  FakeModule module;
  EXPECT_EQ(Cd().Open(&module), QX_ERROR_FAILED);
  EXPECT_FALSE(Cd().IsOpen());
  EXPECT_EQ(Driver().CountCalls("cd", QX_FN_VOLINFO), 0);
}

// The three blocks build on each other: the second needs the open device and the audio record left
// by the first, and the third replaces the manager. They can't be reordered or run alone.
TEST_F(CdDeviceTest, VolumeInformationFailures) {
  FakeModule module;
  {
    SCOPED_TRACE("a size of 0 keeps the previous record");
    InsertDisc(kAudioDisc);
    BuildAll();
    ASSERT_EQ(Cd().Open(&module), QX_OK);
    // With a size of 0 the read stops before the old record is given up, so the type is still
    // audio although the call failed.
    InsertDisc(kAudioDisc, 0);
    EXPECT_EQ(Cd().GetVolinfo(), QX_ERROR_FAILED);
    EXPECT_EQ(Cd().GETTYPE(), QX_CD_AUDIO);
  }
  {
    SCOPED_TRACE("a failing fill replaces the record all the same");
    // Here the size query succeeds and only the fill fails, with 5. By then the old record has
    // been replaced by a zeroed one, so the type reads 0 and the title null, and the driver's 5 is
    // passed on.
    Driver().SetHandler("cd", QX_FN_VOLINFO, [](const FakeCall& call) -> WORD {
      return call.Arg<QXVOLINFO*>(1) == nullptr ? WORD{sizeof(QXVOLINFO)} : WORD{5};
    });
    EXPECT_EQ(Cd().GetVolinfo(), 5);
    EXPECT_EQ(Cd().GETTYPE(), 0);
    EXPECT_EQ(Cd().GETTITLE(), nullptr);
  }
  {
    SCOPED_TRACE("a driver without function 11");
    DeleteManager();
    // The function set is reduced while no manager exists, so the device created next meets a
    // driver that can't report volume information.
    Driver().SetFunctions("cd", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
    CreateManager();
    EXPECT_EQ(Cd().GetVolinfo(), QX_ERROR_FAILED);
    // Open succeeds although reading the volume information fails. A caller can't conclude from
    // QX_OK that a disc is known and has to look at the type.
    EXPECT_EQ(Cd().Open(&module), QX_OK);
  }
}

struct OpenCase {
  WORD type;
  const char* opened;  // the driver of the device opened, null for none
  WORD expected;
};

TEST_F(CdDeviceTest, OpencdOpensTheDeviceOfTheDiscsKind) {
  const OpenCase cases[] = {
      {QX_CD_AUDIO, "cd_audio", QX_OK}, {QX_CD_VIDEO, "cd_video", QX_OK},
      {QX_CD_PHOTO, "cd_photo", QX_OK}, {QX_CD_DATA, "enumfile", QX_OK},
      {0, nullptr, QX_ERROR_FAILED},    {5, nullptr, QX_ERROR_FAILED},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.type);
    Disc disc = kAudioDisc;
    disc.type = c.type;
    InsertDisc(disc);
    BuildAll();
    FakeModule module;
    // Open must succeed even for types 0 and 5, since it only reads the volume information. An
    // unknown kind is refused later, by OPENCD.
    ASSERT_EQ(Cd().Open(&module), QX_OK);
    EXPECT_EQ(Cd().OPENCD(&module), c.expected);
    for (const char* name : {"cd_audio", "cd_video", "cd_photo", "enumfile"}) {
      // Just the one expected driver may be open. The null test comes first because building a
      // std::string from a null pointer is undefined; for types 0 and 5 the expected value is
      // false for every name.
      EXPECT_EQ(Driver().IsOpen(name), c.opened != nullptr && std::string(name) == c.opened)
          << name;
    }
    if (c.opened == nullptr) {
      EXPECT_EQ(Cd().GetOpenDevice(), nullptr);
    } else {
      ASSERT_NE(Cd().GetOpenDevice(), nullptr);
      EXPECT_EQ(Cd().GetOpenDevice()->GetDeviceRecord(), Driver().DeviceRecord(c.opened));
      // The open device answers for the generic one.
      EXPECT_EQ(Cd().GetDeviceRecord(), Driver().DeviceRecord(c.opened));
    }
    DeleteManager();
  }
}

TEST_F(CdDeviceTest, OpencdGivesTheAudioDeviceTheDiscIdEvenWhenItsOpenFails) {
  InsertDisc(kAudioDisc);
  // Unlike Open, OPENCD hands the driver's 7 back unchanged. The failed device is not remembered
  // as the open one, yet it already holds the disc id, so the id does not depend on a successful
  // open.
  Driver().SetAnswer("cd_audio", QX_FN_OPEN, 7);
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Cd().Open(&module), QX_OK);
  EXPECT_EQ(Cd().OPENCD(&module), 7);
  EXPECT_EQ(Cd().GetOpenDevice(), nullptr);
  EXPECT_EQ(Audio().GetDiscId(), 0xC0FFEEu);
}

TEST_F(CdDeviceTest, OpencdForAKindWhoseDeviceIsNotConfiguredAnswers2) {
  Disc disc = kAudioDisc;
  disc.type = QX_CD_VIDEO;
  InsertDisc(disc);
  // The list leaves out "cd_video" while the disc is a video CD. The generic device opens
  // normally, but OPENCD finds no device for the kind.
  Build({"sound", "cd_audio", "cd_photo", "enumfile", "cd"});
  FakeModule module;
  ASSERT_EQ(Cd().Open(&module), QX_OK);
  EXPECT_EQ(Cd().OPENCD(&module), QX_ERROR_FAILED);
  EXPECT_EQ(Cd().GetOpenDevice(), nullptr);
  // Everything of the kind answers 2, nothing is reached.
  CTrackList tracks;
  EXPECT_EQ(Cd().PLAY(&tracks), QX_ERROR_FAILED);
  EXPECT_EQ(Cd().SCAN(&tracks), QX_ERROR_FAILED);
  EXPECT_EQ(Cd().GETVIDEOPARMS(), QX_ERROR_FAILED);
  DWORD volume = 0;
  EXPECT_EQ(Cd().SetVolume(&volume), QX_ERROR_FAILED);
  // The generic device is open here, yet its record reads null: the record is that of the kind's
  // device, and there is none. Callers must expect null even after a successful Open.
  EXPECT_EQ(Cd().GetDeviceRecord(), nullptr);
  EXPECT_FALSE(Cd().ISRECORDING());
}

TEST_F(CdDeviceTest, ADiscChangeClosesTheDeviceOfTheOldKindBeforeTheNewOneOpens) {
  struct Case {
    WORD type;
    const char* opened;  // the driver of the device open afterwards, null for none
    WORD expected;
  } cases[] = {
      {QX_CD_VIDEO, "cd_video", QX_OK},
      {QX_CD_DATA, "enumfile", QX_OK},
      {0, nullptr, QX_ERROR_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FakeModule module;
    OpenDisc(kAudioDisc, module);
    // The record is fetched while the audio device is still open, to compare it later with the one
    // passed to the sound driver when the device leaves the mixer.
    const QXDEVICE* audio = Driver().DeviceRecord("cd_audio");
    // The calls made while opening the first disc are dropped, so the open and close order
    // collected below holds only what the disc change causes.
    Driver().ClearCalls();
    orv::TraceCapture trace;

    Disc disc = kAudioDisc;
    disc.type = c.type;
    InsertDisc(disc);
    ASSERT_EQ(Cd().GetVolinfo(), QX_OK);
    EXPECT_EQ(Cd().OPENCD(&module), c.expected);
    // The audio device is closed, its claim given back and it has left the sound mixer, before
    // the device of the new kind opens.
    EXPECT_FALSE(Audio().IsOpen());
    EXPECT_FALSE(Driver().IsOpen("cd_audio"));
    EXPECT_TRUE(HasLine(trace.lines(),
                        "From DEVICE: Device <cd_audio> was DEREGISTERED with result-code: 0"));
    const std::vector<FakeCall> unselected = Driver().Calls("sound", QX_FN_UNSELECTDEVICE);
    ASSERT_EQ(unselected.size(), 1u);
    EXPECT_EQ(unselected[0].Arg<const QXDEVICE*>(1), audio);
    std::vector<std::string> order;
    // The log covers all drivers in call order, so filtering it to opens and closes shows the
    // sequence across devices. For a video disc it must read "cd_audio close", "cd_video open";
    // with no disc only the close remains, although OPENCD answers QX_ERROR_FAILED.
    for (const FakeCall& call : Driver().AllCalls()) {
      if (call.id == QX_FN_OPEN || call.id == QX_FN_CLOSE) {
        order.push_back(call.device + (call.id == QX_FN_OPEN ? " open" : " close"));
      }
    }
    std::vector<std::string> expected = {"cd_audio close"};
    if (c.opened != nullptr) expected.push_back(std::string(c.opened) + " open");
    EXPECT_EQ(order, expected);

    // Closing the generic device reaches the device of the new kind.
    EXPECT_EQ(Cd().Close(), QX_OK);
    for (const char* name : {"cd", "cd_audio", "cd_video", "cd_photo", "enumfile"}) {
      EXPECT_FALSE(Driver().IsOpen(name)) << name;
    }
    DeleteManager();
  }
}

TEST_F(CdDeviceTest, ADiscOfTheSameKindKeepsItsDeviceOpen) {
  FakeModule module;
  OpenDisc(kAudioDisc, module);
  Driver().ClearCalls();
  // The second OPENCD names a different module. It must still answer QX_OK, with the audio device
  // neither closed nor taken out of the sound mixer in between.
  FakeModule second;
  ASSERT_EQ(Cd().GetVolinfo(), QX_OK);
  EXPECT_EQ(Cd().OPENCD(&second), QX_OK);
  EXPECT_TRUE(Driver().IsOpen("cd_audio"));
  EXPECT_EQ(Driver().CountCalls("cd_audio", QX_FN_CLOSE), 0);
  EXPECT_EQ(Driver().CountCalls("sound", QX_FN_UNSELECTDEVICE), 0);
  EXPECT_EQ(Cd().GetOpenDevice(), &Audio());
}

TEST_F(CdDeviceTest, ClosecdKeepsTheDeviceAndClosingTheGenericDeviceForgetsIt) {
  FakeModule module;
  OpenDisc(kAudioDisc, module);
  CDevAllCD* open = Cd().GetOpenDevice();
  ASSERT_EQ(open, &Audio());

  // The audio driver reports 4 for its close but counts as closed afterwards. CLOSECD passes the 4
  // on and keeps its pointer, so a non-null GetOpenDevice does not mean that the device is open.
  Driver().SetAnswer("cd_audio", QX_FN_CLOSE, 4);
  EXPECT_EQ(Cd().CLOSECD(), 4);
  EXPECT_FALSE(Driver().IsOpen("cd_audio"));
  EXPECT_EQ(Cd().GetOpenDevice(), open);

  // Closed already: only forgotten, and the generic device's own close is answered.
  EXPECT_EQ(Cd().Close(), QX_OK);
  EXPECT_EQ(Cd().GetOpenDevice(), nullptr);
  EXPECT_EQ(Cd().CLOSECD(), QX_OK);
}

TEST_F(CdDeviceTest, CloseClosesTheOpenDeviceAndAnswersItsClose) {
  FakeModule module;
  OpenDisc(kAudioDisc, module);
  Driver().SetAnswer("cd_audio", QX_FN_CLOSE, 4);
  // The generic driver closes without error, so the 4 comes from the audio device. The error does
  // not stop the cleanup: both drivers are closed and the pointer is forgotten.
  EXPECT_EQ(Cd().Close(), 4);
  EXPECT_FALSE(Driver().IsOpen("cd"));
  EXPECT_FALSE(Driver().IsOpen("cd_audio"));
  EXPECT_EQ(Cd().GetOpenDevice(), nullptr);
}

TEST_F(CdDeviceTest, AFailingCloseOfTheGenericDeviceLeavesTheOpenDeviceAlone) {
  FakeModule module;
  OpenDisc(kAudioDisc, module);
  Driver().SetAnswer("cd", QX_FN_CLOSE, 4);
  // The generic device closes first, and its failure ends the call. The audio device stays open
  // and remembered, so the pair is still usable and Close can be tried again.
  EXPECT_EQ(Cd().Close(), 4);
  EXPECT_TRUE(Driver().IsOpen("cd_audio"));
  EXPECT_EQ(Cd().GetOpenDevice(), &Audio());
}

// Answered 0 without any driver call.
constexpr WORD kNoCall = 0xFFFF;

// One operation of CDevCD that depends on the kind of disc: on which disc types it is served,
// and the function of that device's driver it reaches there (or kNoCall).
struct KindOperation {
  const char* what;
  std::function<WORD(CDevCD&)> call;
  // Keyed by disc type. A type that is absent means the operation must answer QX_ERROR_FAILED
  // there without reaching a driver.
  std::map<WORD, WORD> served;
};

TEST_F(CdDeviceTest, OperationsGoToTheOpenDeviceOfTheDiscsKindOnly) {
  CTrackList tracks;
  CFileList files;
  char path[] = "E:\\";
  QXTRACK track{};
  QXENUM file{};
  CRect rect(1, 2, 3, 4);
  const KindOperation operations[] = {
      {"PLAY tracks", [&](CDevCD& cd) { return cd.PLAY(&tracks); },
       {{QX_CD_AUDIO, QX_FN_PLAY}, {QX_CD_VIDEO, QX_FN_PLAY}}},
      {"PLAY file", [&](CDevCD& cd) { return cd.PLAY(&file); }, {{QX_CD_DATA, kNoCall}}},
      {"SHOW", [&](CDevCD& cd) { return cd.SHOW(&track); }, {{QX_CD_PHOTO, QX_FN_SHOW}}},
      {"SCAN tracks", [&](CDevCD& cd) { return cd.SCAN(&tracks); },
       {{QX_CD_AUDIO, QX_FN_SCANFIRST}, {QX_CD_VIDEO, QX_FN_SCANFIRST},
        {QX_CD_PHOTO, QX_FN_SCANFIRST}}},
      {"SCAN files", [&](CDevCD& cd) { return cd.SCAN(&files, path); },
       {{QX_CD_DATA, QX_FN_SCANFIRST}}},
      {"SetVideoRect", [&](CDevCD& cd) { return cd.SetVideoRect(&rect, HWND(), HWND()); },
       {{QX_CD_VIDEO, QX_FN_SETVIDEORECT}, {QX_CD_PHOTO, QX_FN_SETVIDEORECT},
        {QX_CD_DATA, kNoCall}}},
  };
  // Indexed by disc type, which works because the types run without gaps from audio at 1 to data
  // at 4. Index 0 is a filler, as the loop starts at audio.
  const char* drivers[] = {nullptr, "cd_audio", "cd_video", "cd_photo", "enumfile"};
  for (WORD type = QX_CD_AUDIO; type <= QX_CD_DATA; ++type) {
    Disc disc = kAudioDisc;
    disc.type = type;
    FakeModule module;
    OpenDisc(disc, module);
    for (const KindOperation& operation : operations) {
      SCOPED_TRACE(std::string(operation.what) + " on disc type " + std::to_string(type));
      // The log is cleared before each operation; otherwise calls from opening the disc or from
      // the previous operation would break the checks for an empty log.
      Driver().ClearCalls();
      const auto served = operation.served.find(type);
      const WORD result = operation.call(Cd());
      if (served == operation.served.end()) {
        EXPECT_EQ(result, QX_ERROR_FAILED);
        EXPECT_TRUE(Driver().AllCalls().empty());
      } else if (served->second == kNoCall) {
        EXPECT_EQ(result, QX_OK);
        EXPECT_TRUE(Driver().AllCalls().empty());
      } else {
        // Only reaching the driver function is checked, at least once, and not the operation's
        // answer.
        EXPECT_GT(Driver().CountCalls(drivers[type], served->second), 0);
      }
    }
    DeleteManager();
  }
}

TEST_F(CdDeviceTest, KindOperationsAnswer2BeforeOpencd) {
  InsertDisc(kAudioDisc);
  BuildAll();
  FakeModule module;
  ASSERT_EQ(Cd().Open(&module), QX_OK);
  Driver().ClearCalls();
  CTrackList tracks;
  QXENUM file{};
  EXPECT_EQ(Cd().PLAY(&tracks), QX_ERROR_FAILED);
  EXPECT_EQ(Cd().PLAY(&file), QX_ERROR_FAILED);
  EXPECT_EQ(Cd().SCAN(&tracks), QX_ERROR_FAILED);
  // The disc type is already known to be audio, but no device has been opened for it, so even
  // operations an audio disc supports are refused.
  EXPECT_EQ(Cd().ESCAPE(QX_ESC_STOP, nullptr, nullptr), QX_ERROR_FAILED);
  EXPECT_EQ(Cd().Record("x.wav"), QX_ERROR_FAILED);
  // Mute and HideVideo are called without looking at an answer, so the empty call log below is
  // what shows that they did nothing.
  Cd().Mute();
  Cd().HideVideo();
  EXPECT_TRUE(Driver().AllCalls().empty());
}

TEST_F(CdDeviceTest, VideoParametersByTheDiscsKind) {
  // Indexed by disc type, with index 0 unused. For video, the 7 is the last value of the record
  // that the handler below fills in; audio answers a plain failure, while photo and data answer
  // that it is not supported.
  const int expected[] = {0, QX_ERROR_FAILED, 7, QX_ERROR_NOTSUPPORTED, QX_ERROR_NOTSUPPORTED};
  for (WORD type = QX_CD_AUDIO; type <= QX_CD_DATA; ++type) {
    SCOPED_TRACE(type);
    Disc disc = kAudioDisc;
    disc.type = type;
    Driver().SetHandler("cd_video", QX_FN_QUERYVIDEOPARMS, [](const FakeCall& call) -> WORD {
      *call.Arg<QXVIDEOPARMS*>(1) = QXVIDEOPARMS{6, 1, 7};
      return QX_OK;
    });
    FakeModule module;
    OpenDisc(disc, module);
    EXPECT_EQ(Cd().GETVIDEOPARMS(), expected[type]);
    DeleteManager();
  }
}

TEST_F(CdDeviceTest, PlayingOfTheGenericDeviceFollowsThePlay) {
  // A generic device of its own, so that its own playing flag can be read.
  class Probe : public CDevCD {
  public:
    using CDevCD::CDevCD;
    // ISPLAYING reads the audio device's flag, so it can't show whether PLAY also updated the
    // generic device's own. This accessor makes that second flag visible.
    bool OwnFlag() const { return m_bPlaying != 0; }
  };
  FakeModule module;
  OpenDisc(kAudioDisc, module);
  Driver().SetFunctions("cd_probe", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_VOLINFO});
  Driver().SetHandler("cd_probe", QX_FN_VOLINFO, [](const FakeCall& call) -> WORD {
    auto* record = call.Arg<QXVOLINFO*>(1);
    if (record == nullptr) return sizeof(QXVOLINFO);
    *record = orv::testkit::VolInfoRecord(kAudioDisc);
    return QX_OK;
  });
  const std::unique_ptr<Probe> enabled = EnableDevice<Probe>("cd_probe");
  Probe& probe = *enabled;
  ASSERT_EQ(probe.Open(&module), QX_OK);
  // The probe has not opened a kind device yet, so this CLOSECD has nothing to close and answers
  // QX_OK. The audio device opened by the manager's CD stays open for the OPENCD that follows.
  ASSERT_EQ(probe.CLOSECD(), QX_OK);
  // The audio device is open already: OPENCD gives it the probe's module too.
  ASSERT_EQ(probe.OPENCD(&module), QX_OK);

  CTrackList tracks;
  EXPECT_EQ(probe.PLAY(&tracks), QX_OK);
  EXPECT_TRUE(probe.OwnFlag());
  // The generic device's ISPLAYING reads the audio device's flag.
  EXPECT_TRUE(probe.ISPLAYING());

  // After the successful play both flags are set. A play that fails must clear both, or the device
  // would go on reporting a disc that is not playing.
  Driver().SetAnswer("cd_audio", QX_FN_PLAY, QX_ERROR_FAILED);
  EXPECT_EQ(probe.PLAY(&tracks), QX_ERROR_FAILED);
  EXPECT_FALSE(probe.OwnFlag());
  EXPECT_FALSE(probe.ISPLAYING());

  QXENUM file{};
  EXPECT_EQ(probe.PLAY(&file), QX_ERROR_FAILED);
  EXPECT_FALSE(probe.OwnFlag());
  probe.Close();
}

TEST_F(CdDeviceTest, PlayingAFileOfADataDiscCallsNoDriver) {
  Disc disc = kAudioDisc;
  disc.type = QX_CD_DATA;
  FakeModule module;
  OpenDisc(disc, module);
  Driver().ClearCalls();
  QXENUM file{};
  EXPECT_EQ(Cd().PLAY(&file), QX_OK);
  EXPECT_TRUE(Driver().AllCalls().empty());
}

TEST_F(CdDeviceTest, SlotsAreForwardedToTheOpenDevice) {
  Disc disc = kAudioDisc;
  disc.type = QX_CD_VIDEO;
  FakeModule module;
  OpenDisc(disc, module);
  Driver().ClearCalls();

  // The named operations go through the virtual escape.
  DWORD volume = 0x8000'4000;
  EXPECT_EQ(Cd().SetVolume(&volume), QX_OK);
  // SetVolume first asks the driver whether it knows the command and then sends it, so two escapes
  // arrive. Both go to the video CD driver and none to the generic one.
  EXPECT_EQ(Driver().EscapeCodes("cd_video"),
            (std::vector<WORD>{QX_ESC_QUERYCOMMAND, QX_ESC_SETVOLUME}));
  EXPECT_TRUE(Driver().EscapeCodes("cd").empty());

  // Recording: status 0 first, then the open device's record (here through the video mixer).
  WriteWord("\\users\\default\\orv\\recording\\status", 1);
  EXPECT_EQ(Cd().Record("C:\\REC\\000001.MPG"), QX_OK);
  EXPECT_EQ(ReadWord("\\users\\default\\orv\\recording\\status"), WORD{0});
  EXPECT_GT(Driver().CountCalls("video", QX_FN_RECORD), 0);
  EXPECT_TRUE(Cd().ISRECORDING());

  Driver().ClearCalls();
  Cd().Mute();
  EXPECT_EQ(Driver().EscapeCodes("cd_video"),
            (std::vector<WORD>{QX_ESC_QUERYCOMMAND, QX_ESC_SETVOLUME}));
  Cd().HideVideo();
  EXPECT_GT(Driver().CountCalls("cd_video", QX_FN_SETVIDEORECT), 0);
}

TEST_F(CdDeviceTest, StateEventsBecomeModuleCodes1And2) {
  FakeModule module;
  OpenDisc(kAudioDisc, module);
  // Callbacks from opening the disc are dropped, so the comparison below sees only those of the
  // event.
  module.calls.clear();
  // One event with two flags gives two callbacks, the state first. The state word 0xFFFF arrives
  // as 0xFFFFFFFF, widened with its sign to 32 bits, while the stopped value 1 stays 1.
  auto event = StateEvent(QX_STATE_VALUE | QX_STATE_ENDED, 0xFFFF, 1);
  EXPECT_EQ(Driver().Send("cd", event), QX_OK);
  EXPECT_EQ(Codes(module), (std::vector<Code>{{QX_MC_STATE, 0xFFFFFFFF}, {QX_MC_ENDED, 1}}));
}

TEST_F(CdDeviceTest, ReleaseGoesToTheOpenDeviceOfTheDiscsKindElseToTheGenericDevicesModule) {
  FakeModule cdModule;
  FakeModule kindModule;
  {
    SCOPED_TRACE("the device of the kind is open");
    InsertDisc(kAudioDisc);
    BuildAll();
    ASSERT_EQ(Cd().Open(&cdModule), QX_OK);
    // The two devices get different modules, so whichever module records the release shows which
    // device handled it.
    ASSERT_EQ(Cd().OPENCD(&kindModule), QX_OK);
    Cd().EventProc(QX_MC_RELEASE, nullptr);
    EXPECT_EQ(kindModule.Codes(), std::vector<WORD>{QX_MC_RELEASE});
    EXPECT_TRUE(cdModule.Codes().empty());
  }
  {
    SCOPED_TRACE("it is closed");
    kindModule.calls.clear();
    // CLOSECD leaves the audio device remembered, so the release can reach the generic device's
    // module only if the device's open state is checked, not just the pointer.
    ASSERT_EQ(Cd().CLOSECD(), QX_OK);
    Cd().EventProc(QX_MC_RELEASE, nullptr);
    EXPECT_TRUE(kindModule.Codes().empty());
    EXPECT_EQ(cdModule.Codes(), std::vector<WORD>{QX_MC_RELEASE});
  }
  {
    SCOPED_TRACE("no device matches the disc");
    cdModule.calls.clear();
    // Type 0 matches no kind. Reading the volume information is enough to change where the release
    // goes; OPENCD is not called again.
    InsertDisc(Disc{0});
    ASSERT_EQ(Cd().GetVolinfo(), QX_OK);
    // The module's answer comes back.
    cdModule.answer = 5;
    EXPECT_EQ(Cd().EventProc(QX_MC_RELEASE, nullptr), 5u);
    EXPECT_EQ(cdModule.Codes(), std::vector<WORD>{QX_MC_RELEASE});
  }
}

}  // namespace
