// The decoding side of the MPEG board: a stream held in memory, demultiplexed and decoded with
// libavformat and libavcodec. Pictures come as 32-bit surfaces by their time from the stream's
// start, the sound as stereo samples at the rate asked for. Not thread-safe: the board calls it
// under its own lock.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/gdi/engine/surface.h"
#include "platform/kernel/wintypes.h"

namespace orv::outside {

class ORV_API MpegDecoder {
public:
  // Null when the bytes hold no video stream that can be decoded. `sound_rate` is the rate of
  // the samples MixSound gives.
  static std::unique_ptr<MpegDecoder> Open(std::vector<BYTE> bytes, DWORD sound_rate);
  ~MpegDecoder();
  MpegDecoder(const MpegDecoder&) = delete;
  MpegDecoder& operator=(const MpegDecoder&) = delete;

  // The picture due at `ms` (the last one that starts at or before it), decoding on as far as
  // that; the last picture of the stream after its end; null before the first.
  std::shared_ptr<const gfx::Surface> PictureAt(DWORD ms);
  // Decoding goes on from `ms`: pictures and sound from there.
  void Seek(DWORD ms);
  // Adds the next `frames` stereo frames of sound, scaled by `gain`, to `stereo`; silence
  // where the stream has none (any more).
  void MixSound(float* stereo, std::size_t frames, float gain);
  // Pictures a second × 1000 (25000 for 25), 0 when the stream does not tell.
  DWORD FrameRateX1000() const;
  // Decoded pictures and sound waiting to be taken (for tests of memory over a long play).
  std::size_t Queued() const;

  struct Impl;

private:
  explicit MpegDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::outside
