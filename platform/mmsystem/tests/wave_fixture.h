// Wave files for the sound tests: tones written with the wave writer, and the recorder's output
// read back.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/mmsystem/wave_file.h"
#include "platform/mmsystem/wave_writer.h"

namespace orv::mm::testing {

// RIFF pieces by hand: a little-endian DWORD, and a chunk with its pad byte (its size as given,
// else its body's).
inline std::string Le32(DWORD value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

inline std::string Chunk(const std::string& id, const std::string& body, std::optional<DWORD> size = std::nullopt) {
  std::string chunk = id + Le32(size.value_or(static_cast<DWORD>(body.size()))) + body;
  if (body.size() % 2 != 0) chunk += '\0';
  return chunk;
}

// `seconds` of a sine tone as 8-bit mono or 16-bit data of the format.
inline std::vector<BYTE> Tone(const PcmFormat& format, double hertz, double seconds) {
  auto frames = static_cast<std::size_t>(seconds * format.samplesPerSec);
  std::vector<BYTE> data;
  for (std::size_t i = 0; i < frames; ++i) {
    double value = 0.5 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / format.samplesPerSec);
    for (int channel = 0; channel < format.channels; ++channel) {
      if (format.bitsPerSample == 8) {
        data.push_back(static_cast<BYTE>(std::lround(128 + value * 127)));
      } else {
        auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767)));
        data.push_back(static_cast<BYTE>(sample));
        data.push_back(static_cast<BYTE>(sample >> 8));
      }
    }
  }
  return data;
}

inline void WriteWave(const std::filesystem::path& path, const PcmFormat& format, const std::vector<BYTE>& data) {
  WaveWriter writer;
  writer.Open(path, format);
  writer.Write(data.data(), data.size());
  writer.Close();
}

// The recorder's WAV as 16-bit stereo frames.
inline std::vector<std::int16_t> ReadRecorded(const std::filesystem::path& path, PCMWAVEFORMAT* format = nullptr) {
  std::vector<std::int16_t> samples;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return samples;
  std::vector<BYTE> bytes;
  BYTE buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  if (bytes.size() < 44) return samples;
  if (format != nullptr) std::memcpy(format, bytes.data() + 20, sizeof *format);
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return samples;
}

}  // namespace orv::mm::testing
