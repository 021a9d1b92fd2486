/*
 * Tests PCDLIB from the outside: the fixture starts a headless session, loads the library and
 * binds its entries by ordinal, as a caller would. Tests encode generated pictures into packs,
 * write them to the session's drive C and open them. Loaded bitmaps pass through Read, which
 * unpacks a DIB into top-down RGB pixels that can be compared with the source, with another DIB or
 * with fixed numbers. Error codes are checked alongside the pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "outside/photocd/demo_pictures.h"
#include "outside/photocd/pcdlib.h"
#include "outside/photocd/ycc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"

namespace {

using namespace orv::photocd;

// The 16-entry palette's colours as the viewer passes them.
constexpr BYTE kYccTable[16 * 3] = {0,   156, 137, 27,  139, 184, 55,  122, 95,  83,  105, 145, 10,  207, 129, 39,
                                    190, 178, 66,  173, 88,  141, 156, 137, 91,  156, 137, 56,  121, 235, 110, 88,
                                    55,  166, 54,  153, 22,  255, 121, 78,  223, 219, 132, 190, 38,  188, 156, 137};

// A loaded DIB read back: its header, colours and top-down pixels as RGB.
struct Decoded {
  BITMAPINFOHEADER header{};
  std::vector<RGBQUAD> colours;
  std::vector<Rgb> pixels;
  // Counts rows from the top, unlike the DIB itself. There is no bounds check, so tests compare
  // the size first.
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * header.biWidth + x]; }
};

// Copies everything out, so the DIB may be freed while the result is still in use. The handle must
// be a valid DIB of 24 or 8 bits.
Decoded Read(HGLOBAL dib) {
  Decoded out;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  out.header = *header;
  // The count is taken as written, without the rule that 0 means a full table. An 8-bit DIB must
  // therefore state its count, or the bits would be looked for where its colours are.
  const DWORD count = header->biClrUsed;
  const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
  out.colours.assign(table, table + count);
  const BYTE* bits = reinterpret_cast<const BYTE*>(table + count);
  const int width = header->biWidth, height = header->biHeight, depth = header->biBitCount;
  // Rounds a row up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, so 12 bytes for 9 bytes of pixels.
  const std::size_t row = static_cast<std::size_t>((width * depth + 31) / 32 * 4);
  for (int y = 0; y < height; ++y) {
    const BYTE* line = bits + (height - 1 - y) * row;
    for (int x = 0; x < width; ++x) {
      if (depth == 24) {
        // 24-bit pixels lie in memory as blue, green, red, hence the reversed offsets.
        out.pixels.push_back({line[x * 3 + 2], line[x * 3 + 1], line[x * 3]});
      } else {
        // An 8-bit pixel is an index into the colour table.
        const RGBQUAD c = table[line[x]];
        out.pixels.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue});
      }
    }
  }
  GlobalUnlock(dib);
  return out;
}

// The mean absolute difference per channel between a decoded picture and the source shrunk
// (or enlarged) to its size.
double MeanError(const Decoded& decoded, const RgbPicture& source) {
  const int width = decoded.header.biWidth, height = decoded.header.biHeight;
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Takes the nearest source pixel without averaging: with a source 768 wide and a DIB 96
      // wide, x = 5 reads column 5 * 768 / 96 = 40.
      const int sx = x * source.width / width, sy = y * source.height / height;
      const std::uint8_t* s = &source.rgb[(static_cast<std::size_t>(sy) * source.width + sx) * 3];
      const Rgb d = decoded.At(x, y);
      sum += std::abs(d.r - s[0]) + std::abs(d.g - s[1]) + std::abs(d.b - s[2]);
    }
  }
  // Three channels are summed per pixel, so the result is in levels of 0 to 255. Starting with 3.0
  // makes the whole product floating-point.
  return sum / (3.0 * width * height);
}

class PcdLibTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    // The base class goes first because the module is installed into the home it sets up.
    HeadlessSessionTest::SetUp();
    home_.InstallModule("PCDLIB.DLL");
    library_ = LoadLibrary("pcdlib.dll");
    // LoadLibrary answers a value below 32 on failure. The fatal assertion then keeps the test
    // body from running without a library.
    ASSERT_GE(library_.value(), 32);
  }
  void TearDown() override {
    // The library is released while the session it was loaded in still runs.
    FreeLibrary(library_);
    HeadlessSessionTest::TearDown();
  }
  template <class Proc>
  Proc Bind(WORD ordinal) {
    // MAKEINTRESOURCE passes the ordinal in place of a name. The check is EXPECT because gtest's
    // fatal assertions work only in functions that return void.
    auto proc = reinterpret_cast<Proc>(GetProcAddress(library_, MAKEINTRESOURCE(ordinal)));
    EXPECT_NE(proc, nullptr) << ordinal;
    return proc;
  }
  void WritePack(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    home_.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // A failed open is recorded and 0 returned, which the library's entries then refuse as a handle.
  HPCDIMAGE Open(const std::string& name) {
    HPCDIMAGE image = 0;
    EXPECT_EQ(Bind<PCDOPEN_PROC>(ORD_PCD_OPEN)(("C:\\" + name).c_str(), &image), PCD_OK);
    return image;
  }
  WORD Load(HPCDIMAGE image, const RECT* part, HGLOBAL* dib) { return Bind<PCDLOAD_PROC>(ORD_PCD_LOAD)(image, part, dib); }
  WORD SetResolution(HPCDIMAGE image, WORD resolution) {
    return Bind<PCDSETRESOLUTION_PROC>(ORD_PCD_SET_RESOLUTION)(image, resolution);
  }
  WORD SetFormat(HPCDIMAGE image, WORD format) { return Bind<PCDSETFORMAT_PROC>(ORD_PCD_SET_FORMAT)(image, format); }
  void Free(HGLOBAL dib) { Bind<PCDFREEBITMAP_PROC>(ORD_PCD_FREE_BITMAP)(dib); }

  HINSTANCE library_;
};

TEST_F(PcdLibTest, EncodedPicturesDecodeCloseToTheirSourceAtEveryResolution) {
  const RgbPicture source = LandscapePicture(1);
  WritePack("LAND.PCD", EncodePack(source));
  const HPCDIMAGE image = Open("LAND.PCD");
  struct Case {
    WORD resolution;
    int width, height;
    double limit;  // smaller pictures differ more from the sampled source
  };
  // Each step doubles both sides. 4Base is Base enlarged and so brings no new detail, which is why
  // its limit stays at 5.
  for (const Case& c : {Case{PCD_BASE_OVER_64, 96, 64, 14}, Case{PCD_BASE_OVER_16, 192, 128, 10},
                        Case{PCD_BASE_OVER_4, 384, 256, 7}, Case{PCD_BASE, 768, 512, 5},
                        Case{PCD_4BASE, 1536, 1024, 5}}) {
    SCOPED_TRACE(c.resolution);
    ASSERT_EQ(SetResolution(image, c.resolution), PCD_OK);
    RECT rect{};
    ASSERT_EQ(Bind<PCDGETSIZE_PROC>(ORD_PCD_GET_SIZE)(image, &rect), PCD_OK);
    EXPECT_EQ(rect.right - rect.left, c.width);
    EXPECT_EQ(rect.bottom - rect.top, c.height);
    HGLOBAL dib{};
    ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
    const Decoded decoded = Read(dib);
    EXPECT_EQ(decoded.header.biWidth, c.width);
    EXPECT_EQ(decoded.header.biHeight, c.height);
    EXPECT_EQ(decoded.header.biBitCount, 24);
    EXPECT_EQ(decoded.header.biClrUsed, 0u);  // a standard true-colour DIB: no colour table
    EXPECT_LT(MeanError(decoded, source), c.limit);
    Free(dib);
  }
  // 16Base at 24 bits needs more than the global heap holds: refused, nothing handed out.
  ASSERT_EQ(SetResolution(image, PCD_16BASE), PCD_OK);
  HGLOBAL dib{};
  // 3072 x 2048 pixels at 3 bytes each would take 18,874,368 bytes.
  EXPECT_EQ(Load(image, nullptr, &dib), PCD_ERR_MEMORY);
  EXPECT_FALSE(dib);
  EXPECT_EQ(Bind<PCDCLOSE_PROC>(ORD_PCD_CLOSE)(image), PCD_OK);
  // The first close emptied the slot, so the same handle no longer finds an image.
  EXPECT_EQ(Bind<PCDCLOSE_PROC>(ORD_PCD_CLOSE)(image), PCD_ERR_HANDLE);
}

TEST_F(PcdLibTest, PortraitPicturesComeUprightThroughTheStoredRotation) {
  const RgbPicture source = PortraitPicture(0);
  WritePack("TOWER.PCD", EncodePack(source));
  const HPCDIMAGE image = Open("TOWER.PCD");
  // 9 is no possible rotation, so an entry that answered PCD_OK without writing would be noticed.
  WORD rotation = 9;
  ASSERT_EQ(Bind<PCDGETROTATION_PROC>(ORD_PCD_GET_ROTATION)(image, &rotation), PCD_OK);
  EXPECT_EQ(rotation, 1);
  HGLOBAL dib{};
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  EXPECT_EQ(Read(dib).header.biWidth, 768);  // as stored
  Free(dib);
  ASSERT_EQ(Bind<PCDSETORIENTATION_PROC>(ORD_PCD_SET_ORIENTATION)(image, rotation), PCD_OK);
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  const Decoded upright = Read(dib);
  EXPECT_EQ(upright.header.biWidth, 512);
  EXPECT_EQ(upright.header.biHeight, 768);
  // The size alone cannot tell a turn one way from a turn the other, as both give 512 x 768. Only
  // the comparison with the source shows that the picture is upright.
  EXPECT_LT(MeanError(upright, source), 5);
  Free(dib);
  // Four quarter turns are refused, not reduced to 0.
  EXPECT_EQ(Bind<PCDSETORIENTATION_PROC>(ORD_PCD_SET_ORIENTATION)(image, 4), PCD_ERR_ARGUMENT);
}

TEST_F(PcdLibTest, PartsAreCutFromTheOrientedPicture) {
  WritePack("LAND.PCD", EncodePack(LandscapePicture(2)));
  const HPCDIMAGE image = Open("LAND.PCD");
  HGLOBAL whole{}, part{};
  ASSERT_EQ(Load(image, nullptr, &whole), PCD_OK);
  const RECT rect{0, 0, 200, 96};
  ASSERT_EQ(Load(image, &rect, &part), PCD_OK);
  const Decoded a = Read(whole), b = Read(part);
  ASSERT_EQ(b.header.biWidth, 200);
  ASSERT_EQ(b.header.biHeight, 96);
  // Steps of 7 and 11 sample 14 rows and 19 columns, 266 pixels spread over the part. Since the
  // part starts at 0, 0, the same coordinates hold in both pictures.
  for (int y = 0; y < 96; y += 7) {
    for (int x = 0; x < 200; x += 11) {
      EXPECT_EQ(b.At(x, y).r, a.At(x, y).r);
      EXPECT_EQ(b.At(x, y).b, a.At(x, y).b);
    }
  }
  // The picture is 768 wide, so a rectangle starting at 800 shares no pixel with it. That is an
  // error, not an empty bitmap.
  const RECT outside{800, 0, 900, 10};
  EXPECT_EQ(Load(image, &outside, &part), PCD_ERR_ARGUMENT);
  Free(whole);
}

// A 3 x 2 DIB of numbered pixels, and what each transform code makes of it (rows top first).
TEST_F(PcdLibTest, TransformsTurnAndMirror) {
  // Two rows of 3 pixels, each padded from 9 to 12 bytes, follow the header; 24 bits need no
  // colour table.
  const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 2 * 12);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  *header = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 24, 0, 0, 0, 0};
  BYTE* bits = reinterpret_cast<BYTE*>(header + 1);
  // Top row 1 2 3, bottom row 4 5 6, the number in red.
  const int numbers[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int y = 0; y < 2; ++y) {
    // (1 - y) stores the top row last, and + 2 picks the red byte. The number 3, at x = 2 and y =
    // 0, goes to byte 12 + 6 + 2 = 20.
    for (int x = 0; x < 3; ++x) bits[(1 - y) * 12 + x * 3 + 2] = static_cast<BYTE>(numbers[y][x]);
  }
  GlobalUnlock(dib);
  struct Case {
    WORD code;
    std::vector<std::vector<int>> rows;
  };
  // Codes 4 to 7 are codes 0 to 3 with each row reversed: 1 starts with the row 4 1, and 5 with 1
  // 4. Mirroring before the turn would swap the results of 5 and 7.
  const Case cases[] = {
      {0, {{1, 2, 3}, {4, 5, 6}}},       {1, {{4, 1}, {5, 2}, {6, 3}}},      {2, {{6, 5, 4}, {3, 2, 1}}},
      {3, {{3, 6}, {2, 5}, {1, 4}}},     {4, {{3, 2, 1}, {6, 5, 4}}},        {5, {{1, 4}, {2, 5}, {3, 6}}},
      {6, {{4, 5, 6}, {1, 2, 3}}},       {7, {{6, 3}, {5, 2}, {4, 1}}},
  };
  auto transform = Bind<PCDTRANSFORM_PROC>(ORD_PCD_TRANSFORM);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    HGLOBAL result{};
    ASSERT_EQ(transform(dib, c.code, 0, 0, 0, 0, 0, &result), PCD_OK);
    const Decoded out = Read(result);
    // Both sizes are fatal checks, because the loop below would otherwise read outside the pixels.
    ASSERT_EQ(out.header.biHeight, static_cast<LONG>(c.rows.size()));
    ASSERT_EQ(out.header.biWidth, static_cast<LONG>(c.rows[0].size()));
    for (std::size_t y = 0; y < c.rows.size(); ++y) {
      for (std::size_t x = 0; x < c.rows[y].size(); ++x) {
        EXPECT_EQ(out.At(static_cast<int>(x), static_cast<int>(y)).r, c.rows[y][x]) << x << "," << y;
      }
    }
    Free(result);
  }
  HGLOBAL result{};
  // The highest code is PCD_TURN_MASK | PCD_MIRROR = 7.
  EXPECT_EQ(transform(dib, 8, 0, 0, 0, 0, 0, &result), PCD_ERR_ARGUMENT);
  header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  // 4000 rows of 12 bytes need 48,000 bytes where 24 were asked for. The transform must find this
  // from the block's size before it touches a pixel.
  header->biHeight = 4000;  // more rows than the block holds
  GlobalUnlock(dib);
  EXPECT_EQ(transform(dib, 1, 0, 0, 0, 0, 0, &result), PCD_ERR_FORMAT);
  GlobalFree(dib);
}

TEST_F(PcdLibTest, PalettesAndTheOutputFormats) {
  auto create = Bind<PCDCREATEPALETTE_PROC>(ORD_PCD_CREATE_PALETTE);
  HPALETTE cube{}, ycc{};
  // Without a table the null pointer is allowed, and 3 + 3 + 2 bits give exactly the 256 colours
  // asked for.
  ASSERT_EQ(create(nullptr, 0, 0, 256, 0, 3, 3, 2, 1, 1, 1, &cube), PCD_OK);
  // With a table the bit counts are not looked at: 4 + 4 + 3 = 11 bits would be refused for a
  // cube.
  ASSERT_EQ(create(kYccTable, 1, 3, 16, 0, 4, 4, 3, 0, 0, 1, &ycc), PCD_OK);
  std::vector<PALETTEENTRY> entries(256);
  ASSERT_EQ(GetPaletteEntries(cube, 0, 256, entries.data()), 256u);
  // The indices cover both ends, full green alone (0x1C), full red alone (0xE0), the lowest blue
  // step (1), and blue 3 with green 1 (7).
  for (int i : {0, 1, 7, 0x1C, 0xE0, 0xFF}) {
    EXPECT_EQ(entries[i].peRed, ((i >> 5) & 7) * 255 / 7) << i;
    EXPECT_EQ(entries[i].peGreen, ((i >> 2) & 7) * 255 / 7) << i;
    EXPECT_EQ(entries[i].peBlue, (i & 3) * 255 / 3) << i;
  }
  // 256 entries are asked for but only 16 exist, so the answer also proves the palette's size.
  ASSERT_EQ(GetPaletteEntries(ycc, 0, 256, entries.data()), 16u);
  for (int i = 0; i < 16; ++i) {
    const Rgb rgb = YccToRgb({kYccTable[i * 3], kYccTable[i * 3 + 1], kYccTable[i * 3 + 2]});
    EXPECT_EQ(entries[i].peRed, rgb.r);
    EXPECT_EQ(entries[i].peBlue, rgb.b);
  }
  EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0);  // the first entry is black

  const RgbPicture source = LandscapePicture(0);
  WritePack("LAND.PCD", EncodePack(source));
  const HPCDIMAGE image = Open("LAND.PCD");
  ASSERT_EQ(SetResolution(image, PCD_BASE_OVER_16), PCD_OK);
  ASSERT_EQ(SetFormat(image, PCD_PALETTE), PCD_OK);
  HGLOBAL dib{};
  // The format is accepted without a palette; the lack is reported only when a load needs one.
  EXPECT_EQ(Load(image, nullptr, &dib), PCD_ERR_HANDLE);  // no palette set yet
  ASSERT_EQ(Bind<PCDSETPALETTE_PROC>(ORD_PCD_SET_PALETTE)(image, cube), PCD_OK);
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  Decoded decoded = Read(dib);
  EXPECT_EQ(decoded.header.biBitCount, 8);
  EXPECT_EQ(decoded.header.biClrUsed, 256u);
  EXPECT_LT(MeanError(decoded, source), 24);  // the cube's steps are up to 85 apart in blue
  Free(dib);

  ASSERT_EQ(SetFormat(image, PCD_SINGLE), PCD_OK);
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  decoded = Read(dib);
  EXPECT_EQ(decoded.header.biClrUsed, 256u);
  // Equal channels in every pixel show that the colour table is grey.
  for (const Rgb& pixel : decoded.pixels) ASSERT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b);
  Free(dib);

  // A luma table of zeros makes every grey black.
  const HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 512);
  // With 512 entries the luma y reads table[2y], at most table[510], so the whole range stays
  // inside the table.
  ASSERT_EQ(Bind<PCDSETLUMATABLE_PROC>(ORD_PCD_SET_LUMA_TABLE)(image, table, 512), PCD_OK);
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  for (const Rgb& pixel : Read(dib).pixels) ASSERT_EQ(pixel.r, 0);
  Free(dib);
  // A null handle with count 0 drops the image's table, so the next load is bright again.
  ASSERT_EQ(Bind<PCDSETLUMATABLE_PROC>(ORD_PCD_SET_LUMA_TABLE)(image, HGLOBAL(), 0), PCD_OK);
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  EXPECT_GT(Read(dib).At(20, 20).r, 100);  // the sky again
  Free(dib);
  GlobalFree(table);
  // The image still holds the cube's handle, but it is set to grey output and not loaded again, so
  // the palette can go.
  EXPECT_EQ(Bind<PCDFREEPALETTE_PROC>(ORD_PCD_FREE_PALETTE)(cube), PCD_OK);
  EXPECT_EQ(Bind<PCDFREEPALETTE_PROC>(ORD_PCD_FREE_PALETTE)(ycc), PCD_OK);
}

TEST_F(PcdLibTest, FilesThatAreNoImagePacksAreRefused) {
  auto open = Bind<PCDOPEN_PROC>(ORD_PCD_OPEN);
  // Starting from 7 shows that a failed open sets the handle to 0 and does not leave the old
  // value.
  HPCDIMAGE image = 7;
  EXPECT_EQ(open("C:\\MISSING.PCD", &image), PCD_ERR_OPEN);
  EXPECT_EQ(image, 0);
  home_.WriteFile("TEXT.PCD", std::string(5000, 'x'));
  // The file can be read, so the refusal concerns its content: PCD_ERR_FORMAT, not PCD_ERR_OPEN.
  EXPECT_EQ(open("C:\\TEXT.PCD", &image), PCD_ERR_FORMAT);
  EXPECT_EQ(open(nullptr, &image), PCD_ERR_ARGUMENT);
  // Cut short inside Base/4: the smaller resolution still loads, the larger ones are refused.
  std::vector<std::uint8_t> pack = EncodePack(LandscapePicture(0));
  // Only 1000 bytes of the Base/4 data remain. The pack must still open, since missing levels are
  // reported by the load.
  pack.resize(LayoutOf(Level::Base4).offset + 1000);
  WritePack("SHORT.PCD", pack);
  image = Open("SHORT.PCD");
  HGLOBAL dib{};
  ASSERT_EQ(SetResolution(image, PCD_BASE_OVER_16), PCD_OK);
  ASSERT_EQ(Load(image, nullptr, &dib), PCD_OK);
  Free(dib);
  for (WORD resolution : {PCD_BASE_OVER_4, PCD_BASE, PCD_4BASE}) {
    // Setting the resolution succeeds although the data is cut off, because only its range is
    // checked. 4Base fails with the others, as it is enlarged from Base.
    ASSERT_EQ(SetResolution(image, resolution), PCD_OK);
    EXPECT_EQ(Load(image, nullptr, &dib), PCD_ERR_FORMAT) << resolution;
  }
  // 7 is one past PCD_64BASE, and 1 is the gap between PCD_SINGLE and PCD_RGB.
  EXPECT_EQ(SetResolution(image, 7), PCD_ERR_ARGUMENT);
  EXPECT_EQ(SetFormat(image, 1), PCD_ERR_ARGUMENT);
  EXPECT_EQ(Load(0, nullptr, &dib), PCD_ERR_HANDLE);
}

}  // namespace
