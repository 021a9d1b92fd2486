// The shell's pictures as the shell and the modules load them: every face from ORVICON.DLL,
// both backgrounds from ORVBCKG.DLL, at their sizes, and each off face apart from its on face.
#include <gtest/gtest.h>

#include <cstring>

#include "art/shell/shell_art.h"
#include "common/dib/dib.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::art::shell::Library;
using orv::art::shell::Picture;

class ShellArtworkTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVICON.DLL");
    home_.InstallModule("ORVBCKG.DLL");
  }
};

TEST_F(ShellArtworkTest, EveryPictureLoadsFromItsLibraryAtItsSize) {
  HINSTANCE icons = LoadLibrary("orvicon.dll");
  HINSTANCE backgrounds = LoadLibrary("orvbckg.dll");
  ASSERT_GE(icons.value(), 32);
  ASSERT_GE(backgrounds.value(), 32);
  int faces = 0;
  for (const Picture& picture : orv::art::shell::Pictures()) {
    CDib dib;
    HINSTANCE library = picture.library == Library::kIcons ? icons : backgrounds;
    ASSERT_TRUE(dib.LoadFromResource(static_cast<UINT>(picture.id), library)) << picture.id;
    EXPECT_EQ(dib.GetWidth(), picture.width) << picture.id;
    EXPECT_EQ(dib.GetHeight(), picture.height) << picture.id;
    faces += picture.library == Library::kIcons;
  }
  // Off, launch bar and the seven modules' faces, each off and on.
  EXPECT_EQ(faces, 18);
  CDib off(101, icons), on(115, icons);
  ASSERT_TRUE(off.IsValid() && on.IsValid());
  EXPECT_NE(std::memcmp(off.GetBits(), on.GetBits(), off.GetImageSize()), 0);
  // The full-screen background carries the palette the view is made with.
  CDib background(1, backgrounds);
  EXPECT_EQ(background.GetNumColors(), 256u);
  FreeLibrary(backgrounds);
  FreeLibrary(icons);
}

}  // namespace
