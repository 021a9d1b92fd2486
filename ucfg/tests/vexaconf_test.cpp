// VEXACONF started as the other programs start it, in a headless session: the start page of
// the command line, the sheet's geometry, its palette, and what OK, Cancel, Escape and the
// close box do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "platform/classlib/afxwin.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/user/menu.h"
#include "platform/user/message_box.h"
#include "ucfg/page_helpers.h"
#include "platform/testing/headless_session.h"

namespace {

// The tests launch VEXACONF through WinExec, let its messages run until idle, and find its
// property sheet by window title. From there they post commands or keys and judge the outcome by
// the child windows, the window rectangles and the trace lines left by the page writers. Because
// the sheet is looked up by title, a test that starts the program repeatedly closes it before the
// next start. One test calls the shared page helpers directly, without a sheet.
constexpr const char* kTitle = "Orvanta-Manager User Configuration";
// The order is part of the expectation: the OK test compares the traced calls with this whole
// array, so a page that is added or moved needs the same change here.
constexpr const char* kWriters[] = {
    "ReadShellDlgWriteToOrvcfg",   "ReadAudioDlgWriteToOrvcfg",   "ReadVideoDlgWriteToOrvcfg",
    "ReadPhotoDlgWriteToOrvcfg",   "ReadTVDlgWriteToOrvcfg",      "ReadVIDEOTVDlgWriteToOrvcfg",
    "ReadRemoteDlgWriteToOrvcfg",  "ReadRecordDlgWriteToOrvcfg",  "ReadPhoneDlgWriteToOrvcfg",
    "ReadRadioDlgWriteToOrvcfg",   "ReadInternetDlgWriteToOrvcfg", "ReadTeletextWriteToOrvcfg"};

class VexaconfTest : public orv::testing::HeadlessSessionTest {
protected:
  // The base class comes first because home_ must be ready before files go into it. The language
  // is English unless a test replaces the profile, and it has to be set before Start.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    SetLanguage("English");
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("VEXACONF.EXE");
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave its sheet open. It is closed and the queue
    // emptied before the base class takes the session down.
    if (HWND sheet = Sheet()) {
      PostMessage(sheet, WM_CLOSE, 0, 0);
      PumpUntilIdle();
    }
    HeadlessSessionTest::TearDown();
  }

  // This replaces the whole profile, so only CfgPath and the language remain of earlier settings.
  void SetLanguage(const std::string& language) {
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n[Locale]\r\nLanguage=" +
                                               language + "\r\n");
  }
  HINSTANCE Start(const std::string& arguments = "") {
    // WinExec reports an error by a value below 32, which is why the tests compare the result with
    // 32. Pumping here means that the sheet is already up when Start returns.
    HINSTANCE program = WinExec(("VEXACONF " + arguments).c_str(), SW_SHOWNORMAL);
    PumpUntilIdle();
    return program;
  }
  // The window is searched for on each call, so a null result after closing proves that the sheet
  // is gone.
  static HWND Sheet() { return FindWindow(nullptr, kTitle); }
  static std::string TextOf(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }
  // The captions of the page windows made so far, in z-order, and the one shown.
  static std::vector<std::string> MadePages(HWND sheet) {
    std::vector<std::string> pages;
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      // OK, Cancel and the colour band (65280) are children of the sheet as well; whatever else is
      // found counts as a page.
      if (id == IDOK || id == IDCANCEL || id == 65280) continue;
      pages.push_back(TextOf(child));
    }
    // Sorting by caption makes the result independent of the order in which the child windows are
    // linked.
    std::sort(pages.begin(), pages.end());
    return pages;
  }
  static std::string ShownPage(HWND sheet) {
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      // The same three children are skipped, and the first visible one left is taken as the page
      // shown. An empty string means that no page is visible.
      if (id != IDOK && id != IDCANCEL && id != 65280 && IsWindowVisible(child)) return TextOf(child);
    }
    return "";
  }
  static RECT ClientRectOf(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // The left and top members lie next to each other like the x and y of a POINT, and so do right
    // and bottom, so each corner can be converted in place.
    ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.left));
    ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.right));
    return rect;
  }
  std::vector<std::string> WritersTraced() const {
    std::vector<std::string> called;
    // Walking the trace and not the name list keeps the order of the calls and any repetition. A
    // line counts only when it equals a writer's name entirely.
    for (const std::string& line : trace_.lines()) {
      for (const char* writer : kWriters) {
        if (line == writer) called.push_back(line);
      }
    }
    return called;
  }
};

TEST_F(VexaconfTest, TheCommandLineChoosesTheStartPage) {
  struct Case {
    const char* arguments;
    const char* page;
  };
  // WinExec drops the blanks before the arguments; the program's own reading of leading blanks
  // is in the helper tests.
  const Case cases[] = {{" 10", "Internet"}, {"12", "Shell"}, {"-1", "Shell"},
                        {"abc", "Shell"},    {"3x", "Photo-CD"}, {"", "Shell"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_GE(Start(c.arguments).value(), 32);
    HWND sheet = Sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ShownPage(sheet), c.page);
    // Only the start page may have a window at this point; the others are not made until they are
    // needed.
    EXPECT_EQ(MadePages(sheet), std::vector<std::string>{c.page});
    PostMessage(sheet, WM_CLOSE, 0, 0);
    PumpUntilIdle();
    EXPECT_FALSE(Sheet());
  }
}

TEST_F(VexaconfTest, OkAndCancelSitOnTheRightAndApplyAndHelpAreGone) {
  ASSERT_GE(Start().value(), 32);
  HWND sheet = Sheet();
  ASSERT_TRUE(sheet);
  RECT client{};
  GetClientRect(sheet, &client);
  HWND ok = GetDlgItem(sheet, IDOK), cancel = GetDlgItem(sheet, IDCANCEL);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(TextOf(ok), "&Ok");
  EXPECT_EQ(TextOf(cancel), "&Cancel");
  const RECT ok_rect = ClientRectOf(sheet, ok), cancel_rect = ClientRectOf(sheet, cancel);
  // Each button is 84 wide and starts 94 from the right edge, leaving a margin of 10. OK spans 30
  // to 55, so 15 pixels separate it from Cancel at 70.
  EXPECT_EQ(ok_rect.left, client.right - 94);
  EXPECT_EQ(ok_rect.top, 30);
  EXPECT_EQ(ok_rect.right - ok_rect.left, 84);
  EXPECT_EQ(ok_rect.bottom - ok_rect.top, 25);
  EXPECT_EQ(cancel_rect.left, client.right - 94);
  EXPECT_EQ(cancel_rect.top, 70);
  // These are the class library's ids for the Apply and Help buttons.
  EXPECT_FALSE(GetDlgItem(sheet, 0x3021));
  EXPECT_FALSE(GetDlgItem(sheet, 0xE146));
  HWND band = GetDlgItem(sheet, 65280);
  ASSERT_TRUE(band);
  const RECT band_rect = ClientRectOf(sheet, band);
  // The band is 5 pixels high and keeps a margin of 5 to the left, right and bottom edges.
  EXPECT_EQ(band_rect.left, 5);
  EXPECT_EQ(band_rect.top, client.bottom - 10);
  EXPECT_EQ(band_rect.right, client.right - 5);
  EXPECT_EQ(band_rect.bottom, client.bottom - 5);
  // Centred on the screen.
  RECT window{};
  GetWindowRect(sheet, &window);
  EXPECT_EQ(window.left, (screen_width_ - (window.right - window.left)) / 2);
  EXPECT_EQ(window.top, (screen_height_ - (window.bottom - window.top)) / 2);
}

TEST_F(VexaconfTest, TheSheetNeverGrowsBeyondItsCentredSize) {
  ASSERT_GE(Start().value(), 32);
  HWND sheet = Sheet();
  ASSERT_TRUE(sheet);
  RECT centred{};
  GetWindowRect(sheet, &centred);
  const int width = centred.right - centred.left, height = centred.bottom - centred.top;

  // Larger: refused, position and size kept.
  MoveWindow(sheet, 0, 0, width + 50, height, TRUE);
  RECT now{};
  GetWindowRect(sheet, &now);
  EXPECT_EQ(now.left, centred.left);
  EXPECT_EQ(now.right - now.left, width);
  EXPECT_EQ(now.bottom - now.top, height);
  // Smaller or equal: allowed.
  MoveWindow(sheet, 10, 20, width - 40, height, TRUE);
  GetWindowRect(sheet, &now);
  EXPECT_EQ(now.left, 10);
  EXPECT_EQ(now.right - now.left, width - 40);
  // Back to the centred place and size, since the checks after maximising compare with that
  // rectangle.
  MoveWindow(sheet, centred.left, centred.top, width, height, TRUE);
  // Maximising leaves it where it is, with its size.
  ShowWindow(sheet, SW_MAXIMIZE);
  PumpUntilIdle();
  GetWindowRect(sheet, &now);
  EXPECT_EQ(now.left, centred.left);
  EXPECT_EQ(now.top, centred.top);
  EXPECT_EQ(now.right - now.left, width);
  EXPECT_EQ(now.bottom - now.top, height);
}

TEST_F(VexaconfTest, LanguagesChooseTheTabCaptionsExactly) {
  struct Case {
    const char* language;
    std::vector<std::string> tabs;
  };
  // Language names are matched with their case: "deutsch" is not recognised and gets the English
  // captions. In the French name the literal is split after \xE7, because the following "a" is a
  // hex digit and would otherwise be read as part of the escape.
  const Case cases[] = {
      {"Deutsch",
       {"Shell", "Audio-CD", "Video-CD", "Photo-CD", "TV", "VIDEO/TV - Modus", "Orvanta Remote", "Aufnahme", "Telefon",
        "Radio", "Internet", "Videotext"}},
      {"deutsch",
       {"Shell", "Audio-CD", "Video-CD", "Photo-CD", "TV", "VIDEO/TV - Mode", "Orvanta Remote", "Recording",
        "Telephone", "Radio", "Internet", "Teletext"}},
      {"Fran\xE7" "ais",
       {"G\xE9n\xE9ralit\xE9s", "CD audio", "CD vid\xE9o", "CD photo", "TV", "Mode VIDEO/TV", "Orvanta Remote",
        "Enregistrement", "T\xE9l\xE9phone", "Radio", "Internet", "T\xE9l\xE9text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SetLanguage(c.language);
    ASSERT_GE(Start().value(), 32);
    HWND hwnd = Sheet();
    ASSERT_TRUE(hwnd);
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> tabs;
    // The captions come from the page objects, not from windows, so they can be read for pages
    // that have not been shown yet.
    for (int i = 0; i < sheet->GetPageCount(); ++i) tabs.emplace_back(sheet->GetPage(i)->GetCaption());
    EXPECT_EQ(tabs, c.tabs);
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    PumpUntilIdle();
  }
}

TEST_F(VexaconfTest, OkShowsEveryPageThenRunsTheWritersInPageOrder) {
  ASSERT_GE(Start().value(), 32);
  HWND sheet = Sheet();
  ASSERT_TRUE(sheet);
  PostMessage(sheet, WM_COMMAND, IDOK, 0);
  PumpUntilIdle();
  EXPECT_FALSE(Sheet());
  // Only the start page had a window before OK, yet all twelve writers must appear, each exactly
  // once. An extra or missing call makes the vectors differ.
  EXPECT_EQ(WritersTraced(), std::vector<std::string>(std::begin(kWriters), std::end(kWriters)));
}

TEST_F(VexaconfTest, CancelEscapeAndTheCloseBoxRunNoWriter) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // The trace is emptied in every round so that no line from an earlier program run can be
    // mistaken for a writer of this one.
    trace_.Clear();
    ASSERT_GE(Start("1").value(), 32);
    HWND sheet = Sheet();
    ASSERT_TRUE(sheet);
    if (way == 0) {
      PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
    } else if (way == 1) {
      PressKey(VK_ESCAPE);
    } else {
      PostMessage(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    PumpUntilIdle();
    EXPECT_FALSE(Sheet());
    EXPECT_TRUE(WritersTraced().empty());
    // The program ended with its sheet.
    EXPECT_EQ(GetModuleHandle("VEXACONF"), HMODULE());
  }
}

TEST_F(VexaconfTest, APaletteIsRealisedOnlyAtTwoHundredFiftySixColours) {
  // The depth is set before the program starts, so the sheet comes up under it. The answer is 0 at
  // all three depths, for different reasons: at 8 bits the palette is already in place, at 32 and
  // 4 there is none to realise.
  for (int bits : {8, 32, 4}) {
    SCOPED_TRACE(bits);
    ASSERT_TRUE(orv::gdi::SetScreenBitsPerPixel(bits));
    ASSERT_GE(Start().value(), 32);
    HWND sheet = Sheet();
    ASSERT_TRUE(sheet);
    // The sheet answers whether it changed the system palette.
    const LRESULT changed = SendMessage(sheet, WM_QUERYNEWPALETTE, 0, 0);
    if (bits == 8) {
      // Realised when the sheet came up: nothing changes the second time.
      EXPECT_EQ(changed, 0);
      HDC screen = GetDC(HWND());
      PALETTEENTRY entry{};
      // The band's blue (index 0 of the rainbow) is in the system palette.
      bool found = false;
      // The colour may sit at any of the 256 positions, so the whole system palette is searched
      // for red 0, green 0xA2, blue 0xFF.
      for (UINT i = 0; i < 256 && !found; ++i) {
        GetSystemPaletteEntries(screen, i, 1, &entry);
        found = entry.peRed == 0 && entry.peGreen == 0xA2 && entry.peBlue == 0xFF;
      }
      ReleaseDC(HWND(), screen);
      EXPECT_TRUE(found);
    } else {
      EXPECT_EQ(changed, 0);
    }
    PostMessage(sheet, WM_CLOSE, 0, 0);
    PumpUntilIdle();
  }
  // The depth belongs to the session's screen and not to the sheet, so it goes back to 8 bits for
  // whatever runs next.
  orv::gdi::SetScreenBitsPerPixel(8);
}

TEST_F(VexaconfTest, PagesShareTextsPresenceDefaultsAndTheMessageBox) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI",
                  "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n[Locale]\r\nLanguage=Deutsch\r\n[deutsch]\r\n"
                  "Yes=&Ja\r\nAsk=Eins\\nZwei\\tDrei\r\nWho=Frage\r\n");
  // Neither the key nor the section depends on case here: "yes" finds Yes, and the language
  // Deutsch finds [deutsch]. The second argument is used only when the key is missing.
  EXPECT_EQ(std::string(vexaconf::GetLocalText("yes", "&Ok")), "&Ja");
  EXPECT_EQ(std::string(vexaconf::GetLocalText("Missing", "fallback")), "fallback");

  // The presence test: a missing id and an id of 0 are absent.
  DWORD id = 5;
  CONFIGWRITEITEM("\\hardware\\devices\\tv\\id", CONFIG_DWORD, &id, sizeof id);
  // An item that exists with the value 0 must count the same as one that was never written, so
  // "radio" and "phone" are both absent.
  id = 0;
  CONFIGWRITEITEM("\\hardware\\devices\\radio\\id", CONFIG_DWORD, &id, sizeof id);
  EXPECT_TRUE(vexaconf::IsDevicePresent("tv"));
  EXPECT_FALSE(vexaconf::IsDevicePresent("radio"));
  EXPECT_FALSE(vexaconf::IsDevicePresent("phone"));

  // A missing item shows its default and, where the page says so, writes it.
  const char* quality = "\\hardware\\devices\\tv\\recording\\quality";
  const char* level = "\\hardware\\devices\\tv\\recording\\audiolevel";
  // Without a third argument the default is both returned and stored, which the direct read
  // confirms.
  EXPECT_EQ(vexaconf::ReadWordOrDefault(quality, vexaconf::kDefaultQuality), 3);
  WORD stored = 0;
  EXPECT_EQ(CONFIGREADITEM(quality, CONFIG_WORD, &stored, sizeof stored), CONFIG_OK);
  EXPECT_EQ(stored, 3);
  // The false suppresses the write: the caller gets 0x99999999, but the item is still missing
  // afterwards.
  EXPECT_EQ(vexaconf::ReadDwordOrDefault(level, vexaconf::kDefaultAudioLevel, false), 0x99999999u);
  DWORD unread = 0;
  EXPECT_NE(CONFIGREADITEM(level, CONFIG_DWORD, &unread, sizeof unread), CONFIG_OK);

  // A write the store refuses leaves the old value and is traced, without a word to the user.
  const char* text = "\\hardware\\devices\\tv\\name";
  // The item is created as a string, so writing a word to it is the refused case. Clearing the
  // trace next ensures that the path found below comes from that failed write.
  CONFIGWRITEITEM(text, CONFIG_STRING, "tv", 2);
  trace_.Clear();
  vexaconf::WriteWord(text, 7);
  bool traced = false;
  for (const std::string& line : trace_.lines()) traced = traced || line.find("\\hardware\\devices\\tv\\name") != std::string::npos;
  EXPECT_TRUE(traced);
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());

  // The localised box: each text found by its key (the key itself when missing), \n and \t
  // turned into a blank and the control character.
  orv::user::ClearMessageBoxLog();
  // In the profile the text holds a backslash and a letter, not a control character. "Eins\nZwei"
  // becomes "Eins", a blank, a line feed and "Zwei", and the tab is treated the same way.
  vexaconf::LocalMessageBox("Ask", "Who", MB_OK);
  vexaconf::LocalMessageBox("NoSuchText", "Who", MB_YESNO);
  const auto boxes = orv::user::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Eins \nZwei \tDrei");
  EXPECT_EQ(boxes[0].caption, "Frage");
  // An unknown key is itself shown as the message, so a missing translation still gives a readable
  // box.
  EXPECT_EQ(boxes[1].text, "NoSuchText");
}

TEST_F(VexaconfTest, ScreenshotOfTheSheet) {
  ASSERT_GE(Start().value(), 32);
  ASSERT_TRUE(Sheet());
  const char* folder = std::getenv("ORV_SHOTS");
  // ORV_SHOTS chooses the folder for the picture, and without it the temporary directory is used.
  // The test asks only that the screenshot succeeds; the picture is not compared with anything.
  const std::filesystem::path path =
      folder != nullptr ? std::filesystem::path(folder) / "vexaconf.png"
                        : std::filesystem::temp_directory_path() / "vexaconf.png";
  EXPECT_TRUE(Screenshot(path.string()));
}

}  // namespace
