/*
 * Builds a throwaway C: drive under the host's temporary directory and runs a session on it with a
 * virtual clock. The file helpers share one path translation, which lands below drive_c. The home
 * outlives the session: its constructor has filled the directory before SetUp starts the session,
 * and TearDown ends the session before the destructor deletes the tree.
 */
#include "platform/testing/session_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

namespace orv::testing {

namespace fs = std::filesystem;

TempHome::TempHome() {
  std::random_device random;
  for (;;) {
    path_ = fs::temp_directory_path() / ("orvanta-test-" + std::to_string(random()));
    std::error_code error;
    // False for a name that already exists, so a directory left by another run is not reused and a
    // new number is drawn.
    if (fs::create_directory(path_, error)) break;
  }
  fs::create_directories(path_ / "drive_c" / "WINDOWS" / "SYSTEM");
  fs::create_directories(path_ / "drive_c" / "ORV");
}

TempHome::~TempHome() {
  std::error_code error;
  fs::remove_all(path_, error);
}

fs::path TempHome::OnC(const std::string& relative) const {
  fs::path result = path_ / "drive_c";
  std::string part;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      // Empty parts are skipped, so a leading or doubled slash cannot make the path absolute and
      // drop drive_c: "\\ORV\\A.TXT" gives drive_c/ORV/A.TXT.
      if (!part.empty()) result /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) result /= part;
  return result;
}

void TempHome::InstallModule(const std::string& fileName) const {
  fs::path target = OnC("ORV") / fileName;
  std::error_code error;
  // create_symlink throws when the target exists. Removing an earlier link leaves the module it
  // points to alone.
  fs::remove(target, error);
  // A module only tests load comes from the tests' folder; a deliverable from the program
  // directory.
  fs::path test_module = BuiltTestModuleDirectory() / fileName;
  fs::create_symlink(fs::exists(test_module) ? test_module : BuiltProgramDirectory() / fileName, target);
}

void TempHome::WriteFile(const std::string& relativeOnC, const std::string& contents) const {
  fs::path target = OnC(relativeOnC);
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string TempHome::ReadFile(const std::string& relativeOnC) const {
  std::ifstream in(OnC(relativeOnC), std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void SessionTest::SetUp() {
  SessionOptions options;
  options.home = home_.path();
  options.clock = SessionClock::Mode::Virtual;
  Session::Start(options);
}

void SessionTest::TearDown() {
  // A test may have ended the session itself.
  if (Session::Running()) Session::End();
}

fs::path BuiltProgramDirectory() { return ORV_PROGRAM_DIR; }

fs::path BuiltTestModuleDirectory() { return ORV_TEST_MODULE_DIR; }

}  // namespace orv::testing
