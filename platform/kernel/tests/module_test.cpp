/*
 * Runs the module loader against small libraries installed under C:\ORV. Those libraries write a
 * line to the trace from LibMain and WEP, so the tests read the number and order of these lines as
 * evidence of when a module starts and ends. Usage counts tie the rest together: each load or
 * import adds a reference, and WEP runs only when the last one goes.
 */
#include "platform/kernel/module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/kernel/trace.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::testing::SessionTest;

// Matches whole lines without their line end, so `TESTLIBA: WEP 0` and `TESTLIBA: WEP 1` are
// counted apart.
int CountLines(const orv::TraceCapture& trace, const std::string& line) {
  auto lines = trace.lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class ModuleTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    home_.InstallModule("TESTLIBA.DLL");
    home_.InstallModule("TESTLIBB.DLL");
    home_.InstallModule("TESTFAIL.DLL");
  }
  // Each test gets a new fixture object and with it a new capture, so the counts start from zero.
  orv::TraceCapture trace_;
};

TEST_F(ModuleTest, FindsExportsByOrdinalAndByNameInAnyCase) {
  HINSTANCE lib = LoadLibrary("testliba.dll");
  // Values below 32 are error codes, not handles.
  ASSERT_GE(lib.value(), 32);
  using Proc = int (*)();
  auto by_ordinal = reinterpret_cast<Proc>(GetProcAddress(lib, MAKEINTRESOURCE(1)));
  auto by_name = reinterpret_cast<Proc>(GetProcAddress(lib, "AlphaValue"));
  ASSERT_NE(by_ordinal, nullptr);
  EXPECT_EQ(by_ordinal, by_name);
  EXPECT_EQ(by_ordinal(), 41);
  EXPECT_NE(GetProcAddress(lib, "COUNTCALL"), nullptr);
  // Ordinals are the numbers given in the library's export table, not positions: COUNTCALL is the
  // second entry but has number 7, and 2 finds nothing.
  EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCE(7)), GetProcAddress(lib, "countcall"));
  EXPECT_EQ(GetProcAddress(lib, "MISSING"), nullptr);
  EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCE(2)), nullptr);
  EXPECT_EQ(GetProcAddress(HINSTANCE(0), "ALPHAVALUE"), nullptr);
  FreeLibrary(lib);
}

TEST_F(ModuleTest, SameFileIsOneInstanceWithLibMainOnceAndWepAtTheLastFree) {
  HINSTANCE first = LoadLibrary("TESTLIBA.DLL");
  HINSTANCE second = LoadLibrary("c:\\orv\\TestLibA");  // extension assumed, path in any case
  HINSTANCE third = LoadLibrary("C:\\ORV\\..\\ORV\\TESTLIBA.DLL");
  ASSERT_GE(first.value(), 32);
  EXPECT_EQ(second, first);
  EXPECT_EQ(third, first);
  EXPECT_EQ(GetModuleUsage(first), 3);
  EXPECT_EQ(CountLines(trace_, "TESTLIBA: LibMain"), 1);

  FreeLibrary(first);
  FreeLibrary(first);
  // Three loads and two frees leave one reference. The number after WEP is the reason passed to
  // it: 0 for an ordinary free, 1 at the end of the session.
  EXPECT_EQ(CountLines(trace_, "TESTLIBA: WEP 0"), 0);
  EXPECT_EQ(GetModuleHandle("TESTLIBA"), first);
  FreeLibrary(first);
  EXPECT_EQ(CountLines(trace_, "TESTLIBA: WEP 0"), 1);
  EXPECT_EQ(GetModuleHandle("TESTLIBA"), nullptr);
  // The stale handle is still accepted for a query and reports a usage of 0.
  EXPECT_EQ(GetModuleUsage(first), 0);
}

TEST_F(ModuleTest, LinkedLibraryIsTheSameInstanceAsTheLoadedOne) {
  HINSTANCE b = LoadLibrary("TESTLIBB.DLL");
  ASSERT_GE(b.value(), 32);
  // The import was initialised first and is a module of its own.
  auto lines = trace_.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "TESTLIBA: LibMain");
  EXPECT_EQ(lines[1], "TESTLIBB: LibMain");
  HMODULE a = GetModuleHandle("testliba.dll");
  ASSERT_TRUE(a);
  // The one reference is held by TESTLIBB's import. The explicit load below adds a second.
  EXPECT_EQ(GetModuleUsage(a), 1);

  HINSTANCE loaded_a = LoadLibrary("TESTLIBA.DLL");
  EXPECT_EQ(loaded_a, a);
  EXPECT_EQ(GetModuleUsage(a), 2);

  using Proc = int (*)();
  auto count_in_a = reinterpret_cast<Proc>(GetProcAddress(a, "COUNTCALL"));
  auto count_through_b = reinterpret_cast<Proc>(GetProcAddress(b, "COUNTTHROUGH"));
  // The counter's start is read rather than assumed. If this call gives 1, the call through
  // TESTLIBB gives 2 and the last one 3. Separate copies of the data would break that sequence.
  int before = count_in_a();
  EXPECT_EQ(count_through_b(), before + 1);  // one data segment for both callers
  EXPECT_EQ(count_in_a(), before + 2);

  // Unloading the importer also drops its reference to TESTLIBA, taking it from 2 to 1, so only
  // the explicit load keeps that library alive.
  FreeLibrary(b);
  EXPECT_EQ(CountLines(trace_, "TESTLIBB: WEP 0"), 1);
  EXPECT_EQ(CountLines(trace_, "TESTLIBA: WEP 0"), 0);
  EXPECT_EQ(GetModuleUsage(a), 1);
  FreeLibrary(a);
  EXPECT_EQ(CountLines(trace_, "TESTLIBA: WEP 0"), 1);
}

TEST_F(ModuleTest, ReportsWin16ErrorCodes) {
  home_.WriteFile("ORV\\NOTES.DLL", "just some text\r\n");
  // A real shared library of the host under a DLL name: being a loadable file is not enough to be
  // accepted as a module.
  std::filesystem::create_symlink(orv::testing::BuiltProgramDirectory() / ".." / "lib" / "libkernel.so",
                                  home_.OnC("ORV\\PLAIN.DLL"));
  // A missing file in an existing directory and a missing directory or drive give different codes.
  // A bare or empty name that cannot be found counts as a missing file.
  struct Case {
    const char* name;
    WORD error;
  } cases[] = {
      {"NOSUCH.DLL", LOADERR_FILE_NOT_FOUND},
      {"C:\\ORV\\NOSUCH.DLL", LOADERR_FILE_NOT_FOUND},
      {"C:\\NODIR\\NOSUCH.DLL", LOADERR_PATH_NOT_FOUND},
      {"Q:\\NOSUCH.DLL", LOADERR_PATH_NOT_FOUND},
      {"NOTES.DLL", LOADERR_INVALID_EXE},
      {"PLAIN.DLL", LOADERR_INVALID_EXE},
      {"TESTFAIL.DLL", LOADERR_DLL_INIT_FAILED},
      {"", LOADERR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error travels in the returned handle's value, so no separate call is needed to fetch it.
    EXPECT_EQ(LoadLibrary(c.name).value(), c.error);
  }
  EXPECT_EQ(GetModuleHandle("TESTFAIL"), nullptr);
  EXPECT_EQ(CountLines(trace_, "TESTFAIL: WEP"), 0);  // a library that never started is not ended
}

TEST_F(ModuleTest, ModuleFileNameIsTheDosPath) {
  HINSTANCE lib = LoadLibrary("testliba");
  char name[64];
  // The full path in upper case comes back although the load used a lower-case name without
  // extension. The 19 characters exclude the NUL: 7 for `C:\ORV\` and 12 for the file name.
  ASSERT_EQ(GetModuleFileName(lib, name, sizeof name), 19);
  EXPECT_STREQ(name, "C:\\ORV\\TESTLIBA.DLL");
  char small[8];
  // Eight bytes hold seven characters and the NUL, so the path is cut and the result is the length
  // copied, not the length needed.
  EXPECT_EQ(GetModuleFileName(lib, small, sizeof small), 7);
  EXPECT_STREQ(small, "C:\\ORV\\");
  FreeLibrary(lib);
}

TEST_F(ModuleTest, ResourceOnlyFileLoadsWithoutCode) {
  // The size is passed explicitly so that the magic is taken as raw bytes and does not depend on a
  // terminating NUL.
  std::string block(orv::kResourceBlockMagic, sizeof orv::kResourceBlockMagic);
  home_.WriteFile("ORV\\orvicon.dll", block + std::string(16, '\0'));
  HINSTANCE icons = LoadLibrary("ORVICON.DLL");
  ASSERT_GE(icons.value(), 32);
  EXPECT_EQ(GetModuleHandle("orvicon"), icons);
  EXPECT_EQ(GetProcAddress(icons, MAKEINTRESOURCE(1)), nullptr);
  EXPECT_EQ(LoadLibrary("c:\\orv\\ORVICON.DLL"), icons);
  // Two loads by different spellings share one instance, so it takes two frees before the name is
  // gone.
  FreeLibrary(icons);
  FreeLibrary(icons);
  EXPECT_EQ(GetModuleHandle("orvicon"), nullptr);
}

TEST_F(ModuleTest, SessionEndCallsWepForWhatIsStillLoaded) {
  ASSERT_GE(LoadLibrary("TESTLIBB.DLL").value(), 32);
  // The library is left loaded on purpose, and the session is ended here rather than in the
  // teardown so that the trace can still be examined.
  orv::Session::End();
  EXPECT_EQ(CountLines(trace_, "TESTLIBB: WEP 1"), 1);
  EXPECT_EQ(CountLines(trace_, "TESTLIBA: WEP 1"), 1);
  auto lines = trace_.lines();
  auto b = std::find(lines.begin(), lines.end(), "TESTLIBB: WEP 1");
  auto a = std::find(lines.begin(), lines.end(), "TESTLIBA: WEP 1");
  // Compares positions in the trace.
  EXPECT_LT(b, a);  // the importer ends before the library it imports
}

}  // namespace
