// The wave format records and the PCM checks that wave output, the file reader and the sound
// engine share.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

inline constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMAT) == 14);
static_assert(sizeof(PCMWAVEFORMAT) == 16);
using LPWAVEFORMAT = WAVEFORMAT*;
using LPCWAVEFORMAT = const WAVEFORMAT*;

namespace orv::mm {

// A PCM layout the sound engine plays.
struct PcmFormat {
  WORD channels = 1;
  DWORD samplesPerSec = 22050;
  WORD bitsPerSample = 8;

  WORD BlockAlign() const { return static_cast<WORD>(channels * (bitsPerSample / 8)); }
  DWORD BytesPerSec() const { return samplesPerSec * BlockAlign(); }
};

// Whether wave output plays this: PCM of 8 or 16 bits, 1 or 2 channels, 8000 to 48000 samples/s,
// with the block alignment and byte rate that follow from them.
ORV_API bool IsPlayablePcm(const PCMWAVEFORMAT& format);
// The PCM layout of a playable format.
ORV_API PcmFormat PcmOf(const PCMWAVEFORMAT& format);

}  // namespace orv::mm
