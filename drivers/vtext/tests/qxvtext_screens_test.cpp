// Pictures of the page window for review, kept beside the test: the index, mosaics, double height,
// a French page, a highlighted link and a page over live TV.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drivers/vtext/tests/qxvtext_fixture.h"
#include "outside/overlay/overlay_commands.h"
#include "platform/present/presenter.h"

namespace orv::testkit {
namespace {

constexpr DWORD kKeyColour = 0x08C0DCC0;

class QxvtextScreensTest : public QxvtextTest {
protected:
  CDevvt& Show(int channel, WORD page) {
    Tune(channel);
    CDevvt& vt = OpenVt();
    window_ = PlaceWindow(vt);
    Advance(3000);
    if (page != 100) {
      EXPECT_EQ(vt.SelectPage(1, page, 0), QX_OK);
      Advance(3000);
    }
    PumpUntilIdle();
    return vt;
  }
  void Keep(const char* name) {
    PumpUntilIdle();
    orv::present::WritePng(Screen(), (std::filesystem::current_path() / name).string());
  }
  HWND window_;
};

TEST_F(QxvtextScreensTest, PagesForReview) {
  CDevvt& vt = Show(1, 100);
  Keep("vtext_index.png");
  // The page is drawn in the window's cells: white text on black, the header's digits in row 0.
  EXPECT_EQ(Screen().at(2, 380), 0x00000000u);
  ASSERT_EQ(vt.SelectPage(128, 0, 0), QX_OK);
  Keep("vtext_link.png");
  const orv::gfx::Surface highlighted = Screen();
  // The highlight stays through repaints, neither lost nor inverted back.
  for (int repaint = 0; repaint < 2; ++repaint) {
    InvalidateRect(window_, nullptr, TRUE);
    Keep("vtext_link_repainted.png");
    const orv::gfx::Surface repainted = Screen();
    int differing = 0;
    for (int y = 16; y < 384; ++y) {  // below the header row and its running clock
      for (int x = 0; x < 480; ++x) differing += repainted.at(x, y) != highlighted.at(x, y);
    }
    EXPECT_EQ(differing, 0) << "repaint " << repaint;
  }
  for (const auto& [page, name] : {std::pair<WORD, const char*>{201, "vtext_mosaic.png"},
                                   {202, "vtext_mosaic_separated.png"}, {200, "vtext_double.png"}}) {
    ASSERT_EQ(vt.SelectPage(1, page, 0), QX_OK);
    Advance(3000);
    Keep(name);
  }
}

TEST_F(QxvtextScreensTest, AFrenchPage) {
  Show(2, 100);
  Keep("vtext_french.png");
}

TEST_F(QxvtextScreensTest, APageOverLiveTv) {
  CDevvt& vt = Show(1, 100);
  // The board shows its picture where the page window holds the key colour.
  MCI_OVLY_KEY_PARMS key{0, 0, 0, 0, 0xC0, 0xDC, 0xC0};
  ASSERT_EQ(mciSendCommand(overlay_, MCI_SET, 0x3C, reinterpret_cast<DWORD_PTR>(&key)), 0u);
  MCI_OVLY_WINDOW_PARMS output{};
  output.hWnd = window_;
  ASSERT_EQ(mciSendCommand(overlay_, MCI_WINDOW, 0x10002, reinterpret_cast<DWORD_PTR>(&output)), 0u);
  ASSERT_EQ(mciSendCommand(overlay_, MCI_SET, 0x3000, 0), 0u);
  ASSERT_EQ(vt.SetAttributes(0x18, 0, kKeyColour), QX_OK);
  Keep("vtext_over_tv.png");
  // No pixel keeps the key colour itself: the picture replaced them.
  const orv::gfx::Surface screen = Screen();
  int keyed = 0;
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 480; ++x) keyed += (screen.at(x, y) & 0x00FFFFFF) == 0x00C0DCC0;
  }
  EXPECT_EQ(keyed, 0);
}

}  // namespace
}  // namespace orv::testkit
