// Pictures of the Shell, VIDEOTV and Recording pages for review, into ORV_SHOTS when it is set,
// else the temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ucfg/tests/page_fixture.h"

namespace {

using vexaconf::testing::PageTest;

// Opens three pages one after another in a single session and saves a picture of each. Items are
// stored before the page that is to show them is opened, and the sheet is closed before the next
// start, because the fixture finds it by its title. The tests check that a picture was taken, not
// its content.
class PageScreenshotTest : public PageTest {
protected:
  static std::string ShotPath(const std::string& name) {
    const char* folder = std::getenv("ORV_SHOTS");
    return ((folder != nullptr ? std::filesystem::path(folder) : std::filesystem::temp_directory_path()) / name).string();
  }
};

TEST_F(PageScreenshotTest, ShellVideoTvAndRecordingPages) {
  // This replaces the fixture's ini as a whole, so kIni with its paths and language has to be
  // repeated in front.
  home_.WriteFile("WINDOWS\\ORVCFG.INI",
                  std::string(kIni) +
                      "[design]\r\nback=1\r\nicon=0\r\n[English]\r\nbackname0=Classic\r\nbackname1=Marble\r\n"
                      "iconname0=Silver\r\niconname1=Gold\r\n");
  PutWord("\\users\\default\\orv\\shell\\actorhide", 45);
  PutDword("\\users\\default\\orv\\shell\\selcolorhi", 0x00FFFF);
  ASSERT_TRUE(Open(0));
  EXPECT_TRUE(Screenshot(ShotPath("vexaconf-shell.png")));
  PostMessage(Sheet(), WM_CLOSE, 0, 0);
  PumpUntilIdle();

  PutDword("\\hardware\\devices\\graphic\\id", 1299);
  PutWord("\\hardware\\devices\\common\\tvout", 1);
  ASSERT_TRUE(Open(5));
  EXPECT_TRUE(Screenshot(ShotPath("vexaconf-videotv.png")));
  PostMessage(Sheet(), WM_CLOSE, 0, 0);
  PumpUntilIdle();

  ASSERT_TRUE(Open(7));
  EXPECT_TRUE(Screenshot(ShotPath("vexaconf-recording.png")));
}

}  // namespace
