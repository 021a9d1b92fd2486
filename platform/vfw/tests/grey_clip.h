// A small AVI file for tests of what plays AVI files.
#pragma once

#include <cstring>
#include <vector>

#include "platform/vfw/avi_format.h"
#include "platform/vfw/vfw.h"

namespace orv::vfw::testing {

// Ten 4x4 frames at 10 a second, frame n all of grey n * 20 (bytes of a 32-bit DIB).
inline std::vector<std::uint8_t> GreyClip() {
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  AviStream stream;
  stream.info.fccType = streamtypeVIDEO;
  stream.info.dwScale = 1;
  stream.info.dwRate = 10;
  stream.format.resize(sizeof header);
  std::memcpy(stream.format.data(), &header, sizeof header);
  for (int f = 0; f < 10; ++f) {
    stream.written.emplace_back(64, static_cast<std::uint8_t>(f * 20));
    stream.flags.push_back(AVIIF_KEYFRAME);
  }
  AviContents contents;
  contents.width = 4;
  contents.height = 4;
  contents.streams.push_back(std::move(stream));
  return WriteAvi(contents);
}

}  // namespace orv::vfw::testing
