/*
 * Tests the Win16 file calls (OpenFile, _lopen, _lread and their relatives) together with the C
 * runtime calls for folders, drives, access checks and renaming. Each test plants host files
 * through home_, works on them by DOS path, and then checks the return value, the code in
 * DosLastError and often the host file itself. Handles, current directory, drive mappings and the
 * last error belong to shared state, so the order of calls within a test matters: an error code
 * has to be read before the next call that may change it.
 */
#include "platform/kernel/file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public orv::testing::SessionTest {
protected:
  void TearDown() override {
    // Lifts a write limit that a test left behind, before the base class takes the session down.
    orv::dos::testing::FailWritesAfter(-1);
    SessionTest::TearDown();
  }

  static std::string Contents(HFILE file) {
    std::string text;
    char buffer[7];  // smaller than the files, so it takes several reads
    // Rewinds first, so the result doesn't depend on where the caller stood; afterwards the handle
    // is at the end of the file.
    _llseek(file, 0, 0);
    // _lread returns an unsigned count, so its error value is a large positive number and needs
    // its own test besides the one for zero.
    for (UINT got; (got = _lread(file, buffer, sizeof buffer)) > 0 && got != UINT(HFILE_ERROR);) {
      text.append(buffer, got);
    }
    return text;
  }
};

HFILE Open(const char* name, UINT style, OFSTRUCT& of) {
  // The fill makes a field that OpenFile failed to set stand out. It also wipes the stored name,
  // so the OF_REOPEN test has to call OpenFile directly.
  std::memset(&of, 0xCC, sizeof of);
  return OpenFile(name, &of, style);
}

TEST_F(FileTest, OpenFileSearchesCurrentWindowsSystemAndProgramDirectories) {
  // Three copies of BOTH.INI rank the current directory before the other two. DRIVER.INI and
  // ORVCFG.DAT exist as files in one place each, so finding them shows that the search goes on
  // that far.
  home_.WriteFile("WORK\\BOTH.INI", "current");
  home_.WriteFile("WINDOWS\\BOTH.INI", "windows");
  home_.WriteFile("WINDOWS\\SYSTEM\\BOTH.INI", "system");
  home_.WriteFile("WINDOWS\\SYSTEM\\DRIVER.INI", "system");
  // WINDOWS is searched before SYSTEM, so a search that accepted folders would stop here instead
  // of reaching the real DRIVER.INI.
  home_.WriteFile("WINDOWS\\DRIVER.INI\\README", "a folder is never found");
  home_.WriteFile("ORV\\ORVCFG.DAT", "program");
  ASSERT_EQ(_chdir("C:\\WORK"), 0);

  struct Case {
    const char* name;
    const char* found;  // nullptr: not found
  } cases[] = {
      {"both.ini", "C:\\WORK\\BOTH.INI"},
      {"Driver.Ini", "C:\\WINDOWS\\SYSTEM\\DRIVER.INI"},
      {"ORVCFG.DAT", "C:\\ORV\\ORVCFG.DAT"},
      {"NOWHERE.INI", nullptr},
      // A name with a path is taken as it is.
      {".\\ORVCFG.DAT", nullptr},
      {"C:\\WINDOWS\\BOTH.INI", "C:\\WINDOWS\\BOTH.INI"},
  };
  for (const Case& c : cases) {
    OFSTRUCT of;
    HFILE file = Open(c.name, OF_READ, of);
    // The structure's size is filled in on failure too, so this check comes before the two
    // outcomes part.
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT)) << c.name;
    if (c.found == nullptr) {
      EXPECT_EQ(file, HFILE_ERROR) << c.name;
      EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND) << c.name;
      EXPECT_EQ(DosLastError(), DOSERR_FILE_NOT_FOUND) << c.name;
      continue;
    }
    ASSERT_NE(file, HFILE_ERROR) << c.name;
    // The reported path has the spelling on disk: "both.ini" comes back as BOTH.INI.
    EXPECT_STREQ(of.szPathName, c.found);
    EXPECT_EQ(of.fFixedDisk, 1);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(_lclose(file), 0);
  }
}

TEST_F(FileTest, OpenFileParseExistDeleteCreateAndReopen) {
  home_.WriteFile("ORV\\DATA.LST", "list");
  ASSERT_EQ(_chdir("C:\\ORV"), 0);
  OFSTRUCT of;

  // Parsing resolves ".." from C:\ORV. The existing folder takes its spelling on disk, while the
  // last part, which doesn't exist, keeps the caller's.
  EXPECT_EQ(Open("..\\Windows\\New.Ini", OF_PARSE, of), 0);
  EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\New.Ini");
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(of.fFixedDisk, 1);
  EXPECT_FALSE(fs::exists(home_.OnC("WINDOWS\\New.Ini")));
  EXPECT_EQ(Open("bare.txt", OF_PARSE, of), 0);  // a bare name parses into the current directory
  EXPECT_STREQ(of.szPathName, "C:\\ORV\\bare.txt");
  // No drive Q is mapped, so even a parse that needs no file fails.
  EXPECT_EQ(Open("Q:\\X", OF_PARSE, of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOSERR_INVALID_DRIVE);

  HFILE exists = Open("data.lst", OF_EXIST, of);
  EXPECT_GE(exists, 0);
  EXPECT_STREQ(of.szPathName, "C:\\ORV\\DATA.LST");
  EXPECT_EQ(_lclose(exists), HFILE_ERROR);  // OF_EXIST closes what it opened
  EXPECT_EQ(Open("MISSING.LST", OF_EXIST, of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
  // A missing folder gives a different code from a missing file in a folder that exists.
  EXPECT_EQ(Open("C:\\NOFOLDER\\MISSING.LST", OF_EXIST, of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOSERR_PATH_NOT_FOUND);

  // Reopening takes the name kept in the structure.
  std::memset(&of, 0, sizeof of);
  // The name in the structure wins over the first argument, which names a file that doesn't exist.
  std::strcpy(of.szPathName, "C:\\ORV\\DATA.LST");
  HFILE reopened = OpenFile("ignored.txt", &of, OF_READ | OF_REOPEN);
  ASSERT_NE(reopened, HFILE_ERROR);
  EXPECT_EQ(Contents(reopened), "list");
  _lclose(reopened);

  HFILE created = Open("Fresh.Txt", OF_CREATE | OF_WRITE, of);
  ASSERT_NE(created, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\ORV\\Fresh.Txt");
  EXPECT_EQ(_lwrite(created, "12345", 5), 5);
  _lclose(created);
  EXPECT_EQ(home_.ReadFile("ORV\\Fresh.Txt"), "12345");
  created = Open("FRESH.TXT", OF_CREATE | OF_READWRITE, of);  // truncates; keeps the old name
  ASSERT_NE(created, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\ORV\\Fresh.Txt");
  _lclose(created);
  EXPECT_EQ(home_.ReadFile("ORV\\Fresh.Txt"), "");

  // Names match without regard to case, so this deletes Fresh.Txt; the second attempt then finds
  // nothing.
  EXPECT_NE(Open("fresh.txt", OF_DELETE, of), HFILE_ERROR);
  EXPECT_FALSE(fs::exists(home_.OnC("ORV\\Fresh.Txt")));
  EXPECT_EQ(Open("fresh.txt", OF_DELETE, of), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
}

TEST_F(FileTest, PathNameIsCutToTheStructure) {
  // The whole path has 3 + 150 + 6 = 159 characters. The file must open by its full name, while
  // the copy in the structure is cut and still ends in a null.
  const std::string folder(150, 'D');
  home_.WriteFile(folder + "\\F.TXT", "x");
  OFSTRUCT of;
  HFILE file = Open(("C:\\" + folder + "\\F.TXT").c_str(), OF_READ, of);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(std::strlen(of.szPathName), sizeof(of.szPathName) - 1);
  EXPECT_EQ(std::string(of.szPathName, 4), "C:\\D");
  _lclose(file);
}

// Two open styles used on one file, the second while the first handle is still open; allowed tells
// whether the second open succeeds.
struct ShareCase {
  UINT first;
  UINT second;
  bool allowed;
};

TEST_F(FileTest, ShareModesBetweenHandlesOfTheSession) {
  home_.WriteFile("ORV\\SHARED.DAT", "data");
  // Denial works both ways. The second open fails if the first handle denies the access it wants,
  // or if it denies an access that the first handle already has. So OF_WRITE with DENY_NONE
  // followed by OF_READ with DENY_WRITE is refused, because a writer is already there. A style
  // without share bits is the compatibility mode, which gets along with itself but not with an
  // exclusive open on either side.
  const ShareCase cases[] = {
      {OF_READ, OF_READWRITE, true},
      {OF_READ | OF_SHARE_COMPAT, OF_READ | OF_SHARE_EXCLUSIVE, false},
      {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_NONE, false},
      {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ, false},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_NONE, true},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE | OF_SHARE_DENY_NONE, false},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, true},
      {OF_WRITE | OF_SHARE_DENY_READ, OF_READ, false},
      {OF_WRITE | OF_SHARE_DENY_READ, OF_WRITE | OF_SHARE_DENY_NONE, true},
      {OF_READWRITE | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_EXCLUSIVE, false},
      {OF_READWRITE | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_DENY_NONE, true},
      {OF_WRITE | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_WRITE, false},
      {OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_WRITE, true},
  };
  for (const ShareCase& c : cases) {
    const std::string label = std::to_string(c.first) + " then " + std::to_string(c.second);
    // The first open goes through _lopen and the second through OpenFile, so both entry points
    // must consult the same record of open files.
    HFILE first = _lopen("C:\\ORV\\SHARED.DAT", c.first);
    ASSERT_NE(first, HFILE_ERROR) << label;
    // Another spelling of the same file is the same file.
    OFSTRUCT of;
    HFILE second = Open("c:\\orv\\shared.dat", c.second, of);
    if (c.allowed) {
      EXPECT_NE(second, HFILE_ERROR) << label;
      _lclose(second);
    } else {
      EXPECT_EQ(second, HFILE_ERROR) << label;
      EXPECT_EQ(of.nErrCode, DOSERR_SHARING_VIOLATION) << label;
    }
    // The first handle must go before the next case, or its share mode would still count against
    // the file.
    _lclose(first);
  }

  HFILE exclusive = _lopen("C:\\ORV\\SHARED.DAT", OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(exclusive, HFILE_ERROR);
  // Creating over an existing file would truncate it, so it has to respect the exclusive handle,
  // as does removal below.
  EXPECT_EQ(_lcreat("C:\\ORV\\SHARED.DAT", 0), HFILE_ERROR);
  EXPECT_EQ(DosLastError(), DOSERR_SHARING_VIOLATION);
  EXPECT_EQ(dos_remove("C:\\ORV\\SHARED.DAT"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_SHARING_VIOLATION);
  // The exclusive claim holds for one file and not for its folder or the session.
  home_.WriteFile("ORV\\OTHER.DAT", "other");
  HFILE other = _lopen("C:\\ORV\\OTHER.DAT", OF_READ | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(other, HFILE_ERROR);
  _lclose(other);
  _lclose(exclusive);
  // Closing the exclusive handle releases its claim, so a new exclusive open succeeds.
  HFILE after = _lopen("C:\\ORV\\SHARED.DAT", OF_READ | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(after, HFILE_ERROR);
  _lclose(after);
}

TEST_F(FileTest, ReadWriteSeekRoundTrip) {
  HFILE file = _lcreat("C:\\ORV\\RECORDS.BIN", 0);
  // DOS reserves handles 0 to 4 for the standard devices, so the first file gets 5 or more.
  ASSERT_GE(file, 5);
  EXPECT_EQ(_lwrite(file, "0123456789", 10), 10);
  // Moving by zero from the current position (origin 1) reports the position without changing it.
  EXPECT_EQ(_llseek(file, 0, 1), 10);
  EXPECT_EQ(_llseek(file, 2, 0), 2);
  EXPECT_EQ(_lwrite(file, "ab", 2), 2);
  // Origin 2 counts from the end: 10 - 3 = 7, which leaves "789" to read.
  EXPECT_EQ(_llseek(file, -3, 2), 7);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "789");
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0);  // at the end
  // The position is 10 after the read, so one back is 9. Going back 20 more would end below zero
  // and is refused, and so is 3, which is no origin.
  EXPECT_EQ(_llseek(file, -1, 1), 9);
  EXPECT_EQ(_llseek(file, -20, 1), HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 0, 3), HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 5, 2), 15);  // past the end, as DOS allows
  // The seek to 15 alone added nothing to the file; it still holds ten bytes, with "ab" written
  // over "23".
  EXPECT_EQ(Contents(file), "01ab456789");
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(_lclose(file), HFILE_ERROR);
  EXPECT_EQ(DosLastError(), DOSERR_INVALID_HANDLE);

  // Long reads and writes beyond 64 KB.
  std::vector<char> big(200000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  file = _lopen("C:\\ORV\\RECORDS.BIN", OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_hwrite(file, big.data(), static_cast<long>(big.size())), 200000);
  std::vector<char> back(big.size());
  // Reading and writing share one position, which stands at 200000 after the write.
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  EXPECT_EQ(_hread(file, back.data(), static_cast<long>(back.size())), 200000);
  EXPECT_EQ(back, big);
  _lclose(file);
}

TEST_F(FileTest, AccessModesOfHandles) {
  home_.WriteFile("ORV\\A.TXT", "text");
  char buffer[4];
  HFILE reader = _lopen("C:\\ORV\\A.TXT", OF_READ);
  // _lread and _lwrite return UINT, so the signed HFILE_ERROR has to be cast for the comparison.
  EXPECT_EQ(_lwrite(reader, "x", 1), UINT(HFILE_ERROR));
  EXPECT_EQ(DosLastError(), DOSERR_ACCESS_DENIED);
  // Both handles use the compatibility mode, so the open reader doesn't keep the writer out.
  HFILE writer = _lopen("C:\\ORV\\A.TXT", OF_WRITE);
  EXPECT_EQ(_lread(writer, buffer, sizeof buffer), UINT(HFILE_ERROR));
  EXPECT_EQ(DosLastError(), DOSERR_ACCESS_DENIED);
  _lclose(reader);
  _lclose(writer);
  EXPECT_EQ(_lread(99, buffer, sizeof buffer), UINT(HFILE_ERROR));
  EXPECT_EQ(DosLastError(), DOSERR_INVALID_HANDLE);
  EXPECT_EQ(_lopen("C:\\ORV", OF_READ), HFILE_ERROR);  // a folder is no file
  EXPECT_EQ(DosLastError(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(_lopen("C:\\ORV\\NONE.TXT", OF_READ), HFILE_ERROR);
  EXPECT_EQ(DosLastError(), DOSERR_FILE_NOT_FOUND);
  // The low two bits of the style choose read (0), write (1) or both (2); 3 is no access mode.
  EXPECT_EQ(_lopen("C:\\ORV\\A.TXT", 3), HFILE_ERROR);
}

TEST_F(FileTest, ReadOnlyAttributeOnCreate) {
  // Attribute 1 is read-only. It limits later opens but not the handle that creates the file.
  HFILE file = _lcreat("C:\\ORV\\LOCKED.DAT", 1);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "first", 5), 5);  // the creating handle may write, as in DOS
  _lclose(file);
  struct stat info;
  ASSERT_EQ(::stat(home_.OnC("ORV\\LOCKED.DAT").c_str(), &info), 0);
  // No write bit is left for owner, group or others, which is how the attribute is kept on the
  // host.
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(_lopen("C:\\ORV\\LOCKED.DAT", OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(DosLastError(), DOSERR_ACCESS_DENIED);
  // Creating over the file would empty it, so read-only blocks this as well.
  EXPECT_EQ(_lcreat("C:\\ORV\\LOCKED.DAT", 0), HFILE_ERROR);
  EXPECT_EQ(_access("C:\\ORV\\LOCKED.DAT", 2), -1);
  EXPECT_EQ(_access("C:\\ORV\\LOCKED.DAT", 4), 0);
  // POSIX lets a read-only file be unlinked when its folder is writable, so the refusal has to
  // come from the DOS layer.
  EXPECT_EQ(dos_remove("C:\\ORV\\LOCKED.DAT"), -1);
  EXPECT_EQ(home_.ReadFile("ORV\\LOCKED.DAT"), "first");
}

TEST_F(FileTest, WriteOfZeroBytesTruncatesAtThePosition) {
  // In DOS a write of zero bytes sets the file's length to the current position. Here the cut at 3
  // turns "abcdefgh" into "abc".
  home_.WriteFile("ORV\\CUT.TXT", "abcdefgh");
  HFILE file = _lopen("C:\\ORV\\CUT.TXT", OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 3, 0), 3);
  EXPECT_EQ(_lwrite(file, "", 0), 0);
  EXPECT_EQ(_llseek(file, 0, 2), 3);
  // With a count of zero the buffer isn't needed, so null is accepted; the position is already the
  // end, so the length stays 3.
  EXPECT_EQ(_lwrite(file, nullptr, 0), 0);
  _lclose(file);
  EXPECT_EQ(home_.ReadFile("ORV\\CUT.TXT"), "abc");
}

TEST_F(FileTest, AFullDiskGivesAShortWrite) {
  HFILE file = _lcreat("C:\\ORV\\FULL.DAT", 0);
  // The limit lets four more bytes through. The ten-byte write returns the four that fitted rather
  // than HFILE_ERROR, and the reason is left in DosLastError.
  orv::dos::testing::FailWritesAfter(4);
  EXPECT_EQ(_lwrite(file, "0123456789", 10), 4);
  EXPECT_EQ(DosLastError(), DOSERR_DISK_FULL);
  EXPECT_EQ(_hwrite(file, "more", 4), 0);
  orv::dos::testing::FailWritesAfter(-1);
  // With the limit lifted, "!" lands right after "0123": the failed writes moved the position by
  // no more than what was stored.
  EXPECT_EQ(_hwrite(file, "!", 1), 1);
  _lclose(file);
  EXPECT_EQ(home_.ReadFile("ORV\\FULL.DAT"), "0123!");
}

TEST_F(FileTest, HandlesAreSmallNumbersAndCloseWithTheSession) {
  home_.WriteFile("ORV\\H.TXT", "h");
  HFILE a = _lopen("C:\\ORV\\H.TXT", OF_READ);
  HFILE b = _lopen("C:\\ORV\\H.TXT", OF_READ);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  _lclose(a);
  EXPECT_EQ(_lopen("C:\\ORV\\H.TXT", OF_READ), 5);  // the lowest free one, as DOS gives

  // Linux lists a process's open descriptors in this folder. The iterator's own descriptor is
  // counted in both calls, so it cancels out.
  auto open_descriptors = [] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
  };
  const std::size_t before = open_descriptors();
  orv::Session::End();
  // Two handles are still open here, 6 and the reused 5, and ending the session must release both
  // host descriptors.
  EXPECT_EQ(open_descriptors(), before - 2);
}

TEST_F(FileTest, FileTimesRoundTripInLocalTime) {
  HFILE file = _lcreat("C:\\ORV\\STAMP.DAT", 0);
  // 1999-12-31 23:59:58
  const WORD date = static_cast<WORD>((19 << 9) | (12 << 5) | 31);
  // DOS packs the hour, minute and half the seconds into 5, 6 and 5 bits, so 58 is stored as 29
  // and odd seconds can't be kept. The date counts years from 1980, hence 19 for 1999.
  const WORD time = static_cast<WORD>((23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(_dos_setftime(file, date, time), 0u);
  WORD got_date = 0, got_time = 0;
  EXPECT_EQ(_dos_getftime(file, &got_date, &got_time), 0u);
  EXPECT_EQ(got_date, date);
  EXPECT_EQ(got_time, time);
  _lclose(file);

  struct stat info;
  ASSERT_EQ(::stat(home_.OnC("ORV\\STAMP.DAT").c_str(), &info), 0);
  // Reads the host's own time stamp in local time, so the check doesn't lean on the conversion
  // under test. tm_year counts from 1900 and tm_mon from 0.
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  EXPECT_EQ(local.tm_year, 99);
  EXPECT_EQ(local.tm_mon, 11);
  EXPECT_EQ(local.tm_mday, 31);
  EXPECT_EQ(local.tm_hour, 23);
  EXPECT_EQ(local.tm_min, 59);
  EXPECT_EQ(local.tm_sec, 58);

  // These calls return the DOS error code itself, with 0 for success, rather than -1.
  EXPECT_EQ(_dos_getftime(77, &got_date, &got_time), DOSERR_INVALID_HANDLE);
}

TEST_F(FileTest, InstallationDirectoriesFollowTheWin16BufferRules) {
  // Both functions share one signature and one set of rules, so a single table drives them.
  struct Case {
    UINT (*call)(LPSTR, UINT);
    const char* text;
  } calls[] = {{GetWindowsDirectory, "C:\\WINDOWS"}, {GetSystemDirectory, "C:\\WINDOWS\\SYSTEM"}};
  for (const Case& c : calls) {
    const UINT length = static_cast<UINT>(std::strlen(c.text));
    char buffer[64];
    EXPECT_EQ(c.call(buffer, sizeof buffer), length);
    EXPECT_STREQ(buffer, c.text);
    // The buffer size counts the null but a successful result doesn't: "C:\WINDOWS" needs 11 bytes
    // and returns 10.
    EXPECT_EQ(c.call(buffer, length + 1), length);
    EXPECT_STREQ(buffer, c.text);
    std::strcpy(buffer, "untouched");
    // One byte short, the call writes nothing and returns the size needed, null included: 11 for
    // "C:\WINDOWS". Size 0 asks the same question, even with a null buffer.
    EXPECT_EQ(c.call(buffer, length), length + 1);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(c.call(buffer, 0), length + 1);
    EXPECT_EQ(c.call(nullptr, 0), length + 1);
  }
}

TEST_F(FileTest, DriveTypes) {
  orv::dos::FileSystem& files = orv::dos::Current();
  files.MapDrive('A', home_.path() / "floppy", orv::dos::DriveKind::Removable);
  files.MapDrive('D', home_.path() / "cd", orv::dos::DriveKind::CdRom);
  files.MapDrive('N', home_.path() / "net", orv::dos::DriveKind::Remote);
  // Drives count from 0 for A. The results are 2 for removable, 3 for fixed, 4 for remote and 0
  // for an unmapped or impossible number. The CD-ROM on D (3) reports 4, as a remote drive.
  const std::pair<int, UINT> cases[] = {{0, 2},  {1, 0},  {2, 3},  {3, 4},
                                        {13, 4}, {25, 0}, {26, 0}, {-1, 0}};
  for (const auto& [drive, type] : cases) EXPECT_EQ(GetDriveType(drive), type) << drive;
}

TEST_F(FileTest, CurrentDriveAndDirectory) {
  char buffer[32];
  // _getdrive and _chdrive count from 1 for A, unlike GetDriveType, so C is 3 here.
  EXPECT_EQ(_getdrive(), 3);
  ASSERT_NE(_getcwd(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "C:\\");
  EXPECT_EQ(_chdir("c:\\windows\\system"), 0);
  EXPECT_EQ(_getcwd(buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(_getcwd(buffer, 17), nullptr);  // 17 characters and no room for the end
  EXPECT_EQ(_getcwd(buffer, 18), buffer);
  EXPECT_EQ(_chdir(".."), 0);
  EXPECT_EQ(orv::dos::Current().CurrentDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(_chdir("C:\\NOWHERE"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_PATH_NOT_FOUND);
  // Drive D isn't mapped yet and 0 names no drive; the same call with 4 succeeds once D exists.
  EXPECT_EQ(_chdrive(4), -1);
  EXPECT_EQ(_chdrive(0), -1);
  orv::dos::Current().MapDrive('D', home_.path() / "drive_c" / "ORV", orv::dos::DriveKind::Fixed);
  EXPECT_EQ(_chdrive(4), 0);
  EXPECT_EQ(_getdrive(), 4);
  ASSERT_NE(_getcwd(buffer, sizeof buffer), nullptr);
  // Each drive has its own current directory: D starts at its root although C stands in
  // C:\WINDOWS.
  EXPECT_STREQ(buffer, "D:\\");
}

TEST_F(FileTest, MakeAndRemoveFolders) {
  EXPECT_EQ(_mkdir("C:\\ORV\\Recordings"), 0);
  EXPECT_TRUE(fs::is_directory(home_.OnC("ORV\\Recordings")));
  // The folder exists under another case, so a second one must not appear beside it on a
  // case-sensitive host.
  EXPECT_EQ(_mkdir("C:\\orv\\RECORDINGS"), -1);
  // One call makes one level; the missing parent is reported, not created.
  EXPECT_EQ(_mkdir("C:\\ORV\\NO\\DEEPER"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_PATH_NOT_FOUND);

  home_.WriteFile("ORV\\Recordings\\TAKE1.WAV", "");
  EXPECT_EQ(_rmdir("C:\\ORV\\RECORDINGS"), -1);  // not empty
  EXPECT_EQ(DosLastError(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(dos_remove("C:\\ORV\\RECORDINGS\\take1.wav"), 0);
  // The folder is empty now, so what blocks the next removal is that it's the current directory.
  ASSERT_EQ(_chdir("C:\\ORV\\RECORDINGS"), 0);
  EXPECT_EQ(_rmdir("C:\\ORV\\RECORDINGS"), -1);
  EXPECT_EQ(DosLastError(), 16);  // the current directory
  // Leaving the folder is what lets the same _rmdir succeed.
  ASSERT_EQ(_chdir("\\"), 0);
  EXPECT_EQ(_rmdir("C:\\ORV\\RECORDINGS"), 0);
  EXPECT_FALSE(fs::exists(home_.OnC("ORV\\Recordings")));
  EXPECT_EQ(_rmdir("C:\\ORV\\RECORDINGS"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_PATH_NOT_FOUND);
  EXPECT_EQ(_rmdir("C:\\"), -1);
}

TEST_F(FileTest, AccessChecks) {
  home_.WriteFile("ORV\\RW.TXT", "");
  // Mode 0 asks for existence, 2 for writing, 4 for reading and 6 for both. A folder passes too,
  // although _lopen refuses it.
  const std::pair<const char*, int> passing[] = {
      {"C:\\ORV\\RW.TXT", 0}, {"c:\\orv\\rw.txt", 2}, {"C:\\ORV\\RW.TXT", 4},
      {"C:\\ORV\\RW.TXT", 6}, {"C:\\ORV", 0},         {"C:\\ORV", 6},
  };
  for (const auto& [path, mode] : passing) EXPECT_EQ(_access(path, mode), 0) << path << mode;
  EXPECT_EQ(_access("C:\\ORV\\NONE.TXT", 0), -1);
  EXPECT_EQ(DosLastError(), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(_access("Q:\\ORV", 0), -1);
  EXPECT_EQ(DosLastError(), DOSERR_INVALID_DRIVE);
}

TEST_F(FileTest, RemoveAndRename) {
  home_.WriteFile("ORV\\OLD.TXT", "old");
  home_.WriteFile("ORV\\TAKEN.TXT", "taken");
  // POSIX rename would silently replace the target, so the DOS layer has to look for it first,
  // without regard to case.
  EXPECT_EQ(dos_rename("C:\\ORV\\OLD.TXT", "C:\\ORV\\taken.txt"), -1);  // exists
  EXPECT_EQ(DosLastError(), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(home_.ReadFile("ORV\\TAKEN.TXT"), "taken");
  EXPECT_EQ(dos_rename("C:\\ORV\\NONE.TXT", "C:\\ORV\\X.TXT"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(dos_rename("C:\\ORV\\OLD.TXT", "C:\\NOFOLDER\\X.TXT"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_PATH_NOT_FOUND);

  EXPECT_EQ(dos_rename("c:\\orv\\old.txt", "C:\\WINDOWS\\Moved.Txt"), 0);
  EXPECT_EQ(home_.ReadFile("WINDOWS\\Moved.Txt"), "old");
  EXPECT_FALSE(fs::exists(home_.OnC("ORV\\OLD.TXT")));
  // The same file under another case takes the new spelling.
  EXPECT_EQ(dos_rename("C:\\WINDOWS\\MOVED.TXT", "C:\\WINDOWS\\MOVED.TXT"), 0);
  EXPECT_TRUE(fs::exists(home_.OnC("WINDOWS\\MOVED.TXT")));
  EXPECT_FALSE(fs::exists(home_.OnC("WINDOWS\\Moved.Txt")));

  // D is mapped onto the host folder behind C:\WINDOWS, so the host could do this move. The
  // refusal rests on the drive letters alone.
  orv::dos::Current().MapDrive('D', home_.path() / "drive_c" / "WINDOWS",
                               orv::dos::DriveKind::Fixed);
  EXPECT_EQ(dos_rename("C:\\ORV\\TAKEN.TXT", "D:\\TAKEN.TXT"), -1);
  EXPECT_EQ(DosLastError(), 17u);  // not the same device

  EXPECT_EQ(dos_remove("C:\\ORV\\TAKEN.TXT"), 0);
  EXPECT_FALSE(fs::exists(home_.OnC("ORV\\TAKEN.TXT")));
  EXPECT_EQ(dos_remove("C:\\ORV\\TAKEN.TXT"), -1);
  EXPECT_EQ(DosLastError(), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(dos_remove("C:\\ORV"), -1);  // a folder
}

}  // namespace

namespace {

TEST_F(FileTest, AWriteProtectedDriveRefusesChangesAndStillReads) {
  home_.WriteFile("DISK\\OLD\\KEEP.TXT", "kept");
  // The contents are made on the host before the protection is set, since no DOS call could add
  // them afterwards.
  fs::create_directories(home_.OnC("DISK\\EMPTY"));
  orv::dos::Current().MapDrive('E', home_.OnC("DISK"), orv::dos::DriveKind::Removable);
  orv::dos::Current().SetWriteProtected('E', true);
  ASSERT_TRUE(orv::dos::Current().IsWriteProtected('E'));
  EXPECT_FALSE(orv::dos::Current().IsWriteProtected('C'));

  OFSTRUCT of{};
  // The calls run while this array is being initialized, in the order written; the loop below just
  // reports the results. KEEP.TXT has to survive each refused call for the next one to mean
  // something.
  const struct {
    const char* what;
    bool refused;
  } calls[] = {
      {"_mkdir", _mkdir("E:\\NEW") != 0},
      {"_rmdir", _rmdir("E:\\EMPTY") != 0},
      {"_lcreat", _lcreat("E:\\NEW.TXT", 0) == HFILE_ERROR},
      {"_lopen for writing", _lopen("E:\\OLD\\KEEP.TXT", OF_WRITE) == HFILE_ERROR},
      {"OpenFile create", OpenFile("E:\\NEW.TXT", &of, OF_CREATE) == HFILE_ERROR},
      {"OpenFile delete", OpenFile("E:\\OLD\\KEEP.TXT", &of, OF_DELETE) == HFILE_ERROR},
      {"dos_remove", dos_remove("E:\\OLD\\KEEP.TXT") != 0},
      {"dos_rename", dos_rename("E:\\OLD\\KEEP.TXT", "E:\\OLD\\MOVED.TXT") != 0},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call.what);
    EXPECT_TRUE(call.refused);
  }
  // One more refused call, checked by itself, because DosLastError keeps just the latest code.
  EXPECT_EQ(_mkdir("E:\\OLD\\SUB"), -1);
  EXPECT_EQ(DosLastError(), static_cast<UINT>(DOSERR_WRITE_PROTECT));
  // A refused call must also leave no trace: nothing half created, nothing removed.
  EXPECT_FALSE(fs::exists(home_.OnC("DISK\\NEW")));
  EXPECT_FALSE(fs::exists(home_.OnC("DISK\\NEW.TXT")));
  EXPECT_TRUE(fs::exists(home_.OnC("DISK\\EMPTY")));
  EXPECT_EQ(home_.ReadFile("DISK\\OLD\\KEEP.TXT"), "kept");

  // Reading goes on; without the protection the drive takes changes again.
  const HFILE file = _lopen("E:\\OLD\\KEEP.TXT", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  orv::dos::Current().SetWriteProtected('E', false);
  // The same _mkdir was refused above, so the protection was the sole obstacle.
  EXPECT_EQ(_mkdir("E:\\NEW"), 0);
}

}  // namespace
