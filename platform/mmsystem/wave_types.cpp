/*
 * Checks a wave format record against what can be played and reduces it to the three values from
 * which block size and byte rate are computed.
 */
#include "platform/mmsystem/wave_types.h"

namespace orv::mm {

bool IsPlayablePcm(const PCMWAVEFORMAT& format) {
  const WAVEFORMAT& wf = format.wf;
  if (wf.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
  if (wf.nChannels != 1 && wf.nChannels != 2) return false;
  if (wf.nSamplesPerSec < 8000 || wf.nSamplesPerSec > 48000) return false;
  PcmFormat pcm = PcmOf(format);
  // 44100 Hz 16-bit stereo must state 4 and 176400.
  return wf.nBlockAlign == pcm.BlockAlign() && wf.nAvgBytesPerSec == pcm.BytesPerSec();
}

PcmFormat PcmOf(const PCMWAVEFORMAT& format) {
  return PcmFormat{format.wf.nChannels, format.wf.nSamplesPerSec, format.wBitsPerSample};
}

}  // namespace orv::mm
