// orvart_vtext FONT_DIRECTORY OUTPUT_DIRECTORY: draws the teletext driver's pictures with its own
// renderer and fonts into 8-bit BMP files; here the idle picture tt_bitmap.bmp ("TT_BITMAP"), a
// title page of 40 by 23 cells.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

// Runs the painter inside a temporary session on a headless display. main copies the fonts into a
// temporary home, lets the painter draw the cells from TitlePage into a memory bitmap, reads that
// back as colour indices 0 to 7 and hands them to WriteBmp. The fonts have to be in place before
// InstallFonts, and window and painter must be gone before the session ends.
constexpr int kCellWidth = 8;
constexpr int kRowHeight = 16;
constexpr int kWidth = 40 * kCellWidth;
constexpr int kHeight = 24 * kRowHeight;  // drawn with row 0, which the picture leaves out
constexpr int kPictureRows = 23;

// The title page: mosaic bands in the teletext colours round a double-height title.
std::array<BYTE, 960> TitlePage() {
  std::array<BYTE, 960> page{};
  page.fill(' ');
  auto row = [&page](int r) { return page.data() + r * 40; };
  for (int r : {2, 3, 20, 21}) {
    BYTE* data = row(r);
    for (int c = 0; c < 40; c += 5) {
      // Codes 17 to 23 select coloured mosaics and take up a cell themselves, so a group of five
      // is one code and four blocks. Row 2 starts with 17 + 2 % 7 = 19 and row 3 with 20, which
      // shifts the colours by one group.
      data[c] = static_cast<BYTE>(17 + (c / 5 + r) % 7);
      for (int k = 1; k < 5 && c + k < 40; ++k) data[c + k] = r % 2 == 0 ? 0x7F : 0x2C;
    }
  }
  // Leaves out the terminating zero, which would overwrite the cell after the text; column plus
  // length must stay within the row.
  const auto put = [&](int r, int column, const char* text) { std::memcpy(row(r) + column, text, std::strlen(text)); };
  BYTE* title = row(8);
  title[6] = 6;   // cyan text
  title[7] = 13;  // double height
  put(8, 10, "T E L E T E X T");
  BYTE* subtitle = row(13);
  subtitle[8] = 3;
  put(13, 10, "Waiting for pages ...");
  BYTE* band = row(16);
  // The order matters: blue is chosen first, 29 turns the current colour into the background, and
  // 7 then makes the text white. Code 28 at column 34 returns to black.
  band[4] = 4;
  band[5] = 29;
  band[6] = 7;
  put(16, 8, "  page 100 comes first  ");
  band[34] = 28;
  return page;
}

// BMP fields are little-endian, so the low byte goes first whatever the host's order.
void Put16(std::ofstream& out, int value) {
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
  out.write(bytes, 2);
}
void Put32(std::ofstream& out, std::uint32_t value) {
  Put16(out, static_cast<int>(value & 0xFFFF));
  Put16(out, static_cast<int>(value >> 16));
}

// The eight teletext colours as an 8-bit bottom-up BMP.
bool WriteBmp(const std::string& path, const std::vector<int>& indices, int width, int height) {
  // Rows are padded to a multiple of four bytes: 320 stays 320, 321 would become 324.
  const int stride = (width + 3) & ~3;
  const std::uint32_t bits = static_cast<std::uint32_t>(stride * height);
  std::ofstream out(path, std::ios::binary);
  out.write("BM", 2);
  Put32(out, 14 + 40 + 1024 + bits);
  Put32(out, 0);
  Put32(out, 14 + 40 + 1024);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);
  Put32(out, bits);
  Put32(out, 3780);
  Put32(out, 3780);
  Put32(out, 256);
  Put32(out, 8);
  for (int i = 0; i < 256; ++i) {
    // Entries are stored blue, green, red. Bit 0 of the index is red, bit 1 green and bit 2 blue,
    // matching how main packs pixels; higher bits are ignored, so the eight colours repeat through
    // the table.
    const char quad[4] = {static_cast<char>((i & 4) ? 255 : 0), static_cast<char>((i & 2) ? 255 : 0),
                          static_cast<char>((i & 1) ? 255 : 0), 0};
    out.write(quad, 4);
  }
  std::vector<char> line(static_cast<std::size_t>(stride), 0);
  // A positive height in the header means that the bottom row comes first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = static_cast<char>(indices[static_cast<std::size_t>(y * width + x)]);
    out.write(line.data(), stride);
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvart_vtext FONT_DIRECTORY OUTPUT_DIRECTORY\n");
    return 2;
  }
  orv::testing::TempHome home;
  for (const char* file : {"vexacur.ttf", "vexaline.ttf"}) {
    std::filesystem::copy_file(std::filesystem::path(argv[1]) / file, home.OnC("WINDOWS\\SYSTEM") / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  orv::SessionOptions options;
  options.home = home.path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("ART");
  orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
  // Stays 1 until the BMP is written, so a failed font installation is reported too.
  int result = 1;
  {
    const HWND window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    qxvtext::TtPainter painter;
    if (painter.InstallFonts(nullptr, window)) {
      const HDC screen = GetDC(window);
      const HDC dc = CreateCompatibleDC(screen);
      // Made from the screen DC: a new memory DC holds a monochrome bitmap and would yield
      // another.
      const HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
      ReleaseDC(window, screen);
      const HGDIOBJ old = SelectObject(dc, bitmap);
      const std::array<BYTE, 960> page = TitlePage();
      const char header[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
      painter.DisplayPage(window, dc, page.data(), header, 0, qxvtext::kDrawNoOffsets, 0);
      const qxvtext::TtMetrics& metrics = painter.Metrics();
      // Sized by the painter's real metrics; cells of 8 by 16 give 320 by 368.
      const int width = 40 * metrics.charWidth;
      const int height = kPictureRows * metrics.rowHeight;
      std::vector<int> indices(static_cast<std::size_t>(width * height));
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const COLORREF pixel = GetPixel(dc, x, y + metrics.rowHeight);
          // COLORREF keeps red in its low byte, so cyan (0, 255, 255) becomes 0 | 2 | 4 = 6.
          indices[static_cast<std::size_t>(y * width + x)] =
              ((pixel & 0xFF) >= 128 ? 1 : 0) | (((pixel >> 8) & 0xFF) >= 128 ? 2 : 0) | (((pixel >> 16) & 0xFF) >= 128 ? 4 : 0);
        }
      }
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
      painter.RemoveFonts();
      if (WriteBmp((std::filesystem::path(argv[2]) / "tt_bitmap.bmp").string(), indices, width, height)) result = 0;
    }
    DestroyWindow(window);
  }
  orv::Session::End();
  if (result != 0) std::fprintf(stderr, "orvart_vtext: the title page could not be drawn\n");
  return result;
}
