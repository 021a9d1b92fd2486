// Searches from the reader's position; each answers the position of the start code found, or
// -1 at the end of the stream. A pack search leaves the reader at the pack's start code, the
// picture and group searches just behind theirs.
#pragma once

#include "drivers/vcd/mpegread/mpeg_reader.h"

LONG FindNextPack(MpegReader& reader);
// intra: only intra pictures.
LONG FindNextPicture(MpegReader& reader, bool intra);
LONG FindNextIntraPicture(MpegReader& reader);
LONG FindNextGroupOfPictures(MpegReader& reader);
// From the start: the first pack for a system stream (type 0), else the first intra picture.
// The reader is left at the position found.
LONG FindEntryPoint(MpegReader& reader, BYTE stream_type);
// Whether the packet after the pack the reader stands behind leads to a coded picture before
// the next pack; entry: the packet must also carry a PTS and a DTS. The reader is put back.
bool CheckPack(MpegReader& reader, bool entry);
