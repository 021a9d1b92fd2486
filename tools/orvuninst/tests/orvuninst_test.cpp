// ORVUNINST.EXE in a headless session with DEMOINST's two packages and PROGMAN.EXE: one
// instance, the list, removal with the differences question, closing while Program Manager
// still answers, the end of the session, the about box, the missing log, and the progress
// window's bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/muldiv.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"
#include "platform/user/listbox.h"
#include "platform/user/message_box.h"
#include "tools/orvuninst/install_log.h"
#include "tools/orvuninst/progress_wnd.h"

namespace {

namespace fs = std::filesystem;
using orv::user::MessageBoxLog;
using orv::user::MessageBoxRequest;

constexpr const char* kCaption = "vexaSOFTWARE-Deinstallation";
constexpr const char* kLog = "C:\\WINDOWS\\vexa\\vexa.log";
constexpr int kList = 1203;

// Every test begins with DEMOINST's packages installed and a third one written into the log by
// hand. The de-installer is not running yet: a test calls Start itself, so it can first script
// Program Manager, write ORVUNINST.INI or delete the log. The helpers look windows up afresh on
// each call and hold no handles.
class OrvuninstTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    fs::copy(fs::path(ORV_SOURCE_DIR) / "outside/installer/home/drive_c", home_.OnC(""),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* module : {"DEMOINST.EXE", "PROGMAN.EXE", "ORVUNINST.EXE"}) home_.InstallModule(module);
    home_.WriteFile("WINDOWS\\PROGMAN.INI", "[Accessories]\r\nClock=CLOCK.EXE\r\n");
    home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\nrun=clock.exe notes.exe\r\n");
    // WinExec reports failure with values below 32, hence the bound here and in Start.
    ASSERT_GE(WinExec("DEMOINST", SW_SHOWNORMAL).value(), 32);
    // The installer has to finish first, because the two writes below add to the log it leaves
    // behind.
    PumpUntilIdle();
    // A third package without a name whose file has gone: its check finds a difference.
    WritePrivateProfileString("Packages", "Extra", "1", kLog);
    WritePrivateProfileString("Extra", "C:\\ORV\\EXTRA.DLL", "new", kLog);
    // Boxes raised during the installation are dropped, so the tests count the de-installer's own.
    orv::user::ClearMessageBoxLog();
  }
  void TearDown() override {
    // The policies set by the tests capture locals by reference. Those are gone by now, so the
    // policy is cleared before the session is torn down and can no longer be called.
    orv::user::SetMessageBoxPolicy(nullptr);
    HeadlessSessionTest::TearDown();
  }
  void Start() {
    ASSERT_GE(WinExec("ORVUNINST", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
  }
  // Null once the window has closed, which is how the tests see that the program has ended.
  static HWND Main() { return FindWindow(nullptr, kCaption); }
  // Walks the top-level windows from front to back, since FindWindow could not tell one match from
  // two. Titles are cut at 127 characters, so a longer one never matches.
  static int Windows(const char* title) {
    int count = 0;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
      char text[128] = "";
      GetWindowText(top, text, sizeof text);
      count += std::string(text) == title;
    }
    return count;
  }
  // LB_GETTEXT takes no buffer size, so an entry must stay below 256 characters.
  static std::vector<std::string> Items() {
    std::vector<std::string> items;
    HWND list = GetDlgItem(Main(), kList);
    for (int i = 0; i < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
      char text[256] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  static int Selected() { return static_cast<int>(SendMessage(GetDlgItem(Main(), kList), LB_GETSELCOUNT, 0, 0)); }
  // Index -1 applies LB_SETSEL to every entry of a multiple-selection list.
  static void SelectAll() { SendMessage(GetDlgItem(Main(), kList), LB_SETSEL, TRUE, -1); }
  // The command is posted, so it runs from the program's own message loop as a button press would.
  // Waits measured in milliseconds still need Advance afterwards.
  void Command(int id) {
    PostMessage(Main(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpUntilIdle();
  }
  static std::string Profile(const char* section, const char* key) {
    char value[256] = "";
    GetPrivateProfileString(section, key, "<none>", value, sizeof value, kLog);
    return value;
  }
  // Sets how Program Manager answers: Execute=late with LateMs=1700 holds back each
  // acknowledgement for 1700 ms.
  void ScriptProgman(const char* key, const char* value) {
    WritePrivateProfileString("ProgramManager", key, value, "C:\\ORV\\DEMO\\HARDWARE.INI");
  }
  bool Traced(const std::string& line) {
    for (const std::string& traced : trace_.lines()) {
      if (traced == line) return true;
    }
    return false;
  }
  // Screenshots go to the folder in ORV_SHOTS, or to the temporary directory when it is not set.
  static std::string ShotPath(const char* name) {
    const char* folder = std::getenv("ORV_SHOTS");
    return (folder != nullptr ? fs::path(folder) : fs::temp_directory_path()).append(name).string();
  }
};

TEST_F(OrvuninstTest, ListsEveryPackageByNameOrKey) {
  Start();
  ASSERT_TRUE(Main());
  // The first two have an entry under "Packages names"; Extra has none and is listed by its key.
  EXPECT_EQ(Items(), (std::vector<std::string>{"Orvanta Demo Player", "Orvanta Demo Notes", "Extra"}));
  char info[256] = "";
  GetDlgItemText(Main(), 1205, info, sizeof info);
  // rfind with position 0 can match at the start alone, so this checks the beginning and allows
  // more text after it.
  EXPECT_EQ(std::string(info).rfind("The following software can be removed.", 0), 0u);
  EXPECT_NE(SendMessage(Main(), WM_QUERYDRAGICON, 0, 0), 0);
}

TEST_F(OrvuninstTest, ASecondStartRaisesTheFirstAndOpensNoWindow) {
  Start();
  HWND first = Main();
  ASSERT_TRUE(first);
  // With another window in front, finding the first instance on top afterwards proves that the
  // second start raised it, not that it had been there all along.
  HWND other = CreateWindow("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
  BringWindowToTop(other);
  Start();
  EXPECT_EQ(Windows(kCaption), 1);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), first);
  DestroyWindow(other);
}

TEST_F(OrvuninstTest, SelectedPackagesGoInListOrderAndADeclinedOneStays) {
  std::vector<std::string> progress_names;
  bool shot = false;
  // Runs in place of the message box, in the middle of the removal, so it can look at the main
  // window as it stands at that moment. A missing progress window adds an empty name, which fails
  // the comparison further down. A screenshot that fails is tried again at the next box.
  orv::user::SetMessageBoxPolicy([&](const MessageBoxRequest&) {
    // The progress window stands in the list's place while the package is checked.
    HWND progress = GetDlgItem(Main(), 1206);
    char name[64] = "";
    if (progress) GetWindowText(progress, name, sizeof name);
    progress_names.push_back(name);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Main(), kList)));
    if (!shot) shot = Screenshot(ShotPath("orvuninst.png"));
    return IDCANCEL;
  });
  Start();
  SelectAll();
  ASSERT_EQ(Selected(), 3);
  Command(1200);
  // The player goes first; the notes, whose DEMOTRAY.EXE the player took out of the run list
  // they share, and the extra package differ from the disk and are declined.
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  for (const MessageBoxRequest& box : MessageBoxLog()) {
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_NE(box.text.find("There are differences found"), std::string::npos);
  }
  EXPECT_EQ(progress_names, std::vector<std::string>(2, "Please wait , deinstalling ..."));
  EXPECT_TRUE(Traced("ORVUNINST: entry differs from the disk: C:\\ORV\\EXTRA.DLL=new"));
  EXPECT_TRUE(shot);
  // Declining one package does not stop the run: the list loses what was removed, and the declined
  // packages stay but are no longer selected.
  EXPECT_EQ(Items(), (std::vector<std::string>{"Orvanta Demo Notes", "Extra"}));
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(Main(), kList)));
  EXPECT_EQ(Profile("Packages", "DemoPlayer"), "<none>");
  EXPECT_EQ(Profile("Packages names", "DemoPlayer"), "<none>");
  // A declined package must keep its log entries, or it could not be listed and removed later.
  EXPECT_EQ(Profile("Packages names", "DemoNotes"), "Orvanta Demo Notes");
  EXPECT_EQ(Profile("Packages", "Extra"), "1");
  EXPECT_EQ(Profile("Extra", "C:\\ORV\\EXTRA.DLL"), "new");
  // The library the notes still use keeps one count.
  EXPECT_EQ(Profile("Files", "C:\\ORV\\DEMOSHR.DLL"), "1");
}

TEST_F(OrvuninstTest, UnselectClearsTheSelection) {
  Start();
  SelectAll();
  Command(1201);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Items().size(), 3u);
}

// Each answer takes 1700 ms. The checks 500 and 1000 ms after the close request therefore still
// find the first command unanswered, and the window has to stay.
TEST_F(OrvuninstTest, TheSystemCloseWaitsForProgramManagerCheckingEvery500Ms) {
  ScriptProgman("Execute", "late");
  ScriptProgman("LateMs", "1700");
  Start();
  SendMessage(GetDlgItem(Main(), kList), LB_SETSEL, TRUE, 0);  // the player, with its group
  Command(1200);
  // The player has already left the list although Program Manager has not answered: removal does
  // not wait for the conversation, closing does.
  ASSERT_EQ(Items().size(), 2u);
  PostMessage(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpUntilIdle();
  EXPECT_TRUE(Main());
  Advance(1000);
  EXPECT_TRUE(Main());
  // Program Manager answers the group's commands in turn; once it is done the next check closes.
  Advance(10000);
  EXPECT_FALSE(Main());
}

// The conversation is as unfinished as in the test before, but the clock is not advanced after the
// command, so the window must go without waiting for a 500 ms check.
TEST_F(OrvuninstTest, CancelClosesAtOnceDuringAConversation) {
  ScriptProgman("Execute", "late");
  ScriptProgman("LateMs", "1700");
  Start();
  SendMessage(GetDlgItem(Main(), kList), LB_SETSEL, TRUE, 0);
  Command(1200);
  Command(IDCANCEL);
  EXPECT_FALSE(Main());
}

TEST_F(OrvuninstTest, TheEndOfTheSessionAsksUnlessMinimised) {
  Start();
  struct Case {
    int answer;
    LRESULT agrees;
  };
  // Cancel alone keeps the session going; No agrees to its end just as Yes does. The answers are
  // compared with 0 because a window may agree with any other value.
  for (const Case& c : {Case{IDCANCEL, FALSE}, Case{IDNO, TRUE}, Case{IDYES, TRUE}}) {
    SCOPED_TRACE(c.answer);
    orv::user::ClearMessageBoxLog();
    orv::user::SetMessageBoxPolicy([&c](const MessageBoxRequest&) { return c.answer; });
    EXPECT_EQ(SendMessage(Main(), WM_QUERYENDSESSION, 0, 0) != 0, c.agrees != 0);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0].text, "Program will be terminate!");
    EXPECT_EQ(MessageBoxLog()[0].caption, kCaption);
    EXPECT_EQ(MessageBoxLog()[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  }
  orv::user::ClearMessageBoxLog();
  ShowWindow(Main(), SW_MINIMIZE);
  PumpUntilIdle();
  EXPECT_NE(SendMessage(Main(), WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(OrvuninstTest, AClickOnTheLogoOpensTheAboutBoxInTheLanguage) {
  // Language names the section to use, and its keys are the English texts. A text without a key
  // there stays English, as "Driver Deinstall Utility" does below. The file must exist before the
  // program starts.
  home_.WriteFile("WINDOWS\\ORVUNINST.INI",
                  "[Locale]\r\nLanguage=Deutsch\r\n[Deutsch]\r\nRelease Version 1.00=Ausgabe 1.00\r\nCancel=Abbrechen\r\n");
  Start();
  char cancel[32] = "";
  GetDlgItemText(Main(), IDCANCEL, cancel, sizeof cancel);
  EXPECT_STREQ(cancel, "Abbrechen");
  HWND band = GetDlgItem(Main(), 0xFF00);
  ASSERT_TRUE(band);
  RECT rect{};
  GetWindowRect(band, &rect);
  // The logo's click area ends 5 pixels above the band's right end.
  Click(rect.right - 20, rect.top - 20);
  HWND about = FindWindow(nullptr, "About");
  ASSERT_TRUE(about);
  char line[64] = "";
  GetDlgItemText(about, 201, line, sizeof line);
  EXPECT_STREQ(line, "Ausgabe 1.00");
  GetDlgItemText(about, 202, line, sizeof line);
  EXPECT_STREQ(line, "Driver Deinstall Utility");
  PostMessage(about, WM_COMMAND, IDOK, 0);
  PumpUntilIdle();
  EXPECT_FALSE(FindWindow(nullptr, "About"));
  EXPECT_TRUE(Main());
}

TEST_F(OrvuninstTest, WithoutTheLogItSaysSoAndEnds) {
  // The installation in SetUp created the log, so it has to be taken away again before the start.
  fs::remove(home_.OnC("WINDOWS\\vexa\\vexa.log"));
  Start();
  EXPECT_FALSE(Main());
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0].text, "Cannot find deinstall log file VEXA.LOG! Program will be terminated.");
  EXPECT_EQ(MessageBoxLog()[0].caption, kCaption);
  // The type also carries the button bits, so the icon is masked out before comparing.
  EXPECT_EQ(MessageBoxLog()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

// The progress window on its own: the bar's inside is white, filled blue from the left for the
// share done, and not drawn while the total is 0.
class ProgressWndTest : public orv::testing::HeadlessSessionTest {};

TEST_F(ProgressWndTest, TheBarFillsWithTheShareDone) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, HWND(),
                              HMENU()));
  const CRect rect(10, 10, 290, 150);
  CProgressWnd progress("Please wait , deinstalling ...", "Orvanta Demo Player");
  int done = 0, total = 0;
  // The window keeps the two addresses and reads the numbers when it paints. The loop below just
  // changes the variables and repaints, and both must outlive the window.
  progress.SetCounts(&done, &total);
  ASSERT_TRUE(progress.Create(rect, &parent, 1206));
  CRect client;
  progress.GetClientRect(&client);
  CPoint origin(0, 0);
  progress.ClientToScreen(&origin);
  TEXTMETRIC metrics{};
  {
    // BarInside works from the text's height and average width, so the same measurements are taken
    // here with an 8-point font. At 96 dots per inch, MulDiv(8, 96, 72) gives 11, and the minus
    // sign asks for character height, not cell height. The old font goes back into the context
    // before this one is destroyed.
    CClientDC dc(&progress);
    CFont font;
    font.CreateFont(-MulDiv(8, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    CFont* old = dc.SelectObject(&font);
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
  }
  const CRect inside = CProgressWnd::BarInside(client, metrics.tmHeight, metrics.tmAveCharWidth);
  const int y = origin.y + inside.CenterPoint().y;
  auto at = [&](int x) { return PixelAt(origin.x + x, y); };
  constexpr orv::gfx::Pixel kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0;
  struct Case {
    int done, total;
    orv::gfx::Pixel left, middle_left, middle_right, right;
  };
  // The probes stand at both ends and 2 pixels either side of the middle. At 5 of 10 the blue ends
  // at half the width, so the left pair is blue and the right pair white, and an edge rounded by
  // one pixel does not matter.
  const Case cases[] = {{0, 0, kGrey, kGrey, kGrey, kGrey},
                        {0, 10, kWhite, kWhite, kWhite, kWhite},
                        {5, 10, kBlue, kBlue, kWhite, kWhite},
                        {10, 10, kBlue, kBlue, kBlue, kBlue}};
  const int half = inside.left + inside.Width() / 2;
  for (const Case& c : cases) {
    // Packs both counts into one number for the failure message: 5 of 10 shows as 510.
    SCOPED_TRACE(c.done * 100 + c.total);
    done = c.done;
    total = c.total;
    progress.Invalidate();
    // UpdateWindow paints at once, so the pixels read next belong to this case.
    progress.UpdateWindow();
    EXPECT_EQ(at(inside.left), c.left);
    EXPECT_EQ(at(half - 2), c.middle_left);
    EXPECT_EQ(at(half + 2), c.middle_right);
    // The right edge of a CRect is exclusive, so the last pixel of the bar is at right - 1.
    EXPECT_EQ(at(inside.right - 1), c.right);
  }
  // The frame: dark grey outside, black inside along the top.
  EXPECT_EQ(PixelAt(origin.x + half, origin.y + inside.top - 2), 0x707070u);
  EXPECT_EQ(PixelAt(origin.x + half, origin.y + inside.top - 1), 0x000000u);
  progress.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
