// What the card's input hears: the engine's stereo mix turned into the samples of a PCM layout,
// each output frame taking the mix frame at its moment.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mmsystem/wave_types.h"

namespace orv::mm {

class ORV_API CaptureConverter {
public:
  explicit CaptureConverter(const PcmFormat& format) : format_(format) {}

  // Appends to `out` the bytes of the output frames that `frames` mix frames at `rate` make.
  void Convert(const std::int16_t* stereo, std::size_t frames, DWORD rate, std::vector<BYTE>& out);
  const PcmFormat& format() const { return format_; }

private:
  PcmFormat format_;
  std::uint64_t inFrames_ = 0;   // mix frames seen
  std::uint64_t outFrames_ = 0;  // output frames made
};

}  // namespace orv::mm
