// orvart_shell: draws the shell's pictures and writes them, with the resource scripts of the
// two libraries that hold them, into a folder.
//
//   orvart_shell FOLDER   writes FOLDER/bNNN.bmp for every picture, FOLDER/orvicon.rc (the
//                         button faces) and FOLDER/orvbckg.rc (the backgrounds)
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
    bool changed = false;
    const std::string head = "# Drawn by orvart_shell. Written at build time: do not edit.\n";
    std::string icons = "# The shell's button faces." + head.substr(1);
    std::string backgrounds = "# The shell's backgrounds." + head.substr(1);
    for (const shell::Picture& picture : shell::Pictures()) {
      const std::string file = "b" + std::to_string(picture.id) + ".bmp";
      if (!WriteOutput("orvart_shell", folder / file, EncodeBmp(shell::Draw(picture)), changed)) return 1;
      std::string& script = picture.library == shell::Library::kIcons ? icons : backgrounds;
      script += "bitmap " + std::to_string(picture.id) + " \"" + file + "\"\n";
    }
    for (const auto& [name, script] : {std::pair{"orvicon.rc", &icons}, std::pair{"orvbckg.rc", &backgrounds}}) {
      if (!WriteOutput("orvart_shell", folder / name,
                       std::vector<std::uint8_t>(script->begin(), script->end()), changed, changed)) {
        return 1;
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart_shell: %s\n", failure.what());
    return 1;
  }
  return 0;
}
