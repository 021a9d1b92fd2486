// ORVROUT.EXE on orvcfg.ini fixtures in a headless session: which devices and ports the four
// lists offer and in what order, the selections a stored route gives, the connected flag and
// the buttons, Connect with and without its questions, Remove, the close that starts the user
// configuration program, a second start, the pictures and the about box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"
#include "platform/user/message_box.h"
#include "tools/orvrout/routing_dlg.h"

namespace {

namespace fs = std::filesystem;
using orv::user::MessageBoxLog;
using orv::user::MessageBoxRequest;

// Dialog() finds the window by this title, and the questions asked before a route is replaced must
// carry it as their caption.
constexpr const char* kCaption = "Orvanta-Manager Configuration";
// These repeat the control ids of CRoutingDlg as plain numbers, so an id changed there has to be
// changed here as well.
enum : int { kConnect = 1001, kRemove = 1002, kQuit = 1003, kSourceDevice = 1203, kTargetDevice = 1204,
             kSourcePort = 1205, kTargetPort = 1206 };

// The sound card's ports stand unsorted and mix three audio inputs with one speaker output, so
// that sorting and direction both show. The inst0 line carries a trailing remark that must not
// become part of the device id. Aux in has no channel, unlike Line in (3), CD in (2) and the MPEG
// board's input (7), and no port takes the microphone's class in.
constexpr const char* kDevices =
    "[devices]\r\n"
    "inst0=8005 ; the sound card\r\n"
    "inst1=8513\r\n"
    "inst2=7001\r\n"
    "inst3=f100\r\n"
    "inst4=abc\r\n"
    "inst5=f200\r\n"
    "inst6=a005\r\n"
    "[8005]\r\nname=Sound card\r\nicon=WSS_N\r\n"
    "port0=Line in\r\ndir0=in\r\nclass0=audio\r\nch0=3\r\nicon0=WSS_0\r\n"
    "port1=CD in\r\ndir1=in\r\nclass1=audio\r\nch1=2\r\nicon1=WSS_1\r\n"
    "port2=Speaker out\r\ndir2=out\r\nclass2=speak\r\nicon2=WSS_3\r\n"
    "port3=Aux in\r\ndir3=in\r\nclass3=audio\r\n"
    "[8513]\r\nname=TV board\r\nicon=TLV2X_N\r\ndir=out\r\n"
    "port0=Audio out\r\ndir0=out\r\nclass0=audio\r\nicon0=TLV2X_0\r\n"
    "port1=Audio 2 out\r\ndir1=out\r\nclass1=audio\r\n"
    "[7001]\r\nname=CD drive\r\nicon=CDROM_N\r\ndir=out\r\n"
    "port0=Audio out\r\ndir0=out\r\nclass0=audio\r\nicon0=CDROM_0\r\n"
    "[f100]\r\nname=Speakers\r\nicon=SPEAK_N\r\ndir=in\r\nport0=Input\r\ndir0=in\r\nclass0=speak\r\nicon0=SPEAK_0\r\n"
    "[abc]\r\ndir=out\r\nport0=Nameless out\r\ndir0=out\r\nclass0=audio\r\n"
    "[f200]\r\nname=Microphone\r\nicon=MIC_N\r\ndir=out\r\nport0=Plug\r\ndir0=out\r\nclass0=mic\r\n"
    "[a005]\r\nname=MPEG board\r\ndir=in\r\nport0=Audio in\r\ndir0=in\r\nclass0=audio\r\nch0=7\r\n";

class OrvroutTest : public orv::testing::HeadlessSessionTest {
protected:
  // The base class prepares the session before the modules and the INI file go into it. The
  // message box log is emptied last, so that a test counts just its own boxes.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("ORVROUT.EXE");
    Ini("");
    orv::user::ClearMessageBoxLog();
  }
  // A policy set by a test would go on answering boxes in the tests after it, so it is taken back
  // before the session ends.
  void TearDown() override {
    orv::user::SetMessageBoxPolicy(nullptr);
    HeadlessSessionTest::TearDown();
  }
  // The extra text lands inside [Misc], ahead of [Locale], so it must be whole lines that end in
  // \r\n. Each call replaces the file; a test that needs other settings calls this before Start().
  void Ini(const std::string& extra) {
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\ORV\r\n" + extra +
                                               "[Locale]\r\nLanguage=English\r\n" + kDevices);
  }
  // WinExec reports errors as values below 32. The dialog appears while messages are pumped, hence
  // the check for it comes last. A failed ASSERT leaves this helper but not the calling test,
  // which then runs on without a dialog.
  void Start() {
    ASSERT_GE(WinExec("ORVROUT", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
    ASSERT_TRUE(Dialog());
  }
  // The window is looked up afresh on each call, so a null handle after a close is how the tests
  // see that the dialog has gone.
  static HWND Dialog() { return FindWindow(nullptr, kCaption); }
  // Entries come back in list order, so comparing the vector checks the sorting too. CB_GETLBTEXT
  // is given no buffer size, so fixture names must stay shorter than 64 characters.
  static std::vector<std::string> Entries(int id) {
    std::vector<std::string> entries;
    HWND combo = GetDlgItem(Dialog(), id);
    for (int i = 0; i < static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
      char text[64] = "";
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }
  static std::string Selected(int id) {
    HWND combo = GetDlgItem(Dialog(), id);
    const auto item = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected, which becomes an empty string here.
    if (item < 0) return "";
    char text[64] = "";
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Does what a user's pick does: CB_SETCURSEL alone sends no notification, so CBN_SELCHANGE is
  // sent by hand, with the combo's handle in the low word and the code in the high word. Choosing
  // the entry that is already selected still runs the handler, and some tests depend on that.
  void Choose(int id, const char* entry) {
    HWND combo = GetDlgItem(Dialog(), id);
    // Starting after item -1 searches the whole list, and the exact form keeps a name from
    // matching a longer one that begins with it.
    const auto item = static_cast<int>(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(entry)));
    ASSERT_GE(item, 0) << entry;
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessage(Dialog(), WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(combo.value(), CBN_SELCHANGE));
    PumpUntilIdle();
  }
  // The command goes straight to the dialog, so its handler runs whether or not the button is
  // enabled; tests check Buttons() for that. It also serves IDCANCEL.
  void Press(int id) {
    SendMessage(Dialog(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpUntilIdle();
  }
  // "connect", "remove" or "none": the enabled button.
  static std::string Buttons() {
    const bool connect = IsWindowEnabled(GetDlgItem(Dialog(), kConnect));
    const bool remove = IsWindowEnabled(GetDlgItem(Dialog(), kRemove));
    // The value "both" is there so that two enabled buttons fail a comparison with a readable
    // result.
    return connect && !remove ? "connect" : remove && !connect ? "remove" : !connect && !remove ? "none" : "both";
  }
  // Gives a stored item as text that shows its type: strings as they are, words as "w" and
  // decimal, other types as "d" and hex. For source 0x7001 and class audio the path of "id" is
  // \hardware\routing\7001\audio\id, and a stored 0x8005 reads as "d8005", a channel of 2 as "w2".
  static std::string Item(DWORD source, const char* signal_class, const char* item) {
    const std::string path = "\\hardware\\routing\\" + [source] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(source));
      return std::string(hex);
    }() + "\\" + signal_class + "\\" + item;
    // The query is made first because the read below needs the item's type, which comes back in
    // the high word. A failed query counts as a missing item.
    DWORD info = 0;
    if (CONFIGREADITEM(path.c_str(), CONFIG_QUERY, &info, sizeof info) != CONFIG_OK) return "<none>";
    const WORD type = HIWORD(info);
    if (type == CONFIG_STRING) {
      char text[64] = "";
      CONFIGREADITEM(path.c_str(), CONFIG_STRING, text, sizeof text);
      return text;
    }
    // A word fills just two of the four bytes, so the value has to start at zero.
    DWORD value = 0;
    CONFIGREADITEM(path.c_str(), type, &value, type == CONFIG_WORD ? 2 : 4);
    char text[32];
    std::snprintf(text, sizeof text, type == CONFIG_WORD ? "w%lu" : "d%lx", static_cast<unsigned long>(value));
    return text;
  }
  // Writes past the dialog, which notices the new route at the next Choose(). In the braces the
  // target's port comes before the source's port.
  static void StoreRoute(DWORD source, const char* signal_class, DWORD target, const char* tp, const char* sp) {
    orv::rout::WriteRoute(source, signal_class, orv::rout::Route{target, tp, sp}, "");
  }
  std::string StartUserConfig() {
    char value[8] = "";
    GetPrivateProfileString("Misc", "StartUserConfig", "<none>", value, sizeof value, "ORVCFG.INI");
    return value;
  }
};

TEST_F(OrvroutTest, SourcesAreNamedDevicesWithOutputsSortedAndTheFirstIsChosen) {
  Start();
  // "abc" has no name, the speakers and the MPEG board only take signals in.
  EXPECT_EQ(Entries(kSourceDevice), (std::vector<std::string>{"CD drive", "Microphone", "Sound card", "TV board"}));
  // The file lists the sound card first, so this selection comes from the sorted list and not from
  // the file's order.
  EXPECT_EQ(Selected(kSourceDevice), "CD drive");
  EXPECT_EQ(Entries(kSourcePort), std::vector<std::string>{"Audio out"});
  // Targets take the source's class in; each device once.
  EXPECT_EQ(Entries(kTargetDevice), (std::vector<std::string>{"MPEG board", "Sound card"}));
  EXPECT_EQ(Selected(kTargetDevice), "MPEG board");
  Choose(kTargetDevice, "Sound card");
  // In the file the order is Line in, CD in, Aux in; Speaker out is missing because it is an
  // output.
  EXPECT_EQ(Entries(kTargetPort), (std::vector<std::string>{"Aux in", "CD in", "Line in"}));
  EXPECT_EQ(Buttons(), "connect");
  // The sound card's only output is its speaker out, which only the speakers take.
  Choose(kSourceDevice, "Sound card");
  EXPECT_EQ(Entries(kSourcePort), std::vector<std::string>{"Speaker out"});
  EXPECT_EQ(Entries(kTargetDevice), std::vector<std::string>{"Speakers"});
  EXPECT_EQ(Entries(kTargetPort), std::vector<std::string>{"Input"});
  // A class nobody takes in: no targets and no buttons.
  Choose(kSourceDevice, "Microphone");
  // The microphone's port has the class "mic", which no input of the fixture shares, so the target
  // lists must be emptied and not keep the speakers of the step before.
  EXPECT_TRUE(Entries(kTargetDevice).empty());
  EXPECT_TRUE(Entries(kTargetPort).empty());
  EXPECT_EQ(Buttons(), "none");
  EXPECT_NE(SendMessage(Dialog(), WM_QUERYDRAGICON, 0, 0), 0);
}

TEST_F(OrvroutTest, AStoredRouteGivesTheInitialSelections) {
  // The stored source port is found by the start of its name, in any letter case.
  StoreRoute(0x8513, "audio", 0x8005, "Line in", "audio 2");
  Start();
  Choose(kSourceDevice, "TV board");
  EXPECT_EQ(Selected(kSourcePort), "Audio 2 out");
  EXPECT_EQ(Selected(kTargetDevice), "Sound card");
  EXPECT_EQ(Selected(kTargetPort), "Line in");
  // Not the stored source port's exact name: not connected.
  EXPECT_EQ(Buttons(), "connect");
  StoreRoute(0x8513, "audio", 0x8005, "Line in", "Audio 2 out");
  // The store changed behind the dialog. Choosing the same port again makes it compare the
  // selection with the new route.
  Choose(kTargetPort, "Line in");
  EXPECT_EQ(Buttons(), "remove");
  // A stored port that is no longer listed leaves the first entry.
  StoreRoute(0x8513, "audio", 0x8005, "Gone in", "Audio 2 out");
  // Choosing the source port refills the target lists from the stored route. "Gone in" matches
  // none of the sound card's inputs, so the first sorted one is taken, and the route counts as not
  // connected.
  Choose(kSourcePort, "Audio 2 out");
  EXPECT_EQ(Selected(kTargetPort), "Aux in");
  EXPECT_EQ(Buttons(), "connect");
}

TEST_F(OrvroutTest, ConnectWritesTheRouteAndLeavesOutAnEmptyChannel) {
  Start();
  Choose(kTargetDevice, "Sound card");
  // Aux in is the sound card's one input without a channel key, which is what leaves "ch"
  // unwritten below.
  Choose(kTargetPort, "Aux in");
  Press(kConnect);
  // The CD drive had no route before, so there is nothing to replace and no question to ask.
  EXPECT_TRUE(MessageBoxLog().empty());
  EXPECT_EQ(Item(0x7001, "audio", "id"), "d8005");
  EXPECT_EQ(Item(0x7001, "audio", "tp"), "Aux in");
  EXPECT_EQ(Item(0x7001, "audio", "sp"), "Audio out");
  EXPECT_EQ(Item(0x7001, "audio", "ch"), "<none>");
  EXPECT_EQ(Buttons(), "remove");
  Press(kRemove);
  // Removing must take away all the items of the route, since a left-over "tp" or "sp" would mix
  // with the next one.
  for (const char* item : {"id", "tp", "sp", "ch"}) EXPECT_EQ(Item(0x7001, "audio", item), "<none>") << item;
  EXPECT_EQ(Buttons(), "connect");
}

// Another port on the same device and another device lead to different questions, and each is
// answered once with No and once with Yes. No must leave the old id, port and channel in place;
// Yes must replace them together, so that Line in brings channel 3 and the MPEG board channel 7.
TEST_F(OrvroutTest, ReplacingARouteAsksFirst) {
  struct Case {
    const char* target;
    const char* port;
    int answer;
    const char* question;
    const char* id;
    const char* tp;
    const char* ch;
  };
  // The opening line names the current route, which is the same in all cases because each one
  // starts by storing it again.
  const std::string first = "Device \"CD drive\" port \"Audio out\" is currently attached to port \"CD in\"\n";
  const Case cases[] = {
      {"Sound card", "Line in", IDNO, "Do you want to change the connection as follows:\nFrom port \"Audio out\" to port \"Line in\" ?",
       "d8005", "CD in", "w2"},
      {"Sound card", "Line in", IDYES, "Do you want to change the connection as follows:\nFrom port \"Audio out\" to port \"Line in\" ?",
       "d8005", "Line in", "w3"},
      {"MPEG board", "Audio in", IDNO, "Do you want to change the connection to device \"MPEG board\" ?", "d8005",
       "CD in", "w2"},
      {"MPEG board", "Audio in", IDYES, "Do you want to change the connection to device \"MPEG board\" ?", "da005",
       "Audio in", "w7"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.answer));
    // The case before may have changed the route, so it is deleted and written anew. The channel
    // is given as the text "2" and reads back as the word "w2".
    orv::rout::DeleteRoute(0x7001, "audio");
    orv::rout::WriteRoute(0x7001, "audio", orv::rout::Route{0x8005, "CD in", "Audio out"}, "2");
    orv::user::ClearMessageBoxLog();
    // The policy outlives this pass of the loop, so it captures a copy of the answer.
    const int answer = c.answer;
    orv::user::SetMessageBoxPolicy([answer](const MessageBoxRequest&) { return answer; });
    Choose(kTargetDevice, c.target);
    Choose(kTargetPort, c.port);
    Press(kConnect);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0].text, first + c.question);
    EXPECT_EQ(MessageBoxLog()[0].caption, kCaption);
    EXPECT_EQ(MessageBoxLog()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Item(0x7001, "audio", "id"), c.id);
    EXPECT_EQ(Item(0x7001, "audio", "tp"), c.tp);
    EXPECT_EQ(Item(0x7001, "audio", "ch"), c.ch);
  }
}

TEST_F(OrvroutTest, ClosingStartsTheUserConfigurationOnceWhenAsked) {
  home_.InstallModule("VEXACONF.EXE");
  Ini("StartUserConfig=1\r\n");
  Start();
  Press(kQuit);
  EXPECT_FALSE(Dialog());
  // Closing clears the flag, so a later close does not start the program again.
  EXPECT_EQ(StartUserConfig(), "0");
  int sheets = 0;
  // FindWindow would stop at the first match. Walking the top-level windows shows that there is
  // exactly one.
  for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
    char title[64] = "";
    GetWindowText(top, title, sizeof title);
    sheets += std::string(title) == "Orvanta-Manager User Configuration";
  }
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(OrvroutTest, AUserConfigurationOffThePathIsStartedFromTheProgramDirectory) {
  home_.InstallModule("VEXACONF.EXE");
  fs::create_directories(home_.OnC("APPS"));
  // ORVPath names C:\APPS here, so the moved program can be found through that setting. Ini()
  // writes a fixed ORVPath, which is why the file is spelled out below.
  fs::rename(home_.OnC("ORV\\VEXACONF.EXE"), home_.OnC("APPS\\VEXACONF.EXE"));
  home_.WriteFile("WINDOWS\\ORVCFG.INI", std::string("[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\APPS\r\n") +
                                             "StartUserConfig=1\r\n" + kDevices);
  Start();
  Press(kQuit);
  EXPECT_TRUE(FindWindow(nullptr, "Orvanta-Manager User Configuration"));
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(OrvroutTest, AUserConfigurationThatCannotStartIsReportedAndTheToolStillCloses) {
  // VEXACONF.EXE is not installed in this test, so the start must fail. The flag is cleared all
  // the same and the user sees one box.
  Ini("StartUserConfig=1\r\n");
  Start();
  PostMessage(Dialog(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_FALSE(Dialog());
  EXPECT_EQ(StartUserConfig(), "0");
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0].text, "Can't start VEXACONF.EXE");
  EXPECT_EQ(MessageBoxLog()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

// IDCANCEL bypasses the steps of Quit and WM_CLOSE, so the flag keeps its "1" for the next close.
TEST_F(OrvroutTest, EscapeEndsWithoutTheCloseSteps) {
  Ini("StartUserConfig=1\r\n");
  Start();
  Press(IDCANCEL);
  EXPECT_FALSE(Dialog());
  EXPECT_EQ(StartUserConfig(), "1");
}

TEST_F(OrvroutTest, ASecondStartRaisesTheRunningTool) {
  Start();
  HWND first = Dialog();
  // Another window is put on top first; otherwise the dialog would already be in front and the
  // raising would not show.
  HWND other = CreateWindow("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
  BringWindowToTop(other);
  Start();
  int dialogs = 0;
  for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
    char title[64] = "";
    GetWindowText(top, title, sizeof title);
    dialogs += std::string(title) == kCaption;
  }
  EXPECT_EQ(dialogs, 1);
  // GW_CHILD and GW_HWNDNEXT follow the Z order from the top, so the first visible window is the
  // one in front.
  HWND top = GetWindow(GetDesktopWindow(), GW_CHILD);
  while (top && !IsWindowVisible(top)) top = GetWindow(top, GW_HWNDNEXT);
  EXPECT_EQ(top, first);
  DestroyWindow(other);
}

TEST_F(OrvroutTest, TheLogoOpensTheAboutBoxInTheLanguage) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", std::string("[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n[Locale]\r\nLanguage=Deutsch\r\n") +
                                             "[Deutsch]\r\nABOUTPRJ=Orvanta-Verwalter\r\nABOUTPRG=Konfiguration\r\nQuit=&Ende\r\n" +
                                             kDevices);
  Start();
  char quit[32] = "";
  GetDlgItemText(Dialog(), kQuit, quit, sizeof quit);
  EXPECT_STREQ(quit, "&Ende");
  RECT band{};
  GetWindowRect(GetDlgItem(Dialog(), 0xFF00), &band);
  // The logo stands just above the right end of the band, so a point ten pixels in and ten pixels
  // up hits it.
  Click(band.right - 10, band.top - 10);
  HWND about = FindWindow(nullptr, "About");
  ASSERT_TRUE(about);
  struct Line {
    int id;
    const char* text;
  };
  for (const Line& line : {Line{200, "Orvanta-Verwalter"}, Line{201, "Konfiguration"}, Line{202, "Version 1.20"}}) {
    char text[64] = "";
    GetDlgItemText(about, line.id, text, sizeof text);
    EXPECT_STREQ(text, line.text);
  }
  // The about box is closed before the test ends.
  PostMessage(about, WM_COMMAND, IDOK, 0);
  PumpUntilIdle();
}

TEST_F(OrvroutTest, ShowsTheConnectedForms) {
  Start();
  Choose(kTargetDevice, "Sound card");
  Choose(kTargetPort, "CD in");
  Press(kConnect);
  EXPECT_EQ(Buttons(), "remove");
  // The picture goes to the folder in ORV_SHOTS, or to the temporary directory when that is not
  // set. It is meant for the eye: nothing here compares it.
  const char* folder = std::getenv("ORV_SHOTS");
  Screenshot((folder != nullptr ? fs::path(folder) : fs::temp_directory_path()).append("orvrout.png").string());
}

// The picture chosen for a name, from the tool's own pictures.
class RoutePictureTest : public orv::testing::HeadlessSessionTest {};

// WSS_0 has both connected forms, CDROM_N has none and falls back to its plain picture, and GONE_N
// and the empty name end at the default. Without a connection the suffix plays no part.
TEST_F(RoutePictureTest, ConnectedFormsFallBackToThePictureAndThenTheDefault) {
  home_.InstallModule("ORVCFG.DLL");
  home_.InstallModule("ORVROUT.EXE");
  const HINSTANCE program = LoadLibrary("ORVROUT.EXE");
  ASSERT_GE(program.value(), 32);
  // PictureFor needs the tool's own resources, so they are made current for the cases and put back
  // before the module is freed.
  AfxSetResourceHandle(program);
  struct Case {
    const char* name;
    char suffix;
    bool connected;
    const char* picture;
  };
  const Case cases[] = {
      {"WSS_0", 'o', true, "WSS_0o"},   {"WSS_0", 'i', true, "WSS_0i"}, {"WSS_0", 'o', false, "WSS_0"},
      {"CDROM_N", 'o', true, "CDROM_N"}, {"GONE_N", 'i', true, "DEFICON"}, {"", 'o', false, "DEFICON"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CRoutingDlg::PictureFor(c.name, c.suffix, c.connected), c.picture) << c.name << c.suffix;
  }
  AfxSetResourceHandle(HINSTANCE());
  FreeLibrary(program);
}

}  // namespace
