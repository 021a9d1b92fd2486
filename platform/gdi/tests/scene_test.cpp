// A small scene drawn through the GDI calls — text, shapes, a bitmap drawn transparently over a
// pattern — compared with a reviewed picture kept next to this test.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/gdi.h"
#include "platform/present/presenter.h"
#include "platform/testing/headless_session.h"
#include "platform/user/user.h"

namespace {

using orv::testing::HeadlessSessionTest;

const std::filesystem::path kReference = std::filesystem::path(ORV_SOURCE_DIR) / "platform/gdi/tests/scene.png";

// A 32x32 picture on a white key: a red disc with a blue bar.
HBITMAP MakeSprite(HDC screen) {
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP sprite = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old_bitmap = SelectObject(dc, sprite);
  PatBlt(dc, 0, 0, 32, 32, WHITENESS);
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  HGDIOBJ old_brush = SelectObject(dc, red);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, 2, 2, 30, 30);
  RECT bar{12, 4, 20, 28};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
  FillRect(dc, &bar, blue);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_bitmap);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteDC(dc);
  return sprite;
}

// The way the system draws with white as the transparent colour: a mask where the key is, then
// the picture ANDed into the hole.
void DrawTransparent(HDC target, int x, int y, HBITMAP sprite) {
  HDC image = CreateCompatibleDC(target);
  HDC mask = CreateCompatibleDC(target);
  HBITMAP mask_bits = CreateBitmap(32, 32, 1, 1, nullptr);
  HGDIOBJ old_image = SelectObject(image, sprite);
  HGDIOBJ old_mask = SelectObject(mask, mask_bits);
  SetBkColor(image, RGB(255, 255, 255));
  BitBlt(mask, 0, 0, 32, 32, image, 0, 0, SRCCOPY);        // key → 1, picture → 0
  SetBkColor(target, RGB(255, 255, 255));
  SetTextColor(target, RGB(0, 0, 0));
  BitBlt(target, x, y, 32, 32, image, 0, 0, SRCINVERT);
  BitBlt(target, x, y, 32, 32, mask, 0, 0, SRCAND);
  BitBlt(target, x, y, 32, 32, image, 0, 0, SRCINVERT);
  SelectObject(image, old_image);
  SelectObject(mask, old_mask);
  DeleteObject(mask_bits);
  DeleteDC(image);
  DeleteDC(mask);
}

void DrawScene(HDC dc) {
  RECT all{0, 0, 240, 160};
  HBRUSH pattern = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
  SetBkColor(dc, RGB(240, 240, 200));
  FillRect(dc, &all, pattern);
  DeleteObject(pattern);

  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, face);
  RoundRect(dc, 10, 10, 120, 60, 12, 12);
  POINT triangle[] = {{140, 60}, {180, 10}, {220, 60}};
  Polygon(dc, triangle, 3);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(face);

  HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS,
                          PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 128));
  RECT text{10, 70, 230, 110};
  DrawText(dc, "Orvanta media centre: TV, CD, radio and phone", -1, &text, DT_WORDBREAK | DT_CENTER);
  SelectObject(dc, old_font);
  DeleteObject(font);

  HBITMAP sprite = MakeSprite(dc);
  DrawTransparent(dc, 30, 115, sprite);
  DrawTransparent(dc, 174, 115, sprite);  // a whole number of pattern cells from the first
  DeleteObject(sprite);
}

TEST_F(HeadlessSessionTest, SceneMatchesTheReviewedPicture) {
  HDC screen = GetDC(nullptr);
  DrawScene(screen);
  ReleaseDC(nullptr, screen);

  orv::gfx::Surface shot = Screen();
  orv::gfx::Surface scene(240, 160);
  scene.CopyFrom(shot, {0, 0, 240, 160}, 0, 0);
  // The background shows under the white of the sprite: the pattern's line colour stays.
  EXPECT_EQ(PixelAt(33, 117), PixelAt(33 + 144, 117));
  EXPECT_NE(PixelAt(33, 117), orv::gfx::Rgb(255, 255, 255));
  if (!std::filesystem::exists(kReference)) {
    ASSERT_TRUE(orv::present::WritePng(scene, kReference.string()));
    GTEST_SKIP() << "wrote the reference picture " << kReference << ": review it and commit it";
  }
  orv::gfx::Surface reference = orv::present::ReadPng(kReference.string());
  ASSERT_EQ(reference.width(), 240);
  ASSERT_EQ(reference.height(), 160);
  int different = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 240; ++x) different += scene.at(x, y) != reference.at(x, y);
  }
  if (different != 0) orv::present::WritePng(scene, (home_.path() / "scene-now.png").string());
  EXPECT_EQ(different, 0) << "pixels differ from " << kReference;
}

}  // namespace
