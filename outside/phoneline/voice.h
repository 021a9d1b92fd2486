// The voices of the simulated line: what a party says, as 8 kHz 16-bit mono samples. With
// espeak-ng installed the text is spoken by it; otherwise (and always on virtual time) a
// generated voice-like signal stands in, one syllable per letter.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::outside {

inline constexpr DWORD kVoiceRate = 8000;

using Samples = std::vector<std::int16_t>;

ORV_API Samples GeneratedVoice(const std::string& text);
// espeak-ng's reading, resampled; empty when it is not installed or failed.
ORV_API Samples EspeakVoice(const std::string& text);
// The spoken text: espeak-ng when `real` and it works, else the generated voice.
ORV_API Samples Speak(const std::string& text, bool real);

// A 16-bit PCM WAV file's samples, mixed to mono and resampled to 8 kHz; false for anything
// else or a damaged file.
ORV_API bool DecodeWav(std::span<const std::uint8_t> bytes, Samples& samples);

// Milliseconds the samples last.
inline DWORD DurationMs(const Samples& samples) { return static_cast<DWORD>(samples.size() * 1000 / kVoiceRate); }

}  // namespace orv::outside
