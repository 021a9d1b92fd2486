// The card's input: the mix resampled to the recording's layout.
#include "platform/mmsystem/capture.h"

namespace orv::mm {

namespace {

// Resamples by taking, for each output frame, the mix frame at or just before its moment, without
// interpolation. Frame counters run on across calls, so successive chunks join up.
void PutSample(int value, WORD bits, std::vector<BYTE>& out) {
  if (bits == 8) {
    out.push_back(static_cast<BYTE>((value >> 8) + 128));
  } else {
    auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<BYTE>(sample & 0xFF));
    out.push_back(static_cast<BYTE>(sample >> 8));
  }
}

}  // namespace

void CaptureConverter::Convert(const std::int16_t* stereo, std::size_t frames, DWORD rate, std::vector<BYTE>& out) {
  if (rate == 0 || format_.samplesPerSec == 0) return;
  const std::uint64_t end = inFrames_ + frames;
  for (;;) {
    // Working from the running total keeps rounding from building up: at 22050 from a 44100 mix,
    // output frame 3 takes mix frame 6.
    std::uint64_t at = outFrames_ * rate / format_.samplesPerSec;
    if (at >= end) break;
    if (at >= inFrames_) {
      const std::int16_t* frame = stereo + 2 * (at - inFrames_);
      if (format_.channels == 1) {
        PutSample((frame[0] + frame[1]) / 2, format_.bitsPerSample, out);
      } else {
        PutSample(frame[0], format_.bitsPerSample, out);
        PutSample(frame[1], format_.bitsPerSample, out);
      }
    }
    ++outFrames_;
  }
  inFrames_ = end;
}

}  // namespace orv::mm
