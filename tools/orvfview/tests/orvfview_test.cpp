// The log viewer and the text viewer it loads, started as QXINIT starts the viewer: the log of
// the program directory shown read-only up to 60000 bytes, the empty ORVPath, a missing log,
// a missing library or entry, the resize rules, and OK ending the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/task.h"
#include "platform/testing/headless_session.h"
#include "platform/user/edit.h"

namespace {

namespace fs = std::filesystem;

// Comparing rectangles as text makes a failed check print all four coordinates, such as
// "5,5,385,285".
std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// This text serves twice: as the caption of the visible dialog, and as the window class of the
// hidden window in FindWindow(kViewer, kHidden).
constexpr const char* kViewer = "Orvanta Manager - Log Viewer";
constexpr const char* kHidden = "*** Orvanta Manager - Log Viewer ***";
constexpr int kText = 7777;

// Each test prepares the INI file, the log and the modules first and then calls Start, since the
// program reads them while it starts. The helpers look the viewer up afresh on each call, so they
// need it to be open.
class LogViewerTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVLOGVIEW.EXE");
    home_.InstallModule("ORVFVIEW.DLL");
    OrvPath("C:\\orv");
  }
  void OrvPath(const std::string& path) { home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=" + path + "\r\n"); }
  void Start() {
    // WinExec reports failure by a value below 32. A failed ASSERT leaves just this helper, not
    // the test that called it, so the tests go on to check Viewer() themselves.
    ASSERT_GE(WinExec("orvlogview.exe", SW_SHOW).value(), 32);
    PumpUntilIdle();
  }
  // Without a class name the caption alone decides, and it must match in full, so the hidden
  // window with the asterisks is not found here.
  static HWND Viewer() { return FindWindow(nullptr, kViewer); }
  static std::string Shown() {
    HWND edit = GetDlgItem(Viewer(), kText);
    // The buffer has one byte more for the terminating zero, which the resize to the copied length
    // then drops: 60000 characters need 60001 bytes.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  // The child's rectangle in client coordinates of the viewer, the same ones that MoveWindow
  // takes, so the expected values can be written as in the layout code.
  static CRect ChildRect(int id) {
    CRect rect;
    GetWindowRect(GetDlgItem(Viewer(), id), &rect);
    POINT origin{0, 0};
    ClientToScreen(Viewer(), &origin);
    rect.OffsetRect(-origin.x, -origin.y);
    return rect;
  }
  // Resizes the viewer to a client area of cx x cy.
  void ResizeClient(int cx, int cy) {
    RECT window{}, client{};
    GetWindowRect(Viewer(), &window);
    GetClientRect(Viewer(), &client);
    // SetWindowPos takes the outer size, so the frame is added: a window 408 wide with a client
    // area 400 wide gives dx = 8. A client rectangle starts at 0, so its right and bottom are its
    // size.
    const int dx = (window.right - window.left) - client.right, dy = (window.bottom - window.top) - client.bottom;
    SetWindowPos(Viewer(), HWND(), 0, 0, cx + dx, cy + dy, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntilIdle();
  }
};

TEST_F(LogViewerTest, ShowsTheLogOfTheProgramDirectoryReadOnly) {
  home_.WriteFile("ORV\\orvshell.log", "First line\r\nSecond line\r\n");
  Start();
  ASSERT_TRUE(Viewer());
  EXPECT_EQ(Shown(), "First line\r\nSecond line\r\n");
  EXPECT_NE(GetWindowLong(GetDlgItem(Viewer(), kText), GWL_STYLE) & ES_READONLY, 0);
  // The window that carries the work is never shown.
  HWND hidden = FindWindow(kViewer, kHidden);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(IsWindowVisible(hidden));
  // ORV_SHOTS names the folder for the screenshot; without it the picture goes to the temporary
  // directory.
  const char* folder = std::getenv("ORV_SHOTS");
  Screenshot((folder != nullptr ? fs::path(folder) : fs::temp_directory_path()).append("orvlogview.png").string());
  // OK ends the viewer and the program.
  PostMessage(Viewer(), WM_COMMAND, IDOK, 0);
  PumpUntilIdle();
  EXPECT_FALSE(Viewer());
  EXPECT_FALSE(FindWindow(kViewer, kHidden));
}

TEST_F(LogViewerTest, ALongLogShowsItsFirst60000Bytes) {
  // Each line carries its own offset in the log, so text taken from a wrong position would differ.
  // The loop overshoots 70000, and the resize cuts the log to exactly that.
  std::string log;
  while (log.size() < 70000) log += "Line " + std::to_string(log.size()) + " of the device log\r\n";
  log.resize(70000);
  home_.WriteFile("ORV\\orvshell.log", log);
  Start();
  ASSERT_TRUE(Viewer());
  const std::string shown = Shown();
  EXPECT_EQ(shown.size(), 60000u);
  // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 60000 characters.
  EXPECT_TRUE(shown == log.substr(0, 60000));
}

// With an empty ORVPath the program's path is just "\orvshell.log", which means the root of the
// current drive.
TEST_F(LogViewerTest, AnEmptyOrvPathAsksForTheLogInTheRoot) {
  OrvPath("");
  home_.WriteFile("orvshell.log", "root log\r\n");
  Start();
  ASSERT_TRUE(Viewer());
  EXPECT_EQ(Shown(), "root log\r\n");
}

// The edit control is made read-only whether or not the file could be opened.
TEST_F(LogViewerTest, AMissingLogShowsAnEmptyReadOnlyText) {
  Start();
  ASSERT_TRUE(Viewer());
  EXPECT_EQ(Shown(), "");
  EXPECT_NE(GetWindowLong(GetDlgItem(Viewer(), kText), GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(LogViewerTest, WithoutTheViewerLibraryTheProgramEndsSilently) {
  // fs::remove accepts a file that does not exist, so both likely places can be tried; the walk
  // below then takes out a copy in any other directory.
  fs::remove(home_.OnC("WINDOWS\\ORVFVIEW.DLL"));
  fs::remove(home_.OnC("ORV\\ORVFVIEW.DLL"));
  for (const auto& entry : fs::recursive_directory_iterator(home_.OnC(""))) {
    if (entry.path().filename() == "ORVFVIEW.DLL") fs::remove(entry.path());
  }
  Start();
  EXPECT_FALSE(Viewer());
  EXPECT_FALSE(FindWindow(kViewer, kHidden));
}

TEST_F(LogViewerTest, ALibraryWithoutTheEntryEndsTheProgramSilently) {
  // Another library under the viewer's name: it has no vexaShowFile.
  for (const auto& entry : fs::recursive_directory_iterator(home_.OnC(""))) {
    if (entry.path().filename() == "ORVFVIEW.DLL") fs::remove(entry.path());
  }
  home_.InstallModule("ORVLOGVIEW.EXE");
  // The program file stands in for the library: whether loading it fails or the entry is not found
  // in it, no viewer may appear.
  fs::copy_file(fs::path(ORV_PROGRAM_DIR) / "ORVLOGVIEW.EXE", home_.OnC("ORV\\ORVFVIEW.DLL"),
                fs::copy_options::overwrite_existing);
  Start();
  EXPECT_FALSE(Viewer());
}

TEST_F(LogViewerTest, ResizingMovesTheButtonAboveTheTextWhenNarrow) {
  home_.WriteFile("ORV\\orvshell.log", "log\r\n");
  Start();
  ASSERT_TRUE(Viewer());
  const CRect button = ChildRect(IDOK);
  const int w = button.Width(), h = button.Height();
  struct Case {
    int cx, cy;
    CRect text, ok;  // nothing moves where `ok` is empty
  };
  // The second and third widths lie on either side of the switch at 2 * w + 15, and the last
  // height is one short of the least height, 3 * h + 68. In the stacked case the text's bottom is
  // (h + 10) + (300 - h - 68) = 300 - 58.
  const Case cases[] = {
      {400, 300, CRect(5, 5, 385 - w, 285), CRect(395 - w, 5, 395, 5 + h)},
      {2 * w + 16, 300, CRect(5, 5, w + 1, 285), CRect(w + 11, 5, 2 * w + 11, 5 + h)},
      {2 * w + 15, 300, CRect(5, h + 10, 2 * w + 10, 300 - 58), CRect(5, 5, 5 + w, 5 + h)},
      {400, 3 * h + 67, CRect(), CRect()},
  };
  for (const Case& c : cases) {
    // Packs the size into one number for the failure message: 400 x 300 shows as 400300.
    SCOPED_TRACE(c.cx * 1000 + c.cy);
    const CRect before_text = ChildRect(kText), before_ok = ChildRect(IDOK);
    ResizeClient(c.cx, c.cy);
    if (c.ok.IsRectEmpty()) {
      EXPECT_EQ(Text(ChildRect(kText)), Text(before_text));
      EXPECT_EQ(Text(ChildRect(IDOK)), Text(before_ok));
      continue;
    }
    EXPECT_EQ(Text(ChildRect(kText)), Text(c.text));
    EXPECT_EQ(Text(ChildRect(IDOK)), Text(c.ok));
    EXPECT_EQ(Text(ChildRect(0xFF00)), Text(CRect(5, c.cy - 10, c.cx - 5, c.cy - 5)));
  }
}

}  // namespace
