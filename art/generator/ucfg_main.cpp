// orvart_ucfg: draws the configuration program's pictures into a folder.
//
//   orvart_ucfg FOLDER   writes FOLDER/bNNN.bmp for the logo and the slider's thumb
//
// As orvart: unchanged files are left alone. Exit status 0, 1 when a file cannot be written, 2
// for a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "art/toolkit/bmp_file.h"
#include "art/toolkit/write_if_changed.h"
#include "art/ucfg/ucfg_art.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace orv::art;
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: orvart_ucfg FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    std::fprintf(stderr, "orvart_ucfg: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  try {
    bool changed = false;
    for (const ucfg::Picture& picture : ucfg::Pictures()) {
      const std::string file = "b" + std::to_string(picture.id) + ".bmp";
      if (!WriteOutput("orvart_ucfg", folder / file, EncodeBmp(ucfg::Draw(picture)), changed)) return 1;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart_ucfg: %s\n", failure.what());
    return 1;
  }
  return 0;
}
