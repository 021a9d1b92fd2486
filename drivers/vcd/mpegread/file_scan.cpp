/*
 * Estimates playing length by dividing the file size by a constant number of bytes per frame.
 * ScanMpegFile has the headers analysed, StreamRates turns their codes into rates, and
 * FrameCountConverter does the division. StreamRates has to succeed first, because the seconds are
 * found by dividing by its frame rate.
 */
#include "drivers/vcd/mpegread/file_scan.h"

#include "drivers/vcd/mpegread/frame_converter.h"
#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_search.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"

namespace {

constexpr DWORD kBitRateUnit = 400;  // bits per second of the mux and video rate fields

// Kilobits per second of MPEG-1 audio by layer (I, II, III) and bit-rate index 1 to 14.
constexpr WORD kAudioKbps[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};

}  // namespace

DWORD FramesPerSecondX1000(BYTE picture_rate_code) {
  static constexpr DWORD kRates[5] = {23976, 24000, 25000, 29970, 30000};
  if (picture_rate_code >= 9 && picture_rate_code <= 13) picture_rate_code -= 8;
  if (picture_rate_code < 1 || picture_rate_code > 5) return 0;
  return kRates[picture_rate_code - 1];
}

DWORD AudioBitRate(BYTE layer_code, BYTE bit_rate_index) {
  if (layer_code < 1 || layer_code > 3 || bit_rate_index > 14) return 0;
  return DWORD{kAudioKbps[3 - layer_code][bit_rate_index]} * 1000;
}

bool StreamRates(const MpegStreamInfo& info, MpegRates& rates) {
  rates.frames_per_second_x1000 = FramesPerSecondX1000(info.picture_rate_code);
  // Adding 500 rounds to the nearest whole rate, so 23976 becomes 24 and 29970 becomes 30.
  rates.frames_per_second = (rates.frames_per_second_x1000 + 500) / 1000;
  switch (info.stream_type) {
    case MPEG_SYSTEM_STREAM: rates.bit_rate = info.mux_rate * kBitRateUnit; break;
    case MPEG_AUDIO_STREAM: rates.bit_rate = AudioBitRate(info.audio[0].layer, info.audio[0].bit_rate_index); break;
    // Also serves a system stream without a sequence header, for which the analysis fills in 5000
    // units, or 2000000 bits per second.
    default: rates.bit_rate = info.video_bit_rate * kBitRateUnit; break;
  }
  // The same quotient as in FrameCountConverter, which would replace a zero by one byte per frame
  // and count every byte as a frame.
  return rates.frames_per_second != 0 && rates.bit_rate / rates.frames_per_second / 8 != 0;
}

WORD ScanMpegFile(const char* path, MpegFileLength& length) {
  using orv::mpeg::kFileScanTag;
  length = {};
  auto reader = OpenMpegReader(path);
  if (!reader) {
    orv::mpeg::TraceLine(kFileScanTag, "FileScan()", "ERROR: Could not open the file for reading");
    return 2;
  }
  MpegStreamInfo info;
  MpegRates rates;
  if (AnalyseMpegStream(*reader, info) != 0) {
    orv::mpeg::TraceLine(kFileScanTag, "FileScan()", "ERROR: Could not parse the file structure");
    return 2;
  }
  if (!StreamRates(info, rates)) {
    orv::mpeg::TraceLine(kFileScanTag, "FileScan()", "ERROR: No frame rate or bit rate (code %u)",
                         info.picture_rate_code);
    return 2;
  }
  // The entry point is only traced; the count below takes the whole file size.
  const LONG entry = FindEntryPoint(*reader, info.stream_type);
  orv::mpeg::TraceLine(kFileScanTag, "FileScan()", "Entry point %ld", static_cast<long>(entry));
  const FrameCountConverter converter(rates.bit_rate, rates.frames_per_second);
  // At 2000000 bits per second and 30 frames a frame is 8333 bytes, so 10000000 bytes make 1200
  // frames and 40 seconds.
  length.frames = converter.BytesToFrames(static_cast<DWORD>(reader->Size()));
  length.seconds = length.frames / rates.frames_per_second;
  return 0;
}
