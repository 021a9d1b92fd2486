/*
 * Checks how bitmaps are loaded from a module's resources: their size, depth, row order and
 * pixels, who owns them, and what yields no bitmap. The fixture installs the test library and
 * loads it for each test. The tests then look at a bitmap twice, through GetObject as a program
 * would and through the surface behind the handle.
 */
#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::gfx::Rgb;

class ResourcesTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // The file has to be in place before LoadLibrary looks for it.
    home_.InstallModule("TESTICONS.DLL");
    lib_ = LoadLibrary("TESTICONS.DLL");
    // Values below 32 are error codes, not handles.
    ASSERT_GE(lib_.value(), 32);
  }
  void TearDown() override {
    FreeLibrary(lib_);
    HeadlessSessionTest::TearDown();
  }

  HINSTANCE lib_;
};

TEST_F(ResourcesTest, ColourBitmapKeepsItsPixels) {
  HBITMAP bitmap = LoadBitmap(lib_, MAKEINTRESOURCE(101));
  ASSERT_TRUE(bitmap);
  BITMAP record{};
  ASSERT_EQ(GetObject(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.bmWidth, 4);
  EXPECT_EQ(record.bmHeight, 2);
  EXPECT_EQ(record.bmBitsPixel, 8);  // the screen's depth
  // A reference into the bitmap object, not to be read after DeleteObject.
  const orv::gfx::Surface& surface = orv::gdi::FindObject<orv::gdi::Bitmap>(bitmap)->surface;
  ASSERT_EQ(surface.format(), orv::gfx::Format::Rgb32);
  // The file is stored bottom-up; the bitmap's first row is the picture's top.
  EXPECT_EQ(surface.at(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(surface.at(2, 0), Rgb(0, 0, 255));
  EXPECT_EQ(surface.at(0, 1), Rgb(0, 0, 0));
  EXPECT_EQ(surface.at(3, 1), Rgb(128, 64, 32));
  // Each call makes a bitmap of its own, which DeleteObject frees.
  HBITMAP again = LoadBitmap(lib_, MAKEINTRESOURCE(101));
  // Both are alive here, so the handles have to differ.
  EXPECT_NE(again, bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(again));
  EXPECT_EQ(orv::gdi::FindObject<orv::gdi::Bitmap>(bitmap), nullptr);
}

TEST_F(ResourcesTest, OneBitBitmapsBecomeMonochrome) {
  HBITMAP bitmap = LoadBitmap(lib_, "mono");
  ASSERT_TRUE(bitmap);
  BITMAP record{};
  GetObject(bitmap, sizeof record, &record);
  EXPECT_EQ(record.bmBitsPixel, 1);
  const orv::gfx::Surface& surface = orv::gdi::FindObject<orv::gdi::Bitmap>(bitmap)->surface;
  ASSERT_EQ(surface.format(), orv::gfx::Format::Mono);
  ASSERT_EQ(surface.width(), 16);
  for (int x = 0; x < 16; ++x) {
    // The top row repeats four ones and four zeros: pixels 0 to 3 and 8 to 11 are set.
    EXPECT_EQ(surface.at(x, 0), x % 8 < 4 ? 1u : 0u) << x;
    EXPECT_EQ(surface.at(x, 1), 0u) << x;
  }
  DeleteObject(bitmap);
}

TEST_F(ResourcesTest, MissingBitmapsAndSystemBitmaps) {
  EXPECT_FALSE(LoadBitmap(lib_, MAKEINTRESOURCE(999)));
  // The number exists but belongs to another resource type, so it must not be found as a bitmap.
  EXPECT_FALSE(LoadBitmap(lib_, MAKEINTRESOURCE(201)));  // an icon
  EXPECT_FALSE(LoadBitmap(lib_, nullptr));
  // The system's OBM_ bitmaps are not provided.
  EXPECT_FALSE(LoadBitmap(nullptr, MAKEINTRESOURCE(32754)));
}

}  // namespace
