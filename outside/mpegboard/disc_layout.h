// The disc in the first CD-ROM drive as the board's disc device counts it: its MPEG tracks (the
// tracks after the disc's first, its file system) numbered from 1, in frames of the board's
// picture rate from the start of the first of them.
#pragma once

#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::outside {

struct DiscLayout {
  std::vector<DWORD> starts;  // the first frame of each MPEG track
  DWORD length = 0;           // frames up to the lead-out
  std::vector<DWORD> blocks;  // the first block of each MPEG track, then the lead-out's
};

// Whether the session has a CD-ROM drive.
bool HasCdDrive();
// False without a drive or a readable disc.
bool ReadDiscLayout(DWORD frames_per_second, DiscLayout& layout);
// The MPEG data of track `track` (from 1): the Form 2 payload of each of its raw sectors, at
// most `most` bytes; empty when it cannot be read.
std::vector<BYTE> ReadDiscTrack(const DiscLayout& layout, std::size_t track, std::size_t most);
// Appends the Form 2 payloads of whole raw sectors (2352 bytes each) to `out`.
ORV_API void AppendSectorPayloads(const BYTE* raw, std::size_t bytes, std::vector<BYTE>& out);

}  // namespace orv::outside
