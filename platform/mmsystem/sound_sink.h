// Where the sound engine's mix goes: 16-bit interleaved stereo at the sink's rate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/wintypes.h"

namespace orv::mm {

class SoundSink {
public:
  virtual ~SoundSink() = default;
  virtual const char* Name() const = 0;
  virtual DWORD Rate() const = 0;
  // Blocks while the sound server's buffer is full.
  virtual void Write(const std::int16_t* stereo, std::size_t frames) = 0;
  // A line of the call log: what the engine was asked to do, and when.
  virtual void Log(const std::string& line) = 0;
};

// The recorder: the mix as a WAV file, and the call log beside it as text.
std::unique_ptr<SoundSink> MakeRecorderSink(const std::filesystem::path& wav,
                                            const std::filesystem::path& log, DWORD rate);
// The desktop's sound server; null when none answers.
std::unique_ptr<SoundSink> MakePulseSink(DWORD rate, const std::string& streamName);
// Takes the mix and drops it.
std::unique_ptr<SoundSink> MakeSilentSink(DWORD rate);

// The recorder's files in the session's home.
ORV_API std::filesystem::path RecorderWavePath();
ORV_API std::filesystem::path RecorderLogPath();

}  // namespace orv::mm
