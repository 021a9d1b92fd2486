// orvart_buttons: draws the bitmap buttons' faces of the popup video windows and writes them,
// with the resource script that names them, into a folder.
//
//   orvart_buttons FOLDER   writes FOLDER/NAME.bmp for every face and FOLDER/buttons.rc
//
// As orvart: unchanged files are left alone, the script is written again whenever a face
// changed. Exit status 0, 1 when a file cannot be written, 2 for a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "art/buttons/button_faces.h"
#include "art/toolkit/bmp_file.h"
#include "art/toolkit/write_if_changed.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::art;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: orvart_buttons FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "orvart_buttons: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    bool changed = false;
    std::string script =
        "# The bitmap buttons' faces, drawn by orvart_buttons. Written at build time: do not\n"
        "# edit.\n";
    for (const buttons::Face& face : buttons::Faces()) {
      const std::string file = std::string(face.name) + ".bmp";
      if (!WriteOutput("orvart_buttons", folder / file, EncodeBmp(buttons::DrawFace(face)),
                       changed))
        return 1;
      script += "bitmap " + std::string(face.name) + " \"" + file + "\"\n";
    }
    if (!WriteOutput("orvart_buttons", folder / "buttons.rc",
                     std::vector<std::uint8_t>(script.begin(), script.end()), changed, changed)) {
      return 1;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart_buttons: %s\n", failure.what());
    return 1;
  }
  return 0;
}
