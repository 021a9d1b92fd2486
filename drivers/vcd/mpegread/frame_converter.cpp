#include "drivers/vcd/mpegread/frame_converter.h"

#include <cstdint>

FrameCountConverter::FrameCountConverter(DWORD bit_rate, DWORD frames_per_second)
    : bit_rate_(bit_rate), frames_per_second_(frames_per_second) {
  const DWORD bytes = frames_per_second == 0 ? 0 : bit_rate / frames_per_second / 8;
  bytes_per_frame_ = bytes == 0 ? 1 : bytes;
}

// A frame count past the 32-bit range gives the largest position, beyond any file.
DWORD FrameCountConverter::FramesToBytes(DWORD frames) const {
  const std::uint64_t bytes = std::uint64_t{frames} * bytes_per_frame_;
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

DWORD FrameCountConverter::BytesToFrames(DWORD bytes) const { return bytes / bytes_per_frame_; }
