#include <gtest/gtest.h>

#include "common/dib/dib.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

// TESTICONS.DLL holds bitmap 101 (4 x 2, 24 bits: red ... blue on top, black below) and "Mono".
class DibResourceTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("TESTICONS.DLL");
    lib_ = LoadLibrary("TESTICONS.DLL");
    ASSERT_GE(lib_.value(), 32);
  }
  void TearDown() override {
    FreeLibrary(lib_);
    HeadlessSessionTest::TearDown();
  }

  HINSTANCE lib_;
};

TEST_F(DibResourceTest, BitmapResourcesLoadByIdAndByName) {
  CDib dib;
  ASSERT_TRUE(dib.LoadFromResource(101, lib_));
  EXPECT_EQ(dib.GetWidth(), 4);
  EXPECT_EQ(dib.GetHeight(), 2);
  EXPECT_EQ(dib.GetInfo()->bmiHeader.biBitCount, 24);
  // Rows are bottom-up: the black row first, then the row that starts with red (B, G, R).
  const BYTE* bits = dib.GetBits();
  EXPECT_EQ(bits[0] | bits[1] | bits[2], 0);
  EXPECT_EQ(bits[12], 0);
  EXPECT_EQ(bits[13], 0);
  EXPECT_EQ(bits[14], 255);

  CDib mono("Mono", lib_);
  ASSERT_TRUE(mono.IsValid());
  EXPECT_EQ(mono.GetInfo()->bmiHeader.biBitCount, 1);
  EXPECT_EQ(mono.GetNumColors(), 2u);
}

// Loading starts by letting go of what the DIB held; a missing resource leaves it empty.
TEST_F(DibResourceTest, AMissingResourceFailsAndLeavesTheDibEmpty) {
  CDib dib;
  ASSERT_TRUE(dib.LoadFromResource(101, lib_));
  EXPECT_FALSE(dib.LoadFromResource(999, lib_));
  EXPECT_FALSE(dib.IsValid());
  EXPECT_EQ(dib.GetWidth(), 0);
  EXPECT_FALSE(dib.LoadFromResource("Nothing", lib_));
  EXPECT_TRUE(dib.LoadFromResource(101, lib_));
}

}  // namespace
