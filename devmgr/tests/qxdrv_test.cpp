/*
 * Checks that the typed Qx calls find a driver procedure by its id in a descriptor's function
 * table and pass arguments and result through unchanged. Descriptor builds such a table from id
 * and procedure pairs, pointing at fake procedures that record their arguments in the global
 * g_calls and answer a number of their own. A test makes its calls, then compares the answers and
 * the record, which the fixture empties before each test. Other tests cover the table's memory
 * layout, absent or null entries, tables changed between calls, and the field order of the shared
 * records.
 */
#include "devmgr/qxdrv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// What the fake driver procedures were called with.
struct Calls {
  std::vector<std::string> names;
  std::vector<std::uintptr_t> args;
  // Arguments of successive calls run together in one flat list, so an expected list must give
  // them in call order without separators.
  void Add(const char* name, std::vector<std::uintptr_t> values) {
    names.push_back(name);
    args.insert(args.end(), values.begin(), values.end());
  }
};
Calls g_calls;

// Brings pointers and integers to one type so that a single vector can hold and compare them. The
// branch must be if constexpr: static_cast does not turn a pointer into an integer, and
// reinterpret_cast does not convert between integer types.
template <class T>
std::uintptr_t U(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else {
    return static_cast<std::uintptr_t>(value);
  }
}

// The two notify procedures serve only as distinct addresses; the fakes record or return them and
// none calls them.
DWORD Notify(WORD, QXEVENT*) { return 0; }
DWORD OtherNotify(WORD, QXEVENT*) { return 1; }

// Each WORD fake answers a different number, from 11 here to 19 in CancelCall, so the result alone
// tells which procedure ran.
WORD Open(QXDESC* desc, QXDEVICE* dev, QXNOTIFYPROC notify) {
  g_calls.Add("open", {U(desc), U(dev), U(notify)});
  return 11;
}
WORD Close(QXDEVICE* dev) {
  g_calls.Add("close", {U(dev)});
  return 12;
}
WORD Escape(QXDEVICE* dev, WORD code, void* in, void* out) {
  g_calls.Add("escape", {U(dev), code, U(in), U(out)});
  return 13;
}
// Has the signature of Escape, so it can take that entry's place in a table; 14 instead of 13
// shows that it did.
WORD MixerEscape(QXDEVICE* dev, WORD code, void* in, void* out) {
  g_calls.Add("mixer escape", {U(dev), code, U(in), U(out)});
  return 14;
}
WORD Select(QXDEVICE* mixer, QXDEVICE* client) {
  g_calls.Add("select", {U(mixer), U(client)});
  return 15;
}
WORD ScanPath(QXDEVICE* dev, const char* path, void* record) {
  g_calls.Add("scan path", {U(dev), U(path), U(record)});
  return 16;
}
WORD SelectPage(DWORD flags, WORD page, DWORD value) {
  g_calls.Add("select page", {flags, page, value});
  return 17;
}
WORD MakeTrack(QXDEVICE* dev, const char* file, QXTRACK* track) {
  g_calls.Add("make track", {U(dev), U(file), U(track)});
  return 18;
}
// QxCancelCall is given only the device, yet the procedure has a second parameter; recording it
// lets the test check that it arrives as null.
WORD CancelCall(QXDEVICE* dev, void* unused) {
  g_calls.Add("cancel call", {U(dev), U(unused)});
  return 19;
}
QXNOTIFYPROC SetNotify(QXNOTIFYPROC notify) {
  g_calls.Add("set notify", {U(notify)});
  // Deliberately not the argument, so a caller that merely handed back its own pointer would be
  // noticed.
  return &OtherNotify;
}

struct Entry {
  WORD id;
  QXPROC proc;
};

// A descriptor in storage of the size a driver would answer, laid out the way drivers do.
class Descriptor {
public:
  // Header, ids and procedures share one allocation, aligned for QXDESC because the header is
  // constructed at its start. The default operator new for bytes would not have to honour a
  // stricter alignment.
  explicit Descriptor(const std::vector<Entry>& entries)
      : storage_(new (std::align_val_t{alignof(QXDESC)})
                     std::byte[QxDescriptorSize(entries.size())]) {
    desc_ = new (storage_.get()) QXDESC{};
    desc_->nSize = sizeof(QXDESC);
    QxLayOutFunctionTable(desc_, static_cast<WORD>(entries.size()));
    // The layout call must come first, since the loop writes through the two table pointers it
    // sets.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      desc_->lpFunctionIds[i] = entries[i].id;
      desc_->lpFunctions[i] = entries[i].proc;
    }
  }
  QXDESC* get() const { return desc_; }
  // Follows the current nFunctions, so it shrinks if a test lowers the count, while the storage
  // keeps its size.
  std::size_t size() const { return QxDescriptorSize(desc_->nFunctions); }

private:
  // Memory from an aligned new must be released by the delete that takes the same alignment, which
  // the default deleter would not do. Only bytes are freed; no QXDESC destructor runs.
  struct Free {
    void operator()(std::byte* p) const {
      ::operator delete[](p, std::align_val_t{alignof(QXDESC)});
    }
  };
  std::unique_ptr<std::byte[], Free> storage_;
  // Points into storage_ and owns nothing, so it is valid only as long as the Descriptor lives.
  QXDESC* desc_ = nullptr;
};

class QxDrvTest : public ::testing::Test {
protected:
  void SetUp() override { g_calls = {}; }
  QXDEVICE dev_{};
  QXDEVICE client_{};
};

TEST_F(QxDrvTest, TableSitsBehindTheHeaderInsideTheAnsweredSize) {
  // Odd counts matter because of padding: 3 ids take 6 bytes, so after an aligned start, pointers
  // needing 4- or 8-byte alignment begin at 8. Zero checks that an empty table adds nothing that
  // breaks the sums.
  for (WORD count : {0, 1, 3, 4, 10}) {
    std::vector<Entry> entries(count, Entry{QX_FN_CLOSE, QxProc(&Close)});
    Descriptor d(entries);
    const auto base = reinterpret_cast<std::uintptr_t>(d.get());
    const auto ids = reinterpret_cast<std::uintptr_t>(d.get()->lpFunctionIds);
    const auto procs = reinterpret_cast<std::uintptr_t>(d.get()->lpFunctions);
    SCOPED_TRACE(count);
    EXPECT_EQ(ids, base + sizeof(QXDESC));
    EXPECT_GE(procs, ids + count * sizeof(WORD));
    EXPECT_EQ(procs % alignof(QXPROC), 0u);
    // The procedures end exactly where the answered size ends, so a caller that allocates this
    // size has room for the last entry and none to spare.
    EXPECT_EQ(procs + count * sizeof(QXPROC), base + d.size());
    EXPECT_EQ(d.get()->nFunctions, count);
    EXPECT_EQ(sizeof(QXDESC) + d.get()->nExtraSize, d.size());
  }
}

TEST_F(QxDrvTest, TypedCallsPassTheirArgumentsInOrder) {
  Descriptor d({{QX_FN_OPEN, QxProc(&Open)},
                {QX_FN_CLOSE, QxProc(&Close)},
                {QX_FN_ESCAPE, QxProc(&Escape)},
                {QX_FN_SELECTDEVICE, QxProc(&Select)},
                {QX_FN_SCANFIRST, QxProc(&ScanPath)},
                {QX_FN_SELECTPAGE, QxProc(&SelectPage)},
                {QX_FN_MAKETRACK, QxProc(&MakeTrack)},
                {QX_FN_CANCELCALL, QxProc(&CancelCall)}});
  WORD in = 5;
  DWORD out = 0;
  char path[] = "C:\\ORV\\REC";
  QXVIDEOTRACK track{};
  EXPECT_EQ(QxOpen(d.get(), &dev_, &Notify), 11);
  EXPECT_EQ(QxClose(d.get(), &dev_), 12);
  EXPECT_EQ(QxEscape(d.get(), &dev_, QX_ESC_SETVOLUME, &in, &out), 13);
  EXPECT_EQ(QxSelectDevice(d.get(), &dev_, &client_), 15);
  // This form with a path is looked up under QX_FN_SCANFIRST.
  EXPECT_EQ(QxScanFirst(d.get(), &dev_, path, &track), 16);
  EXPECT_EQ(QxSelectPage(d.get(), 0x10000, 100, 0xFFFFFFFF), 17);
  EXPECT_EQ(QxMakeTrack(d.get(), &dev_, path, &track.track), 18);
  EXPECT_EQ(QxCancelCall(d.get(), &dev_), 19);

  EXPECT_EQ(g_calls.names,
            (std::vector<std::string>{"open", "close", "escape", "select", "scan path",
                                      "select page", "make track", "cancel call"}));
  // The flat record of all eight calls, 3 + 1 + 4 + 2 + 3 + 3 + 3 + 2 = 21 values. The closing 0
  // is the second argument of the cancel call.
  EXPECT_EQ(
      g_calls.args,
      (std::vector<std::uintptr_t>{
          U(d.get()), U(&dev_),   U(&Notify),  U(&dev_), U(&dev_),        QX_ESC_SETVOLUME, U(&in),
          U(&out),    U(&dev_),   U(&client_), U(&dev_), U(path),         U(&track),        0x10000,
          100,        0xFFFFFFFF, U(&dev_),    U(path),  U(&track.track), U(&dev_),         0}));
}

// Every typed call, made against a descriptor that lists none of them.
const std::vector<std::pair<const char*, std::function<WORD(const QXDESC*)>>>& AllCalls() {
  // Static, so the lambdas can use it without a capture and it outlives this function.
  static QXDEVICE dev{};
  static const std::vector<std::pair<const char*, std::function<WORD(const QXDESC*)>>> calls = {
      {"open", [](const QXDESC* d) { return QxOpen(const_cast<QXDESC*>(d), &dev, &Notify); }},
      {"close", [](const QXDESC* d) { return QxClose(d, &dev); }},
      {"escape", [](const QXDESC* d) { return QxEscape(d, &dev, QX_ESC_STOP, nullptr, nullptr); }},
      {"select", [](const QXDESC* d) { return QxSelectDevice(d, &dev, &dev); }},
      {"unselect", [](const QXDESC* d) { return QxUnselectDevice(d, &dev, &dev); }},
      {"activate", [](const QXDESC* d) { return QxActivateDevice(d, &dev, &dev); }},
      {"deactivate", [](const QXDESC* d) { return QxDeactivateDevice(d, &dev, &dev); }},
      {"video rect", [](const QXDESC* d) { return QxSetVideoRect(d, &dev, nullptr); }},
      {"tune", [](const QXDESC* d) { return QxTune(d, &dev, nullptr); }},
      {"scan first", [](const QXDESC* d) { return QxScanFirst(d, &dev, nullptr); }},
      {"scan first path", [](const QXDESC* d) { return QxScanFirst(d, &dev, "C:\\", nullptr); }},
      {"scan next", [](const QXDESC* d) { return QxScanNext(d, &dev, nullptr); }},
      {"volinfo", [](const QXDESC* d) { return QxVolInfo(d, &dev, nullptr); }},
      {"play", [](const QXDESC* d) { return QxPlay(d, &dev, nullptr); }},
      {"show", [](const QXDESC* d) { return QxShow(d, &dev, nullptr); }},
      {"make call", [](const QXDESC* d) { return QxMakeCall(d, &dev, nullptr); }},
      {"answer call", [](const QXDESC* d) { return QxAnswerCall(d, &dev); }},
      {"cancel call", [](const QXDESC* d) { return QxCancelCall(d, &dev); }},
      {"tam answer", [](const QXDESC* d) { return QxTamAnswerCall(d, &dev); }},
      {"video parms", [](const QXDESC* d) { return QxQueryVideoParms(d, &dev, nullptr); }},
      {"record", [](const QXDESC* d) { return QxRecord(d, &dev, "C:\\A.WAV"); }},
      {"teletext record", [](const QXDESC* d) { return QxRecord(d, DWORD{1}, WORD{2}, DWORD{3}); }},
      {"make track", [](const QXDESC* d) { return QxMakeTrack(d, &dev, "C:\\A.WAV", nullptr); }},
      {"select page", [](const QXDESC* d) { return QxSelectPage(d, 0, 100, 0); }},
      {"attributes", [](const QXDESC* d) { return QxSetAttributes(d, 0, 0, 0); }},
  };
  // The null arguments in the list do no harm as long as no procedure is reached, which is what
  // the caller checks.
  return calls;
}

TEST_F(QxDrvTest, AbsentFunctionsAnswerNotSupportedWithoutCallingAnything) {
  // The one listed function is a procedure that must never run for another id.
  Descriptor only_notify({{QX_FN_SETNOTIFYPROC, QxProc(&SetNotify)}});
  Descriptor empty({});
  // Here the ids are found but their procedures are null, which must count as absent instead of
  // being called.
  Descriptor null_entries({{QX_FN_OPEN, nullptr}, {QX_FN_CLOSE, nullptr}, {QX_FN_ESCAPE, nullptr}});
  // The casts give the list one element type; nullptr and QXDESC* together would not let it be
  // deduced.
  for (const QXDESC* desc :
       {static_cast<const QXDESC*>(nullptr), static_cast<const QXDESC*>(empty.get()),
        static_cast<const QXDESC*>(only_notify.get()),
        static_cast<const QXDESC*>(null_entries.get())}) {
    for (const auto& [name, call] : AllCalls()) {
      EXPECT_EQ(call(desc), QX_ERROR_NOTSUPPORTED) << name;
    }
  }
  // Must stand before the last check, where SetNotify really runs and adds to the record.
  EXPECT_TRUE(g_calls.names.empty());
  // This call returns a procedure, so absence shows as null and not as an error code.
  EXPECT_EQ(QxSetNotifyProc(empty.get(), &Notify), nullptr);
  EXPECT_EQ(QxSetNotifyProc(only_notify.get(), &Notify), &OtherNotify);
}

TEST_F(QxDrvTest, ATableChangedBetweenCallsIsHonoured) {
  Descriptor d({{QX_FN_OPEN, QxProc(&Open)}, {QX_FN_ESCAPE, QxProc(&Escape)}});
  EXPECT_EQ(QxEscape(d.get(), &dev_, QX_ESC_SETVOLUME, nullptr, nullptr), 13);

  // A mixer takes the client's escape entry while it holds the client, then puts it back.
  QXPROC* entry = QxFunctionEntry(d.get(), QX_FN_ESCAPE);
  // Fatal, because the next lines read and write through the pointer.
  ASSERT_NE(entry, nullptr);
  const QXPROC saved = *entry;
  *entry = QxProc(&MixerEscape);
  // Fails if a call remembers the procedure found by the previous one; the table has to be read
  // each time.
  EXPECT_EQ(QxEscape(d.get(), &dev_, QX_ESC_SETVOLUME, nullptr, nullptr), 14);
  *entry = saved;
  EXPECT_EQ(QxEscape(d.get(), &dev_, QX_ESC_SETVOLUME, nullptr, nullptr), 13);

  // A function dropped from the table, and one added to it.
  d.get()->nFunctions = 1;
  // Escape still stands at index 1, but with a count of 1 only index 0 is searched.
  EXPECT_EQ(QxEscape(d.get(), &dev_, QX_ESC_STOP, nullptr, nullptr), QX_ERROR_NOTSUPPORTED);
  // Id and procedure are replaced together, so the slot that served open now serves close and open
  // is no longer found.
  d.get()->lpFunctionIds[0] = QX_FN_CLOSE;
  d.get()->lpFunctions[0] = QxProc(&Close);
  EXPECT_EQ(QxClose(d.get(), &dev_), 12);
  EXPECT_EQ(QxOpen(d.get(), &dev_, &Notify), QX_ERROR_NOTSUPPORTED);
  // The two refused calls left no name here.
  EXPECT_EQ(g_calls.names, (std::vector<std::string>{"escape", "mixer escape", "escape", "close"}));
}

TEST_F(QxDrvTest, TheFirstEntryOfAnIdListedTwiceServesIt) {
  Descriptor d({{QX_FN_CLOSE, QxProc(&Close)},
                {QX_FN_ESCAPE, QxProc(&Escape)},
                {QX_FN_ESCAPE, QxProc(&MixerEscape)}});
  EXPECT_EQ(QxFindFunction(d.get(), QX_FN_ESCAPE), QxProc(&Escape));
  // Index 1 holds the first escape entry and index 2 the duplicate. The answer is the slot itself,
  // not a copy, so a caller can replace the procedure in place.
  EXPECT_EQ(QxFunctionEntry(d.get(), QX_FN_ESCAPE), &d.get()->lpFunctions[1]);
  EXPECT_EQ(QxEscape(d.get(), &dev_, QX_ESC_STOP, nullptr, nullptr), 13);
  EXPECT_EQ(QxFunctionEntry(d.get(), QX_FN_PLAY), nullptr);
}

TEST_F(QxDrvTest, RecordsHoldingPointersKeepTheirFieldOrder) {
  // Offsets behind a pointer depend on the pointer size, so mostly the order is checked and not
  // fixed numbers.
  EXPECT_LT(offsetof(QXDESC, szDevName), offsetof(QXDESC, szManufactur));
  EXPECT_LT(offsetof(QXDESC, nDevSize), offsetof(QXDESC, nFunctions));
  EXPECT_LT(offsetof(QXDESC, lpFunctionIds), offsetof(QXDESC, lpFunctions));
  // The fixed part of a device ends right behind lpDesc.
  EXPECT_EQ(QX_DEVICE_FIXEDSIZE, offsetof(QXDEVICE, lpDesc) + sizeof(QXDESC*));
  EXPECT_LT(offsetof(QXDEVICE, bOpened), offsetof(QXDEVICE, lpNtyProc));
  EXPECT_LT(offsetof(QXDEVICE, lpNtyProc), offsetof(QXDEVICE, wDeviceID));
  EXPECT_LT(offsetof(QXDEVICE, wDeviceID), offsetof(QXDEVICE, dwHardwareID));
  // The larger record begins with a whole QXDEVICE and goes on without padding, so a pointer to it
  // can be used as one to the device.
  EXPECT_EQ(offsetof(QXVCDDEVICE, bPaused), sizeof(QXDEVICE));
  EXPECT_EQ(offsetof(QXSTATEEVENT, wFlags), sizeof(QXEVENT));
  EXPECT_LT(offsetof(QXPHONEEVENT, wEvent), offsetof(QXPHONEEVENT, wFlags));
  EXPECT_LT(offsetof(QXPHONEEVENT, oText), offsetof(QXPHONEEVENT, wValue));
  EXPECT_LT(offsetof(QXTRCKLST, nStartTrack), offsetof(QXTRCKLST, lpTracks));
}

}  // namespace
