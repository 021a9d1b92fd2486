// orvart_sheet: the review sheet of the actor library's bitmaps as a PNG file.
//
//   orvart_sheet OUT.png [--scale N] [--ids 153-206,300] [--panels]
//
// --scale enlarges every pixel N times (1 to 8); --ids keeps only the bitmaps listed, without
// the sample panels unless --panels asks for them (--panels alone: only the panels). Exit
// status 0, 1 when the file cannot be written, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "art/generator/sheet.h"
#include "platform/present/presenter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: orvart_sheet OUT.png [--scale N] [--ids FIRST-LAST,ID,...] [--panels]\n");
  return 2;
}

// "153-206,300" as ranges; false when it does not read so.
bool ParseIds(const std::string& text, std::vector<std::pair<int, int>>& ranges) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const std::size_t dash = item.find('-');
    char* stop = nullptr;
    const long first = std::strtol(item.c_str(), &stop, 10);
    long last = first;
    if (dash != std::string::npos) {
      if (stop != item.c_str() + dash) return false;
      last = std::strtol(item.c_str() + dash + 1, &stop, 10);
    }
    if (item.empty() || *stop != '\0' || first > last) return false;
    ranges.emplace_back(static_cast<int>(first), static_cast<int>(last));
    at = end + 1;
  }
  return !ranges.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int scale = 1;
  std::vector<std::pair<int, int>> ranges;
  bool panels = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
      if (scale < 1 || scale > 8) return Usage();
    } else if (argument == "--ids" && i + 1 < argc) {
      if (!ParseIds(argv[++i], ranges)) return Usage();
    } else if (argument == "--panels") {
      panels = true;
    } else if (out.empty() && !argument.empty() && argument[0] != '-') {
      out = argument;
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  try {
    // An enlarged sheet wraps sooner, so that it stays as wide as a plain one.
    const orv::art::Canvas sheet = orv::art::DrawSheet(
        [&](int id) {
          if (ranges.empty()) return !panels;
          for (const auto& [first, last] : ranges) {
            if (id >= first && id <= last) return true;
          }
          return false;
        },
        2400 / scale, panels || ranges.empty());
    orv::gfx::Surface surface(sheet.width() * scale, sheet.height() * scale);
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        const orv::art::Rgb c = sheet.colour(x / scale, y / scale);
        surface.set(x, y, orv::gfx::Rgb(c.r, c.g, c.b));
      }
    }
    if (!orv::present::WritePng(surface, out)) {
      std::fprintf(stderr, "orvart_sheet: cannot write %s\n", out.c_str());
      return 1;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvart_sheet: %s\n", failure.what());
    return 1;
  }
  return 0;
}
