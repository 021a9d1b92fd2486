// Make-track: a wave track record from a PCM wave file, its length from the data size.
#include <cstring>
#include <vector>

#include "drivers/sound/qxwave/qxwave.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/lstr.h"
#include "support/qxlog/qxlog.h"

namespace {

// Why the file gives no track: the trace line, after which the file is closed.
WORD Refuse(HMMIO mmio, const char* trace) {
  WaveTrace(trace);
  mmioClose(mmio, 0);
  return QX_ERROR_FAILED;
}

}  // namespace

WORD WAVEMAKETRACK(QXDEVICE* device, const char* file, QXTRACK* track) {
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (track == nullptr) return sizeof(QXWAVETRACK);
  if (file == nullptr) return QX_ERROR_ILLEGALPARAM;
  char name[256];
  lstrcpyn(name, file, sizeof name);
  OemToAnsi(name, name);

  HMMIO mmio = mmioOpen(name, nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (mmio == 0) {
    WaveTrace("Failed to open file.");
    return QX_ERROR_FAILED;
  }
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(mmio, &riff, nullptr, MMIO_FINDRIFF) != 0) return Refuse(mmio, "This is not a WAVE file.");
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(mmio, &chunk, &riff, MMIO_FINDCHUNK) != 0) {
    return Refuse(mmio, "WAVE file corrupted: no fmt chunk !");
  }
  // The chunk lies within the file (the reader finds no chunk reaching past it).
  std::vector<char> format(chunk.cksize);
  if (mmioRead(mmio, format.data(), static_cast<LONG>(chunk.cksize)) != static_cast<LONG>(chunk.cksize)) {
    return Refuse(mmio, "Failed to read format chunk");
  }
  // Shorter than the common part, the format has no rates to count the length by.
  if (format.size() < sizeof(QXWAVEFORMAT)) return Refuse(mmio, "Failed to read format chunk");
  PCMWAVEFORMAT pcm{};
  std::memcpy(&pcm, format.data(), std::min(format.size(), sizeof pcm));
  if (pcm.wf.wFormatTag != WAVE_FORMAT_PCM) return Refuse(mmio, "NO PCM format !!");
  if (pcm.wf.nSamplesPerSec == 0 || pcm.wf.nAvgBytesPerSec == 0) {
    return Refuse(mmio, "WAVE file corrupted: no sample rate !");
  }
  mmioAscend(mmio, &chunk, 0);
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(mmio, &data, &riff, MMIO_FINDCHUNK) != 0) return Refuse(mmio, "WAVE file has no data chunk.");
  if (data.cksize == 0) return Refuse(mmio, "The data chunk contains no data.");
  mmioClose(mmio, 0);

  if (waveOutOpen(nullptr, WAVE_MAPPER, &pcm.wf, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
    WaveTrace("\tWaveplay: MakeTrack(): format not supported!\n");
    LOG_ERROR(QXDEV_WAVEPLAYER, "WAVE file format not supported");
  }

  auto* wave = reinterpret_cast<QXWAVETRACK*>(track);
  wave->track.nSize = sizeof(QXTRACK);
  wave->track.nExtraSize = sizeof(QXWAVETRACK) - sizeof(QXTRACK);
  wave->track.oTrackName = offsetof(QXWAVETRACK, szFileName);
  lstrcpyn(wave->szFileName, name, sizeof wave->szFileName);
  DWORD seconds = data.cksize / pcm.wf.nAvgBytesPerSec;
  DWORD hours = seconds / 3600;
  DWORD minutes = (seconds - hours * 3600) / 60;
  wave->track.bHours = static_cast<BYTE>(hours);
  wave->track.bMinutes = static_cast<BYTE>(minutes);
  wave->track.bSeconds = static_cast<BYTE>(seconds - hours * 3600 - minutes * 60);
  std::memcpy(&wave->format, &pcm.wf, sizeof wave->format);
  return QX_OK;
}
