// Font resources: a .fot naming a TrueType file adds the file's face to the session's fonts,
// counted; the face enumerates as TrueType; a symbol font draws byte b with the glyph of 0xF000 + b.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/user.h"

namespace {

class FontResourcesTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(TELETEXT_FONT_DIR) / "vexaline.ttf",
                               home_.OnC("WINDOWS\\SYSTEM\\vexaline.ttf"));
  }
  // The face a DC's font of that name really draws with.
  static std::string FaceDrawn(const char* face) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HFONT font = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, face);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    char name[LF_FACESIZE] = {};
    GetTextFace(dc, sizeof name, name);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return (tm.tmPitchAndFamily & 0x04) ? name : "";
  }
};

int CALLBACK Collect(const LOGFONT* logfont, const TEXTMETRIC*, int type, LPARAM data) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(data);
  faces->push_back(std::string(logfont->lfFaceName) + (type == TRUETYPE_FONTTYPE ? " tt" : ""));
  return 1;
}

int CALLBACK WeightOf(const LOGFONT*, const TEXTMETRIC* metrics, int, LPARAM data) {
  *reinterpret_cast<int*>(data) = metrics->tmWeight;
  return 0;
}

TEST_F(FontResourcesTest, AddedFromAResourceFileAndCounted) {
  const char* fot = "C:\\WINDOWS\\SYSTEM\\vexaline.fot";
  EXPECT_EQ(AddFontResource(fot), 0);  // not made yet
  ASSERT_TRUE(CreateScalableFontResource(0, fot, "C:\\WINDOWS\\SYSTEM\\vexaline.ttf", nullptr));
  EXPECT_FALSE(CreateScalableFontResource(0, fot, "C:\\WINDOWS\\SYSTEM\\vexaline.ttf", nullptr));  // exists
  EXPECT_FALSE(CreateScalableFontResource(0, "C:\\X.FOT", "C:\\WINDOWS\\SYSTEM\\none.ttf", nullptr));
  EXPECT_EQ(FaceDrawn("VexaCurrierLineDraw"), "");
  EXPECT_EQ(AddFontResource(fot), 1);
  EXPECT_EQ(AddFontResource(fot), 1);
  EXPECT_EQ(FaceDrawn("VexaCurrierLineDraw"), "VexaCurrierLineDraw");
  std::vector<std::string> faces;
  EnumFonts(nullptr, "VexaCurrierLineDraw", Collect, reinterpret_cast<LPARAM>(&faces));
  EXPECT_EQ(faces, std::vector<std::string>{"VexaCurrierLineDraw tt"});
  // Measured as a regular face, whatever DC the caller has.
  int weight = 0;
  EnumFonts(nullptr, "VexaCurrierLineDraw", WeightOf, reinterpret_cast<LPARAM>(&weight));
  EXPECT_EQ(weight, FW_NORMAL);
  // Two adds take two removals.
  EXPECT_TRUE(RemoveFontResource(fot));
  EXPECT_EQ(FaceDrawn("VexaCurrierLineDraw"), "VexaCurrierLineDraw");
  EXPECT_TRUE(RemoveFontResource(fot));
  EXPECT_EQ(FaceDrawn("VexaCurrierLineDraw"), "");
  EXPECT_FALSE(RemoveFontResource(fot));
}

TEST_F(FontResourcesTest, ASymbolFontDrawsItsOwnCodesAndTheKeyColourIsRgb) {
  ASSERT_EQ(AddFontResource("C:\\WINDOWS\\SYSTEM\\vexaline.ttf"), 1);
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 32);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HFONT font = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "VexaCurrierLineDraw");
  const HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, 0x08C0DCC0);  // the key colour: drawn as its low 24 bits
  SetTextColor(dc, RGB(255, 0, 0));
  // 0x7F is the full block, 0x20 the empty one.
  TextOut(dc, 0, 0, "\x7f\x20", 2);
  SIZE extent{};
  GetTextExtentPoint(dc, "\x7f", 1, &extent);
  EXPECT_EQ(GetPixel(dc, extent.cx / 2, 10), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, extent.cx + extent.cx / 2, 10), 0x00C0DCC0u);
  SelectObject(dc, old);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
