// CDevMgr through the fake driver: the devices it builds from the configuration, event routing,
// the idle pump and the abort request, and shutdown.
#include "devmgr/devmgr/devmgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace {

using orv::testkit::HasLine;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeModule;

// The order of this list is part of the test, as it is compared with the order of the driver
// queries. "internet" has to stay last, because the expected list is made by cutting off the final
// element.
const char* const kEveryKey[] = {"sound",    "video",    "vtext", "tv",    "cd_audio",
                                 "cd_video", "cd_photo", "enumfile", "cd", "radio",
                                 "phone",    "wave",     "remotemouse", "internet"};

TEST_F(DevMgrTest, EveryConfiguredKeyIsEnabledInItsOrderAndFiled) {
  // Written in another order: the manager keeps its own.
  for (auto key = std::rbegin(kEveryKey); key != std::rend(kEveryKey); ++key) WriteDeviceKey(*key);
  CDevMgr& manager = CreateManager();

  // Everything but the internet placeholder was queried and enabled, in the fixed order.
  std::vector<std::string> expected(std::begin(kEveryKey), std::end(kEveryKey) - 1);
  // The keys were written from back to front, so a manager that followed the configuration's order
  // would give the reverse of this list.
  EXPECT_EQ(Driver().DevicesCalled(QX_ORDINAL_QUERY), expected);
  EXPECT_TRUE(Driver().Calls("internet").empty());

  // Pairs the name a device is looked up by with the name its driver uses. They differ in one row:
  // the device enabled as "enumfile" is found as "cd_data".
  const struct {
    const char* filedAs;
    const char* driverName;
  } filed[] = {{"vtext", "vtext"},       {"tv", "tv"},         {"cd_audio", "cd_audio"},
               {"cd_video", "cd_video"}, {"cd_photo", "cd_photo"}, {"cd_data", "enumfile"},
               {"cd", "cd"},             {"radio", "radio"},   {"phone", "phone"},
               {"wave", "wave"},         {"remotemouse", "remotemouse"}};
  for (const auto& device : filed) {
    SCOPED_TRACE(device.filedAs);
    CDevice* found = manager.GETDEVINFO(device.filedAs);
    ASSERT_NE(found, nullptr);
    // Comparing the descriptor pointers shows that the name leads to the device made for that
    // driver, and not merely to some device.
    EXPECT_EQ(found->GetDescriptor(), Driver().Descriptor(device.driverName));
    EXPECT_FALSE(found->IsOpen());
  }
  ASSERT_NE(manager.GETDEVINFO("internet"), nullptr);
  // The placeholder is filed like the others but has no descriptor, so code that walks the devices
  // must expect null here.
  EXPECT_EQ(manager.GETDEVINFO("internet")->GetDescriptor(), nullptr);
  // The enumerator is filed under its short name only; the mixers are not filed at all.
  for (const char* name : {"enumfile", "sound", "video", "TV", "Tv", ""}) {
    // The lookup compares case exactly: "tv" is found, "TV" and "Tv" are not. An empty name and a
    // null pointer are answered with null as well.
    EXPECT_EQ(manager.GETDEVINFO(name), nullptr) << name;
  }
  EXPECT_EQ(manager.GETDEVINFO(nullptr), nullptr);

  // The mixers are open at once, for nobody.
  ASSERT_NE(manager.GETSOUNDDEV(), nullptr);
  ASSERT_NE(manager.GETVIDEODEV(), nullptr);
  EXPECT_TRUE(manager.GETSOUNDDEV()->IsOpen());
  EXPECT_TRUE(manager.GETVIDEODEV()->IsOpen());
  EXPECT_TRUE(Driver().IsOpen("sound"));
  EXPECT_TRUE(Driver().IsOpen("video"));
  // The mixers were opened without a module, so their link is empty although the driver has them
  // open.
  EXPECT_FALSE(manager.GETSOUNDDEV()->GetLink().IsValid());
  EXPECT_EQ(manager.GETSOUNDDEV()->GetRuntimeClass(), RUNTIME_CLASS(CDevSound));
  EXPECT_EQ(manager.GETVIDEODEV()->GetRuntimeClass(), RUNTIME_CLASS(CDevVideo));
}

TEST_F(DevMgrTest, TheUnitAndTheRenamedDriverNameReachTheEnable) {
  // Key, configured name and driver name are kept apart here: the key "cd" holds the name
  // "generic", and the query turns that into "cd". Unit 4 differs from the default 0 of other
  // tests, so its arrival can be seen.
  WriteDeviceKey("cd", "generic", std::string(orv::testkit::kFakeDriverFile), WORD{4});
  Driver().SetQuery("generic", QX_OK, "cd");
  CDevMgr& manager = CreateManager();
  ASSERT_NE(manager.GETDEVINFO("cd"), nullptr);
  EXPECT_EQ(manager.GETDEVINFO("cd")->GetDescriptor()->wUnit, 4);
  // Calls after the query are filed under the new name, so the first one under "cd" is an enable
  // call; its argument 1 is the unit.
  EXPECT_EQ(Driver().Calls("cd").front().Arg<WORD>(1), 4);
}

TEST_F(DevMgrTest, MissingOrIncompleteKeysAreSkippedSilently) {
  const struct {
    const char* what;
    std::optional<std::string> name;
    std::optional<std::string> file;
    std::optional<WORD> unit;
  } cases[] = {
      {"no name", std::nullopt, std::string("FAKEDRV.DRV"), WORD{0}},
      {"no file name", std::string("tv"), std::nullopt, WORD{0}},
      {"no unit", std::string("tv"), std::string("FAKEDRV.DRV"), std::nullopt},
      {"empty name", std::string(""), std::string("FAKEDRV.DRV"), WORD{0}},
      {"name too long", std::string(70, 'n'), std::string("FAKEDRV.DRV"), WORD{0}},
  };
  const HINSTANCE driver = GetModuleHandle("FAKEDRV");
  const int usage = GetModuleUsage(driver);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An item given as nullopt is not written, which makes the key incomplete in exactly the way
    // the row names.
    WriteDeviceKey("tv", c.name, c.file, c.unit);
    CDevMgr& manager = CreateManager();
    EXPECT_EQ(manager.GETDEVINFO("tv"), nullptr);
    // An unchanged usage count shows that no device was left holding the library for the
    // incomplete key.
    EXPECT_EQ(GetModuleUsage(driver), usage);
    DeleteManager();
    // Removes the key with its items before the next row. Otherwise the row without a unit would
    // still find the 0 that the row before had written, and the key would be complete.
    ASSERT_EQ(CONFIGWRITEITEM("\\software\\orv\\tv", CONFIG_DELETE, nullptr, 0), CONFIG_OK);
  }
  EXPECT_TRUE(Driver().AllCalls().empty());

  // Items of the wrong type count as missing.
  WriteString("\\software\\orv\\radio\\name", "radio");
  WriteString("\\software\\orv\\radio\\filename", "FAKEDRV.DRV");
  // The unit is written as a string here, and the name of "wave" as a number below. The other two
  // items of each key are good, so the wrong type alone makes the device missing.
  WriteString("\\software\\orv\\radio\\unit", "0");
  WriteWord("\\software\\orv\\wave\\name", 1);
  WriteString("\\software\\orv\\wave\\filename", "FAKEDRV.DRV");
  WriteWord("\\software\\orv\\wave\\unit", 0);
  // Names of the items longer than a child listing of 128 bytes could hold do not matter.
  for (int i = 0; i < 12; ++i) {
    // Twelve such names come to well over 128 bytes together. The manager still finds name, file
    // name and unit of "phone", so it does not depend on a listing of the key's children.
    WriteWord("\\software\\orv\\phone\\a_rather_long_item_name_" + std::to_string(i), 1);
  }
  WriteDeviceKey("phone");
  CDevMgr& manager = CreateManager();
  EXPECT_EQ(manager.GETDEVINFO("radio"), nullptr);
  EXPECT_EQ(manager.GETDEVINFO("wave"), nullptr);
  EXPECT_NE(manager.GETDEVINFO("phone"), nullptr);
}

TEST_F(DevMgrTest, ADriverThatDoesNotEnableLeavesNothingBehind) {
  WriteDeviceKey("tv");
  WriteDeviceKey("radio", "radio", std::string("NOSUCH.DRV"));
  WriteDeviceKey("sound");
  // Three keys fail at three different steps: "tv" at the query, "radio" at loading its library,
  // "sound" at the size of its descriptor. Each failed device has to be dropped with its library,
  // which the usage count checks at the end.
  Driver().SetQuery("tv", 3);
  Driver().SetEnable("sound", WORD{0}, QX_OK);
  const HINSTANCE driver = GetModuleHandle("FAKEDRV");
  const int usage = GetModuleUsage(driver);
  // Started before the manager is created, because the libraries are loaded while it is built.
  orv::TraceCapture trace;
  CDevMgr& manager = CreateManager();
  EXPECT_EQ(manager.GETDEVINFO("tv"), nullptr);
  EXPECT_EQ(manager.GETDEVINFO("radio"), nullptr);
  EXPECT_EQ(manager.GETSOUNDDEV(), nullptr);
  EXPECT_EQ(GetModuleUsage(driver), usage);
  EXPECT_TRUE(HasLine(trace.lines(), "LoadLibrary for NOSUCH.DRV failed with 2")) << trace.text();
}

TEST_F(DevMgrTest, AMixerThatDoesNotOpenIsNoMixer) {
  WriteDeviceKey("sound");
  WriteDeviceKey("video");
  Driver().SetAnswer("sound", QX_FN_OPEN, QX_ERROR_FAILED);
  CDevMgr& manager = CreateManager();
  EXPECT_EQ(manager.GETSOUNDDEV(), nullptr);
  // The sound device was enabled before its open failed, so it has to be disabled again; that is
  // its last call. The video mixer is set up independently and is not affected.
  EXPECT_EQ(Driver().CallIds("sound").back(), QX_ORDINAL_DISABLE);
  EXPECT_NE(manager.GETVIDEODEV(), nullptr);
}

TEST_F(DevMgrTest, EventsGoToTheModuleOfTheDeviceThatSentThem) {
  CreateManager();
  std::unique_ptr<CDevice> tv = EnableDevice("tv");
  std::unique_ptr<CDevice> radio = EnableDevice("radio");
  FakeModule tvModule;
  FakeModule radioModule;
  // Different answers for the two modules let the result of each Send show which module was
  // reached, 21 for the TV and 22 for the radio.
  tvModule.answer = 21;
  radioModule.answer = 22;
  ASSERT_EQ(tv->Open(&tvModule), QX_OK);
  ASSERT_EQ(radio->Open(&radioModule), QX_OK);

  orv::testkit::FakeEvent user = orv::testkit::UserEvent();
  EXPECT_EQ(Driver().Send("radio", user), 22u);
  EXPECT_EQ(Driver().Send("tv", user), 21u);
  EXPECT_EQ(radioModule.Codes(), std::vector<WORD>{QX_EVN_USER});
  EXPECT_EQ(tvModule.Codes(), std::vector<WORD>{QX_EVN_USER});
  EXPECT_EQ(radioModule.calls[0].sender, radio.get());
  // A code the device does not handle is answered by the device.
  orv::testkit::FakeEvent state = orv::testkit::StateEvent(QX_STATE_VALUE, 1);
  EXPECT_EQ(Driver().Send("tv", state), QX_ERROR_ILLEGALPARAM);

  // A record no open device owns, or no record at all, is answered 2.
  QXDEVICE stranger{};
  orv::testkit::FakeEvent unknown = orv::testkit::UserEvent();
  // The record in the event's head is what the manager routes by. The stranger's record is valid
  // memory but was not entered by any Open, so the name "tv" passed to the fake does not help it.
  unknown.head()->lpDevice = &stranger;
  EXPECT_EQ(Driver().Notify("tv", QX_EVN_USER, unknown.head()), QX_ERROR_FAILED);
  unknown.head()->lpDevice = nullptr;
  EXPECT_EQ(Driver().Notify("tv", QX_EVN_USER, unknown.head()), QX_ERROR_FAILED);
  EXPECT_EQ(CDevMgr::EventProc(QX_EVN_USER, nullptr), QX_ERROR_FAILED);
  radio->Close();
  EXPECT_EQ(Driver().Send("radio", user), QX_ERROR_FAILED);
  // Still the one event from the start: the send after Close did not reach the module.
  EXPECT_EQ(radioModule.calls.size(), 1u);
}

using IdleTest = DevMgrTest;

// A panel's message: counted; a click on "stop" asks the running operation to stop.
int g_panelMessages = 0;
void PostPanelMessage(bool stop) {
  // The flag is captured by value, because the posted function runs later, when the message queue
  // is worked off and this call has long returned.
  orv::testkit::PostRun([stop] {
    ++g_panelMessages;
    // Runs inside the idle poll of the operation it is meant to stop, so it just leaves a request
    // that the poll then picks up.
    if (stop) CDevMgr::StopIdle(1);
  });
}

TEST_F(IdleTest, AnIdlePollRunsTheMessageQueueInsideTheDriverCall) {
  CreateManager();
  std::unique_ptr<CDevice> tv = EnableDevice("tv");
  FakeModule module;
  ASSERT_EQ(tv->Open(&module), QX_OK);
  std::vector<int> seen;
  std::vector<DWORD> answers;
  // A long escape that polls twice.
  Driver().SetEscapeHandler("tv", QX_ESC_NEXTTRACK, [&](const FakeCall&) {
    // The first poll works off both waiting messages before it returns, which is why the counter
    // noted next is already 2. The second poll finds an empty queue and answers the same.
    answers.push_back(Driver().Idle("tv"));
    seen.push_back(g_panelMessages);
    answers.push_back(Driver().Idle("tv"));
    return WORD{QX_OK};
  });
  // The counter is shared by the tests of this file, so it has to be reset before the messages are
  // posted.
  g_panelMessages = 0;
  PostPanelMessage(false);
  PostPanelMessage(false);
  WORD track = 0;
  // NEXTTRACK asks the driver first whether the code is supported; the handler then runs in the
  // escape that follows, so the messages are handled while the driver call is still on the stack.
  EXPECT_EQ(tv->NEXTTRACK(&track), QX_OK);
  EXPECT_EQ(seen, std::vector<int>{2});
  EXPECT_EQ(answers, (std::vector<DWORD>{QX_OK, QX_OK}));
}

TEST_F(IdleTest, AStopRequestEndsTheOperationAtItsNextPollOnce) {
  CreateManager();
  std::unique_ptr<CDevice> tv = EnableDevice("tv");
  FakeModule module;
  ASSERT_EQ(tv->Open(&module), QX_OK);
  std::vector<DWORD> answers;
  Driver().SetEscapeHandler("tv", QX_ESC_NEXTTRACK, [&](const FakeCall&) {
    // The bound of five keeps the operation from running on if the request is missed; it would
    // then end with QX_OK and fail the checks below.
    for (int step = 0; step < 5; ++step) {
      const DWORD answer = Driver().Idle("tv");
      answers.push_back(answer);
      if (answer == QX_IDLE_ABORT) return WORD{QX_IDLE_ABORT};
    }
    return WORD{QX_OK};
  });
  // The user clicks "stop" while the operation runs.
  PostPanelMessage(true);
  orv::TraceCapture trace;
  WORD track = 0;
  EXPECT_EQ(tv->NEXTTRACK(&track), QX_IDLE_ABORT);
  // A single answer means that the very poll which ran the click also reported it. The queue is
  // therefore worked off before the request is tested; the other way round the list would be QX_OK
  // followed by the abort.
  EXPECT_EQ(answers, std::vector<DWORD>{QX_IDLE_ABORT});
  EXPECT_TRUE(HasLine(trace.lines(), "Dev-Mgr: EventProc: IDLE-MSG: ABORT"));
  // The request is consumed.
  EXPECT_EQ(Driver().Idle("tv"), QX_OK);

  // Asked for while nothing runs, it waits for the next poll, whenever that comes.
  CDevMgr::StopIdle(1);
  // The request is a flag without an owner, not tied to an operation. The first poll to come takes
  // it, and the next one is back to QX_OK.
  EXPECT_EQ(Driver().Idle("tv"), QX_IDLE_ABORT);
  EXPECT_EQ(Driver().Idle("tv"), QX_OK);
  // Withdrawn, or cleared by a new manager, it ends nothing.
  CDevMgr::StopIdle(1);
  CDevMgr::StopIdle(0);
  EXPECT_EQ(Driver().Idle("tv"), QX_OK);
  CDevMgr::StopIdle(1);
  CreateManager();
  // The idle code is handled before any record is looked up, so null data is fine here. For
  // QX_EVN_USER the same null gives QX_ERROR_FAILED.
  EXPECT_EQ(CDevMgr::EventProc(QXEVNT_IDLE, nullptr), QX_OK);
}

TEST_F(IdleTest, AQuitRequestSurvivesTheIdlePump) {
  PostQuitMessage(3);
  // The pump empties the message queue and so comes upon the quit message too. It must leave that
  // for the main loop, or the program would not end after a long driver operation.
  EXPECT_EQ(CDevMgr::EventProc(QXEVNT_IDLE, nullptr), QX_OK);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // The exit code has to survive along with the message: the 3 given to PostQuitMessage is still
  // in wParam.
  EXPECT_EQ(msg.wParam, 3);
}

TEST_F(DevMgrTest, ShutdownFreesEveryDriverLibrary) {
  for (const char* key : kEveryKey) WriteDeviceKey(key);
  CDevMgr& manager = CreateManager();
  FakeModule module;
  // Some devices are left open and one is activated, so that shutdown has to undo more than the
  // plain enabling.
  ASSERT_EQ(manager.GETDEVINFO("tv")->Open(&module), QX_OK);
  ASSERT_EQ(manager.GETDEVINFO("wave")->Open(&module), QX_OK);
  ASSERT_EQ(manager.ACTIVATE(manager.GETDEVINFO("tv"), 1, 1), QX_OK);
  // From here only the devices hold the driver.
  ReleaseDriver();
  // The test has given up its own hold, so the module is still loaded just because the devices use
  // it. Without this check the final one could pass for the wrong reason.
  ASSERT_NE(GetModuleHandle("FAKEDRV"), HMODULE());
  DeleteManager();
  // The handle disappears when the usage count reaches zero. One device that did not free its
  // library would keep the driver loaded.
  EXPECT_EQ(GetModuleHandle("FAKEDRV"), HMODULE());
}

TEST_F(DevMgrTest, ShutdownOrderOpenDevicesCloseWhileTheMixersAreStillOpen) {
  for (const char* key : kEveryKey) WriteDeviceKey(key);
  CDevMgr& manager = CreateManager();
  FakeModule module;
  ASSERT_EQ(manager.GETDEVINFO("tv")->Open(&module), QX_OK);
  ASSERT_EQ(manager.GETDEVINFO("wave")->Open(&module), QX_OK);
  // Everything up to here belongs to the setup; the list then holds the calls of the shutdown
  // alone, and positions in it can be compared.
  Driver().ClearCalls();
  DeleteManager();

  const std::vector<FakeCall> calls = Driver().AllCalls();
  // Gives the place of the first call with this device name and function id, or -1 if there is
  // none. A smaller number means an earlier call.
  auto position = [&calls](const std::string& device, WORD id) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].device == device && calls[i].id == id) return static_cast<long>(i);
    }
    return -1L;
  };
  // The mixers close last: whatever the devices still asked of them (leaving them) came first.
  const long soundClose = position("sound", QX_FN_CLOSE);
  const long videoClose = position("video", QX_FN_CLOSE);
  // Both closes have to exist before their places are compared. With -1 for a missing close,
  // "close before disable" would hold by accident.
  ASSERT_GE(soundClose, 0);
  ASSERT_GE(videoClose, 0);
  for (long i = 0; i < static_cast<long>(calls.size()); ++i) {
    const std::string& device = calls[static_cast<std::size_t>(i)].device;
    // Calls of the two mixers are left out, since these may come in either order. Any other
    // device's call, be it a close, a disable or an escape, must lie before both mixer closes.
    if (device != "sound" && device != "video") {
      EXPECT_LT(i, soundClose) << device;
      EXPECT_LT(i, videoClose) << device;
    }
  }
  EXPECT_LT(position("sound", QX_FN_CLOSE), position("sound", QX_ORDINAL_DISABLE));
  EXPECT_LT(position("video", QX_FN_CLOSE), position("video", QX_ORDINAL_DISABLE));
  // The devices go the last made first, each open one closed before it is disabled; the
  // internet device's library is disabled with no descriptor, which names no device.
  EXPECT_EQ(Driver().DevicesCalled(QX_ORDINAL_DISABLE),
            (std::vector<std::string>{"", "remotemouse", "wave", "phone", "radio", "cd", "enumfile",
                                      "cd_photo", "cd_video", "cd_audio", "tv", "vtext", "sound",
                                      "video"}));
  EXPECT_LT(position("tv", QX_FN_CLOSE), position("tv", QX_ORDINAL_DISABLE));
  EXPECT_LT(position("wave", QX_FN_CLOSE), position("wave", QX_ORDINAL_DISABLE));
  // Nothing routes to the deleted devices any more.
  EXPECT_EQ(Driver().Idle("tv"), QX_OK);
  orv::testkit::FakeEvent user = orv::testkit::UserEvent();
  // The record was taken out of the lookup when the TV closed, so a late event from the driver is
  // refused and does not reach a deleted object.
  EXPECT_EQ(Driver().Send("tv", user), QX_ERROR_FAILED);
}

TEST_F(DevMgrTest, TheInitialisationEntryRegistersTheLibrarysClasses) {
  const HINSTANCE library = GetModuleHandle("ORVDMGR");
  ASSERT_NE(library, HINSTANCE());
  using InitProc = int (*)();
  // The entry is fetched by its ordinal, 2, and not by name: MAKEINTRESOURCE packs the number into
  // the pointer GetProcAddress expects. Moving the function to another ordinal would break callers
  // that do the same.
  auto init = reinterpret_cast<InitProc>(GetProcAddress(library, MAKEINTRESOURCE(2)));
  ASSERT_EQ(reinterpret_cast<void*>(init), reinterpret_cast<void*>(&INITDEVMGRDLL));
  // Called twice on purpose: a repeated initialisation answers 1 again, and the lookups below must
  // still work after it.
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(init(), 1);
  for (const char* name :
       {"CDevice", "CDevMgr", "CDevSound", "CDevVideo", "CLRUobj", "CDevCD", "CDevAllCD",
        "CDevAudioCD", "CDevVideoCD", "CDevPhotoCD", "CDevDataCD", "CVolInfo", "CDevTv",
        "CDevRadio", "CDevvt", "CDevPhone", "CDevWave", "CDevRemMouse", "CDevInternet",
        "CDevDummy", "CLstItem", "CStation", "CPhoneNumber", "CRecFile", "CLst", "CStationLst",
        "CPhoneList", "CFileList", "CTrackList"}) {
    CRuntimeClass* found = CRuntimeClass::FromName(name);
    ASSERT_NE(found, nullptr) << name;
    // Comparing the name in the class found guards against a lookup that returns a wrong entry,
    // which the check for null would not notice.
    EXPECT_STREQ(found->m_lpszClassName, name);
  }
  // The lookup has to lead to the very object RUNTIME_CLASS names, not to a copy, because class
  // tests such as the ones on the mixers compare these pointers.
  EXPECT_EQ(CRuntimeClass::FromName("CDevMgr"), RUNTIME_CLASS(CDevMgr));
  EXPECT_TRUE(RUNTIME_CLASS(CDevSound)->IsDerivedFrom(RUNTIME_CLASS(CDevice)));
}

}  // namespace
