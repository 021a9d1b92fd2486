// orvart_tools: draws the maintenance tools' pictures into a folder.
//
//   orvart_tools FOLDER   writes the logos, the icons and the device pictures as BMP files
//
// As orvart: unchanged files are left alone. Exit status 0, 1 when a file cannot be written, 2
// for a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "art/toolkit/bmp_file.h"
#include "art/toolkit/write_if_changed.h"
#include "art/tools/tools_art.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace orv::art;
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: orvart_tools FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "orvart_tools: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    bool changed = false;
    for (const tools::Picture& picture : tools::Pictures()) {
      if (!WriteOutput("orvart_tools", folder / picture.file, EncodeBmp(tools::Draw(picture)), changed)) return 1;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart_tools: %s\n", failure.what());
    return 1;
  }
  return 0;
}
