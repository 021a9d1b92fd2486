// A session with the configuration store, the log, the display library and the graphics board's
// software installed where the board's set-up puts it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "outside/graphics/board.h"
#include "platform/kernel/module.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"
#include "support/qxinit/qxinit.h"

namespace qxinit_test {

inline constexpr char kTalk[] = "\\hardware\\devices\\common\\talk";
inline constexpr char kLogActive[] = "\\hardware\\devices\\common\\logactive";
inline constexpr char kCardId[] = "\\hardware\\devices\\graphic\\id";
inline constexpr char kTvOut[] = "\\hardware\\devices\\common\\tvout";
inline constexpr char kTvScan[] = "\\hardware\\devices\\common\\tvscan";
inline constexpr char kNtscNorm[] = "\\hardware\\devices\\common\\ntscnorm";
inline constexpr char kVideoTiming[] = "\\hardware\\devices\\common\\vtiming";
inline constexpr char kTackboard[] = "\\hardware\\devices\\common\\tackboard";
inline constexpr char kTvOutAvailable[] = "\\hardware\\devices\\graphic\\tvout_available";

// A named case of a table, for the parameterised suites.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // Googletest accepts just letters, digits and underscores in a case name, so "no card id"
  // becomes "no_card_id". Names within one suite must still differ after this. The cast matters
  // because isalnum is undefined for negative char values.
  std::string name;
  for (char c : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The usual order in a test is to set the configuration, change or remove board files, then call
// Load, Initialize and Terminate. Load has to come before the last two, since it binds the
// pointers they call through.
class DisplayTest : public orv::testing::HeadlessSessionTest {
protected:
  // The files go in place before ORVCFG.DLL is loaded, and write_ must be bound before the first
  // SetWord. A failed assertion here keeps the test body from running.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    for (const char* module :
         {"ORVCFG.DLL", "QXLOG.DLL", "QXINIT.DLL", "DESKFIT.EXE", "ORVLOGVIEW.EXE", "ORVFVIEW.DLL"}) {
      home_.InstallModule(module);
    }
    home_.WriteFile("WINDOWS\\ORVCFG.INI",
                    "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\ORV\r\n");
    // The length is given because a string built from the bare literal would end at its first NUL
    // and leave the file empty.
    home_.WriteFile("ORV\\ORVCFG.DAT", std::string("\0\0", 2));
    home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.95\r\n");
    InstallBoardFile("GXR.DLL", "WINDOWS\\SYSTEM");
    InstallBoardFile("VEXAGXR.DLL", "WINDOWS\\SYSTEM");
    InstallBoardFile("TIER1.DLL", "WINDOWS\\VEXA\\COMMON");
    InstallBoardFile("TACKBOARD.EXE", "WINDOWS\\VEXA\\COMMON");
    // The library reads just the key, VEXAGXR.DLL, as the interface to load; the value 1 plays no
    // part.
    home_.WriteFile("WINDOWS\\VEXA\\COMMON\\GXR.INI", "[DLLS]\r\nVEXAGXR.DLL=1\r\n");
    config_ = LoadLibrary("ORVCFG.DLL");
    ASSERT_GE(config_.value(), 32);
    write_ = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(config_, "ConfigWriteItem"));
    read_ = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config_, "ConfigReadItem"));
    // Logging is on by default here; a test that wants it off sets the item to 0 or deletes it
    // after this point.
    SetWord(kLogActive, 1);
  }

  // Links to the built program instead of copying it. An older entry is removed first because
  // create_symlink fails on an existing name, and the error code overload keeps a failed removal
  // from throwing.
  void InstallBoardFile(const std::string& file, const std::string& directory) {
    std::filesystem::path target = home_.OnC(directory + "\\" + file);
    std::filesystem::create_directories(target.parent_path());
    std::error_code error;
    std::filesystem::remove(target, error);
    std::filesystem::create_symlink(orv::testing::BuiltProgramDirectory() / file, target);
  }
  void RemoveBoardFile(const std::string& relative) {
    std::filesystem::remove(home_.OnC(relative));
  }

  // The board as the installation configures it ([Graphics] of HARDWARE.INI).
  orv::outside::GraphicsBoard& Board(const std::string& graphics = "") {
    // The file is rewritten as a whole on each call, so the lines passed in, such as "Card=0\r\n",
    // are the entire section. The returned reference lets a test adjust the board's answers
    // afterwards.
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Graphics]\r\n" + graphics);
    orv::outside::InstallGraphicsBoard();
    return orv::outside::TheGraphicsBoard();
  }
  std::vector<std::string> Events() { return orv::outside::TheGraphicsBoard().events(); }
  // The events of one of the board's files ("deskfit", "tackboard", "GXR", "DevCall", "Escape"):
  // the programs run as tasks of their own, so only each one's order is fixed.
  std::vector<std::string> EventsOf(const std::string& file) {
    std::vector<std::string> events;
    for (const std::string& event : Events()) {
      // The added space makes the match cover the whole first word: "deskfit" finds "deskfit 1144"
      // but would not find an event whose first word is longer.
      if (event.rfind(file + " ", 0) == 0) events.push_back(event);
    }
    return events;
  }
  int CountOf(const std::string& event) {
    auto events = Events();
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  void ClearEvents() { orv::outside::TheGraphicsBoard().ClearEvents(); }

  // A failed ASSERT leaves just this helper; the calling test goes on, with the failure recorded.
  void SetWord(const char* path, WORD value) {
    ASSERT_EQ(write_(path, CONFIG_WORD, &value, sizeof value), CONFIG_OK);
  }
  void SetDword(const char* path, DWORD value) {
    ASSERT_EQ(write_(path, CONFIG_DWORD, &value, sizeof value), CONFIG_OK);
  }
  WORD Word(const char* path) {
    // Starts at a value the tests do not expect, so that a read that stores nothing is not
    // mistaken for a stored 0.
    WORD value = 0xFFFF;
    read_(path, CONFIG_WORD, &value, sizeof value);
    return value;
  }
  // The card id and TV-out switch of the installation.
  void Configure(DWORD card, WORD tv_out) {
    SetDword(kCardId, card);
    SetWord(kTvOut, tv_out);
  }

  // Fetches some entries by name and some by ordinal, then looks each one up the other way and
  // expects the same address. Names appear both as "DevInitialize" and as "DEVTERMINATE", so the
  // lookup has to ignore case.
  void Load() {
    library_ = LoadLibrary("QXINIT.DLL");
    ASSERT_GE(library_.value(), 32);
    initialize_ = reinterpret_cast<DEVINITIALIZEPROC>(GetProcAddress(library_, "DevInitialize"));
    terminate_ = reinterpret_cast<DEVTERMINATEPROC>(
        GetProcAddress(library_, MAKEINTRESOURCE(ORD_DEVTERMINATE)));
    metrics_ = reinterpret_cast<DEVGETMETRICSPROC>(
        GetProcAddress(library_, MAKEINTRESOURCE(ORD_DEVGETMETRICS)));
    metrics2_ = reinterpret_cast<DEVGETMETRICSPROC>(GetProcAddress(library_, "DevGetMetrics2"));
    card_id_ = reinterpret_cast<DEVGETCARDIDPROC>(GetProcAddress(library_, "DEVGETCARDID"));
    ASSERT_TRUE(initialize_ && terminate_ && metrics_ && metrics2_ && card_id_);
    // Each entry by its ordinal too.
    ASSERT_EQ(GetProcAddress(library_, MAKEINTRESOURCE(ORD_DEVINITIALIZE)),
              reinterpret_cast<FARPROC>(initialize_));
    ASSERT_EQ(GetProcAddress(library_, "DEVTERMINATE"), reinterpret_cast<FARPROC>(terminate_));
    ASSERT_EQ(GetProcAddress(library_, "DevGetMetrics"), reinterpret_cast<FARPROC>(metrics_));
    ASSERT_EQ(GetProcAddress(library_, MAKEINTRESOURCE(ORD_DEVGETMETRICS2)),
              reinterpret_cast<FARPROC>(metrics2_));
    ASSERT_EQ(GetProcAddress(library_, MAKEINTRESOURCE(ORD_DEVGETCARDID)),
              reinterpret_cast<FARPROC>(card_id_));
  }
  // The programs the library starts or posts messages to run as tasks of their own and act just
  // when the session is pumped. Without the pump a check of the screen size or of the events could
  // come too early. Terminate pumps for the same reason.
  WORD Initialize() {
    WORD result = initialize_();
    PumpUntilIdle();
    return result;
  }
  WORD Terminate() {
    WORD result = terminate_();
    PumpUntilIdle();
    return result;
  }

  void StartTackboard() {
    ASSERT_GE(WinExec("C:\\WINDOWS\\VEXA\\COMMON\\TACKBOARD.EXE", SW_SHOW).value(), 32);
    PumpUntilIdle();
  }
  // Both lookups give a null window when the program is not running, so tests use the result as a
  // yes or no.
  static HWND Tackboard() { return FindWindow("vexaTACKBOARD", "vexaTACKBOARD"); }
  static HWND Deskfit() { return FindWindow("Change Display Settings", "Change Desktop Size"); }

  std::string Log() const { return home_.ReadFile("ORV\\orvshell.log"); }
  // Gives the entry in full, line ends included, so that comparing it with Log() also reveals an
  // additional entry.
  static std::string Warning(const std::string& text) {
    return "unknown\tWarning:\r\n" + text + "\r\n\r\n";
  }
  static std::string ErrorEntry(const std::string& text) {
    return "unknown\tError:\r\n" + text + "\r\n\r\n";
  }

  // The library's own lines of the trace.
  std::vector<std::string> QxinitLines() {
    std::vector<std::string> lines;
    for (const std::string& line : trace_.lines()) {
      if (line.find("qxinit.dll]") != std::string::npos || line.rfind("\t->", 0) == 0)
        lines.push_back(line);
    }
    return lines;
  }
  // Compares whole lines, without the line end; part of a message does not match.
  bool Traced(const std::string& line) {
    auto lines = trace_.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
  static int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

  HINSTANCE config_, library_;
  CONFIGWRITEITEMPROC write_ = nullptr;
  CONFIGREADITEMPROC read_ = nullptr;
  DEVINITIALIZEPROC initialize_ = nullptr;
  DEVTERMINATEPROC terminate_ = nullptr;
  DEVGETMETRICSPROC metrics_ = nullptr, metrics2_ = nullptr;
  DEVGETCARDIDPROC card_id_ = nullptr;
};

}  // namespace qxinit_test
