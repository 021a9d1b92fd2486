#include "platform/kernel/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using orv::dos::DriveKind;
using orv::dos::FileSystem;

// Creates the folders above as needed and leaves a one-byte file.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// Compares whole path components, so a folder named drive_cc does not count as inside drive_c.
// With both end iterators given, a host path shorter than the root is handled too.
bool Inside(const fs::path& host, const fs::path& root) {
  auto [root_end, host_end] = std::mismatch(root.begin(), root.end(), host.begin(), host.end());
  return root_end == root.end();
}

class DosPathTest : public ::testing::Test {
protected:
  void SetUp() override {
    Touch(C("ORV/OrvCfg.dll"));
    Touch(C("WINDOWS/WIN.INI"));
    Touch(C("Data/Mixed/File.TXT"));
    ASSERT_TRUE(files_.SetCurrentDirectory("C:\\ORV"));
  }

  // The root is returned as it is for an empty path, because joining an empty part would add a
  // trailing slash.
  fs::path C(const std::string& relative) const {
    fs::path root = home_.path() / "drive_c";
    return relative.empty() ? root : root / relative;
  }

  // This must be declared before files_, which is built from its path: members are constructed in
  // the order they are declared.
  orv::testing::TempHome home_;
  FileSystem files_{home_.path()};
};

TEST(FileSystemSetUp, MapsDriveCAndCreatesIt) {
  // The process number keeps parallel runs apart, and the folder is removed first so that the
  // constructor has to create drive_c itself.
  fs::path home = fs::temp_directory_path() / ("orvanta-fs-" + std::to_string(::getpid()));
  fs::remove_all(home);
  {
    FileSystem files(home);
    EXPECT_TRUE(fs::is_directory(home / "drive_c"));
    EXPECT_EQ(files.KindOf('C'), DriveKind::Fixed);
    EXPECT_EQ(files.KindOf('c'), DriveKind::Fixed);
    EXPECT_EQ(files.KindOf('D'), DriveKind::None);
    EXPECT_EQ(files.DriveRoot('C'), home / "drive_c");
    EXPECT_FALSE(files.DriveRoot('D'));
    EXPECT_EQ(files.CurrentDrive(), 'C');
    EXPECT_EQ(files.CurrentDirectory(), "C:\\");
  }
  fs::remove_all(home);
}

// A path can resolve without existing: the DOS and host forms then tell where the file would be
// created.
struct ResolveCase {
  const char* path;
  const char* dos;   // canonical form
  const char* host;  // from the root of C:
  bool exists;
};

TEST_F(DosPathTest, ResolvesEveryFormToItsCanonicalPath) {
  // The current directory of C: is C:\ORV.
  const ResolveCase cases[] = {
      {"C:\\ORV\\ORVCFG.DLL", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"c:/orv/orvcfg.dll", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"C:\\\\ORV//\\ORVCFG.DLL\\", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"ORVCFG.DLL", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {".\\orvcfg.dll", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"C:orvcfg.dll", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"..\\windows\\win.ini", "C:\\WINDOWS\\WIN.INI", "WINDOWS/WIN.INI", true},
      {"\\windows", "C:\\WINDOWS", "WINDOWS", true},
      {"C:\\..\\..\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\WIN.INI", "WINDOWS/WIN.INI", true},
      {"..\\..\\..\\data\\MIXED\\file.txt", "C:\\Data\\Mixed\\File.TXT", "Data/Mixed/File.TXT",
       true},
      {"C:\\ORV\\.\\NOWHERE\\..\\ORVCFG.DLL", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"C:\\ORV\\ORVCFG.DLL.", "C:\\ORV\\OrvCfg.dll", "ORV/OrvCfg.dll", true},
      {"C:\\WINDOWS. \\WIN.INI", "C:\\WINDOWS\\WIN.INI", "WINDOWS/WIN.INI", true},
      {"C:", "C:\\ORV", "ORV", true},
      {"C:\\", "C:\\", "", true},
      {"\\", "C:\\", "", true},
      {"..", "C:\\", "", true},
      // Missing components keep the caller's case.
      {"NewFile.Txt", "C:\\ORV\\NewFile.Txt", "ORV/NewFile.Txt", false},
      {"c:\\data\\NewDir\\Sub\\x.TXT", "C:\\Data\\NewDir\\Sub\\x.TXT", "Data/NewDir/Sub/x.TXT",
       false},
      {"C:\\WINDOWS\\WIN.INI\\X", "C:\\WINDOWS\\WIN.INI\\X", "WINDOWS/WIN.INI/X", false},
  };
  // Dots are worked out on the DOS path before the disk is consulted: ".." at the root stays at
  // the root, and it cancels NOWHERE although that folder does not exist. Dots and spaces at the
  // end of a component are dropped. Going below a file, as in WIN.INI\X, resolves but does not
  // exist.
  for (const ResolveCase& c : cases) {
    auto resolved = files_.Resolve(c.path);
    ASSERT_TRUE(resolved) << c.path;
    EXPECT_EQ(resolved->dos, c.dos) << c.path;
    EXPECT_EQ(resolved->host.lexically_normal(), (C(c.host)).lexically_normal()) << c.path;
    EXPECT_EQ(resolved->exists, c.exists) << c.path;
  }
}

TEST_F(DosPathTest, RefusesWhatDosCannotName) {
  // Drive D is mapped and taken away again, so its refusal shows that unmapping works and not
  // merely that it was never there.
  files_.MapDrive('D', C("Data"), DriveKind::CdRom);
  files_.UnmapDrive('D');
  // A canonical path may have 259 characters: "C:\" and 256 letters fit, and one more is refused.
  const std::string longest = "C:\\" + std::string(256, 'A');  // 259 characters
  const std::string cases[] = {
      "",
      "D:\\X",
      "Q:X",
      "C:\\A<B",
      "C:\\A>B",
      "C:\\A|B",
      "C:\\A\"B",
      "C:\\A?B",
      "C:\\*.*",
      "C:\\ORV\\A:B",
      "1:\\X",
      "C:\\A\001B",
      "C:\\...",
      "C:\\ORV\\. .\\X",
      std::string("C:\\A\0B", 6),
      longest + "B",
      longest + "\\X",
  };
  for (const std::string& path : cases) EXPECT_FALSE(files_.Resolve(path)) << path;
  EXPECT_TRUE(files_.Resolve(longest));
  // Refusal counts the canonical path, not what the caller wrote.
  EXPECT_TRUE(files_.Resolve(longest + "\\..\\..\\ORV"));
}

// An exact match wins; otherwise the first name in byte order does, where capitals come before
// small letters, so "dUP.tXT" finds DUP.TXT. The choice is made component by component and not
// taken back: "Two" is matched exactly, so IN.TXT under TWO is not found and the caller's "in.txt"
// is kept.
TEST_F(DosPathTest, NamesDifferingOnlyInCasePreferTheExactOneElseTheFirstInOrder) {
  Touch(C("ORV/dup.txt"));
  Touch(C("ORV/Dup.txt"));
  Touch(C("ORV/DUP.TXT"));
  fs::create_directories(C("Two/sub"));
  fs::create_directories(C("TWO/Sub"));
  Touch(C("TWO/Sub/IN.TXT"));
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\ORV\\dup.txt", "C:\\ORV\\dup.txt"},
      {"C:\\ORV\\Dup.txt", "C:\\ORV\\Dup.txt"},
      {"C:\\ORV\\DUP.TXT", "C:\\ORV\\DUP.TXT"},
      {"C:\\ORV\\dUP.tXT", "C:\\ORV\\DUP.TXT"},
      {"C:\\two\\SUB\\in.txt", "C:\\TWO\\Sub\\IN.TXT"},
      {"C:\\Two\\SUB\\in.txt", "C:\\Two\\sub\\in.txt"},
  };
  for (const auto& [path, dos] : cases) {
    auto resolved = files_.Resolve(path);
    ASSERT_TRUE(resolved) << path;
    EXPECT_EQ(resolved->dos, dos) << path;
  }
}

TEST_F(DosPathTest, DosNamesAreWindows1252AndHostNamesUtf8) {
  Touch(C("ORV/Caf\xC3\xA9.txt"));  // "Café.txt"
  // The capital 0xC9 must match the small letter on disk, which takes both the conversion from
  // UTF-8 and the Windows-1252 case folding.
  auto found = files_.Resolve("C:\\ORV\\CAF\xC9.TXT");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->exists);
  EXPECT_EQ(found->dos, "C:\\ORV\\Caf\xE9.txt");
  EXPECT_EQ(found->host, C("ORV/Caf\xC3\xA9.txt"));

  auto created = files_.Resolve("C:\\ORV\\Na\xEFve.txt");
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->exists);
  EXPECT_EQ(created->host.filename().string(), "Na\xC3\xAFve.txt");
  EXPECT_EQ(files_.ToDos(C("ORV/Na\xC3\xAFve.txt")), "C:\\ORV\\Na\xEFve.txt");
}

TEST_F(DosPathTest, SymlinksInsideTheDriveMayPointOutButPathsStayInside) {
  const fs::path outside = home_.path() / "outside";
  Touch(outside / "MOD.DLL");
  Touch(outside / "deeper" / "X.TXT");
  fs::create_symlink(outside / "MOD.DLL", C("ORV/MOD.DLL"));
  fs::create_symlink(outside / "deeper", C("ORV/LINKED"));

  auto module = files_.Resolve("c:\\orv\\mod.dll");
  ASSERT_TRUE(module);
  EXPECT_TRUE(module->exists);
  // The host path is that of the link itself, not of its target.
  EXPECT_EQ(module->host, C("ORV/MOD.DLL"));

  auto through = files_.Resolve("C:\\ORV\\LINKED\\x.txt");
  ASSERT_TRUE(through);
  EXPECT_TRUE(through->exists);
  EXPECT_EQ(through->dos, "C:\\ORV\\LINKED\\X.TXT");

  // ".." is taken in DOS terms: never through the link to the folder above its target.
  const char* escapes[] = {"C:\\ORV\\LINKED\\..\\..\\..\\outside\\MOD.DLL",
                           "C:\\ORV\\LINKED\\..\\..\\..\\..\\..\\..\\etc\\passwd"};
  const fs::path root = home_.path() / "drive_c";
  for (const char* path : escapes) {
    // In the first path the three ".." remove LINKED and ORV and then stop at the root, leaving
    // C:\outside\MOD.DLL, which does not exist on the drive.
    auto resolved = files_.Resolve(path);
    ASSERT_TRUE(resolved) << path;
    EXPECT_FALSE(resolved->exists) << path;
    EXPECT_TRUE(Inside(resolved->host, root)) << resolved->host;
  }
}

// Drive E lies inside drive C, so its files match both roots and the longer one must win. The
// match covers whole components: CDX is not below CD and stays on C. Trailing slashes on a root or
// path make no difference, and drive_d need not exist on disk.
TEST_F(DosPathTest, ToDosTakesTheLongestMatchingRoot) {
  fs::create_directories(C("ORV/CD"));
  files_.MapDrive('E', C("ORV/CD"), DriveKind::CdRom);
  files_.MapDrive('D', home_.path() / "drive_d/", DriveKind::Removable);
  const std::pair<fs::path, const char*> cases[] = {
      {C("ORV/CD/TRACK01.DAT"), "E:\\TRACK01.DAT"},
      {C("ORV/CD"), "E:\\"},
      {C("ORV/CD/"), "E:\\"},
      {C("ORV/CDX/A"), "C:\\ORV\\CDX\\A"},
      {C("ORV/OrvCfg.dll"), "C:\\ORV\\OrvCfg.dll"},
      {C(""), "C:\\"},
      {C("ORV/../WINDOWS/./WIN.INI"), "C:\\WINDOWS\\WIN.INI"},
      {home_.path() / "drive_d" / "Setup" / "x", "D:\\Setup\\x"},
  };
  for (const auto& [host, dos] : cases) EXPECT_EQ(files_.ToDos(host), dos) << host;

  // These have no DOS name: they lie outside the mapped roots, share just the first letters of
  // one, leave it through "..", or contain a colon.
  const fs::path outside[] = {home_.path(), home_.path() / "drive_cc" / "X", "/etc/passwd",
                              C("../outside"), C("ORV/bad:name")};
  for (const fs::path& host : outside) EXPECT_FALSE(files_.ToDos(host)) << host;
}

TEST_F(DosPathTest, EachDriveKeepsItsCurrentDirectory) {
  fs::create_directories(home_.path() / "drive_d" / "Films");
  files_.MapDrive('D', home_.path() / "drive_d", DriveKind::Fixed);
  // A drive letter without a backslash is relative to that drive's own current directory, which
  // for D is still its root.
  EXPECT_TRUE(files_.SetCurrentDirectory("d:films"));
  EXPECT_EQ(files_.CurrentDirectory('D'), "D:\\Films");
  EXPECT_EQ(files_.CurrentDirectory('d'), "D:\\Films");
  EXPECT_EQ(files_.CurrentDrive(), 'C');  // changing a drive's directory does not change drives
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\ORV");

  // A failed change must leave the directory as it was, whether the target is a file, is missing
  // or is on an unmapped drive.
  EXPECT_FALSE(files_.SetCurrentDirectory("C:\\ORV\\OrvCfg.dll"));  // a file
  EXPECT_FALSE(files_.SetCurrentDirectory("C:\\NOWHERE"));
  EXPECT_FALSE(files_.SetCurrentDirectory("Q:\\"));
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\ORV");

  EXPECT_FALSE(files_.SetCurrentDrive('Q'));
  EXPECT_TRUE(files_.SetCurrentDrive('d'));
  EXPECT_EQ(files_.CurrentDrive(), 'D');
  // With D current, a bare name goes to D:\Films and a leading backslash to the root of D, while
  // "C:" without a backslash still uses the directory remembered for C.
  auto relative = files_.Resolve("NEW.TXT");
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->dos, "D:\\Films\\NEW.TXT");
  auto rooted = files_.Resolve("\\Films");
  ASSERT_TRUE(rooted);
  EXPECT_EQ(rooted->dos, "D:\\Films");
  auto other = files_.Resolve("C:orvcfg.dll");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->dos, "C:\\ORV\\OrvCfg.dll");

  // Without a drive letter the change applies to the current drive, here D.
  EXPECT_TRUE(files_.SetCurrentDirectory("\\"));
  EXPECT_EQ(files_.CurrentDirectory(), "D:\\");
}

}  // namespace
