#include "outside/rds/block_code.h"

#include <array>

namespace orv::rds {

namespace {

// g(x) = x^10 + x^8 + x^7 + x^5 + x^4 + x^3 + 1.
constexpr DWORD kGenerator = 0x5B9;
constexpr WORD kOffsetWords[kOffsets] = {0x0FC, 0x198, 0x168, 0x350, 0x1B4};
constexpr DWORD kBlockMask = (1u << 26) - 1;

// The remainder of a polynomial of up to 26 bits by g(x).
WORD Remainder(DWORD bits) {
  for (int bit = 25; bit >= 10; --bit) {
    if ((bits >> bit) & 1u) bits ^= kGenerator << (bit - 10);
  }
  return static_cast<WORD>(bits & 0x3FF);
}

// For every remainder a burst of up to five bits leaves: that burst (0: none known). Shorter
// bursts are entered first, so they win where two would leave the same remainder.
struct BurstTable {
  std::array<DWORD, 1024> burst{};
  std::array<int, 1024> length{};
  BurstTable() {
    for (int span = 1; span <= 5; ++span) {
      const DWORD inner = span <= 2 ? 1u : 1u << (span - 2);
      for (DWORD middle = 0; middle < inner; ++middle) {
        const DWORD pattern = span == 1 ? 1u : (1u << (span - 1)) | (middle << 1) | 1u;
        for (int shift = 0; shift + span <= 26; ++shift) {
          const DWORD error = pattern << shift;
          const WORD remainder = Remainder(error);
          if (burst[remainder] == 0) {
            burst[remainder] = error;
            length[remainder] = span;
          }
        }
      }
    }
  }
};

const BurstTable& Bursts() {
  static const BurstTable table;
  return table;
}

}  // namespace

WORD OffsetWord(Offset offset) { return kOffsetWords[static_cast<int>(offset)]; }

WORD Checkword(WORD information) { return Remainder(static_cast<DWORD>(information) << 10); }

DWORD EncodeBlock(WORD information, Offset offset) {
  return (static_cast<DWORD>(information) << 10) | (Checkword(information) ^ OffsetWord(offset));
}

WORD Syndrome(DWORD block) { return Remainder(block & kBlockMask); }

Mended Mend(DWORD block, Offset offset) {
  block &= kBlockMask;
  const WORD error = Syndrome(block) ^ OffsetWord(offset);
  if (error == 0) return {static_cast<WORD>(block >> 10), 0};
  const BurstTable& table = Bursts();
  if (table.burst[error] == 0) return {static_cast<WORD>(block >> 10), 3};
  const DWORD mended = block ^ table.burst[error];
  int bits = 0;
  for (DWORD rest = table.burst[error]; rest != 0; rest &= rest - 1) ++bits;
  return {static_cast<WORD>(mended >> 10), bits <= 2 ? 1 : 2};
}

}  // namespace orv::rds
