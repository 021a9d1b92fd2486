/*
 * Checks that AtomicFile replaces a file as a whole or not at all. Text goes to a temporary file
 * in the target's folder, and Commit puts it in the target's place; without a commit, after a
 * failed write or after a kill, the old contents must remain. The tests count the folder's entries
 * before and after to see whether temporary files are left behind. Two test hooks make writes fail
 * or kill the process after a given amount.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using orv::dos::AtomicFile;

class AtomicFileTest : public ::testing::Test {
protected:
  // The hooks are global settings that outlast a test, so both are switched off here with -1, even
  // after a test that failed halfway.
  void TearDown() override {
    orv::dos::testing::FailWritesAfter(-1);
    orv::dos::testing::KillAfterWrites(-1);
  }

  fs::path Target() const { return home_.OnC("WINDOWS\\ORVCFG.INI"); }
  std::string Read() const { return home_.ReadFile("WINDOWS\\ORVCFG.INI"); }
  // Everything in the target's folder: a temporary file left behind shows up here.
  std::size_t EntriesBeside() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Target().parent_path())) {
      ++count;
    }
    return count;
  }
  static bool Write(AtomicFile& file, const std::string& text) {
    return file.Write(text.data(), text.size());
  }

  orv::testing::TempHome home_;
};

TEST_F(AtomicFileTest, CommitReplacesTheFileAndKeepsItsPermissions) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "old");
  // The permissions are narrowed to the owner, unlike the 0644 a new file gets, so a replacement
  // that ignored the old file's mode would be noticed.
  fs::permissions(Target(), fs::perms::owner_read | fs::perms::owner_write);
  const std::size_t before = EntriesBeside();
  {
    AtomicFile file(Target());
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(Write(file, "new "));
    EXPECT_TRUE(Write(file, "contents"));
    EXPECT_EQ(Read(), "old");  // nothing shows before the commit
    EXPECT_TRUE(file.Commit());
    EXPECT_FALSE(file.Commit());  // once only
  }
  EXPECT_EQ(Read(), "new contents");
  EXPECT_EQ(fs::status(Target()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EntriesBeside(), before);
}

TEST_F(AtomicFileTest, ANewFileIsReadableByAll) {
  {
    AtomicFile file(Target());
    // The odd 17 bytes keep the size from being a multiple of a round block size, so a lost tail
    // would show in the length.
    std::string big(3 * 1024 * 1024 + 17, 'z');
    EXPECT_TRUE(Write(file, big));
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(Read().size(), 3u * 1024 * 1024 + 17);
  struct stat info;
  ASSERT_EQ(::stat(Target().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(AtomicFileTest, WithoutCommitTheOldFileStays) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "old");
  const std::size_t before = EntriesBeside();
  {
    AtomicFile file(Target());
    EXPECT_TRUE(Write(file, "never seen"));
    // The extra entry is the temporary file, which exists while the object does. Leaving the scope
    // without a commit must remove it.
    EXPECT_EQ(EntriesBeside(), before + 1);
  }
  EXPECT_EQ(Read(), "old");
  EXPECT_EQ(EntriesBeside(), before);
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFile) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "old");
  const std::size_t before = EntriesBeside();
  // The limit of 6 lets the 4 bytes of "four" through and stops the next write. From then on the
  // object refuses everything, even an empty write, and cannot commit.
  orv::dos::testing::FailWritesAfter(6);
  {
    AtomicFile file(Target());
    EXPECT_TRUE(Write(file, "four"));
    EXPECT_FALSE(Write(file, "more than fits"));
    EXPECT_FALSE(file.ok());
    EXPECT_FALSE(Write(file, ""));  // a failed file stays failed
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Read(), "old");
  EXPECT_EQ(EntriesBeside(), before);

  orv::dos::testing::FailWritesAfter(-1);
  AtomicFile again(Target());
  EXPECT_TRUE(Write(again, "fits now"));
  EXPECT_TRUE(again.Commit());
  EXPECT_EQ(Read(), "fits now");
}

// A missing folder is reported by ok() and is not created along the way.
TEST_F(AtomicFileTest, AFolderThatDoesNotExistFailsCleanly) {
  AtomicFile file(home_.OnC("NOWHERE\\X.INI"));
  EXPECT_FALSE(file.ok());
  EXPECT_FALSE(Write(file, "x"));
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(fs::exists(home_.OnC("NOWHERE")));
}

TEST_F(AtomicFileTest, ACrashInTheMiddleOfAWriteLeavesTheOldFile) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "old");
  // The block runs in a child process, so the hook and the SIGKILL do not touch the test itself.
  // The limit of 10 falls within the 11 bytes of the first write. Reaching std::exit would end the
  // child normally and fail the test.
  EXPECT_EXIT(
      {
        orv::dos::testing::KillAfterWrites(10);
        AtomicFile file(Target());
        Write(file, "first part ");
        Write(file, "second part");
        file.Commit();
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(Read(), "old");
}

TEST_F(AtomicFileTest, TheNextWriteClearsWhatKilledWritesLeftBehind) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "old");
  const std::size_t before = EntriesBeside();
  // SIGKILL runs no destructors, so each child leaves its temporary file in the folder.
  for (int kill = 0; kill < 3; ++kill) {
    EXPECT_EXIT(
        {
          orv::dos::testing::KillAfterWrites(4);
          AtomicFile file(Target());
          Write(file, "never in place");
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
  }
  // Names that only look alike belong to someone else and stay.
  const fs::path folder = Target().parent_path();
  // A leftover is a dot, the target's exact name, ".tmp" and six letters or digits. These names
  // miss that by length, by another target, by the leading dot, by a hyphen or by case.
  const char* others[] = {".ORVCFG.INI.tmpAB12", ".ORVCFG.INI.tmpAB12cdE", ".WIN.INI.tmpAB12cd",
                          "ORVCFG.INI.tmpAB12cd", ".ORVCFG.INI.tmpAB-2cd", ".orvcfg.ini.tmpAB12cd"};
  for (const char* other : others) std::ofstream(folder / other) << "keep";
  // This name fits the pattern, but it is a folder and must stay too.
  fs::create_directory(folder / ".ORVCFG.INI.tmpFOLDER");
  // Each killed write cleared what the one before it left, so one is left.
  EXPECT_EQ(EntriesBeside(), before + 1 + std::size(others) + 1);

  AtomicFile file(Target());
  EXPECT_TRUE(Write(file, "new"));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(Read(), "new");
  EXPECT_EQ(EntriesBeside(), before + std::size(others) + 1);
  for (const char* other : others) EXPECT_TRUE(fs::exists(folder / other)) << other;
}

}  // namespace
