// The block decoder of a simulated RDS receiver: finds the block boundaries in the bit stream by
// the offset words, then takes every 26 bits as the next block of the group, mends what the code
// can mend and tells each block's error level. Both simulated RDS decoders build on it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "outside/rds/block_code.h"

namespace orv::rds {

struct DecodedBlock {
  WORD information = 0;
  int place = 0;         // 0 block A, 1 B, 2 C (or C'), 3 D
  bool cPrime = false;   // block C came with the offset word of C'
  int level = 0;         // error level as Mend gives it; 3: the information is not to be used
  bool synchronised = true;  // false: the decoder lost the block boundaries here (no information)
};

class ORV_API BlockDecoder {
public:
  // Uncorrectable blocks in a row after which the decoder looks for the boundaries afresh.
  static constexpr int kLossAfter = 8;
  // Blocks kept for the reader; older ones are dropped first.
  static constexpr std::size_t kKeptBlocks = 1024;

  void PushBit(bool bit);
  void PushBits(const std::vector<bool>& bits);
  void PushBlocks(const std::vector<DWORD>& blocks);  // 26 bits each, most significant first
  // The blocks decoded since the last call, oldest first.
  std::vector<DecodedBlock> TakeBlocks();
  bool synchronised() const { return synchronised_; }
  // Forgets the boundaries, the bits and the blocks not taken.
  void Reset();

private:
  void Emit(const DecodedBlock& block);
  void Hunt();
  void TakeBlock();

  struct Sighting {
    std::uint64_t at;  // bit count when the block ended
    int place;
  };
  DWORD shift_ = 0;
  std::uint64_t bits_ = 0;
  bool synchronised_ = false;
  int nextPlace_ = 0;
  int bitsInBlock_ = 0;
  int lostInRow_ = 0;
  std::deque<Sighting> sightings_;
  std::deque<DecodedBlock> blocks_;
};

}  // namespace orv::rds
