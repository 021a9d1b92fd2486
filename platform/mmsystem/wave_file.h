// Reads a RIFF WAVE file's format and sound through mmio, every read bounded by its chunk and
// the file.
#pragma once

#include <string>
#include <vector>

#include "platform/mmsystem/mmio.h"
#include "platform/mmsystem/wave_types.h"

namespace orv::mm {

enum class WaveFileError {
  None,
  CannotOpen,
  NotWave,       // no RIFF chunk of form WAVE
  NoFormat,      // no fmt chunk, or one shorter than a PCM format
  NotPcm,        // a format wave output does not play
  NoData,        // no data chunk
};

struct WaveFile {
  PCMWAVEFORMAT format{};
  std::vector<BYTE> data;
};

// A file by its DOS name, or with `memory` a RIFF image of `bytes` bytes there.
ORV_API WaveFileError ReadWaveFile(const std::string& dosName, WaveFile* wave);
ORV_API WaveFileError ReadWaveMemory(const void* memory, std::size_t bytes, WaveFile* wave);
ORV_API const char* WaveFileErrorText(WaveFileError error);

}  // namespace orv::mm
