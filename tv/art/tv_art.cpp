// orvtv_art: draws the TV library's two pictures for the control panel's frame over a
// full-screen picture and the resource script that names them.
//
//   orvtv_art FOLDER BUTTONS.rc   writes FOLDER/tvframe_hi.bmp (226), FOLDER/tvframe.bmp (225)
//                                 and FOLDER/orvtv.rc, which also names the bitmap buttons' faces
//                                 of BUTTONS.rc (a library holds one resource block)
//
// Both show a small television set on the frame's white; 226 is the highlighted face. Unchanged
// files are left alone. Exit status 0, 1 when a file cannot be written, 2 for a wrong command
// line.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The size of the small framed display.
constexpr int kWidth = 125;
constexpr int kHeight = 101;

Palette MakePalette() {
  std::vector<Rgb> entries;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) entries.push_back({r * 51, g * 51, b * 51});
    }
  }
  // Greys off the cube fill the table to 256 entries: a bitmap resource's colour table has as
  // many entries as its bits can name.
  for (int grey = 6; entries.size() < 256; grey += 6) {
    if (grey % 51 != 0) entries.push_back({grey, grey, grey});
  }
  return Palette(entries, kWhite);
}

Canvas DrawSet(bool highlight, const Palette& palette) {
  Canvas canvas(kWidth, kHeight, palette);
  Fill(canvas, Rectangle(0, 0, kWidth, kHeight), kWhite);
  const Rgb cabinet = highlight ? Rgb{204, 102, 0} : Rgb{102, 102, 102};
  Fill(canvas, RoundRect(Box{14, 14, 111, 80}, 8), cabinet);
  Fill(canvas, RoundRect(Box{22, 21, 94, 73}, 5),
       Vertical(21, Rgb{0, 51, 102}, 73, highlight ? Rgb{51, 153, 255} : Rgb{0, 102, 153}));
  Fill(canvas, Circle({102, 34}, 3.5), Rgb{255, 255, 255});
  Fill(canvas, Circle({102, 48}, 3.5), Rgb{255, 255, 255});
  Fill(canvas, Stroke({{44, 14}, {34, 4}}, 2), cabinet);
  Fill(canvas, Stroke({{80, 14}, {90, 4}}, 2), cabinet);
  Fill(canvas, Rectangle(30, 80, 40, 90), cabinet);
  Fill(canvas, Rectangle(85, 80, 95, 90), cabinet);
  const TextStyle style{.height = 22, .weight = 5, .spacing = 1};
  Fill(canvas, CentredLettering("TV", {58, 47}, style), Rgb{255, 255, 255});
  return canvas;
}

// The button script's lines with their file names made absolute; comments left out.
std::string ButtonLines(const fs::path& script) {
  std::ifstream in(script);
  if (!in) throw std::runtime_error("cannot read " + script.string());
  const fs::path folder = fs::absolute(script).parent_path();
  std::string lines;
  std::string line;
  while (std::getline(in, line)) {
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    const std::string file = line.substr(open + 1, close - open - 1);
    lines += line.substr(0, open) + "\"" + (folder / file).string() + "\"\n";
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: orvtv_art FOLDER BUTTONS.rc\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "orvtv_art: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    const Palette palette = MakePalette();
    bool changed = false;
    std::string script = "# The TV library's pictures. Drawn by orvtv_art at build time: do not edit.\n";
    const struct {
      int id;
      const char* file;
      bool highlight;
    } pictures[] = {{226, "tvframe_hi.bmp", true}, {225, "tvframe.bmp", false}};
    for (const auto& picture : pictures) {
      if (!WriteOutput("orvtv_art", folder / picture.file, EncodeBmp(DrawSet(picture.highlight, palette)), changed)) {
        return 1;
      }
      script += "bitmap " + std::to_string(picture.id) + " \"" + picture.file + "\"\n";
    }
    script += ButtonLines(argv[2]);
    if (!WriteOutput("orvtv_art", folder / "orvtv.rc", std::vector<std::uint8_t>(script.begin(), script.end()),
                     changed, changed)) {
      return 1;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvtv_art: %s\n", failure.what());
    return 1;
  }
  return 0;
}
