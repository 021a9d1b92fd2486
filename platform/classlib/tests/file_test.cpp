/*
 * Runs CFile on files in a test session and CMemFile on memory, with the same calls for reading,
 * writing, seeking and length. The disk tests use home_ to prepare files and to look at the bytes
 * from outside the class, and they close a written file before doing so. Failures arrive in two
 * ways: Open answers FALSE and fills an optional CFileException, while the constructor and the
 * other operations throw. CauseOf turns a throw into a number that a test can compare.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/classlib/cfile.h"
#include "platform/classlib/memfile.h"
#include "platform/kernel/dos_path.h"
#include "platform/testing/session_fixture.h"

namespace {

std::string ReadAll(CFile& file) {
  std::string text(file.GetLength(), '\0');
  file.SeekToBegin();
  // The string is cut to the count that Read gives, so a short read shows up as shorter text and
  // not as trailing zeros. The file position ends up after the bytes read.
  text.resize(file.Read(text.data(), static_cast<UINT>(text.size())));
  return text;
}

// The cause of the CFileException that op throws, or -1 when it throws none.
int CauseOf(const std::function<void()>& op, LONG* osError = nullptr) {
  // Only a CFileException is turned into a cause; an exception of another type passes through and
  // fails the test.
  try {
    op();
  } catch (const CFileException& e) {
    // When op throws nothing, the caller's value stays as it was.
    if (osError != nullptr) *osError = e.m_lOsError;
    return e.m_cause;
  }
  return -1;
}

class FileTest : public orv::testing::SessionTest {};

TEST_F(FileTest, CreateWriteReadAndSeek) {
  CFile file;
  ASSERT_TRUE(file.Open("C:\\ORV\\TEST.DAT", CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_NE(file.m_hFile, CFile::hFileNull);
  file.Write("Hello, world", 12);
  EXPECT_EQ(file.GetLength(), 12u);
  EXPECT_EQ(file.GetPosition(), 12u);

  char buffer[16] = {};
  file.SeekToBegin();
  EXPECT_EQ(file.Read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "Hello");
  // Five bytes were read, so two more lead to position 7, the "w".
  EXPECT_EQ(file.Seek(2, CFile::current), 7);
  EXPECT_EQ(file.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "wo");
  // Three back from the length of 12 is position 9, which leaves three bytes for the 16 asked for
  // next.
  EXPECT_EQ(file.Seek(-3, CFile::end), 9);
  EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 3) << "a short count at the end";
  EXPECT_EQ(std::string(buffer, 3), "rld");
  EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);
  EXPECT_EQ(file.SeekToEnd(), 12u);
  file.Write("", 0);
  EXPECT_EQ(file.GetLength(), 12u) << "writing nothing must not cut the file";
  file.Seek(5, CFile::begin);
  // Replaces the comma at index 5 and leaves the bytes after it alone.
  file.Write(";", 1);
  file.Close();
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_EQ(home_.ReadFile("ORV\\TEST.DAT"), "Hello; world");
}

TEST_F(FileTest, CreateEmptiesAnExistingFile) {
  home_.WriteFile("ORV\\OLD.DAT", "old contents");
  CFile file("C:\\ORV\\OLD.DAT", CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(file.GetLength(), 0u);
  file.Write("new", 3);
  file.Close();
  EXPECT_EQ(home_.ReadFile("ORV\\OLD.DAT"), "new");
}

TEST_F(FileTest, SetLengthCutsAndExtends) {
  CFile file("C:\\ORV\\LEN.DAT", CFile::modeCreate | CFile::modeReadWrite);
  file.Write("0123456789", 10);
  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(file.GetPosition(), 4u) << "a position past the new end moves to it";
  file.SeekToBegin();
  // Position 0 lies inside the new length, so growing the file leaves it there.
  file.SetLength(6);
  EXPECT_EQ(file.GetPosition(), 0u);
  // The two added bytes read as zeros. The explicit count of 6 keeps them in the expected string,
  // which would otherwise end at the first one.
  EXPECT_EQ(ReadAll(file), std::string("0123\0\0", 6));
}

TEST_F(FileTest, NamesOfTheOpenFile) {
  home_.WriteFile("ORV\\Notes.txt", "x");
  CFile file;
  // Opened in lower case, yet the names below come back in the case stored on disk.
  ASSERT_TRUE(file.Open("c:\\orv\\notes.txt", CFile::modeRead | CFile::shareDenyNone));
  EXPECT_STREQ(file.GetFilePath(), "C:\\ORV\\Notes.txt");
  EXPECT_STREQ(file.GetFileName(), "Notes.txt");
  file.Close();
  EXPECT_TRUE(file.GetFilePath().IsEmpty());
}

TEST_F(FileTest, OpenFailuresGiveTheirCause) {
  home_.WriteFile("ORV\\THERE.DAT", "x");
  struct Case {
    const char* name;
    const char* path;
    UINT flags;
    int cause;
    LONG osError;
  };
  // Different system errors can share a cause: a missing folder (3) and an unmapped drive (15)
  // both become badPath. The empty name has the same cause but -1 in place of a system error
  // number.
  const Case cases[] = {
      {"missing file", "C:\\ORV\\MISSING.DAT", CFile::modeRead, CFileException::fileNotFound, 2},
      {"missing folder", "C:\\NOWHERE\\X.DAT", CFile::modeRead, CFileException::badPath, 3},
      {"create in missing folder", "C:\\NOWHERE\\X.DAT", CFile::modeCreate | CFile::modeWrite,
       CFileException::badPath, 3},
      {"unmapped drive", "Q:\\X.DAT", CFile::modeRead, CFileException::badPath, 15},
      {"empty name", "", CFile::modeRead, CFileException::badPath, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path, c.flags, &error));
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_lOsError, c.osError);
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_FALSE(file.Open(c.path, c.flags)) << "no exception object is needed";
  }
  LONG osError = 0;
  // A constructor has no result to answer FALSE with, so the same failure is thrown here.
  EXPECT_EQ(CauseOf([] { CFile file("C:\\ORV\\MISSING.DAT", CFile::modeRead); }, &osError),
            CFileException::fileNotFound);
  EXPECT_EQ(osError, 2);
}

TEST_F(FileTest, ShareModesOfOpenHandles) {
  home_.WriteFile("ORV\\SHARED.DAT", "data");
  struct Case {
    UINT first;
    UINT second;
    bool opens;
  };
  // What the first handle denies decides whether the second may open: shareDenyWrite turns away a
  // writer but lets a reader in.
  const Case cases[] = {
      {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
    // Stays open while the second open is tried, and closes at the end of each turn so that the
    // next case starts without it.
    CFile first("C:\\ORV\\SHARED.DAT", c.first);
    CFile second;
    CFileException error;
    EXPECT_EQ(second.Open("C:\\ORV\\SHARED.DAT", c.second, &error), c.opens ? TRUE : FALSE);
    if (!c.opens) {
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
      EXPECT_EQ(error.m_lOsError, 32);
    }
  }
}

TEST_F(FileTest, ReadAndWriteFailuresThrow) {
  home_.WriteFile("ORV\\RO.DAT", "data");
  CFile reader("C:\\ORV\\RO.DAT", CFile::modeRead);
  // The open for reading succeeded; the access mode is enforced by the call that breaks it.
  EXPECT_EQ(CauseOf([&] { reader.Write("x", 1); }), CFileException::accessDenied);
  CFile writer("C:\\ORV\\WO.DAT", CFile::modeCreate | CFile::modeWrite);
  char buffer[4];
  EXPECT_EQ(CauseOf([&] { writer.Read(buffer, 4); }), CFileException::accessDenied);
  EXPECT_EQ(CauseOf([&] { reader.Seek(-10, CFile::begin); }), CFileException::badSeek);

  // Never opened, so it has no handle and the calls that need one report invalidFile.
  CFile closed;
  EXPECT_EQ(CauseOf([&] { closed.Read(buffer, 4); }), CFileException::invalidFile);
  EXPECT_EQ(CauseOf([&] { closed.Write(buffer, 4); }), CFileException::invalidFile);
  EXPECT_EQ(CauseOf([&] { closed.GetLength(); }), CFileException::invalidFile);
  EXPECT_EQ(CauseOf([&] { closed.Close(); }), -1) << "closing a closed file does nothing";
  // Called outside CauseOf, so a throw from Abort would fail the test.
  closed.Abort();

  // Catching code takes the base class.
  bool caught = false;
  try {
    reader.Write("x", 1);
  } catch (const CException& e) {
    caught = e.IsKindOf(RUNTIME_CLASS(CFileException));
  }
  EXPECT_TRUE(caught);
}

TEST_F(FileTest, FullDiskThrowsDiskFull) {
  CFile file("C:\\ORV\\FULL.DAT", CFile::modeCreate | CFile::modeWrite);
  // With room for only 4 bytes, the write of 10 comes up short, and that has to surface as an
  // exception.
  orv::dos::testing::FailWritesAfter(4);
  LONG osError = 0;
  EXPECT_EQ(CauseOf([&] { file.Write("0123456789", 10); }, &osError), CFileException::diskFull);
  // Lifted before the remaining check, because the limit is not tied to this file and would reach
  // later writes.
  orv::dos::testing::FailWritesAfter(-1);
  EXPECT_EQ(osError, 39);
}

TEST(MemFileTest, GrowsReadsAndSeeks) {
  // The 4 is a growth step and not a limit, as the write of six bytes shows.
  CMemFile file(4);
  file.Write("abcdef", 6);
  EXPECT_EQ(file.GetLength(), 6u);
  EXPECT_EQ(file.GetPosition(), 6u);
  file.SeekToBegin();
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(file.Read(buffer, 8), 2);
  EXPECT_EQ(file.Read(buffer, 8), 0);
  EXPECT_EQ(file.Seek(-2, CFile::end), 4);
  // Starts at 4 in a file of 6 bytes, so it replaces "ef" and adds one byte, for a length of 7.
  file.Write("XYZ", 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength()), "abcdXYZ");

  // Past the end a write fills the gap with zeros; a read there finds nothing.
  EXPECT_EQ(file.Seek(10, CFile::begin), 10);
  EXPECT_EQ(file.Read(buffer, 1), 0);
  // Seeking to 10 did not lengthen the file. This write does: 7 bytes, 3 zeros and the new byte
  // make 11.
  file.Write("!", 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength()),
            std::string("abcdXYZ\0\0\0!", 11));

  EXPECT_EQ(CauseOf([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
  // The position is 11, so going back 12 would land at -1.
  EXPECT_EQ(CauseOf([&] { file.Seek(-12, CFile::current); }), CFileException::badSeek);
  EXPECT_EQ(file.GetPosition(), 11u) << "a failed seek leaves the position";

  // Cutting the file below the position of 11 pulls the position back to the new end.
  file.SetLength(3);
  EXPECT_EQ(file.GetPosition(), 3u);
  // Hands the bytes to the caller and leaves an empty file at position 0.
  std::vector<BYTE> bytes = file.Detach();
  EXPECT_EQ(bytes, (std::vector<BYTE>{'a', 'b', 'c'}));
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(file.GetPosition(), 0u);

  CFileException error;
  // A memory file has no path to open, so the call is refused with the generic cause.
  EXPECT_FALSE(file.Open("C:\\X.DAT", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::generic);
}

TEST(MemFileTest, ManyWritesKeepEveryByte) {
  // Writing 5000 single bytes outgrows the 16-byte step again and again, so bytes lost while
  // growing would show in the comparison.
  CMemFile file(16);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    // The letters run in a cycle, so a dropped or swapped byte breaks the pattern.
    char c = static_cast<char>('a' + i % 26);
    file.Write(&c, 1);
    expected += c;
  }
  std::vector<BYTE> bytes = file.Detach();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

}  // namespace
