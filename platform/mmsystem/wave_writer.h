// Writes PCM as a RIFF WAVE file: the header first with room for the sizes, which Close (or
// Update) fills in, so that a file cut short by a crash still reads up to its last update.
#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/mmsystem/wave_types.h"

namespace orv::mm {

class ORV_API WaveWriter {
public:
  WaveWriter() = default;
  ~WaveWriter();
  WaveWriter(const WaveWriter&) = delete;
  WaveWriter& operator=(const WaveWriter&) = delete;

  // Creates or replaces the file; false when it cannot be written.
  bool Open(const std::filesystem::path& path, const PcmFormat& format);
  bool Write(const void* data, std::size_t bytes);
  // Writes the sizes of what the file holds so far.
  bool Update();
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  std::uint64_t DataBytes() const { return data_bytes_; }

private:
  std::FILE* file_ = nullptr;
  std::uint64_t data_bytes_ = 0;
  bool failed_ = false;
};

}  // namespace orv::mm
