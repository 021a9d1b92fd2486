// orvart: draws the actor library's bitmaps and cursor and writes them, with the resource
// script that names them, into a folder.
//
//   orvart FOLDER   writes FOLDER/bNNN.bmp for every bitmap, FOLDER/c293.bmp for the cursor's
//                   picture and FOLDER/orvactor.rc for the resource compiler
//
// Files whose contents did not change are left alone; the script is written again whenever a
// picture changed, so that the build, which knows only the script, compiles the resources again.
// Exit status 0, 1 when a file cannot be written, 2 for a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "art/actor/catalogue.h"
#include "art/toolkit/bmp_file.h"
#include "art/toolkit/write_if_changed.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::art;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: orvart FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "orvart: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    bool changed = false;
    std::string script =
        "# The actor library's bitmaps and cursor, drawn by orvart. Written at build time: do\n"
        "# not edit.\n";
    for (const actor::Entry& entry : actor::Catalogue()) {
      const std::string file = "b" + std::to_string(entry.id) + ".bmp";
      if (!WriteOutput("orvart", folder / file, EncodeBmp(actor::DrawEntry(entry)), changed))
        return 1;
      script += "bitmap " + std::to_string(entry.id) + " \"" + file + "\"\n";
    }
    const actor::CursorEntry& cursor = actor::DragCursor();
    const std::string file = "c" + std::to_string(cursor.id) + ".bmp";
    if (!WriteOutput("orvart", folder / file, EncodeBmp(actor::DrawDragCursor()), changed))
      return 1;
    script += "cursor " + std::to_string(cursor.id) + " \"" + file + "\" hotspot " +
              std::to_string(cursor.hot_x) + " " + std::to_string(cursor.hot_y) + "\n";
    if (!WriteOutput("orvart", folder / "orvactor.rc", Bytes(script), changed, changed)) return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart: %s\n", failure.what());
    return 1;
  }
  return 0;
}
