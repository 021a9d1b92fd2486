/*
 * Exercises the diagnostic helpers: a scanf-like parser, the tables that turn codes into names, a
 * path splitter, the parameter checks, the record dumps and some helpers that ask the running
 * session. Tests of traced text switch tracing on with a tag, call a helper, and compare the
 * captured text as a whole with text put together by small builders that repeat the trace format.
 * The trace switch is shared by the tests, so fixtures turn it off again at the end and the quiet
 * test sets it itself. Helpers that need windows, a screen or drives run in a headless session.
 */
#include "devmgr/drvcheck/drvcheck.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"
#include "platform/testing/headless_session.h"
#include "platform/user/user.h"

namespace {

// Serves both as the tag given to SetTrace and as the prefix of the expected lines, so the two
// can't drift apart. The slashes and blanks in it are plain text.
constexpr const char* kTag = "TV / Video CD / Enumerator";

// Formats an address as the dumps do: upper-case hex, padded with zeros to at least eight digits,
// so 0x2A becomes 0x0000002A and null 0x00000000. Eight is a minimum: a longer 64-bit address
// prints in full, and 32 bytes hold it. The cast to uintptr_t is what PRIXPTR requires; %p would
// leave the format to the C library.
std::string Hex(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(pointer));
  return text;
}

// The line a function traces on entry: no tab in front, and two blanks after the last colon.
// Comparisons are exact, so both blanks count.
std::string Entry(const std::string& function) {
  return std::string(kTag) + ": " + function + ":  \n";
}
// A message line, set off from an entry line by its leading tab. A dump of many lines is still one
// message: the tag stands only before its first line, and one newline closes it.
std::string Detail(const std::string& function, const std::string& message) {
  return "\t" + std::string(kTag) + ": " + function + ": " + message + "\n";
}

// Gives the records a non-null callback, whose address the dumps print.
DWORD Notify(WORD, QXEVENT*) { return 0; }

// The capture is a member, so it exists before SetUp turns tracing on and lasts until after
// TearDown turns it off. Its text grows with each call; a test that checks several calls one by
// one clears it in between.
class TalkingTest : public ::testing::Test {
protected:
  void SetUp() override { orv::drvcheck::SetTrace(1, kTag); }
  void TearDown() override { orv::drvcheck::SetTrace(0, kTag); }
  orv::TraceCapture trace_;
};

// ---- ScanString

struct Fields {
  // The defaults appear in no input below, so a field that still holds one was not written. Zero
  // would not do, because a failed conversion stores 0.
  char c1 = '?', c2 = '?';
  // %d stores through a short and %ld through a LONG. The variables must have these widths, since
  // the parser sees only untyped pointers.
  short d1 = -7, d2 = -7;
  LONG l1 = -7, l2 = -7;
};

// stored is the expected return value, the number of fields written, with those that converted to
// 0 included. expected covers all six fields, the untouched ones too.
struct ScanCase {
  const char* input;
  WORD stored;
  Fields expected;
};

// Fields past the end of the input keep their defaults: "a,b,12,-3,70000" stores five and leaves
// l2 at -7. In the last row 65537 goes into a short as 65537 - 65536 = 1.
TEST(ScanStringTest, SixConversionsStoreAsManyFieldsAsTheLineHolds) {
  const ScanCase cases[] = {
      {"a b 12 -3 70000 -80000", 6, {'a', 'b', 12, -3, 70000, -80000}},
      {"a,b,12,-3,70000", 5, {'a', 'b', 12, -3, 70000, -7}},
      // Trailing blanks are input still: the next number converts to 0 and counts.
      {"  x   y  ", 3, {'x', 'y', 0, -7, -7, -7}},
      {"q", 1, {'q', '?', -7, -7, -7, -7}},
      // A 16-bit field wraps as the 16-bit conversion did; a non-number converts to 0 and counts.
      {"a b 65537 zz 1 2", 6, {'a', 'b', 1, 0, 1, 2}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.input);
    // ScanString writes into its input, so each literal is copied to a writable buffer first.
    char line[64];
    std::snprintf(line, sizeof line, "%s", c.input);
    Fields f;
    EXPECT_EQ(ScanString(line, "%c %c %d %d %ld %ld", &f.c1, &f.c2, &f.d1, &f.d2, &f.l1, &f.l2),
              c.stored);
    EXPECT_EQ(f.c1, c.expected.c1);
    EXPECT_EQ(f.c2, c.expected.c2);
    EXPECT_EQ(f.d1, c.expected.d1);
    EXPECT_EQ(f.d2, c.expected.d2);
    EXPECT_EQ(f.l1, c.expected.l1);
    EXPECT_EQ(f.l2, c.expected.l2);
  }
}

// The separators are replaced in place and stay replaced after the call. A caller that still needs
// the commas must keep a copy.
TEST(ScanStringTest, CommasBecomeBlanksInTheCallersBuffer) {
  char line[] = "1,2";
  short a = 0, b = 0;
  EXPECT_EQ(ScanString(line, "%d %d", &a, &b), 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_STREQ(line, "1 2");
}

TEST(ScanStringTest, StopsAtTheEndOfTheInput) {
  // The buffer holds exactly the text: reading past the terminator would show under the sanitizer.
  char line[] = {'1', '2', '\0'};
  // b starts at 99 so that a field left alone differs from one that converted to 0. The first %d
  // takes all of 12 and reaches the terminator, which ends the scan with a count of 1.
  short a = 0, b = 99;
  EXPECT_EQ(ScanString(line, "%d %d", &a, &b), 1);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 99);
}

TEST(ScanStringTest, UnknownConversionsTakeAPointerAndStoreNothing) {
  char line[] = "5 6 7";
  short a = 0, b = 0, unused = 42;
  LONG hex = 42;
  // The first %d takes 5, %x and %lx use up &unused and &hex without storing, and the last %d
  // takes 6; 7 is left over. If the unknown conversions did not use up their pointers, 6 would
  // land in unused. They don't count in the result either, hence 2.
  EXPECT_EQ(ScanString(line, "%d %x %lx %d", &a, &unused, &hex, &b), 2);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(unused, 42);
  EXPECT_EQ(hex, 42);
  // The unknown conversions consumed no input: the second number is the next field.
  EXPECT_EQ(b, 6);
}

TEST(ScanStringTest, AWidthCountsOnlyBeforeS) {
  // Elsewhere the digit is the conversion letter, unknown: its pointer is taken, and the letter
  // behind it is a plain character of the format.
  char line[] = "5 6";
  short a = 42, b = 0;
  // The 3 uses up &a, the d behind it matches nothing in the input, and the real %d then puts 5
  // into b. One store, so the answer is 1.
  EXPECT_EQ(ScanString(line, "%3d %d", &a, &b), 1);
  EXPECT_EQ(a, 42);
  EXPECT_EQ(b, 5);
  char longLine[] = "70000 8";
  LONG l = 42;
  short c = 0;
  // Here the 1 is the unknown letter and uses up &l, while 2ld is plain text. The %d that follows
  // reads 70000 into the short, 70000 - 65536 = 4464, and 8 stays unread.
  EXPECT_EQ(ScanString(longLine, "%12ld %d", &l, &c), 1);
  EXPECT_EQ(l, 42);
  EXPECT_EQ(c, 4464);  // 70000 as a 16-bit number
}

// %f stores a double, unlike scanf, where it means a float. %s ends at a blank, and as commas turn
// into blanks, Hello,World fills two strings.
TEST(ScanStringTest, FloatsAndStrings) {
  char line[] = "2.5 Hello,World 12345678";
  double value = 0;
  // Both start zeroed because %s without a width writes no terminator; the string comparisons
  // below rely on these zeros.
  char first[16] = {}, second[16] = {};
  // A width of 3 needs four bytes, three characters and the terminator. The # filler shows that
  // the fourth byte is really written.
  char cut[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(ScanString(line, "%f %s %s %3s", &value, first, second, cut), 4);
  EXPECT_DOUBLE_EQ(value, 2.5);
  EXPECT_STREQ(first, "Hello");
  EXPECT_STREQ(second, "World");
  // A width bounds the copy and terminates inside the destination.
  EXPECT_EQ(std::string(cut, 4), std::string("123\0", 4));
}

// Only the characters found are copied, so the rest of the destination keeps its old content: ab
// over xxxx leaves abxx. Callers have to clear the buffer beforehand, and the comparison here goes
// by length because out is no C string.
TEST(ScanStringTest, StringsWithoutWidthAreNotTerminated) {
  char line[] = "ab";
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(ScanString(line, "%s", out), 1);
  EXPECT_EQ(std::string(out, 4), "abxx");
}

TEST(ScanStringTest, NullOrEmptyInputOrFormatStoresNothing) {
  char empty[] = "";
  char line[] = "1,2";
  short a = 0;
  EXPECT_EQ(ScanString(nullptr, "%d", &a), 0);
  EXPECT_EQ(ScanString(empty, "%d", &a), 0);
  EXPECT_EQ(ScanString(line, "", &a), 0);
  EXPECT_EQ(ScanString(line, nullptr, &a), 0);
  // The comma is still there, so an empty or null format ends the call before the buffer is
  // changed.
  EXPECT_STREQ(line, "1,2");
}

// ---- Names

TEST(NamesTest, HardwareNames) {
  // Id 0 is an entry of the table with a name of its own, not the fallback that unlisted ids get.
  EXPECT_STREQ(GetHardwareName(0x0000), "VEXA_UNKNOWN_DEVICE");
  EXPECT_STREQ(GetHardwareName(0x021A), "ORVANTA_3D/SI");
  EXPECT_STREQ(GetHardwareName(0x9000), "VEXA TELVAR WAVE");
  EXPECT_STREQ(GetHardwareName(0xA000), "VEXA_VIDEO_HALO_LIVE (TV)");
  EXPECT_STREQ(GetHardwareName(0xC000), "GENERIC_CD_ROMDRIVE");
  EXPECT_STREQ(GetHardwareName(0x1234), "Unknown hardware.");
  // Only the low word is listed; a high word makes any id unknown.
  EXPECT_STREQ(GetHardwareName(0x00010000), "Unknown hardware.");
  // The low word 0xA005 is listed as MPEG_PLAYER, so a lookup that cut the id to 16 bits would
  // find a name here.
  EXPECT_STREQ(GetHardwareName(0x0001A005), "Unknown hardware.");
}

// Each function has its own fallback text and gets at least one row for it. Codes have gaps: error
// 4 is unknown although 3 and 9 are listed, and 0 is a video type but no tuner type.
TEST(NamesTest, CodeNamesAndTheirDefaults) {
  struct Case {
    const char* (*name)(WORD);
    WORD code;
    const char* text;
  };
  const Case cases[] = {
      {GetVideoTypeName, 0, "VEXA_ORV_VIDEOTYPE_UNKNOWN"},
      {GetVideoTypeName, 4, "VEXA_ORV_VIDEOTYPE_VIDEOCD"},
      {GetVideoTypeName, 5, "Unknown open type."},
      {GetTunerTypeName, 2, "SECAM-Tuner"},
      {GetTunerTypeName, 0, "unknown tuner type"},
      {GetInputTypeName, 2, "SVHS"},
      {GetInputTypeName, 5, "unknown input type"},
      {GetOutputPortName, 0xC801, "TV output port"},
      {GetOutputPortName, 0xC802, "unknown output port"},
      {GetErrorCodeName, 0, "OK"},
      {GetErrorCodeName, 3, "Illegal parameter"},
      {GetErrorCodeName, 9, "Abort"},
      {GetErrorCodeName, 4, "unknown error code"},
      {GetAudioTypeName, 1, "BILINGUAL"},
      {GetAudioTypeName, 3, "unknown audio type"},
      {GetAudioChannelName, 0x40, "Channel AB"},
      {GetAudioChannelName, 0x01, "unknown audio channel"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.name(c.code), c.text) << c.code;
}

// ---- GetFileAndExtension

TEST(FileAndExtensionTest, SplitsTheLastComponent) {
  struct Case {
    const char* path;
    WORD result;
    // In a row nullptr means that the call must set the pointer to null, while "" means a pointer
    // to an empty string, as for C:\\, which ends in its backslash.
    const char* file;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\ORV\\REC\\NAME.EXT", QX_OK, "NAME.EXT", "EXT"},
      {"C:\\DIR.D\\A.B.C", QX_OK, "A.B.C", "B.C"},
      {"C:\\DIR.D\\NOEXT", QX_OK, "NOEXT", nullptr},
      {"C:\\", QX_OK, "", nullptr},
      {"NAME.EXT", QX_ERROR_FAILED, nullptr, "EXT"},
      {"NAME", QX_ERROR_FAILED, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    // Both pointers start non-null, so a null found afterwards was written by the call.
    char* file = path.data();
    char* extension = path.data();
    EXPECT_EQ(GetFileAndExtension(path.data(), &file, &extension), c.result);
    if (c.file == nullptr) {
      EXPECT_EQ(file, nullptr);
    } else {
      ASSERT_NE(file, nullptr);
      EXPECT_STREQ(file, c.file);
    }
    if (c.extension == nullptr) {
      EXPECT_EQ(extension, nullptr);
    } else {
      ASSERT_NE(extension, nullptr);
      EXPECT_STREQ(extension, c.extension);
    }
  }
}

TEST_F(TalkingTest, NullPathTracesAndFails) {
  // The value 1 is just a non-null marker and is not dereferenced. Both pointers must be cleared
  // even when there is no path to split.
  char* file = reinterpret_cast<char*>(1);
  char* extension = reinterpret_cast<char*>(1);
  EXPECT_EQ(GetFileAndExtension(nullptr, &file, &extension), QX_ERROR_FAILED);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(extension, nullptr);
  // The whole text is compared, which also shows that this function traces no entry line.
  EXPECT_EQ(trace_.text(), Detail("GetFileAndExtension()", "lpstrPath = NULL."));
}

// ---- Checks

TEST_F(TalkingTest, ChecksTraceTheirFailures) {
  QXDEVICE device{};
  device.bOpened = 1;
  EXPECT_EQ(Check_ParameterNotNull(&device), TRUE);
  EXPECT_EQ(Check_DeviceOpen(&device), TRUE);
  // Checks that succeed write nothing.
  EXPECT_EQ(trace_.text(), "");

  device.bOpened = 2;  // only exactly 1 is open
  EXPECT_EQ(Check_DeviceOpen(&device), FALSE);
  EXPECT_EQ(Check_DeviceOpen(nullptr), FALSE);
  EXPECT_EQ(Check_ParameterNotNull(nullptr), FALSE);
  // Messages come in the order of the calls. For a null device Check_DeviceOpen reports under its
  // own name, not under that of Check_ParameterNotNull.
  EXPECT_EQ(trace_.text(), Detail("Check_DeviceOpen()", "The device is not open.") +
                               Detail("Check_DeviceOpen()", "Parameter = NULL.") +
                               Detail("Check_ParameterNotNull()", "Parameter = NULL."));
}

// Turns tracing off itself, so the outcome does not depend on the tests that ran before. The
// answers are the same as with tracing on; only the text is gone.
TEST(QuietTest, NothingIsTracedWithoutTalk) {
  orv::drvcheck::SetTrace(0, kTag);
  orv::TraceCapture trace;
  QXDEVICE device{};
  EXPECT_EQ(Check_DeviceOpen(&device), FALSE);
  EXPECT_EQ(Check_ParameterNotNull(nullptr), FALSE);
  EXPECT_EQ(ShowDevice(&device), TRUE);
  EXPECT_EQ(ShowDevice(nullptr), FALSE);
  EXPECT_EQ(trace.text(), "");
}

// ---- Dumps

std::string DeviceBlock(const QXDEVICE& d, const std::string& names) {
  // The part of the dump shared by all devices, up to wDeviceID; callers append the hardware line
  // and what follows. d has to be a reference, because its address is printed and a copy would
  // have another one. names is either the two descriptor lines or the single line for a missing
  // descriptor.
  return "\n\t---------------\n\tAddress\t\t= " + Hex(&d) +
         "\n\n\tnSize       \t\t= " + std::to_string(d.nSize) +
         "\n\tnExtraSize  \t= " + std::to_string(d.nExtraSize) + "\n\t" + names +
         "\n\tbOpened     \t= " + std::to_string(d.bOpened) +
         "\n\tlpNtyProc   \t= " + Hex(reinterpret_cast<const void*>(d.lpNtyProc)) +
         "\n\twDeviceID   \t= " + std::to_string(d.wDeviceID);
}

TEST_F(TalkingTest, ShowDeviceDumpsTheCommonRecord) {
  QXDESC desc{};
  std::strcpy(desc.szDevName, "TV");
  std::strcpy(desc.szManufactur, "Vexa");
  QXDEVICE device{};
  // The two sizes add up to the whole record: the fixed part and whatever lies behind it.
  device.nSize = QX_DEVICE_FIXEDSIZE;
  device.nExtraSize = sizeof(QXDEVICE) - QX_DEVICE_FIXEDSIZE;
  device.lpDesc = &desc;
  device.bOpened = 1;
  device.lpNtyProc = &Notify;
  device.wDeviceID = 3;
  device.dwHardwareID = 0x8513;
  EXPECT_EQ(ShowDevice(&device), TRUE);
  EXPECT_EQ(trace_.text(),
            Entry("ShowDevice()") +
                Detail("ShowDevice()",
                       DeviceBlock(device, "szDevName   \t= TV\n\tszManufactur\t= Vexa") +
                           "\n\tdwHardwareID \t= 0x00008513 (ORVANTA_TV)\n\t---------------"));

  trace_.Clear();
  // Without a descriptor one line replaces the two name lines, and the rest of the dump is still
  // written.
  device.lpDesc = nullptr;
  device.bOpened = 0;
  device.dwHardwareID = 0x12345678;
  EXPECT_EQ(ShowDevice(&device), TRUE);
  EXPECT_EQ(trace_.text(),
            Entry("ShowDevice()") +
                Detail("ShowDevice()", DeviceBlock(device, "lpDesc \t= NULL") +
                                           "\n\tdwHardwareID \t= 0x12345678 (Unknown hardware.)\n\t"
                                           "---------------"));

  trace_.Clear();
  // The entry line comes before the check, so it appears for a null device too. The message then
  // carries the name of the checking function.
  EXPECT_EQ(ShowDevice(nullptr), FALSE);
  EXPECT_EQ(trace_.text(),
            Entry("ShowDevice()") + Detail("Check_ParameterNotNull()", "Parameter = NULL."));
}

TEST_F(TalkingTest, ShowDeviceAddsTheVideoCdFields) {
  QXVCDDEVICE vcd{};
  vcd.device.nSize = QX_DEVICE_FIXEDSIZE;
  vcd.device.nExtraSize = sizeof(QXVCDDEVICE) - QX_DEVICE_FIXEDSIZE;
  vcd.device.dwHardwareID = 0xA005;
  vcd.bPaused = 1;
  // ShowDevice gets the common record inside the Video CD record, so the address in the dump is
  // that of vcd.device. The extra fields follow the closing rule as part of the same message.
  EXPECT_EQ(ShowDevice(&vcd.device), TRUE);
  EXPECT_EQ(trace_.text(),
            Entry("ShowDevice()") +
                Detail("ShowDevice()",
                       DeviceBlock(vcd.device, "lpDesc \t= NULL") +
                           "\n\tdwHardwareID \t= 0x0000A005 (MPEG_PLAYER)\n\t---------------"
                           "\n\tbPaused   \t= 1\n\tbStopped \t= 0\n\t---------------"));
}

QXVIDEOTRACK SampleTrack() {
  QXVIDEOTRACK track{};
  // 0xFFFFFFFE shows that the disc id is printed signed, as -2. The last four values are the track
  // number, 2, and the length in hours, minutes and seconds, 0, 3 and 15.
  track.track = {14, 396, 14, 0xFFFFFFFE, 2, 0, 3, 15};
  std::strcpy(track.szTrackName, "Track 2");
  std::strcpy(track.szFileName, "D:\\MPEGAV\\AVSEQ02.DAT");
  track.nVideoType = VEXA_ORV_VIDEOTYPE_VIDEOCD;
  track.dwStartFrame = 150;
  track.dwEndFrame = 13650;
  return track;
}

// Holds no address, so it can be written out as a constant. It repeats the values of SampleTrack,
// and the two must change together; bPlayed is 0 because SampleTrack leaves it zeroed.
const std::string kTrackBlock =
    "\n\tnSize      \t\t\t= 14\n\tnExtraSize \t= 396\n\tdDiscId \t= -2\n\tszTrackName \t= Track 2"
    "\n\tszFileName \t= D:\\MPEGAV\\AVSEQ02.DAT\n\tnVideoType \t= 4 (VEXA_ORV_VIDEOTYPE_VIDEOCD)"
    "\n\tbTrack     \t= 2\n\tbHours     \t= 0\n\tbMinutes   \t= 3\n\tbSeconds   \t= 15"
    "\n\tbPlayed    \t= 0\n\tdwStartFrame\t= 150\n\n\tdwEndFrame\t= 13650\n";

TEST_F(TalkingTest, ShowMPEGTrackDumpsTheVideoTrack) {
  const QXVIDEOTRACK track = SampleTrack();
  EXPECT_EQ(ShowMPEGTrack(&track), TRUE);
  EXPECT_EQ(trace_.text(), Entry("ShowMPEGTrack()") + Detail("ShowMPEGTrack()", kTrackBlock));
  trace_.Clear();
  EXPECT_EQ(ShowMPEGTrack(nullptr), FALSE);
  EXPECT_EQ(trace_.text(),
            Entry("ShowMPEGTrack()") + Detail("Check_ParameterNotNull()", "Parameter = NULL."));
}

TEST_F(TalkingTest, StatusDataDumpsDeviceStatusAndCurrentTrack) {
  QXVCDDEVICE vcd{};
  vcd.device.nSize = QX_DEVICE_FIXEDSIZE;
  vcd.device.nExtraSize = sizeof(QXVCDDEVICE) - QX_DEVICE_FIXEDSIZE;
  QXVIDEOTRACK first = SampleTrack();
  QXVIDEOTRACK second = SampleTrack();
  // The list holds pointers to the common part of each track, but the dump also prints names and
  // frames, which lie outside it. The entries must therefore be embedded in full QXVIDEOTRACK
  // records.
  QXTRACK* tracks[] = {&first.track, &second.track};
  QXTRCKLST list{sizeof(QXTRCKLST), QX_TL_PLAYNORMAL, 2, 1, tracks};
  QXMPEGSTATUS status{&vcd.device, &Notify, &list, 1, 4242, HWND(0x2A), VEXA_ORV_VIDEOTYPE_VIDEOCD};

  const std::string status_block =
      "\n\tNtyProc \t= " + Hex(reinterpret_cast<const void*>(&Notify)) +
      "\n\tnActualTrack\t= 1\n\tdwCurrentFrame\t= 4242\n\thWinParent\t= "
      "0x002A\n\twCurrVideoType\t=VEXA_ORV_VIDEOTYPE_VIDEOCD (4)";
  // The device part is taken from a real ShowDevice call instead of being spelled out again.
  // Clearing trace_ afterwards keeps this extra call out of the comparison.
  orv::TraceCapture device_only;
  ShowDevice(&vcd.device);
  const std::string device_dump = device_only.text();
  trace_.Clear();

  EXPECT_EQ(Show_MPEG_StatusData(&status), TRUE);
  // The nested dumps keep their own entry lines, and the order is fixed: the device, then the
  // status, then the current track.
  EXPECT_EQ(trace_.text(), Entry("Show_MPEG_StatusData()") + device_dump +
                               Detail("Show_MPEG_StatusData()", status_block) +
                               Entry("ShowMPEGTrack()") + Detail("ShowMPEGTrack()", kTrackBlock));

  // No current track, and an index past the list's end.
  for (short index : {short{-1}, short{2}}) {
    // -1 stands for no current track, and 2 is one past the end of a list of two. Both still
    // answer TRUE.
    trace_.Clear();
    status.nActualTrack = index;
    EXPECT_EQ(Show_MPEG_StatusData(&status), TRUE);
    const std::string text = trace_.text();
    const std::string last = Detail("Show_MPEG_StatusData()", "There is no track list to display.");
    // Only the tail is compared. With a shorter text the subtraction below would wrap around and
    // substr would throw, so the test stops here first.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.find("ShowMPEGTrack()"), std::string::npos);
  }
}

// ---- Helpers that ask the session

class SessionHelpersTest : public orv::testing::HeadlessSessionTest {
protected:
  // The session has to run before the helpers can ask it. Clearing comes last, to drop what the
  // start traced. The other tag shows that the prefix follows SetTrace.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    orv::drvcheck::SetTrace(1, "Photo CD");
    trace_.Clear();
  }
  void TearDown() override {
    orv::drvcheck::SetTrace(0, kTag);
    HeadlessSessionTest::TearDown();
  }
};

TEST_F(SessionHelpersTest, ShowVideoRectNamesTheWindows) {
  const HWND parent = CreateWindow("STATIC", "A parent window with a title of forty chars", 0, 0, 0,
                                   100, 100, nullptr, nullptr, nullptr, nullptr);
  const HWND video =
      CreateWindow("STATIC", "Video", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  ASSERT_TRUE(video);
  // The record holds x1, x2, y1, y2, while the dump prints x1, y1, x2, y2, hence 10, 20, 330, 260
  // below.
  QXVIDEORECT rect{16, 10, 330, 20, 260, 1, parent, HWND(7)};
  EXPECT_EQ(ShowVideoRect(video, &rect), TRUE);
  char expected[512];
  // Handles are known only at run time, so the text is formatted here. %4X pads with blanks, not
  // zeros. The parent's title is cut after 31 characters, at "of".
  std::snprintf(
      expected, sizeof expected,
      "\t--------------\n\thWnd\t\t=0x%4X \t(Video)\n\tx1\t\t=10\n\ty1\t\t=20\n\tx2\t\t=330"
      "\n\ty2\t\t=260\n\tbShow\t\t=1\n\thParentWindow\t=0x%4X \t(A parent window with a "
      "title of)\n\thPlacementOrder\t=7\n\t--------------\n",
      video.value(), parent.value());
  // Written out because Entry and Detail use the other tag. The block ends in a newline of its own
  // and the message adds a second one.
  EXPECT_EQ(trace_.text(), "Photo CD: ShowVideoRect():  \n\tPhoto CD: ShowVideoRect(): " +
                               std::string(expected) + "\n");

  trace_.Clear();
  rect.hParentWindow = HWND(0x7FFF);  // not a window
  // A null handle and one that names no window both give NULL-Window, but the number is printed as
  // it was passed. Neither makes the call fail.
  EXPECT_EQ(ShowVideoRect(nullptr, &rect), TRUE);
  EXPECT_NE(trace_.text().find("=0x   0 \t(NULL-Window)"), std::string::npos) << trace_.text();
  EXPECT_NE(trace_.text().find("=0x7FFF \t(NULL-Window)"), std::string::npos) << trace_.text();
  DestroyWindow(video);
  DestroyWindow(parent);
}

TEST_F(SessionHelpersTest, ScreenDepthAndCdRomDrive) {
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetScreenBitsPerPixel(), GetDeviceCaps(screen, BITSPIXEL));
  ReleaseDC(nullptr, screen);
  EXPECT_GT(GetScreenBitsPerPixel(), 0);

  char letter = '?';
  EXPECT_EQ(GetCDROMDriveLetter(nullptr), FALSE);
  auto& files = orv::Session::Get().files();
  // The session may start with CD-ROM drives of its own. They are unmapped first, so that the
  // search finds nothing and later sees only the two mapped below.
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    if (files.KindOf(drive) == orv::dos::DriveKind::CdRom) files.UnmapDrive(drive);
  }
  EXPECT_EQ(GetCDROMDriveLetter(&letter), FALSE);
  std::filesystem::create_directories(home_.path() / "cd1");
  std::filesystem::create_directories(home_.path() / "cd2");
  // F is mapped before E, yet E is expected: the lowest letter wins, not the first one mapped.
  files.MapDrive('F', home_.path() / "cd2", orv::dos::DriveKind::CdRom);
  files.MapDrive('E', home_.path() / "cd1", orv::dos::DriveKind::CdRom);
  EXPECT_EQ(GetCDROMDriveLetter(&letter), TRUE);
  EXPECT_EQ(letter, 'E');
}

}  // namespace
