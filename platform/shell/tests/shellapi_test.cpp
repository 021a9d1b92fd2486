/*
 * Exercises the shell calls in a headless session with a test program, an icon library and a small
 * WIN.INI. Programs are started for real, and the tests learn what was started from the titles of
 * the windows that appear. Icon tests build their own icon file byte by byte, so that its size and
 * offsets are known. The last test checks that the session's DOS environment is kept apart from
 * the host's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/environment.h"
#include "platform/shell/shellapi.h"
#include "platform/testing/headless_session.h"

namespace {

class ShellApiTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("TESTPROG.EXE");
    home_.InstallModule("TESTICONS.DLL");
    // Associates TXT alone, so that NOTES.DOC is a document without a program.
    home_.WriteFile("WINDOWS\\WIN.INI", "[extensions]\r\ntxt=TESTPROG.EXE ^.txt\r\n");
    home_.WriteFile("ORV\\README.TXT", "hello\r\n");
    home_.WriteFile("ORV\\NOTES.DOC", "hello\r\n");
  }
  void TearDown() override {
    // The count bounds the loop, so a window that does not close cannot hang the tear-down;
    // normally it ends when no window of the class is left.
    for (int i = 0; i < 8; ++i) {
      HWND hwnd = FindWindow("TestProgram", nullptr);
      if (!hwnd) break;
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      PumpUntilIdle();
    }
    HeadlessSessionTest::TearDown();
  }
  // The titles of the test program's windows: their command lines.
  std::vector<std::string> Started() {
    // A started program creates its window only when its task runs, so the session must settle
    // before the windows are listed.
    PumpUntilIdle();
    std::vector<std::string> titles;
    for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
      char name[32] = "", title[128] = "";
      GetClassName(hwnd, name, sizeof name);
      if (std::strcmp(name, "TestProgram") != 0) continue;
      GetWindowText(hwnd, title, sizeof title);
      titles.push_back(title);
    }
    return titles;
  }
};

// A 32 x 32 icon file with one 1-bit image: a black square in a transparent frame.
std::string IconFile() {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  // Header, two palette entries, then colour bits and mask: a row of 32 one-bit pixels takes 4
  // bytes, so each plane is 4 * 32 = 128 bytes, 304 in all.
  const std::uint32_t image_size = 40 + 8 + 128 + 128;
  put(0, 2), put(1, 2), put(1, 2);
  bytes += static_cast<char>(32), bytes += static_cast<char>(32), bytes += '\x02', bytes += '\0';
  // The image begins at 22, right behind the 6-byte header and the single 16-byte entry.
  put(1, 2), put(1, 2), put(image_size, 4), put(22, 4);
  // The height is 64 for a 32-row icon because the header counts the colour rows and the mask rows
  // together.
  put(40, 4), put(32, 4), put(64, 4), put(1, 2), put(1, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(2, 4),
      put(0, 4);
  put(0x000000, 4), put(0xFFFFFF, 4);
  for (int i = 0; i < 128; ++i) bytes += '\0';
  for (int row = 0; row < 32; ++row) put(row < 4 || row >= 28 ? 0xFFFFFFFF : 0x0000000F, 4);
  return bytes;
}

TEST_F(ShellApiTest, FindExecutableAnswersTheProgramOrTheAssociation) {
  struct Case {
    const char* file;
    WORD result;
    const char* program;
  } cases[] = {
      {"C:\\ORV\\TESTPROG.EXE", 33, "C:\\ORV\\TESTPROG.EXE"},
      {"C:\\ORV\\readme.txt", 33, "TESTPROG.EXE"},
      {"C:\\ORV\\NOTES.DOC", SE_ERR_NOASSOC, ""},
      {"C:\\ORV\\MISSING.TXT", SE_ERR_PNF, ""},
      {"MISSING.TXT", SE_ERR_FNF, ""},
  };
  for (const Case& c : cases) {
    // Starts with a text, so an empty result proves that the call cleared the buffer.
    char program[128] = "x";
    EXPECT_EQ(FindExecutable(c.file, nullptr, program).value(), c.result) << c.file;
    EXPECT_STREQ(program, c.program) << c.file;
  }
}

TEST_F(ShellApiTest, ShellExecuteStartsProgramsAndDocumentsWithoutACommandInterpreter) {
  EXPECT_GE(ShellExecute(HWND(), nullptr, "C:\\ORV\\TESTPROG.EXE", "one two", nullptr, SW_SHOWNORMAL).value(), 32);
  EXPECT_GE(ShellExecute(HWND(), "open", "README.TXT", nullptr, "C:\\ORV", SW_SHOWNORMAL).value(), 32);
  // Windows are listed from the top of the window order, so the document, started second, comes
  // first.
  EXPECT_EQ(Started(), (std::vector<std::string>{"C:\\ORV\\README.TXT", "one two"}));
  // Separators are part of the name: nothing of the rest is started.
  for (const char* file : {"C:\\ORV\\TESTPROG.EXE;C:\\ORV\\TESTPROG.EXE", "C:\\ORV\\TESTPROG.EXE|TESTPROG",
                           "C:\\ORV\\TESTPROG.EXE && TESTPROG"}) {
    EXPECT_LT(ShellExecute(HWND(), nullptr, file, nullptr, nullptr, SW_SHOWNORMAL).value(), 32) << file;
  }
  EXPECT_EQ(ShellExecute(HWND(), nullptr, "C:\\ORV\\NOTES.DOC", nullptr, nullptr, SW_SHOWNORMAL).value(),
            SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecute(HWND(), "print", "C:\\ORV\\README.TXT", nullptr, nullptr, SW_SHOWNORMAL).value(),
            SE_ERR_NOASSOC);
  // Still the two from the start: none of the refused calls has left a window behind.
  EXPECT_EQ(Started().size(), 2u);
}

TEST_F(ShellApiTest, ExtractIconReadsIconFilesAndModules) {
  home_.WriteFile("ORV\\SQUARE.ICO", IconFile());
  HICON from_file = ExtractIcon(HINSTANCE(), "C:\\ORV\\square.ico", 0);
  // Greater than 1, because 0 and 1 are the answers for no icon and for the wrong kind of file.
  EXPECT_GT(from_file.value(), 1);
  // This 1 is the number of images in the file.
  EXPECT_EQ(ExtractIcon(HINSTANCE(), "C:\\ORV\\SQUARE.ICO", static_cast<UINT>(-1)).value(), 1);
  HICON from_module = ExtractIcon(HINSTANCE(), "C:\\ORV\\TESTICONS.DLL", 0);
  EXPECT_GT(from_module.value(), 1);
  EXPECT_EQ(ExtractIcon(HINSTANCE(), "C:\\ORV\\README.TXT", 0).value(), 1);
  EXPECT_EQ(ExtractIcon(HINSTANCE(), "C:\\ORV\\MISSING.ICO", 0).value(), 0);
  EXPECT_EQ(ExtractIcon(HINSTANCE(), "C:\\ORV\\SQUARE.ICO", 1).value(), 0);
  EXPECT_TRUE(DestroyIcon(from_file));
  EXPECT_TRUE(DestroyIcon(from_module));
  // A damaged icon file gives no icon.
  std::string damaged = IconFile();
  // Header and entry survive, but 60 - 22 leaves 38 bytes where the entry claims 304, so the range
  // check must refuse the image.
  damaged.resize(60);
  home_.WriteFile("ORV\\BAD.ICO", damaged);
  EXPECT_EQ(ExtractIcon(HINSTANCE(), "C:\\ORV\\BAD.ICO", 0).value(), 0);
}

TEST_F(ShellApiTest, TheDosEnvironmentHasTheSessionsPathNotTheHosts) {
  // A host path unlike the session's makes a leak visible in the block.
  setenv("PATH", "/usr/bin:/bin", 1);
  std::string block;
  // The block is a run of null-terminated strings closed by an empty one; each step goes past a
  // string and its null.
  for (const char* entry = GetDOSEnvironment(); *entry != '\0'; entry += std::strlen(entry) + 1) block += std::string(entry) + "\n";
  EXPECT_NE(block.find("PATH=C:\\WINDOWS;C:\\WINDOWS\\SYSTEM;C:\\ORV\n"), std::string::npos);
  EXPECT_EQ(block.find("/usr/bin"), std::string::npos);
  EXPECT_EQ(orv::dos::SearchPath(), (std::vector<std::string>{"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\ORV"}));
  // Asked in lower case to show that the name is matched without regard to case.
  EXPECT_EQ(orv::dos::EnvironmentValue("path"), "C:\\WINDOWS;C:\\WINDOWS\\SYSTEM;C:\\ORV");
}

}  // namespace
