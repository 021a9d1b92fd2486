// The length of an MPEG file in frames and seconds, and the rates the copy works with.
#pragma once

#include "drivers/vcd/mpegread/mpeg_stream_info.h"

struct MpegRates {
  DWORD frames_per_second_x1000;  // 0 for a picture rate code without a rate
  DWORD frames_per_second;        // rounded to whole frames
  DWORD bit_rate;                 // bits per second
};

// Frames per second × 1000 of a picture rate code (9 to 13 count as 1 to 5); 0 for others.
DWORD FramesPerSecondX1000(BYTE picture_rate_code);
// Bits per second of an MPEG-1 audio frame header's layer code and bit-rate index; 0 for the
// free format, index 15 and the reserved layer.
DWORD AudioBitRate(BYTE layer_code, BYTE bit_rate_index);

// The rates of an analysed stream: false when it has no usable picture or bit rate (a frame
// would be less than one byte), so that no frame count can be made of it.
bool StreamRates(const MpegStreamInfo& info, MpegRates& rates);

struct MpegFileLength {
  DWORD frames;
  DWORD seconds;
};

// The file's length from its size and rates: 0, or 2 when it cannot be opened, analysed or
// counted.
WORD ScanMpegFile(const char* path, MpegFileLength& length);
