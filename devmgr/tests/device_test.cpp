// CDevice through the fake driver: binding and enabling, open and close with the resource claim,
// escapes behind the query command, recording, and the base event handling.
#include "devmgr/device/device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/kernel/module.h"
#include "support/qxrgstr/qxrgstr.h"

namespace {

using orv::testkit::HasLine;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeModule;
using orv::testkit::kFakeDriverFile;

// A device whose playing flag a test can set, as the play operations of the device classes do.
class PlayingDevice : public CDevice {
public:
  using CDevice::CDevice;
  // Sets the flag directly, so a test can start from a playing device without a play operation
  // going through the driver first.
  void SetPlaying() { m_bPlaying = 1; }
};

// The devices are made here, without a manager.
using DeviceTest = DevMgrTest;

// ENABLE makes three driver calls: one query and two enables. The fake files its calls by device
// name, so the renaming from "cd" to "cd_audio" splits them into two lists: the query stands under
// the name asked for, both enable calls under the name written back.
TEST_F(DeviceTest, EnableQueriesThenSizesThenFillsAndBindsByOrdinal) {
  // The query writes the driver's own name; both enable calls receive it.
  Driver().SetQuery("cd", QX_OK, "cd_audio");
  Driver().SetDescriptor("cd_audio", FakeDescriptor()
                                          .WithClass(QXDEV_CD_AUDIO)
                                          .WithVersion(7)
                                          .WithHardwareId(0x1234)
                                          .WithDeviceSize(40));
  Driver().SetFunctions("cd_audio", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE, QX_FN_PLAY});
  CDevice device(kFakeDriverFile, nullptr);
  // The name is both input and output of ENABLE, so it has to be a writable buffer of full size.
  // With "cd" in an array of just three characters, the longer "cd_audio" would not fit.
  char name[QX_NAME_BUFFER] = "cd";
  ASSERT_EQ(device.ENABLE(name, 2), QX_OK);
  EXPECT_STREQ(name, "cd_audio");

  const std::vector<FakeCall> query = Driver().Calls("cd");
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].id, QX_ORDINAL_QUERY);
  EXPECT_EQ(query[0].Arg<WORD>(1), 2);
  const std::vector<FakeCall> enable = Driver().Calls("cd_audio");
  ASSERT_EQ(enable.size(), 2u);
  EXPECT_EQ(enable[0].id, QX_ORDINAL_ENABLE);
  // A null descriptor marks the sizing call. The second call gets the memory that the device then
  // keeps as its descriptor, which is why the pointer the driver saw and GetDescriptor() must be
  // the same.
  EXPECT_EQ(enable[0].Arg<QXDESC*>(2), nullptr);
  EXPECT_EQ(enable[1].Arg<QXDESC*>(2), device.GetDescriptor());

  const QXDESC* desc = device.GetDescriptor();
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc, Driver().Descriptor("cd_audio"));
  EXPECT_EQ(desc->wDevClass, QXDEV_CD_AUDIO);
  EXPECT_EQ(desc->wUnit, 2);
  // The count follows from the four ids given to SetFunctions above; the function lookup of later
  // calls walks this table.
  EXPECT_EQ(desc->nFunctions, 4);
  EXPECT_STREQ(desc->szDevName, "cd_audio");
  // The device record is there before the first open, zero-filled, at least the common head.
  ASSERT_NE(device.GetDeviceRecord(), nullptr);
  EXPECT_EQ(device.GetDeviceRecord()->lpDesc, nullptr);
  EXPECT_FALSE(device.IsOpen());
}

// One row of driver answers and the result ENABLE must give for them. The answers are used in call
// order: the query first, then the size from the first enable call, then the result of the second
// one that fills the descriptor.
struct EnableFailure {
  const char* what;
  WORD query;
  // With nullopt the row sets no size of its own, so the sizing step does not cause the failure. A
  // value replaces the size: 0 stands for a name the driver does not serve, sizeof(QXDESC) - 1 is
  // one byte too short for the header.
  std::optional<WORD> size;
  WORD fill;
  WORD expected;
};

TEST_F(DeviceTest, EnableFailuresAnswerTheDriversResultAndKeepNothing) {
  // Where the driver gives an error of its own, that number comes back unchanged, as 3 from the
  // query and 7 from the fill. Where it answers QX_OK but with an unusable size, there is no
  // driver error to pass on, so ENABLE answers QX_ERROR_FAILED itself.
  const EnableFailure cases[] = {
      {"query refuses", 3, std::nullopt, QX_OK, 3},
      {"name not served", QX_OK, WORD{0}, QX_OK, QX_ERROR_FAILED},
      {"size below the header", QX_OK, WORD{sizeof(QXDESC) - 1}, QX_OK, QX_ERROR_FAILED},
      {"fill fails", QX_OK, std::nullopt, 7, 7},
  };
  for (const EnableFailure& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row configured and recorded. Without it the calls examined at the
    // end of a row would include those of the rows before.
    Driver().Reset();
    Driver().SetQuery("tv", c.query);
    Driver().SetEnable("tv", c.size, c.fill);
    {
      // The device lives in an inner block because its destructor is where a disable call would be
      // sent. The call list is examined after the block, when that has had its chance to happen.
      CDevice device(kFakeDriverFile, nullptr);
      char name[QX_NAME_BUFFER] = "tv";
      EXPECT_EQ(device.ENABLE(name, 0), c.expected);
      EXPECT_EQ(device.GetDescriptor(), nullptr);
      EXPECT_EQ(device.GetDeviceRecord(), nullptr);
    }
    // A descriptor the driver never filled is not handed to its disable entry.
    for (const FakeCall& call : Driver().AllCalls()) EXPECT_NE(call.id, QX_ORDINAL_DISABLE);
  }
}

TEST_F(DeviceTest, EnableNeedsAllThreeEntriesAndAName) {
  {
    // The capture has to start before the constructor runs, since the library is loaded there and
    // not in ENABLE; the usage count checked further down shows the same.
    orv::TraceCapture trace;
    CDevice missing("NOSUCH.DRV", nullptr);
    char name[QX_NAME_BUFFER] = "tv";
    EXPECT_EQ(missing.ENABLE(name, 0), QX_ERROR_FAILED);
    EXPECT_TRUE(HasLine(trace.lines(), "LoadLibrary for NOSUCH.DRV failed with 2")) << trace.text();
  }
  {
    // With no file name there is no library and so no entries to call. The constructor accepts
    // this, and the failure appears at ENABLE.
    CDevice driverless(nullptr, nullptr);
    char name[QX_NAME_BUFFER] = "tv";
    EXPECT_EQ(driverless.ENABLE(name, 0), QX_ERROR_FAILED);
  }
  {
    CDevice device(kFakeDriverFile, nullptr);
    // An empty name is refused before the driver is asked, so even the query is missing from the
    // call list.
    char empty[QX_NAME_BUFFER] = "";
    EXPECT_EQ(device.ENABLE(empty, 0), QX_ERROR_FAILED);
    EXPECT_TRUE(Driver().AllCalls().empty());
  }
  // A library that loads but lacks the entries is still freed again.
  const HINSTANCE config = GetModuleHandle("ORVCFG");
  // The count before construction is the reference: it is one higher while the device lives and
  // must be back at this value after the block, although ENABLE failed in between.
  const int usage = GetModuleUsage(config);
  {
    CDevice notADriver("ORVCFG.DLL", nullptr);
    EXPECT_EQ(GetModuleUsage(config), usage + 1);
    char name[QX_NAME_BUFFER] = "tv";
    EXPECT_EQ(notADriver.ENABLE(name, 0), QX_ERROR_FAILED);
  }
  EXPECT_EQ(GetModuleUsage(config), usage);
}

TEST_F(DeviceTest, DestructionClosesDisablesAndFreesTheLibrary) {
  const HINSTANCE driver = GetModuleHandle("FAKEDRV");
  const int usage = GetModuleUsage(driver);
  // Declared outside the block so that it outlives the device, which is linked to it from Open
  // until its destructor closes it.
  FakeModule module;
  {
    auto device = EnableDevice("radio");
    EXPECT_EQ(GetModuleUsage(driver), usage + 1);
    ASSERT_EQ(device->Open(&module), QX_OK);
    // Drops the enable and open calls, so that the list compared below holds just what the
    // destructor sends.
    Driver().ClearCalls();
  }
  // The order matters: the close has to reach the driver while the device is still enabled, and
  // the disable follows as the last call.
  EXPECT_EQ(Driver().CallIds("radio"), (std::vector<WORD>{QX_FN_CLOSE, QX_ORDINAL_DISABLE}));
  EXPECT_EQ(GetModuleUsage(driver), usage);
}

TEST_F(DeviceTest, ADeviceThatCannotCloseStillGivesItsClaimBackWhenItGoes) {
  Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
  // Function ids without QX_FN_CLOSE give a device that opens but whose Close finds no entry to
  // call. Close then answers QX_ERROR_NOTSUPPORTED and leaves the device open with its claim held,
  // so the destructor is the last place where the claim can be given back.
  Driver().SetFunctions("tv", {QX_FN_OPEN, QX_FN_ESCAPE});
  auto tv = EnableDevice("tv");
  FakeModule module;
  ASSERT_EQ(tv->Open(&module), QX_OK);
  EXPECT_EQ(tv->Close(), QX_ERROR_NOTSUPPORTED);
  EXPECT_TRUE(tv->IsOpen());
  // Fetched before the reset, because afterwards there is no device left to ask. It serves as the
  // key for the lookup below, which must come up empty: an entry left behind would route later
  // events to a deleted object.
  const QXDEVICE* record = tv->GetDeviceRecord();
  // Capturing starts after the refused Close, so the DEREGISTERED line found below can come only
  // from the destruction.
  orv::TraceCapture trace;
  tv.reset();
  EXPECT_TRUE(HasLine(trace.lines(), "From DEVICE: Device <tv> was DEREGISTERED with result-code: 0"));
  EXPECT_EQ(CDevice::FromDeviceRecord(record), nullptr);
  // The TV's hardware is free for the video CD.
  Driver().SetDescriptor("vcd", FakeDescriptor().WithClass(QXDEV_CD_VIDEO));
  auto vcd = EnableDevice("vcd");
  EXPECT_EQ(vcd->Open(&module), QX_OK);
}

TEST_F(DeviceTest, OpenForAModuleRegistersOpensAndRoutesEvents) {
  Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
  auto device = EnableDevice("tv");
  FakeModule first;
  FakeModule second;
  orv::TraceCapture trace;
  ASSERT_EQ(device->Open(&first), QX_OK);
  EXPECT_TRUE(device->IsOpen());
  EXPECT_TRUE(HasLine(trace.lines(), "From DEVICE: Device <tv> was REGISTERED with result-code: 0"));

  // The driver's open got the descriptor, the device's record and the manager's procedure.
  const std::vector<FakeCall> calls = Driver().Calls("tv");
  ASSERT_FALSE(calls.empty());
  // The enable calls are filed under the same name and came earlier, so the open is the last entry
  // and not the first.
  EXPECT_EQ(calls.back().id, QX_FN_OPEN);
  EXPECT_EQ(calls.back().Arg<QXDESC*>(0), device->GetDescriptor());
  EXPECT_EQ(calls.back().Arg<QXDEVICE*>(1), device->GetDeviceRecord());
  EXPECT_EQ(calls.back().Arg<QXNOTIFYPROC>(2), &CDevMgr::EventProc);
  // Open enters the record in the lookup that the event path depends on. An event carries the
  // record, not the device object, and FromDeviceRecord leads from one to the other.
  EXPECT_EQ(CDevice::FromDeviceRecord(device->GetDeviceRecord()), device.get());

  // A second module takes the device over without the driver hearing of it.
  Driver().ClearCalls();
  // Opening an already open device just replaces the module it is linked to. The driver is not
  // opened again and there is still a single open state, which is why one Close further down ends
  // it for both modules.
  EXPECT_EQ(device->Open(&second), QX_OK);
  EXPECT_TRUE(Driver().Calls("tv").empty());
  orv::testkit::FakeEvent user = orv::testkit::UserEvent();
  second.answer = 44;
  // The event travels from the driver to the manager's procedure, from there by its record to the
  // device, and on to the linked module. The module's answer, 44 here, returns along the same path
  // to the driver.
  EXPECT_EQ(Driver().Send("tv", user), 44u);
  EXPECT_TRUE(first.calls.empty());
  ASSERT_EQ(second.Codes(), std::vector<WORD>{QX_EVN_USER});
  EXPECT_EQ(second.calls[0].sender, device.get());

  // One close closes it for both; the claim is given back.
  trace.Clear();
  // The driver's close answers 5, and Close passes that on. The device still counts as closed, its
  // claim is returned and its record leaves the lookup, so a driver error here does not leave it
  // half open.
  Driver().SetAnswer("tv", QX_FN_CLOSE, 5);
  EXPECT_EQ(device->Close(), 5);
  EXPECT_FALSE(device->IsOpen());
  EXPECT_TRUE(HasLine(trace.lines(), "From DEVICE: Device <tv> was DEREGISTERED with result-code: 0"));
  EXPECT_EQ(CDevice::FromDeviceRecord(device->GetDeviceRecord()), nullptr);
  // With the record out of the lookup the event finds no device, so the sender gets
  // QX_ERROR_FAILED and neither module is called. A second Close gets the same answer, as nothing
  // is open.
  EXPECT_EQ(Driver().Send("tv", user), QX_ERROR_FAILED);
  EXPECT_EQ(device->Close(), QX_ERROR_FAILED);
}

TEST_F(DeviceTest, OpenWithoutAModuleIsNeverRegistered) {
  auto device = EnableDevice("sound");
  orv::TraceCapture trace;
  // The cast selects the overload for modules; a bare nullptr would fit the one for views as well.
  ASSERT_EQ(device->Open(static_cast<CDevModule*>(nullptr)), QX_OK);
  EXPECT_TRUE(device->IsOpen());
  EXPECT_FALSE(device->GetLink().IsValid());
  // Event routing does not depend on a module: the record is entered for this open too, though the
  // link stays empty.
  EXPECT_EQ(CDevice::FromDeviceRecord(device->GetDeviceRecord()), device.get());
  EXPECT_EQ(device->Close(), QX_OK);
  // Searching for "REGISTERED" also catches "DEREGISTERED", since the one word ends the other. The
  // single check therefore covers both the open and the close.
  EXPECT_EQ(trace.text().find("REGISTERED"), std::string::npos) << trace.text();
}

TEST_F(DeviceTest, AFailedDriverOpenLeavesNoClaimNoRoutingAndNoModule) {
  Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
  Driver().SetDescriptor("vcd", FakeDescriptor().WithClass(QXDEV_CD_VIDEO));
  Driver().SetAnswer("tv", QX_FN_OPEN, 6);
  auto tv = EnableDevice("tv");
  auto vcd = EnableDevice("vcd");
  FakeModule module;
  orv::TraceCapture trace;
  // The claim is made before the driver is called, so a driver that answers 6 forces Open to undo
  // its own work: the claim, the module link and the lookup entry. The 6 itself goes back to the
  // caller.
  EXPECT_EQ(tv->Open(&module), 6);
  EXPECT_FALSE(tv->IsOpen());
  EXPECT_FALSE(tv->GetLink().IsValid());
  EXPECT_EQ(CDevice::FromDeviceRecord(tv->GetDeviceRecord()), nullptr);
  EXPECT_TRUE(HasLine(trace.lines(), "From DEVICE: Device <tv> was DEREGISTERED with result-code: 0"));
  // The TV resource is free again: the video CD, which the TV would exclude, is granted.
  EXPECT_EQ(vcd->Open(&module), QX_OK);

  // Without function 0 the claim is given back and the answer is 1.
  Driver().SetFunctions("radio", {QX_FN_CLOSE, QX_FN_ESCAPE});
  auto radio = EnableDevice("radio");
  EXPECT_EQ(radio->Open(&module), QX_ERROR_NOTSUPPORTED);
  EXPECT_FALSE(radio->IsOpen());
}

// One row of the escape table. The calls take WORD, DWORD, int or QXSTATION pointers or nothing,
// so they are brought to one signature with a void pointer to fit the same array.
struct NamedEscape {
  const char* what;
  WORD (*call)(CDevice&, void*);
  WORD code;
  bool value;  // the operation takes a value
  bool in;     // the value goes in (a setter) or out (a getter)
};

// The member is a template argument and not a function argument, so each use yields a plain
// function whose address can stand in the table. The value type T is deduced from neither side and
// has to be named in the row.
template <class T, WORD (CDevice::*Member)(T*)>
WORD With(CDevice& device, void* value) {
  return (device.*Member)(static_cast<T*>(value));
}
// The counterpart for operations without a value. It ignores the pointer, so the loop can call
// every row the same way.
template <WORD (CDevice::*Member)()>
WORD Without(CDevice& device, void*) {
  return (device.*Member)();
}

TEST_F(DeviceTest, NamedOperationsAreEscapesBehindTheQueryCommand) {
  // A setter and its getter share one escape code, as SETHUE and GETHUE both send QX_ESC_HUE. The
  // driver tells them apart by which of the two pointers is filled, so a swap of input and output
  // would turn a read into a write.
  const NamedEscape cases[] = {
      {"SetVolume", &With<DWORD, &CDevice::SetVolume>, QX_ESC_SETVOLUME, true, true},
      {"GETVOLUME", &With<DWORD, &CDevice::GETVOLUME>, QX_ESC_SETVOLUME, true, false},
      {"SETSOUND", &With<DWORD, &CDevice::SETSOUND>, QX_ESC_SETSOUND, true, true},
      {"GETSOUND", &With<DWORD, &CDevice::GETSOUND>, QX_ESC_SETSOUND, true, false},
      {"SETSTEREO", &With<WORD, &CDevice::SETSTEREO>, QX_ESC_STEREO, true, true},
      {"GETSTEREO", &With<WORD, &CDevice::GETSTEREO>, QX_ESC_STEREO, true, false},
      {"SETSATURATION", &With<WORD, &CDevice::SETSATURATION>, QX_ESC_SATURATION, true, true},
      {"GETSATURATION", &With<WORD, &CDevice::GETSATURATION>, QX_ESC_SATURATION, true, false},
      {"SETHUE", &With<WORD, &CDevice::SETHUE>, QX_ESC_HUE, true, true},
      {"GETHUE", &With<WORD, &CDevice::GETHUE>, QX_ESC_HUE, true, false},
      {"SETINTENSITY", &With<WORD, &CDevice::SETINTENSITY>, QX_ESC_INTENSITY, true, true},
      {"GETINTENSITY", &With<WORD, &CDevice::GETINTENSITY>, QX_ESC_INTENSITY, true, false},
      {"SETFOCUS", &With<WORD, &CDevice::SETFOCUS>, QX_ESC_FOCUS, true, true},
      {"GETFOCUS", &With<WORD, &CDevice::GETFOCUS>, QX_ESC_FOCUS, true, false},
      {"SETMOTIONFILTER", &With<WORD, &CDevice::SETMOTIONFILTER>, QX_ESC_MOTION, true, true},
      {"NEXTTRACK", &With<WORD, &CDevice::NEXTTRACK>, QX_ESC_NEXTTRACK, true, false},
      {"PREVTRACK", &With<WORD, &CDevice::PREVTRACK>, QX_ESC_PREVTRACK, true, false},
      {"STARTFASTPLAY", &With<int, &CDevice::STARTFASTPLAY>, QX_ESC_STARTFASTPLAY, true, true},
      {"UPDATESTATION", &With<QXSTATION, &CDevice::UPDATESTATION>, QX_ESC_UPDATESTATION, true,
       true},
      {"STOPTRACK", &Without<&CDevice::STOPTRACK>, QX_ESC_STOP, false, true},
      {"PAUSETRACK", &Without<&CDevice::PAUSETRACK>, QX_ESC_PAUSE, false, true},
      {"RESUMETRACK", &Without<&CDevice::RESUMETRACK>, QX_ESC_RESUME, false, true},
      {"STOPFASTPLAY", &Without<&CDevice::STOPFASTPLAY>, QX_ESC_STOPFASTPLAY, false, true},
  };
  auto device = EnableDevice("tv");
  Driver().SetAnswer("tv", QX_FN_ESCAPE, 12);
  for (const NamedEscape& c : cases) {
    SCOPED_TRACE(c.what);
    Driver().ClearCalls();
    // One buffer serves all rows, aligned and sized for the QXSTATION row. Its address is what the
    // checks below compare, not its contents.
    alignas(QXSTATION) BYTE value[sizeof(QXSTATION)] = {};
    EXPECT_EQ(c.call(*device, value), 12);
    const std::vector<FakeCall> calls = Driver().Calls("tv");
    ASSERT_EQ(calls.size(), 2u);
    // First the question whether the code is supported, with the code as input.
    EXPECT_EQ(calls[0].Arg<WORD>(1), QX_ESC_QUERYCOMMAND);
    EXPECT_EQ(calls[0].Arg<QXDEVICE*>(0), device->GetDeviceRecord());
    EXPECT_EQ(calls[0].Arg<std::uintptr_t>(3), 0u);
    EXPECT_EQ(calls[1].Arg<WORD>(1), c.code);
    // For SETHUE the buffer's address is expected as input and 0 as output, for GETHUE the
    // reverse. STOPTRACK has no value, so address is 0 and both pointers must be null.
    const std::uintptr_t address = c.value ? reinterpret_cast<std::uintptr_t>(value) : 0;
    EXPECT_EQ(calls[1].Arg<std::uintptr_t>(2), c.in ? address : 0u);
    EXPECT_EQ(calls[1].Arg<std::uintptr_t>(3), c.in ? 0u : address);
  }
}

TEST_F(DeviceTest, AnEscapeNotAcknowledgedNeverReachesTheDriverAndKeepsPlaying) {
  auto device = EnableDevice<PlayingDevice>("cd_audio");
  device->SetPlaying();
  Driver().SetEscapeAcknowledged("cd_audio", QX_ESC_STOP, false);
  EXPECT_EQ(device->STOPTRACK(), QX_ERROR_NOTSUPPORTED);
  // The question is the one escape the driver sees. Because the stop itself was not sent, the
  // playing flag must stay set: the device is still playing.
  EXPECT_EQ(Driver().EscapeCodes("cd_audio"), std::vector<WORD>{QX_ESC_QUERYCOMMAND});
  EXPECT_TRUE(device->ISPLAYING());

  // Acknowledged, the stop clears the flag whatever the driver then answers.
  Driver().SetEscapeAcknowledged("cd_audio", QX_ESC_STOP, true);
  Driver().SetAnswer("cd_audio", QX_FN_ESCAPE, QX_ERROR_FAILED);
  EXPECT_EQ(device->STOPTRACK(), QX_ERROR_FAILED);
  EXPECT_FALSE(device->ISPLAYING());

  // Without an escape entry nothing is asked at all.
  Driver().SetFunctions("remote", {QX_FN_OPEN, QX_FN_CLOSE});
  auto remote = EnableDevice("remote");
  // Removes the enable calls from the list; what remains empty afterwards shows that a missing
  // escape entry ends the operation before the query.
  Driver().ClearCalls();
  EXPECT_EQ(remote->PAUSETRACK(), QX_ERROR_NOTSUPPORTED);
  EXPECT_TRUE(Driver().Calls("remote").empty());
}

// A counter at namespace level, because the replacement goes into the driver's table as a plain
// function pointer and cannot carry state of its own.
WORD g_patchedEscapes = 0;
WORD PatchedEscape(QXDEVICE*, WORD code, void*, void*) {
  ++g_patchedEscapes;
  // The query has to be answered with QX_OK, or the operation would stop after it. The 33 for
  // other codes shows in the caller's result that this procedure was reached.
  return code == QX_ESC_QUERYCOMMAND ? WORD{QX_OK} : WORD{33};
}

TEST_F(DeviceTest, TheFunctionIsLookedUpAtEveryCall) {
  auto device = EnableDevice("sound");
  WORD volume = 0;
  EXPECT_EQ(device->SETSTEREO(&volume), QX_OK);
  // A mixer swaps the client's escape entry: the next call reaches the new procedure.
  QXPROC* entry = QxFunctionEntry(device->GetDescriptor(), QX_FN_ESCAPE);
  ASSERT_NE(entry, nullptr);
  // Kept because the table belongs to the descriptor the fake driver filled; the original entry
  // must be restored before the driver can answer again.
  const QXPROC saved = *entry;
  *entry = QxProc(&PatchedEscape);
  g_patchedEscapes = 0;
  Driver().ClearCalls();
  EXPECT_EQ(device->SETSTEREO(&volume), 33);
  // SETSTEREO makes two calls, the query and the escape itself, and both went to the replacement.
  // A pointer remembered from the first SETSTEREO would leave this at 0.
  EXPECT_EQ(g_patchedEscapes, 2);
  EXPECT_TRUE(Driver().Calls("sound").empty());
  // Put back, the driver answers again; an id no longer listed is not supported.
  *entry = saved;
  EXPECT_EQ(device->SETSTEREO(&volume), QX_OK);
  EXPECT_EQ(Driver().EscapeCodes("sound"), (std::vector<WORD>{QX_ESC_QUERYCOMMAND, QX_ESC_STEREO}));
  QXDESC* desc = device->GetDescriptor();
  // The procedure stays in the table and just its id changes. The lookup goes by id, so it no
  // longer finds an escape entry and the call ends as not supported.
  for (WORD i = 0; i < desc->nFunctions; ++i) {
    if (desc->lpFunctionIds[i] == QX_FN_ESCAPE) desc->lpFunctionIds[i] = 99;
  }
  EXPECT_EQ(device->SETSTEREO(&volume), QX_ERROR_NOTSUPPORTED);
}

TEST_F(DeviceTest, RecordWritesTheStatusAndCallsFunction19) {
  auto device = EnableDevice("tv");
  // Recording is a capability: an idle device whose driver lists 19 can record.
  EXPECT_TRUE(device->ISRECORDING());
  // A value other than 0 has to be there first, or the write of 0 by Record could not be told from
  // an item left alone.
  WriteWord("\\users\\default\\orv\\recording\\status", 5);
  Driver().SetAnswer("tv", QX_FN_RECORD, 4);
  orv::TraceCapture trace;
  EXPECT_EQ(device->Record("C:\\ORV\\REC\\000001.AVI"), 4);
  EXPECT_TRUE(HasLine(trace.lines(), "Dev-Mgr: CDevice: Record(C:\\ORV\\REC\\000001.AVI)"));
  EXPECT_EQ(ReadWord("\\users\\default\\orv\\recording\\status"), WORD{0});
  const std::vector<FakeCall> calls = Driver().Calls("tv");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().id, QX_FN_RECORD);
  EXPECT_STREQ(calls.back().Arg<const char*>(1), "C:\\ORV\\REC\\000001.AVI");

  Driver().SetFunctions("radio", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  auto radio = EnableDevice("radio");
  WriteWord("\\users\\default\\orv\\recording\\status", 5);
  EXPECT_FALSE(radio->ISRECORDING());
  EXPECT_EQ(radio->Record("C:\\X.WAV"), QX_ERROR_NOTSUPPORTED);
  // The 5 is still there, so Record looks for the driver's function before it touches the status.
  // In the other order a refused recording would reset the status of one under way.
  EXPECT_EQ(ReadWord("\\users\\default\\orv\\recording\\status"), WORD{5});
}

TEST_F(DeviceTest, MakeTrackPassesTheDriversAnswer) {
  auto device = EnableDevice("cd_video");
  // MakeTrack hands back the driver's number unchanged, be it a size as here or an error code. A
  // driver without the function gives QX_ERROR_NOTSUPPORTED in the same place.
  Driver().SetAnswer("cd_video", QX_FN_MAKETRACK, sizeof(QXVIDEOTRACK));
  EXPECT_EQ(device->MakeTrack("C:\\MOVIE.MPG", nullptr), sizeof(QXVIDEOTRACK));
  EXPECT_STREQ(Driver().Calls("cd_video").back().Arg<const char*>(1), "C:\\MOVIE.MPG");
  Driver().SetFunctions("wave", {QX_FN_OPEN});
  auto wave = EnableDevice("wave");
  EXPECT_EQ(wave->MakeTrack("C:\\A.WAV", nullptr), QX_ERROR_NOTSUPPORTED);
}

TEST_F(DeviceTest, TheBaseEventHandlerPassesOnlyMixerAndReleaseCodes) {
  auto device = EnableDevice("tv");
  FakeModule module;
  module.answer = 17;
  EXPECT_EQ(device->EventProc(QX_MC_SOUNDGIVEN, nullptr), 0u);  // no module yet: the empty link
  ASSERT_EQ(device->Open(&module), QX_OK);
  for (WORD code : {WORD{QX_MC_SOUNDGIVEN}, WORD{QX_MC_VIDEOGIVEN}, WORD{QX_MC_RELEASE}, WORD{QX_EVN_USER}}) {
    EXPECT_EQ(device->EventProc(code, nullptr), 17u) << code;
  }
  for (WORD code : {WORD{QXEVNT_TV}, WORD{QXEVNT_STATE}, WORD{QXEVNT_POSITION}, WORD{QXEVNT_PHONE},
                    WORD{QXEVNT_REMOTEKEY}, WORD{QXEVNT_VT}}) {
    // These codes are refused by the device itself. Were they passed on, the answer would be the
    // module's 17.
    EXPECT_EQ(device->EventProc(code, nullptr), QX_ERROR_ILLEGALPARAM) << code;
  }
  // Four codes arrived, in the order sent. The event before Open and the refused ones are absent,
  // so neither was merely answered differently while still reaching the module.
  EXPECT_EQ(module.Codes(), (std::vector<WORD>{QX_MC_SOUNDGIVEN, QX_MC_VIDEOGIVEN,
                                               QX_MC_RELEASE, QX_EVN_USER}));
  // A null event pointer is accepted and reaches the module as zero parameters.
  EXPECT_EQ(module.calls[0].wParam, 0);
  EXPECT_EQ(module.calls[0].lParam, 0u);
}

TEST_F(DeviceTest, TheBaseOpenForAViewDoesNothing) {
  auto device = EnableDevice("remotemouse");
  orv::testkit::FakeView view;
  Driver().ClearCalls();
  // QX_OK from this overload does not mean the device is open: no driver call is made and IsOpen
  // stays false.
  EXPECT_EQ(device->Open(&view), QX_OK);
  EXPECT_FALSE(device->IsOpen());
  EXPECT_TRUE(Driver().Calls("remotemouse").empty());
}

}  // namespace
