// The RIFF 'AVI ' file format: reading a file's header, streams and frame chunks out of its
// bytes, and writing one back. Every chunk is checked against its parent and the file: a stream
// format, an index or a frame that does not fit makes the read fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vfw/vfw.h"

namespace orv::vfw {

// A place in the file's bytes.
struct ByteRange {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct AviStream {
  AVISTREAMINFO info{};
  std::vector<std::uint8_t> format;  // 'strf': for video a BITMAPINFOHEADER and its colours
  // Reading: where each sample's bytes are; writing: the samples themselves.
  std::vector<ByteRange> samples;
  std::vector<std::vector<std::uint8_t>> written;
  std::vector<DWORD> flags;
};

struct AviContents {
  DWORD micro_seconds_per_frame = 0;
  DWORD flags = 0;
  DWORD width = 0;
  DWORD height = 0;
  bool has_index = false;
  std::vector<AviStream> streams;
};

// Parses `bytes`; AVIERR_OK, or AVIERR_BADFORMAT for anything that is not a whole AVI file.
// Sample ranges refer to `bytes`.
ORV_API HRESULT ReadAvi(std::span<const std::uint8_t> bytes, AviContents& contents);

// The file's bytes for `contents` whose streams hold written samples: 'hdrl' with 'avih' and a
// 'strl' ('strh', 'strf') per stream, 'movi' and 'idx1'.
ORV_API std::vector<std::uint8_t> WriteAvi(const AviContents& contents);

// The image size of a DIB header: its biSizeImage, or computed from width, height and depth
// when that is 0; 0 for a header no image fits.
ORV_API std::size_t DibImageSize(const BITMAPINFOHEADER& header);
// Entries of the colour table that follow the header: biClrUsed, else 2, 16, 256 for 1, 4, 8
// bits, else none.
ORV_API std::size_t DibColorEntries(const BITMAPINFOHEADER& header);

}  // namespace orv::vfw
