/*
 * Tests the DOS directory search, in which _dos_findfirst starts a search and _dos_findnext
 * continues it. SetUp fills C:\MEDIA with names that fit the DOS 8.3 form and names that don't.
 * Search runs a pattern to its end, and Names reduces the result to a list of names for
 * comparison. The find_t identifies its search between calls, so the same structure must be handed
 * back to continue it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;

class FindTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The long names, "two.dots.txt", "ab.text", "NINECHARS.X" and "x<y.txt" don't fit 8.3 and
    // stay out of the expected lists. A leading dot makes a file hidden; .profile has too long an
    // extension to show up even then.
    for (const char* name :
         {"README.TXT", "avseq01.dat", "AVSEQ02.DAT", "A.TXT", "B", "NOEXT", "LongFileName.txt",
          "two.dots.txt", "ab.text", "NINECHARS.X", "x<y.txt", ".HID", ".profile"}) {
      home_.WriteFile(std::string("MEDIA\\") + name, "12345");
    }
    fs::create_directories(home_.OnC("MEDIA\\SUBDIR"));
    fs::create_directories(home_.OnC("MEDIA\\LongFolderName"));
    home_.WriteFile("MEDIA\\READONLY.TXT", "");
    // Without the owner's write bit the file is reported with _A_RDONLY.
    fs::permissions(home_.OnC("MEDIA\\READONLY.TXT"), fs::perms::owner_read);
  }

  struct Found {
    std::string name;
    unsigned attrib;
  };

  // Everything a search reports, in its order; the error that ended it in 'end'.
  static std::vector<Found> Search(const char* pattern, unsigned attributes, unsigned* end) {
    std::vector<Found> found;
    find_t entry;
    std::memset(&entry, 0, sizeof entry);
    unsigned result = _dos_findfirst(pattern, attributes, &entry);
    while (result == 0) {
      // The cast to unsigned char keeps a high attribute bit from being sign-extended where attrib
      // is a signed char.
      found.push_back({entry.name, static_cast<unsigned char>(entry.attrib)});
      result = _dos_findnext(&entry);
    }
    *end = result;
    return found;
  }

  static std::vector<std::string> Names(const char* pattern, unsigned attributes = _A_NORMAL) {
    unsigned end = 0;
    std::vector<std::string> names;
    for (const Found& found : Search(pattern, attributes, &end)) names.push_back(found.name);
    // A search that ran out ends with this code, and so does one that matched nothing; a bad
    // folder or drive would fail here.
    EXPECT_EQ(end, DOSERR_NO_MORE_FILES) << pattern;
    return names;
  }
};

using List = std::vector<std::string>;

TEST_F(FindTest, PatternsMatchNameAndExtensionApart) {
  // Results are in byte order, with capitals before small letters, which puts avseq01.dat last.
  // The final pattern gives nothing because the root holds just folders.
  const std::pair<const char*, List> cases[] = {
      {"C:\\MEDIA\\*.*",
       {"A.TXT", "AVSEQ02.DAT", "B", "NOEXT", "README.TXT", "READONLY.TXT", "avseq01.dat"}},
      {"C:\\media\\AVSEQ*.*", {"AVSEQ02.DAT", "avseq01.dat"}},
      {"C:\\MEDIA\\avseq0?.DAT", {"AVSEQ02.DAT", "avseq01.dat"}},
      {"C:\\MEDIA\\?.TXT", {"A.TXT"}},
      {"C:\\MEDIA\\??.*", {"A.TXT", "B"}},  // '?' also takes nothing at the end of a part
      {"C:\\MEDIA\\*.", {"B", "NOEXT"}},
      {"C:\\MEDIA\\*", {"B", "NOEXT"}},  // no dot: the extension must be empty
      {"C:\\MEDIA\\*.T?T", {"A.TXT", "README.TXT", "READONLY.TXT"}},
      {"C:\\MEDIA\\R*XX.TXT", {"README.TXT", "READONLY.TXT"}},  // '*' ends its part
      {"C:\\MEDIA\\readme.txt", {"README.TXT"}},
      {"C:\\MEDIA\\*.DA", {}},
      {"C:\\MEDIA\\NOPE.*", {}},
      {"C:\\*.*", {}},
  };
  for (const auto& [pattern, names] : cases) EXPECT_EQ(Names(pattern), names) << pattern;
}

TEST_F(FindTest, AttributesSelectHiddenAndFolders) {
  unsigned end = 0;
  // The attributes add to the ordinary files and don't filter them: asking for folders still
  // returns the files, including the read-only one.
  auto folders = Search("C:\\MEDIA\\*.*", _A_SUBDIR, &end);
  std::vector<std::string> names;
  for (const Found& found : folders) {
    names.push_back(found.name);
    const bool folder = found.name == "SUBDIR" || found.name == "." || found.name == "..";
    EXPECT_EQ(found.attrib, folder                         ? _A_SUBDIR
                            : found.name == "READONLY.TXT" ? _A_RDONLY
                                                           : 0u)
        << found.name;
  }
  EXPECT_EQ(names, (List{".", "..", "A.TXT", "AVSEQ02.DAT", "B", "NOEXT", "README.TXT",
                         "READONLY.TXT", "SUBDIR", "avseq01.dat"}));

  auto hidden = Search("C:\\MEDIA\\*.*", _A_HIDDEN, &end);
  // The seven ordinary files and .HID make eight; .profile is left out even here.
  ASSERT_EQ(hidden.size(), 8u);
  EXPECT_EQ(hidden[0].name, ".HID");
  EXPECT_EQ(hidden[0].attrib, _A_HIDDEN);

  // The folder entries obey the pattern too: "." and ".." count as having no extension, but SUB*.*
  // leaves them out.
  EXPECT_EQ(Names("C:\\MEDIA\\*.", _A_SUBDIR), (List{".", "..", "B", "NOEXT", "SUBDIR"}));
  EXPECT_EQ(Names("C:\\MEDIA\\SUB*.*", _A_SUBDIR), (List{"SUBDIR"}));
  // The root has no "." and "..".
  EXPECT_EQ(Names("C:\\*.*", _A_SUBDIR | _A_HIDDEN | _A_SYSTEM), (List{"MEDIA", "ORV", "WINDOWS"}));
  EXPECT_EQ(Names("C:\\MEDIA\\*.*", _A_VOLID), List{});
}

TEST_F(FindTest, ReportsSizeAndTimeAndSearchesRelativeFolders) {
  std::tm local{};
  local.tm_year = 96;
  local.tm_mon = 6;
  local.tm_mday = 14;
  local.tm_hour = 9;
  local.tm_min = 41;
  local.tm_sec = 18;
  // -1 lets mktime work out whether summer time applied on that date, so the reported hour stays
  // 9.
  local.tm_isdst = -1;
  struct utimbuf times;
  times.actime = times.modtime = std::mktime(&local);
  ASSERT_EQ(::utime(home_.OnC("MEDIA\\README.TXT").c_str(), &times), 0);

  ASSERT_EQ(_chdir("C:\\MEDIA"), 0);
  // Five spellings of one file: relative, relative to the drive, through "." and "..", and with
  // forward slashes.
  for (const char* pattern :
       {"README.*", "C:READ*.TXT", ".\\readme.txt", "..\\media\\README.TXT", "/MEDIA/README.TXT"}) {
    find_t found;
    ASSERT_EQ(_dos_findfirst(pattern, _A_NORMAL, &found), 0u) << pattern;
    EXPECT_STREQ(found.name, "README.TXT");
    EXPECT_EQ(found.size, 5u);
    EXPECT_EQ(found.attrib, 0);
    // The year counts from 1980, giving 16 for 1996, and the month from 1. Seconds are halved, so
    // 18 is stored as 9.
    EXPECT_EQ(found.wr_date, (16 << 9) | (7 << 5) | 14);
    EXPECT_EQ(found.wr_time, (9 << 11) | (41 << 5) | 9);
  }
}

TEST_F(FindTest, FailuresAndTheEndOfASearch) {
  find_t found;
  EXPECT_EQ(_dos_findfirst("C:\\NOWHERE\\*.*", _A_NORMAL, &found), DOSERR_PATH_NOT_FOUND);
  // A file in the place of a folder counts as a missing path.
  EXPECT_EQ(_dos_findfirst("C:\\MEDIA\\README.TXT\\*.*", _A_NORMAL, &found), DOSERR_PATH_NOT_FOUND);
  EXPECT_EQ(_dos_findfirst("Q:\\*.*", _A_NORMAL, &found), DOSERR_INVALID_DRIVE);
  EXPECT_EQ(_dos_findfirst("C:\\MEDIA\\NONE.*", _A_NORMAL, &found), DOSERR_NO_MORE_FILES);
  EXPECT_EQ(DosLastError(), DOSERR_NO_MORE_FILES);

  ASSERT_EQ(_dos_findfirst("C:\\MEDIA\\B", _A_NORMAL, &found), 0u);
  EXPECT_EQ(_dos_findnext(&found), DOSERR_NO_MORE_FILES);
  // A finished search stays finished, and asking again is harmless.
  EXPECT_EQ(_dos_findnext(&found), DOSERR_NO_MORE_FILES);

  // Arbitrary bytes in the structure must be recognized as no search instead of being taken for a
  // live one.
  std::memset(&found, 0x5A, sizeof found);  // never started
  EXPECT_EQ(_dos_findnext(&found), DOSERR_NO_MORE_FILES);
}

TEST_F(FindTest, SearchesRunSideBySideAndAbandonedOnesDoNotPushOutLiveOnes) {
  find_t outer, inner;
  ASSERT_EQ(_dos_findfirst("C:\\MEDIA\\*.*", _A_NORMAL, &outer), 0u);
  List walked{outer.name};
  for (int i = 1; i <= 600; ++i) {
    ASSERT_EQ(_dos_findfirst("C:\\MEDIA\\*.*", _A_NORMAL, &inner), 0u);  // never finished
    // Stepping the outer search after each 200 abandoned ones keeps it in recent use. The first
    // name and three steps give four names, and the closing loop collects the other three.
    if (i % 200 == 0) {
      ASSERT_EQ(_dos_findnext(&outer), 0u);
      walked.push_back(outer.name);
    }
  }
  while (_dos_findnext(&outer) == 0) walked.push_back(outer.name);
  EXPECT_EQ(walked, (List{"A.TXT", "AVSEQ02.DAT", "B", "NOEXT", "README.TXT", "READONLY.TXT",
                          "avseq01.dat"}));

  // After 600 unfinished searches a new one still starts and runs through in order.
  ASSERT_EQ(_dos_findfirst("C:\\MEDIA\\*.TXT", _A_NORMAL, &inner), 0u);
  EXPECT_STREQ(inner.name, "A.TXT");
  ASSERT_EQ(_dos_findnext(&inner), 0u);
  EXPECT_STREQ(inner.name, "README.TXT");
  ASSERT_EQ(_dos_findnext(&inner), 0u);
  EXPECT_STREQ(inner.name, "READONLY.TXT");
  EXPECT_EQ(_dos_findnext(&inner), DOSERR_NO_MORE_FILES);
}

}  // namespace
