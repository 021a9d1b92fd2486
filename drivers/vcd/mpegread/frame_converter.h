// Frames to bytes and back. The base converts nothing; FrameCountConverter counts whole frames
// of (bit rate ÷ frames per second) ÷ 8 bytes each.
#pragma once

#include "platform/kernel/wintypes.h"

class FrameConverter {
public:
  FrameConverter() = default;
  virtual ~FrameConverter() = default;
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  virtual DWORD FramesToBytes(DWORD frames) const { return frames; }
  virtual DWORD BytesToFrames(DWORD bytes) const { return bytes; }
};

class FrameCountConverter final : public FrameConverter {
public:
  // A rate below 8 bits per frame or no frames per second gives frames of one byte.
  FrameCountConverter(DWORD bit_rate, DWORD frames_per_second);

  DWORD FramesToBytes(DWORD frames) const override;
  DWORD BytesToFrames(DWORD bytes) const override;
  DWORD bit_rate() const { return bit_rate_; }
  DWORD frames_per_second() const { return frames_per_second_; }
  DWORD bytes_per_frame() const { return bytes_per_frame_; }

private:
  DWORD bit_rate_;
  DWORD frames_per_second_;
  DWORD bytes_per_frame_;
};
