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
};

// False without a drive or a readable disc.
bool ReadDiscLayout(DWORD frames_per_second, DiscLayout& layout);

}  // namespace orv::outside
