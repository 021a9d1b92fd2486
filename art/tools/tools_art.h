// The maintenance tools' pictures: the logos of the de-installer (100), the routing tool (300)
// and the text viewer ("VEXALOGO"), the de-installer's package picture ("APPBITMAP"), the two
// program icons (drawn on magenta, which the resource compiler makes transparent), and the
// routing tool's 96 x 48 device pictures: "DEFICON", every family's whole device ("<FAMILY>_N")
// and the port pictures of the default home with their connected forms ("<FAMILY>_<port>",
// "...O" as a connected source, "...I" as a connected target).
#pragma once

#include <string>
#include <vector>

#include "art/toolkit/canvas.h"

namespace orv::art::tools {

struct Picture {
  std::string file;  // the BMP file's name, which the resource scripts use
  int width;
  int height;
};

inline constexpr int kDeviceWidth = 96;
inline constexpr int kDeviceHeight = 48;

std::vector<Picture> Pictures();
// Throws std::logic_error for a picture that is not in the list.
Canvas Draw(const Picture& picture);

}  // namespace orv::art::tools
