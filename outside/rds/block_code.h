// The RDS block code: 16 information bits and a 10-bit checkword to which the block's offset
// word is added, 26 bits on air, most significant bit first.
#pragma once

#include <cstdint>

#include "platform/kernel/wintypes.h"

namespace orv::rds {

// The block's place in its group; C' stands in block C's place in version B groups.
enum class Offset : int { A = 0, B = 1, C = 2, CPrime = 3, D = 4 };
inline constexpr int kOffsets = 5;

// The offset word of each place.
ORV_API WORD OffsetWord(Offset offset);
// The checkword of 16 information bits, before the offset word is added.
ORV_API WORD Checkword(WORD information);
// The 26-bit block: information << 10 | (checkword ^ offset word).
ORV_API DWORD EncodeBlock(WORD information, Offset offset);
// The syndrome of a received 26-bit block: the offset word of its place when it came intact.
ORV_API WORD Syndrome(DWORD block);

// A received block mended for one place: the information, and its error level (0 intact, 1 one
// or two bits corrected, 2 a burst of three to five bits corrected, 3 beyond repair).
struct Mended {
  WORD information = 0;
  int level = 3;
};
// Corrects a burst of up to five bits against the offset word of `offset`.
ORV_API Mended Mend(DWORD block, Offset offset);

}  // namespace orv::rds
