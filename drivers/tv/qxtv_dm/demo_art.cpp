// qxtv_dm_art: draws the seven demo stations' pictures and the resource script that names them.
//
//   qxtv_dm_art FOLDER   writes FOLDER/demoN.bmp (N = 1 to 7) and FOLDER/qxtv_dm.rc
//
// Each picture is a sky in its own colour over a horizon, a sun placed by the station's number
// and the number itself, large, so every demo station shows a picture of its own. Unchanged
// files are left alone. Exit status 0, 1 when a file cannot be written, 2 for a wrong command
// line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "art/toolkit/bmp_file.h"
#include "art/toolkit/canvas.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/shape.h"
#include "art/toolkit/stroke_font.h"
#include "art/toolkit/write_if_changed.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::art;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kPictures = 7;

// A 6x6x6 colour cube and a grey ramp.
Palette MakePalette() {
  std::vector<Rgb> entries;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) entries.push_back({r * 51, g * 51, b * 51});
    }
  }
  for (int grey = 1; grey < 40; ++grey) {
    if (grey * 6 % 51 != 0) entries.push_back({grey * 6, grey * 6, grey * 6});
  }
  return Palette(entries, kWhite);
}

Canvas DrawPicture(int number, const Palette& palette) {
  const Rgb skies[kPictures] = {{0, 102, 204}, {204, 51, 0},  {0, 153, 51},  {153, 0, 153},
                                {204, 153, 0}, {0, 153, 153}, {102, 51, 153}};
  const Rgb sky = skies[number - 1];
  Canvas canvas(kWidth, kHeight, palette);
  Fill(canvas, Rectangle(0, 0, kWidth, kHeight), Vertical(0, Darker(sky, 0.5), kHeight, Lighter(sky, 0.4)));
  Fill(canvas, Rectangle(0, kHeight * 0.7, kWidth, kHeight), Darker(sky, 0.7));
  const double sunX = 20.0 + (kWidth - 40.0) * (number - 1) / (kPictures - 1);
  Fill(canvas, Circle({sunX, kHeight * 0.3}, 12), Rgb{255, 255, 102});
  const TextStyle style{.height = 48, .weight = 7, .spacing = 1};
  Fill(canvas, CentredLettering(std::to_string(number), {kWidth / 2.0, kHeight * 0.55}, style),
       Rgb{0, 0, 0});
  return canvas;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: qxtv_dm_art FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "qxtv_dm_art: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    const Palette palette = MakePalette();
    bool changed = false;
    std::string script = "# The TV demo library's pictures. Drawn by qxtv_dm_art at build time: do not edit.\n";
    for (int number = 1; number <= kPictures; ++number) {
      const std::string file = "demo" + std::to_string(number) + ".bmp";
      if (!WriteOutput("qxtv_dm_art", folder / file, EncodeBmp(DrawPicture(number, palette)), changed)) {
        return 1;
      }
      script += "bitmap " + std::to_string(number) + " \"" + file + "\"\n";
    }
    if (!WriteOutput("qxtv_dm_art", folder / "qxtv_dm.rc",
                     std::vector<std::uint8_t>(script.begin(), script.end()), changed, changed)) {
      return 1;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "qxtv_dm_art: %s\n", failure.what());
    return 1;
  }
  return 0;
}
