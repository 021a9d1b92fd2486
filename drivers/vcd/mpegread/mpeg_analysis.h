// The header analysis of a stream and the time-stamp parser of one pack.
#pragma once

#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/mpeg_stream_info.h"

// Types the stream from its first start code, reads its headers into info and sets the reader's
// base position to the first pack. 0, or -1 when the stream is neither packs, a video sequence
// nor an audio frame (or its sequence header is cut off).
int AnalyseMpegStream(MpegReader& reader, MpegStreamInfo& info);

// The last time-stamped packet of the pack the reader stands behind (skip: at whose start code
// it stands). The reader is put back where the parse began. -1 on a malformed pack: a packet
// header past its packet, a packet past the end of the stream, a missing pack start code.
int ParseMpegPack(MpegReader& reader, MpegTimeStamp& stamp, bool skip);

// The standard intra quantiser matrix, in raster order.
extern const BYTE kDefaultIntraMatrix[64];
