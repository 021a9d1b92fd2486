// PROGMAN.EXE: its command parser, and the program in a session answering a DDE client window
// of the test with the statuses its group store gives, as scripted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "outside/progman/progman_commands.h"
#include "platform/ddeml/dde.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/present/presenter.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::progman::ParseCommands;

// Flattens a parse into one string, with arguments joined by "|", so that the table below can
// compare names, argument counts and empty arguments at once: [AddItem(a,,c)] reads
// "AddItem(a||c)".
std::string Describe(const std::string& text) {
  const auto commands = ParseCommands(text);
  if (!commands) return "refused";
  std::string out;
  for (const auto& command : *commands) {
    out += command.name + "(";
    for (std::size_t i = 0; i < command.args.size(); ++i) out += (i ? "|" : "") + command.args[i];
    out += ")";
  }
  return out;
}

TEST(ProgmanCommandsTest, ParsesCommandListsAndRefusesBrokenOnes) {
  const struct {
    const char* text;
    const char* parsed;
  } cases[] = {
      {"[ShowGroup(Orvanta Demo,1)] [DeleteItem(Demo Player)]", "ShowGroup(Orvanta Demo|1)DeleteItem(Demo Player)"},
      {"[DeleteGroup(Demo)]", "DeleteGroup(Demo)"},
      {"  [CreateGroup( spaced , 2 )]\r\n", "CreateGroup(spaced|2)"},
      {"[AddItem(\"C:\\A B\\X.EXE,(1)\",Name)]", "AddItem(C:\\A B\\X.EXE,(1)|Name)"},
      {"[Reload]", "Reload()"},
      {"[AddItem(a,,c)]", "AddItem(a||c)"},
      {"[X()]", "X()"},
      {"", "refused"},
      {"ShowGroup(a)", "refused"},
      {"[ShowGroup(a)", "refused"},
      {"[ShowGroup(a]", "refused"},
      {"[(a)]", "refused"},
      {"[A(\"open)]", "refused"},
      {"[A(b)] junk", "refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(c.text), c.parsed) << c.text;
}

// What ClientProc has received. These are globals because a window procedure has no fixture to
// reach; SetUp resets them for each test.
std::vector<WORD> g_statuses;
HWND g_server;

LRESULT CALLBACK ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DDE_ACK) {
    // Tells the two kinds of WM_DDE_ACK apart by order. The first answers the initiate: it names
    // the server's window and carries two atoms. Those after it answer an execute and carry a
    // status and the command block.
    if (!g_server) {
      g_server = HWND(wParam);
      // The atoms that come with the answer are the receiver's to delete.
      GlobalDeleteAtom(LOWORD(lParam));
      GlobalDeleteAtom(HIWORD(lParam));
    } else {
      g_statuses.push_back(LOWORD(lParam));
      // The acknowledgement gives the command block back to the client that allocated it in
      // Execute, and the client frees it here.
      GlobalFree(DdeCommandsOf(lParam));
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ProgmanTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("PROGMAN.EXE");
    g_statuses.clear();
    g_server = nullptr;
    WNDCLASS window_class{};
    window_class.lpfnWndProc = ClientProc;
    window_class.lpszClassName = "Client";
    RegisterClass(&window_class);
    client_ = CreateWindow("Client", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void Start() {
    ASSERT_GE(WinExec("PROGMAN", SW_SHOWNORMAL).value(), 32);
    // Lets the program create its window first; a broadcast sent earlier would find no server.
    PumpUntilIdle();
    const ATOM name = GlobalAddAtom("PROGMAN");
    // Sent rather than posted, so the server has seen the initiate when this returns and the tests
    // can check g_server straight away. One atom serves as both application and topic, since both
    // are "PROGMAN".
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client_.value(), DdeAtomsParam(name, name));
    GlobalDeleteAtom(name);
  }
  // Posts a command string to the server found by Start, so g_server must be set. The text and its
  // NUL must fit in the 512 bytes of the block. Pumping until idle means an immediate answer is
  // already in g_statuses on return.
  void Execute(const char* text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 512);
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    PostMessage(g_server, WM_DDE_EXECUTE, client_.value(), DdeExecuteParam(block));
    PumpUntilIdle();
  }
  void Script(const char* key, const char* value) {
    WritePrivateProfileString("ProgramManager", key, value, "C:\\ORV\\DEMO\\HARDWARE.INI");
  }
  HWND client_;
};

TEST_F(ProgmanTest, CommandsChangeTheGroupsAndAreAcknowledged) {
  _mkdir("C:\\ORV\\DEMO");
  Start();
  ASSERT_TRUE(g_server);
  // The second AddItem has no name argument, so its key comes from the program's file name: NOTES.
  Execute("[CreateGroup(Orvanta Demo)][AddItem(C:\\ORV\\DEMOPLAY.EXE,Demo Player)][AddItem(C:\\ORV\\NOTES.EXE)]");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\PROGMAN.INI"),
            "[Orvanta Demo]\r\nDemo Player=C:\\ORV\\DEMOPLAY.EXE\r\nNOTES=C:\\ORV\\NOTES.EXE\r\n");
  Execute("[ShowGroup(Unknown,1)]");
  // The lower-case name finds the group all the same, because names are compared without regard to
  // case.
  Execute("[ShowGroup(orvanta demo,1)] [DeleteItem(Demo Player)]");
  Execute("[DeleteItem(Demo Player)]");  // gone already
  Execute("[Frobnicate(x)]");
  Execute("not a command");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\PROGMAN.INI"), "[Orvanta Demo]\r\nNOTES=C:\\ORV\\NOTES.EXE\r\n");
  Execute("[DeleteGroup(Orvanta Demo)]");
  Execute("[DeleteGroup(Orvanta Demo)]");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\PROGMAN.INI"), "");
  // One status per Execute, in order: the create succeeds, the unknown group fails, show and
  // delete succeed, then the repeated delete, the unknown command and the unparsable text fail.
  // The first DeleteGroup succeeds and the second finds nothing.
  EXPECT_EQ(g_statuses, (std::vector<WORD>{0x8000, 0, 0x8000, 0, 0, 0, 0x8000, 0}));
}

TEST_F(ProgmanTest, ScriptedSilenceLateAnswersAndRefusals) {
  _mkdir("C:\\ORV\\DEMO");
  Script("Initiate", "silent");
  Start();
  EXPECT_FALSE(g_server);
  Script("Initiate", "answer");
  // The initiate is repeated by hand because Start would launch the program again. The running one
  // reads its script at each message, so it answers now.
  const ATOM name = GlobalAddAtom("PROGMAN");
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client_.value(), DdeAtomsParam(name, name));
  GlobalDeleteAtom(name);
  ASSERT_TRUE(g_server);
  Script("Execute", "refuse");
  Execute("[CreateGroup(G)]");
  EXPECT_EQ(g_statuses, std::vector<WORD>{0});
  // Refusing also means not running: the group was not created.
  EXPECT_EQ(home_.ReadFile("WINDOWS\\PROGMAN.INI"), "");
  Script("Execute", "silent");
  Execute("[CreateGroup(G)]");
  // Well past the default delay of 2000 ms, so an answer that was merely late would have arrived.
  // The count stays at the one refusal.
  Advance(30000);
  EXPECT_EQ(g_statuses.size(), 1u);
  Script("Execute", "late");
  Script("LateMs", "3000");
  Execute("[CreateGroup(G)]");
  // 2000 of the 3000 ms have passed, so the answer is still due; the next 1100 bring the total to
  // 3100 and fire the timer.
  Advance(2000);
  EXPECT_EQ(g_statuses.size(), 1u);
  Advance(1100);
  EXPECT_EQ(g_statuses, (std::vector<WORD>{0, 0x8000}));
}

}  // namespace

namespace {

TEST_F(ProgmanTest, TheWindowListsTheGroupsAndTheirItems) {
  // Written before the start, so the picture covers groups already in the file as well as one
  // added over DDE.
  home_.WriteFile("WINDOWS\\PROGMAN.INI", "[Accessories]\r\nClock=CLOCK.EXE\r\nNotepad=NOTEPAD.EXE\r\n");
  Start();
  Execute("[CreateGroup(Orvanta Demo)][AddItem(C:\\ORV\\ORVSHELL.EXE,Demo Player)]");
  // Found by its class name, which the program registers as "Progman".
  const HWND window = FindWindow("Progman", nullptr);
  ASSERT_TRUE(window);
  PumpUntilIdle();
  RECT rect;
  GetWindowRect(window, &rect);
  orv::gfx::Surface screen = Screen();
  orv::gfx::Surface shot(rect.right - rect.left, rect.bottom - rect.top);
  // Cuts the window's rectangle out of the screen, so the reference holds the frame and title
  // along with the list.
  shot.CopyFrom(screen, {rect.left, rect.top, rect.right, rect.bottom}, 0, 0);
  const std::filesystem::path reference = std::filesystem::path(ORV_SOURCE_DIR) / "outside/progman/tests/progman_window.png";
  // Without a reference picture the test writes one and returns with nothing compared; the
  // comparison takes place from the next run on.
  if (!std::filesystem::exists(reference)) {
    ASSERT_TRUE(orv::present::WritePng(shot, reference.string()));
    std::cout << "NOTE: wrote the reference picture " << reference << "; review it by eye before committing it.\n";
    return;
  }
  const orv::gfx::Surface expected = orv::present::ReadPng(reference.string());
  // The sizes must agree first, because the loops below read both pictures at the same
  // coordinates.
  ASSERT_EQ(expected.width(), shot.width());
  ASSERT_EQ(expected.height(), shot.height());
  int differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    // Each unequal pixel adds 1, and the test allows none, so a change in font, colour or line
    // height shows up here.
    for (int x = 0; x < shot.width(); ++x) differing += shot.at(x, y) != expected.at(x, y);
  }
  EXPECT_EQ(differing, 0) << "pixels differ from " << reference;
}

}  // namespace
