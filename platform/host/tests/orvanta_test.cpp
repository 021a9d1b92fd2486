/*
 * Checks the command line parser in process and the finished program from outside. The parser
 * tests build a mutable argv and compare the resulting options or the error text. The run tests
 * use a temporary home with a test program in it, start the real binary through RunOrvanta, and
 * judge it by exit status, stderr and the files it leaves.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/options.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::host::ParseOptions;

// A status of -1 means that no result has been stored yet.
struct Outcome {
  int status = -1;
  std::string err;
};

// Runs orvanta with these arguments and waits for it.
Outcome RunOrvanta(const std::vector<std::string>& args) {
  // The process id in the name keeps test processes running side by side from sharing a file.
  std::string err_path = std::filesystem::temp_directory_path() / ("orvanta-err-" + std::to_string(getpid()));
  pid_t child = fork();
  if (child == 0) {
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 2 survives execv, so the program's messages land in the file.
    dup2(err, 2);
    std::vector<char*> argv;
    std::string program = std::string(ORV_BIN_DIR) + "/orvanta";
    argv.push_back(program.data());
    // execv wants pointers to mutable characters, so they point into a copy that lives until the
    // call.
    std::vector<std::string> copy = args;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Without DISPLAY the program defaults to headless, so no run depends on the desktop of the
    // machine.
    unsetenv("DISPLAY");
    execv(program.c_str(), argv.data());
    // Reached just when execv fails. _exit ends the child without running the test process's exit
    // handlers.
    _exit(127);
  }
  Outcome outcome;
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is reported as a shell does, so signal 11 gives 139.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(err_path);
  outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(err_path);
  return outcome;
}

TEST(OrvantaOptions, ReadsTheCommandLine) {
  std::vector<std::string> words = {"orvanta", "--home", "/h",   "--display", "headless", "--size", "800x600",
                                    "--screenshot", "s.png", "--exit-after", "250", "--audio", "file", "VEXACONF", "3"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::string error;
  auto options = ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->home, "/h");
  EXPECT_EQ(options->display, "headless");
  EXPECT_EQ(options->width, 800);
  EXPECT_EQ(options->height, 600);
  EXPECT_EQ(options->screenshot, "s.png");
  EXPECT_EQ(options->exit_after_ms, 250);
  EXPECT_EQ(options->audio, "file");
  // The first word without a dash ends the options, which makes the "3" after it an argument of
  // the program.
  EXPECT_EQ(options->program, "VEXACONF");
  EXPECT_EQ(options->arguments, "3");
}

TEST(OrvantaOptions, RefusesMistakes) {
  struct Case {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"orvanta", "--display", "vga"}, "--display takes x11 or headless"},
      {{"orvanta", "--size", "12"}, "--size takes WxH, from 64x64 to 4096x4096"},
      {{"orvanta", "--exit-after", "soon"}, "--exit-after takes milliseconds"},
      {{"orvanta", "--home"}, "--home needs a value"},
      {{"orvanta", "--audio", "alsa"}, "--audio takes pulse, file or off"},
      {{"orvanta", "--colour"}, "unknown option --colour"},
  };
  for (Case& c : cases) {
    std::vector<char*> argv;
    for (std::string& w : c.words) argv.push_back(w.data());
    std::string error;
    EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), error));
    // The exact wording is compared, so a changed message in ParseOptions must be changed here
    // too.
    EXPECT_EQ(error, c.error);
  }
}

TEST(OrvantaOptions, DefaultsToTheShellInTheUsersHome) {
  setenv("ORVANTA_HOME", "/tmp/some-home", 1);
  std::vector<std::string> words = {"orvanta"};
  std::vector<char*> argv{words[0].data()};
  std::string error;
  auto options = ParseOptions(1, argv.data(), error);
  // Comes before the assertion, which would leave the test on failure and let the variable reach
  // later tests.
  unsetenv("ORVANTA_HOME");
  ASSERT_TRUE(options);
  EXPECT_EQ(options->program, "ORVSHELL");
  EXPECT_EQ(options->home, "/tmp/some-home");
}

class OrvantaRun : public ::testing::Test {
protected:
  void SetUp() override { home_.InstallModule("TESTPROG.EXE"); }
  orv::testing::TempHome home_;
};

TEST_F(OrvantaRun, RunsAProgramHeadlessAndWritesAScreenshot) {
  std::string shot = (home_.path() / "shot.png").string();
  // The exit time bounds the run even if the program stays open, and the screenshot is written
  // after the wait.
  Outcome outcome = RunOrvanta({"--home", home_.path().string(), "--display", "headless", "--exit-after", "300",
                                "--screenshot", shot, "TESTPROG", "hello"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::ifstream png(shot, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  // A PNG file begins with one byte that is not text, then these three letters. If the file is
  // absent the zeroed array fails the comparison.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(OrvantaRun, AProgramThatCannotStartIsReported) {
  Outcome outcome = RunOrvanta({"--home", home_.path().string(), "--display", "headless", "NOSUCH"});
  EXPECT_EQ(outcome.status, 1);
  // Error 2 is WinExec's code for a file that was not found.
  EXPECT_EQ(outcome.err, "orvanta: cannot start NOSUCH (error 2)\n");
}

TEST_F(OrvantaRun, ASecondSessionForTheSameHomeIsRefused) {
  // Hold the home's lock as a running session does.
  std::filesystem::path lock_path = home_.path() / ".orvanta.lock";
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0644);
  // The lock lasts while the descriptor is open, so it is closed only after the child has ended.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  Outcome outcome = RunOrvanta({"--home", home_.path().string(), "--display", "headless", "TESTPROG"});
  ::close(fd);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "orvanta: a session for " + home_.path().string() + " is already running\n");
}

}  // namespace
