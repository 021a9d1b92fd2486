/*
 * Turns a RIFF WAVE image into a PCM format and a block of sample bytes. Both entry points prepare
 * what mmioOpen needs, a name or a memory description, and then share one path that opens, parses
 * and closes. Parsing walks forward through the form, the format chunk and the data chunk, so the
 * first step that fails decides the error. The caller's WaveFile is written only after the data
 * chunk has been found.
 */
#include "platform/mmsystem/wave_file.h"

#include <algorithm>
#include <cstring>

namespace orv::mm {

namespace {

WaveFileError ReadOpened(HMMIO mmio, WaveFile* wave) {
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(mmio, &riff, nullptr, MMIO_FINDRIFF) != 0) return WaveFileError::NotWave;
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(mmio, &chunk, &riff, MMIO_FINDCHUNK) != 0) return WaveFileError::NoFormat;
  if (chunk.cksize < sizeof(WAVEFORMAT)) return WaveFileError::NoFormat;
  PCMWAVEFORMAT format{};
  // An 18-byte chunk gives 16 bytes and a 14-byte one just the common part, which is enough to
  // check the tag.
  LONG want = static_cast<LONG>(std::min<DWORD>(chunk.cksize, sizeof format));
  if (mmioRead(mmio, reinterpret_cast<char*>(&format), want) != want) return WaveFileError::NoFormat;
  if (format.wf.wFormatTag != WAVE_FORMAT_PCM || chunk.cksize < sizeof format) return WaveFileError::NotPcm;
  if (!IsPlayablePcm(format)) return WaveFileError::NotPcm;
  // Skips what is left of the format chunk, so that the search for the data starts at the chunk
  // after it.
  mmioAscend(mmio, &chunk, 0);
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(mmio, &data, &riff, MMIO_FINDCHUNK) != 0) return WaveFileError::NoData;
  wave->format = format;
  wave->data.resize(data.cksize);
  LONG got = mmioRead(mmio, reinterpret_cast<char*>(wave->data.data()), static_cast<LONG>(data.cksize));
  // A short read keeps what came: 600 bytes of a chunk that claims 1000 leave 600, and a failed
  // read leaves none.
  wave->data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return WaveFileError::None;
}

WaveFileError ReadFrom(LPSTR name, MMIOINFO* info, WaveFile* wave) {
  HMMIO mmio = mmioOpen(name, info, MMIO_READ);
  if (mmio == 0) return WaveFileError::CannotOpen;
  WaveFileError error = ReadOpened(mmio, wave);
  mmioClose(mmio, 0);
  return error;
}

}  // namespace

WaveFileError ReadWaveFile(const std::string& dosName, WaveFile* wave) {
  // mmioOpen takes a writable name, so it gets a copy and not the caller's string.
  std::string name = dosName;
  return ReadFrom(name.data(), nullptr, wave);
}

WaveFileError ReadWaveMemory(const void* memory, std::size_t bytes, WaveFile* wave) {
  if (bytes > 0x7FFFFFFF) return WaveFileError::CannotOpen;
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = static_cast<char*>(const_cast<void*>(memory));
  info.cchBuffer = static_cast<LONG>(bytes);
  return ReadFrom(nullptr, &info, wave);
}

const char* WaveFileErrorText(WaveFileError error) {
  switch (error) {
    case WaveFileError::None: return "no error";
    case WaveFileError::CannotOpen: return "the file cannot be opened";
    case WaveFileError::NotWave: return "not a WAVE file";
    case WaveFileError::NoFormat: return "no format chunk";
    case WaveFileError::NotPcm: return "a format the wave output does not play";
    case WaveFileError::NoData: return "no data chunk";
  }
  return "?";
}

}  // namespace orv::mm
