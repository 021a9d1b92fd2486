// What the header analysis finds in a stream, and the time stamp of one pack. The copy library
// passes both by value; their fields keep this order.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

enum : BYTE {
  MPEG_SYSTEM_STREAM = 0,
  MPEG_VIDEO_STREAM = 1,
  MPEG_SYSTEM_WITHOUT_SEQUENCE = 2,  // packs, but no video sequence header within the limit
  MPEG_AUDIO_STREAM = 3,
};

inline constexpr int kMpegMaxAudioStreams = 2;

#pragma pack(push, 1)
struct MpegAudioInfo {
  BYTE layer;            // the header's 2-bit layer code: 3 layer I, 2 layer II, 1 layer III
  BYTE sampling_index;
  BYTE bit_rate_index;
  BYTE stream_id;        // 0xC0..0xDF, 0 in an audio elementary stream
};

struct MpegStreamInfo {
  DWORD mux_rate;        // pack header, units of 50 bytes per second
  DWORD video_bit_rate;  // sequence header, units of 400 bits per second
  WORD horizontal_size;
  WORD vertical_size;
  BYTE stream_type;      // MPEG_SYSTEM_STREAM ...
  BYTE audio_streams;
  BYTE sequence_headers;
  BYTE picture_rate_code;
  MpegAudioInfo audio[kMpegMaxAudioStreams];
  BYTE intra_matrix[64];      // in raster order
  BYTE non_intra_matrix[64];  // in raster order
};

struct MpegTimeStamp {
  MpegStreamInfo header;
  DWORD pts;          // low 32 bits of the last time-stamped packet's PTS, 0 for none
  DWORD pts_position; // absolute position of that PTS's first byte
  BYTE pts_flags;     // 0x20 PTS only, 0x30 PTS and DTS
};
#pragma pack(pop)

static_assert(sizeof(MpegStreamInfo) == 152);
static_assert(offsetof(MpegStreamInfo, audio) == 16);
static_assert(offsetof(MpegStreamInfo, intra_matrix) == 24);
static_assert(sizeof(MpegTimeStamp) == 161);

inline constexpr BYTE MPEG_PTS_ONLY = 0x20;
inline constexpr BYTE MPEG_PTS_AND_DTS = 0x30;
