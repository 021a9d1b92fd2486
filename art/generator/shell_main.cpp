// orvart_shell: draws the shell's pictures and writes them, with the resource scripts of the
// two libraries that hold them, into a folder.
//
//   orvart_shell FOLDER   writes FOLDER/bNNN.bmp for every picture, FOLDER/orvicon.rc (the
//                         button faces) and FOLDER/orvbckg.rc (the backgrounds), and the two
//                         further designs of each: FOLDER/dD_bNNN.bmp with orviconD.rc and
//                         orvbckgD.rc for D = 1 and 2
//
// As orvart: unchanged files are left alone, a script is written again whenever a picture
// changed. Exit status 0, 1 when a file cannot be written, 2 for a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "art/shell/shell_art.h"
#include "art/toolkit/bmp_file.h"
#include "art/toolkit/write_if_changed.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::art;

constexpr int kDesigns = 3;  // design 0 is the shell's own

// Design `design` of a picture: the same drawing with the channels of every colour but the
// transparent one turned round `design` times, so each design has its own colours.
Palette DesignPalette(const Palette& palette, int design) {
  std::vector<Rgb> entries;
  for (int i = 0; i < palette.size(); ++i) {
    Rgb colour = palette[i];
    if (i != palette.transparent()) {
      for (int turn = 0; turn < design; ++turn) colour = Rgb{colour.g, colour.b, colour.r};
    }
    entries.push_back(colour);
  }
  // A turned colour that meets an entry before it, or the transparent one, moves a step away,
  // so the table stays distinct.
  const std::size_t transparent = palette.transparent();
  const auto taken = [&](std::size_t i) {
    for (std::size_t j = 0; j < entries.size(); ++j) {
      if (j != i && (j < i || j == transparent) && entries[j] == entries[i]) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    while (i != transparent && taken(i)) entries[i].r = entries[i].r > 0 ? entries[i].r - 1 : 255;
  }
  return Palette(entries, palette[palette.transparent()]);
}

Canvas InPalette(const Canvas& picture, const Palette& palette) {
  Canvas out(picture.width(), picture.height(), palette);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) out.set(x, y, picture.at(x, y));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: orvart_shell FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "orvart_shell: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    const std::string head = "# Drawn by orvart_shell. Written at build time: do not edit.\n";
    for (int design = 0; design < kDesigns; ++design) {
      bool changed = false;
      const std::string prefix = design == 0 ? "" : "d" + std::to_string(design) + "_";
      const std::string suffix = design == 0 ? "" : std::to_string(design);
      std::string icons = "# The shell's button faces." + head.substr(1);
      std::string backgrounds = "# The shell's backgrounds." + head.substr(1);
      for (const shell::Picture& picture : shell::Pictures()) {
        const std::string file = prefix + "b" + std::to_string(picture.id) + ".bmp";
        const Canvas drawn = shell::Draw(picture);
        const Palette palette = DesignPalette(drawn.palette(), design);
        const auto bytes = design == 0 ? EncodeBmp(drawn) : EncodeBmp(InPalette(drawn, palette));
        if (!WriteOutput("orvart_shell", folder / file, bytes, changed)) return 1;
        std::string& script = picture.library == shell::Library::kIcons ? icons : backgrounds;
        script += "bitmap " + std::to_string(picture.id) + " \"" + file + "\"\n";
      }
      for (const auto& [name, script] : {std::pair{"orvicon", &icons}, std::pair{"orvbckg", &backgrounds}}) {
        if (!WriteOutput("orvart_shell", folder / (name + suffix + ".rc"),
                         std::vector<std::uint8_t>(script->begin(), script->end()), changed, changed)) {
          return 1;
        }
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart_shell: %s\n", failure.what());
    return 1;
  }
  return 0;
}
