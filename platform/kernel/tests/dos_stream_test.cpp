/*
 * Tests the DOS text and binary streams (dos_fopen and its companions) and dos_replace through DOS
 * paths. Files are planted and read back through home_, on the host side, so the checks see the
 * exact bytes that the streams consumed or produced. The injected write limit lives outside the
 * fixture, so TearDown has to undo it.
 */
#include "platform/kernel/dos_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/testing/session_fixture.h"

namespace {

class DosStreamTest : public orv::testing::SessionTest {
protected:
  void TearDown() override {
    // RefusalsAndAFullDisk ends with the limit still set; without this reset it would reach into
    // later tests of the same process.
    orv::dos::testing::FailWritesAfter(-1);
    SessionTest::TearDown();
  }
  std::string Lines(const char* path, const char* mode) {
    DOSFILE* file = dos_fopen(path, mode);
    EXPECT_NE(file, nullptr);
    std::string all;
    // Room for seven characters and the null, so "key=value\n" arrives as "key=val" and "ue\n";
    // the '|' marks where each piece ended.
    char line[8];  // short, so long lines come in pieces
    while (dos_fgets(line, sizeof line, file) != nullptr) all += std::string(line) + "|";
    dos_fclose(file);
    return all;
  }
};

TEST_F(DosStreamTest, TextModeReadsCrLfAsLfAndBinaryModeKeepsTheBytes) {
  home_.WriteFile("T.INI", "[a]\r\nkey=value\r\nlone\rcr\nlast");
  // "lone\rcr" fills the seven characters exactly, which pushes its line feed into a piece of its
  // own.
  EXPECT_EQ(Lines("C:\\t.ini", "r"), "[a]\n|key=val|ue\n|lone\rcr|\n|last|");
  EXPECT_EQ(Lines("C:\\T.INI", "rb"), "[a]\r\n|key=val|ue\r\n|lone\rcr|\n|last|");
  // A CR LF split across the read-ahead buffer still reads as one line feed.
  std::string big(4095, 'x');
  home_.WriteFile("BIG.TXT", big + "\r\nend");
  DOSFILE* file = dos_fopen("C:\\BIG.TXT", "rt");
  // The CR is byte 4096 and the LF byte 4097. Translated, the file gives 4095 + 1 + 3 = 4099
  // characters, so asking for 5000 runs into the end and sets the end-of-file flag.
  std::string text(5000, '\0');
  text.resize(dos_fread(text.data(), 1, text.size(), file));
  EXPECT_EQ(text, big + "\nend");
  EXPECT_TRUE(dos_feof(file));
  dos_fclose(file);
}

TEST_F(DosStreamTest, TextModeWritesLfAsCrLfAndSeeksInFileBytes) {
  DOSFILE* file = dos_fopen("C:\\NEW.TXT", "w");
  ASSERT_NE(file, nullptr);
  EXPECT_GE(dos_fputs("one\ntwo\n", file), 0);
  // Eight characters were put, but each LF took a CR along, so the position is 10.
  EXPECT_EQ(dos_ftell(file), 10);
  EXPECT_EQ(dos_fclose(file), 0);
  EXPECT_EQ(home_.ReadFile("NEW.TXT"), "one\r\ntwo\r\n");

  file = dos_fopen("C:\\NEW.TXT", "ab");
  const char tail[] = "3\n";
  EXPECT_EQ(dos_fwrite(tail, 1, 2, file), 2u);
  dos_fclose(file);
  EXPECT_EQ(home_.ReadFile("NEW.TXT"), "one\r\ntwo\r\n3\n");

  file = dos_fopen("C:\\NEW.TXT", "r+b");
  char word[4] = "";
  ASSERT_EQ(dos_fseek(file, 5, 0), 0);
  EXPECT_EQ(dos_fread(word, 1, 3, file), 3u);
  EXPECT_EQ(std::string(word, 3), "two");
  EXPECT_EQ(dos_ftell(file), 8);
  // An update stream needs a seek between reading and writing; this one also returns to the start,
  // where "ONE" overwrites in place.
  dos_fseek(file, 0, 0);
  dos_fputs("ONE", file);
  dos_fclose(file);
  EXPECT_EQ(home_.ReadFile("NEW.TXT"), "ONE\r\ntwo\r\n3\n");
}

TEST_F(DosStreamTest, RefusalsAndAFullDisk) {
  EXPECT_EQ(dos_fopen("C:\\MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(dos_fopen("C:\\NOFOLDER\\X.TXT", "w"), nullptr);
  EXPECT_EQ(dos_fopen("C:\\X.TXT", "x"), nullptr);
  DOSFILE* file = dos_fopen("C:\\R.TXT", "w");
  EXPECT_EQ(dos_fgets(nullptr, 0, file), nullptr);
  char line[4];
  EXPECT_EQ(dos_fgets(line, sizeof line, file), nullptr);  // not open for reading
  orv::dos::testing::FailWritesAfter(3);
  // The failed write may surface at once or at the flush; the test insists on it at dos_fclose.
  dos_fputs("longer than three\n", file);
  EXPECT_EQ(dos_fclose(file), -1);
}

TEST_F(DosStreamTest, ReplaceRenamesOverAnExistingFileWhereRenameRefuses) {
  home_.WriteFile("OLD.TXT", "old");
  home_.WriteFile("NEW.TXT", "new");
  EXPECT_EQ(dos_rename("C:\\NEW.TXT", "C:\\OLD.TXT"), -1);
  EXPECT_EQ(dos_replace("C:\\new.txt", "C:\\old.txt"), 0);
  EXPECT_EQ(home_.ReadFile("OLD.TXT"), "new");
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("NEW.TXT")));
  // Onto a missing name it is a plain rename, in the case given.
  EXPECT_EQ(dos_replace("C:\\OLD.TXT", "C:\\Fresh.txt"), 0);
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("Fresh.txt")));
  // A missing source, a folder or another drive leave everything.
  EXPECT_EQ(dos_replace("C:\\GONE.TXT", "C:\\Fresh.txt"), -1);
  EXPECT_EQ(dos_replace("C:\\Fresh.txt", "C:\\WINDOWS"), -1);
  EXPECT_EQ(home_.ReadFile("Fresh.txt"), "new");
  // An open target is not replaced.
  home_.WriteFile("B.TXT", "b");
  HFILE open = _lopen("C:\\Fresh.txt", 0);
  EXPECT_EQ(dos_replace("C:\\B.TXT", "C:\\Fresh.txt"), -1);
  _lclose(open);
  EXPECT_EQ(home_.ReadFile("Fresh.txt"), "new");
}

}  // namespace
