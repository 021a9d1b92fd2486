// The recording list: the directory, the running file numbers, the numbered entries in the
// configuration store, their lookup, deletion and clean-up, across a restart of the class.
#include "common/reccfg/reccfg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "config/orvcfg.h"
#include "devmgr/devcfg/stored_items.h"
#include "platform/kernel/file.h"
#include "platform/testing/headless_session.h"

namespace {

// The trailing backslash lets an item name be appended as it is: "1\\file" becomes the file value
// of entry 1.
const std::string kRecording = "\\users\\default\\orv\\recording\\";

// The directory and its `path` item exist before a test constructs a CRecCfg, because the
// constructor reads the path and would store the working directory if it were missing.
class RecCfgTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    std::filesystem::create_directories(home_.OnC("REC"));
    ASSERT_EQ(orv::devcfg::WriteText(kRecording + "path", "C:\\REC"), CONFIG_OK);
  }

  // An empty file on C:.
  void Touch(const std::string& relative) { home_.WriteFile(relative, ""); }

  std::string Text(const std::string& item) {
    CString text;
    return orv::devcfg::ReadText(kRecording + item, text) == orv::devcfg::Stored::kOk
               ? std::string(text)
               : std::string("<missing>");
  }
  // -1 stands for a missing value and cannot be mistaken for a stored one, since a WORD widened to
  // int lies between 0 and 65535.
  int Word(const std::string& item) {
    WORD value = 0;
    return orv::devcfg::ReadWord(kRecording + item, value) == orv::devcfg::Stored::kOk ? value : -1;
  }

  // Writes under the number given, not under the next free one, so a test can leave gaps. The time
  // is ten times the number, which tells entries apart: entry 2 holds 20.
  void WriteEntry(int n, const std::string& file) {
    CRecCfg record;
    record.SetRecType("tv");
    record.SetStation("ONE");
    record.SetRecTime(static_cast<WORD>(n * 10));
    record.SetFile(file.c_str());
    record.WriteEntry(static_cast<WORD>(n));
  }
};

TEST_F(RecCfgTest, WithoutAPathTheWorkingDirectoryIsStoredWithoutItsBackslash) {
  // SetUp stored a path, so it has to go before the constructor can meet the missing case.
  CONFIGWRITEITEM((kRecording + "path").c_str(), CONFIG_DELETE, nullptr, 0);
  std::filesystem::create_directories(home_.OnC("DATA"));
  ASSERT_EQ(_chdir("C:\\DATA"), 0);
  CRecCfg record;
  EXPECT_EQ(Text("path"), "C:\\DATA");
  EXPECT_EQ(std::string(record.m_strPath), "C:\\DATA\\");
  // The first reader after that finds it.
  CONFIGWRITEITEM((kRecording + "path").c_str(), CONFIG_DELETE, nullptr, 0);
  // The call that finds no path stores the working directory but answers null; the next call reads
  // what was stored.
  EXPECT_EQ(record.GetPath(), nullptr);
  ASSERT_NE(record.GetPath(), nullptr);
  EXPECT_STREQ(record.GetPath(), "C:\\DATA\\");
}

// Number 7 is taken by a lower-case name and 8 by an upper-case one, so the search must ignore
// case to arrive at 9. It then stores 10, the number after the one it gave out.
TEST_F(RecCfgTest, FileNumbersSkipExistingFilesAndContinueAfterARestart) {
  ASSERT_EQ(orv::devcfg::WriteWord(kRecording + "filenumber", 7), CONFIG_OK);
  Touch("REC\\ov000007.bmp");
  Touch("REC\\OV000008.BMP");
  {
    CRecCfg record;
    EXPECT_STREQ(record.MakeFileName("bmp"), "C:\\REC\\OV000009");
    EXPECT_EQ(Word("filenumber"), 10);
  }
  // OV000009 was never created on disk, yet the new object goes on with 10: the stored number
  // decides where the search starts.
  CRecCfg restarted;
  EXPECT_STREQ(restarted.MakeFileName("wav"), "C:\\REC\\OV000010");
  EXPECT_EQ(Word("filenumber"), 11);
  // Without a stored number the search starts at 0; past 0xFFFF it wraps to 0.
  CONFIGWRITEITEM((kRecording + "filenumber").c_str(), CONFIG_DELETE, nullptr, 0);
  EXPECT_STREQ(restarted.MakeFileName("bmp"), "C:\\REC\\OV000000");
  ASSERT_EQ(orv::devcfg::WriteWord(kRecording + "filenumber", 0xFFFF), CONFIG_OK);
  EXPECT_STREQ(restarted.MakeFileName("bmp"), "C:\\REC\\OV065535");
  EXPECT_EQ(Word("filenumber"), 0);
}

// Only the extension of the file name may be cut off; cutting at the first dot of the whole path
// would leave "C:\\MY".
TEST_F(RecCfgTest, ADirectoryWithADotKeepsItsWholeName) {
  std::filesystem::create_directories(home_.OnC("MY.REC"));
  ASSERT_EQ(orv::devcfg::WriteText(kRecording + "path", "C:\\MY.REC"), CONFIG_OK);
  CRecCfg record;
  EXPECT_STREQ(record.MakeFileName("mpg"), "C:\\MY.REC\\OV000000");
}

TEST_F(RecCfgTest, EveryNumberTakenGivesAnEmptyNameAfterOneCycle) {
  const std::filesystem::path folder = home_.OnC("REC");
  // The counter is wider than a WORD on purpose: a 16-bit n would wrap to 0 after 0xFFFF and the
  // loop would not end.
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "ov%06u.bmp", n);
    std::ofstream(folder / name).put('\0');
  }
  // Starting at 500, the search has to pass 65535, wrap to 0 and stop when it is back at 500. The
  // stored number then stays as it was.
  ASSERT_EQ(orv::devcfg::WriteWord(kRecording + "filenumber", 500), CONFIG_OK);
  CRecCfg record;
  EXPECT_STREQ(record.MakeFileName("bmp"), "");
  EXPECT_EQ(Word("filenumber"), 500);
}

TEST_F(RecCfgTest, EntriesAreNumberedFromTheFirstGap) {
  WriteEntry(1, "C:\\REC\\A.BMP");
  WriteEntry(2, "C:\\REC\\B.BMP");
  WriteEntry(4, "C:\\REC\\D.BMP");
  CRecCfg record;
  EXPECT_EQ(record.CountEntries(), 3);
  record.SetRecType("cd_audio");
  record.SetStation("Track 2");
  record.SetRecTime(42);
  record.SetFile("C:\\REC\\C.WAV");
  record.AddEntry();
  EXPECT_EQ(Text("3\\file"), "C:\\REC\\C.WAV");
  EXPECT_EQ(Text("3\\rectype"), "cd_audio");
  EXPECT_EQ(Word("3\\rectime"), 42);
  // Entry 3 closes the gap, so the new count runs through 1, 2, 3 and the older 4 and stops at 5.
  EXPECT_EQ(record.m_nNextEntry, 5);
}

TEST_F(RecCfgTest, ReadConfigFindsAFileByItsExactName) {
  WriteEntry(1, "C:\\REC\\A.BMP");
  WriteEntry(2, "C:\\REC\\B.BMP");
  CRecCfg record;
  EXPECT_EQ(record.ReadConfig("C:\\REC\\b.bmp"), 2);
  EXPECT_EQ(record.ReadConfig("C:\\REC\\B.BMP"), 0);
  EXPECT_EQ(record.m_nCurEntry, 2);
  EXPECT_EQ(std::string(record.m_strStation), "ONE");
  EXPECT_EQ(record.m_wRecTime, 20);
  // An entry that lost a value reads as incomplete.
  CONFIGWRITEITEM((kRecording + "1\\station").c_str(), CONFIG_DELETE, nullptr, 0);
  // The file value is still there, so the entry is found, but reading it stops at the missing
  // station. Entry 1 is the current one all the same, which is why UpdateEntry below writes to it.
  EXPECT_EQ(record.ReadConfig("C:\\REC\\A.BMP"), 1);
  record.m_wRecTime = 99;
  EXPECT_EQ(record.UpdateEntry(), 0);
  EXPECT_EQ(Word("1\\rectime"), 99);
}

TEST_F(RecCfgTest, DeletingNeedsTheEntrysFile) {
  WriteEntry(1, "C:\\REC\\A.BMP");
  CRecCfg record;
  EXPECT_EQ(record.DeleteEntry(1), 0);
  EXPECT_EQ(Text("1\\file"), "<missing>");
  EXPECT_EQ(Text("1\\rectype"), "<missing>");
  // The first call removed the file value, so a second one finds no entry to delete.
  EXPECT_EQ(record.DeleteEntry(1), 1);
  WriteEntry(1, "C:\\REC\\A.BMP");
  WriteEntry(2, "C:\\REC\\B.BMP");
  EXPECT_EQ(record.DeleteAll(), 0);
  EXPECT_EQ(record.CountEntries(), 1);
}

TEST_F(RecCfgTest, RemoveMissingCleansAListTooLongForOneListingBuffer) {
  // Enough entries that their names need more than 4096 bytes to be listed.
  constexpr int kEntries = 1100;
  // The numbers 1 to 1100 have 3293 digits; with one terminator each that makes 4393 bytes of
  // names. Every hundredth entry gets a real file, so 11 entries must survive.
  for (int n = 1; n <= kEntries; ++n) {
    const std::string file = "REC\\F" + std::to_string(n) + ".WAV";
    WriteEntry(n, "C:\\" + file);
    if (n % 100 == 0) Touch(file);
  }
  CRecCfg record;
  EXPECT_EQ(record.m_nNextEntry, kEntries + 1);
  EXPECT_EQ(record.RemoveMissing(), 0);
  for (int n = 1; n <= kEntries; ++n) {
    EXPECT_EQ(Text(std::to_string(n) + "\\file") != "<missing>", n % 100 == 0) << n;
  }
  // Entry 1 is gone, so the count stops there although 100, 200 and so on remain. ReadConfig still
  // finds entry 1100, as it does not stop at a gap.
  EXPECT_EQ(record.CountEntries(), 1);
  EXPECT_EQ(record.ReadConfig("C:\\REC\\F1100.WAV"), 0);
  EXPECT_EQ(record.m_nCurEntry, kEntries);
}

}  // namespace
