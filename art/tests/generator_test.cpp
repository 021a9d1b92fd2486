// The generator programs as the build runs them: the same files every run, clear failures.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/present/presenter.h"

namespace {

namespace fs = std::filesystem;

// Each test works in its own folder under the temporary directory, named from the process id and
// the test name, so tests running in parallel processes do not share files.
class GeneratorTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("orvart-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a folder with the same name, and its stale files would change the
    // counts and comparisons below.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs a command line; answers the exit status.
  static int Run(const std::string& command) {
    // The shell splits the command at spaces, so paths go in unquoted and must hold none. A shell
    // that does not exit normally gives -1, which equals no status expected here.
    const int status = std::system((command + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Maps each file name to its bytes, without descending into subfolders. The sorted map makes two
  // folders comparable whatever order the directory lists them in.
  static std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(folder)) {
      std::ifstream in(item.path(), std::ios::binary);
      files[item.path().filename().string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }

  fs::path root_;
};

TEST_F(GeneratorTest, TwoRunsWriteTheSameBytesAsTheBuildDid) {
  ASSERT_EQ(Run(std::string(ORVART) + " " + (root_ / "one").string()), 0);
  ASSERT_EQ(Run(std::string(ORVART) + " " + (root_ / "two").string()), 0);
  const auto one = Files(root_ / "one");
  // The count, 148, keeps two equally incomplete folders from passing as equal.
  EXPECT_EQ(one.size(), 146u + 2u);  // the bitmaps, the cursor's picture, the script
  EXPECT_EQ(one, Files(root_ / "two"));
  // The build's own files, which the resource library holds.
  auto built = Files(ORV_ACTOR_ART_DIR);
  // The stamp lies only among the build's files; left in, it would make the maps differ.
  built.erase("orvactor.stamp");
  EXPECT_EQ(one, built);
}

TEST_F(GeneratorTest, TheScriptNamesEveryBitmapAndTheCursorWithItsHotSpot) {
  ASSERT_EQ(Run(std::string(ORVART) + " " + root_.string()), 0);
  // If the script is missing, the lookup yields an empty string and the searches below fail.
  const std::string script = Files(root_)["orvactor.rc"];
  EXPECT_NE(script.find("bitmap 155 \"b155.bmp\"\n"), std::string::npos);
  EXPECT_NE(script.find("bitmap 385 \"b385.bmp\"\n"), std::string::npos);
  EXPECT_NE(script.find("cursor 293 \"c293.bmp\" hotspot 1 1\n"), std::string::npos);
}

// Unchanged files keep their times, so nothing is rebuilt for nothing; a picture that changed
// brings the script with it, since the build knows only the script.
TEST_F(GeneratorTest, OnlyChangedFilesAreWrittenAndTheScriptFollowsThem) {
  ASSERT_EQ(Run(std::string(ORVART) + " " + root_.string()), 0);
  const fs::path bitmap = root_ / "b155.bmp", script = root_ / "orvactor.rc";
  // An hour back makes any rewrite visible, however coarse the file system's clock.
  const auto before = fs::last_write_time(bitmap) - std::chrono::hours(1);
  fs::last_write_time(bitmap, before);
  fs::last_write_time(script, before);
  ASSERT_EQ(Run(std::string(ORVART) + " " + root_.string()), 0);
  EXPECT_EQ(fs::last_write_time(bitmap), before);
  EXPECT_EQ(fs::last_write_time(script), before);

  const std::string drawn = Files(root_)["b155.bmp"];
  std::ofstream(bitmap, std::ios::binary | std::ios::trunc) << "damaged";
  // With the old time restored, only the content betrays the damage.
  fs::last_write_time(bitmap, before);
  ASSERT_EQ(Run(std::string(ORVART) + " " + root_.string()), 0);
  EXPECT_EQ(Files(root_)["b155.bmp"], drawn);
  // The script itself was intact, so its newer time must come from the repaired picture.
  EXPECT_GT(fs::last_write_time(script), before);
}

// Status 2 answers a wrong command line, 1 an output that cannot be written.
TEST_F(GeneratorTest, WrongCommandLinesAndUnwritableFoldersFailClearly) {
  EXPECT_EQ(Run(ORVART), 2);
  EXPECT_EQ(Run(std::string(ORVART) + " a b"), 2);
  EXPECT_EQ(Run(std::string(ORVART) + " --help"), 2);
  // A folder that cannot be made: its parent is a file, which stays as it was.
  const fs::path file = root_ / "file";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // program runs.
  std::ofstream(file) << "kept";
  EXPECT_EQ(Run(std::string(ORVART) + " " + (file / "art").string()), 1);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "kept");

  EXPECT_EQ(Run(ORVART_SHEET), 2);
  EXPECT_EQ(Run(std::string(ORVART_SHEET) + " out.png --scale 0"), 2);
  EXPECT_EQ(Run(std::string(ORVART_SHEET) + " out.png --ids 9-3"), 2);
  EXPECT_EQ(Run(std::string(ORVART_SHEET) + " " + (file / "sheet.png").string()), 1);
}

TEST_F(GeneratorTest, TheSheetIsAPictureOfTheChosenFaces) {
  const fs::path all = root_ / "all.png", some = root_ / "some.png";
  ASSERT_EQ(Run(std::string(ORVART_SHEET) + " " + all.string()), 0);
  // A range and a single id together choose five faces, which need fewer rows than the whole set.
  ASSERT_EQ(Run(std::string(ORVART_SHEET) + " " + some.string() + " --ids 196-199,358"), 0);
  const orv::gfx::Surface whole = orv::present::ReadPng(all.string());
  const orv::gfx::Surface part = orv::present::ReadPng(some.string());
  ASSERT_FALSE(whole.empty());
  ASSERT_FALSE(part.empty());
  EXPECT_EQ(whole.width(), 2400);
  EXPECT_GT(whole.height(), part.height());
}

}  // namespace
