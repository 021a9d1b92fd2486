/*
 * Cuts a raw RDS bit stream into blocks with a known place and error level. PushBits and
 * PushBlocks both feed PushBit, which keeps the newest 26 bits in a window and gives it to Hunt
 * until the boundaries are known, then to TakeBlock at every 26th bit. Both leave their results in
 * one queue through Emit, and TakeBlocks empties it. A long enough run of unmendable blocks sends
 * the decoder back to Hunt, while the window and the bit count carry on.
 */
#include "outside/rds/block_decoder.h"

namespace orv::rds {

namespace {

constexpr DWORD kBlockMask = (1u << 26) - 1;
// The sightings of intact blocks kept while hunting for the boundaries.
constexpr std::size_t kSightings = 16;

// The place of a block whose offset word is `offset`.
int PlaceOf(Offset offset) {
  switch (offset) {
    case Offset::A: return 0;
    case Offset::B: return 1;
    case Offset::C:
    case Offset::CPrime: return 2;
    case Offset::D: return 3;
  }
  return 0;
}

}  // namespace

void BlockDecoder::PushBit(bool bit) {
  shift_ = ((shift_ << 1) | (bit ? 1u : 0u)) & kBlockMask;
  ++bits_;
  if (synchronised_) {
    if (++bitsInBlock_ == 26) TakeBlock();
  } else if (bits_ >= 26) {
    Hunt();
  }
}

void BlockDecoder::PushBits(const std::vector<bool>& bits) {
  for (bool bit : bits) PushBit(bit);
}

void BlockDecoder::PushBlocks(const std::vector<DWORD>& blocks) {
  for (DWORD block : blocks) {
    for (int bit = 25; bit >= 0; --bit) PushBit(((block >> bit) & 1u) != 0);
  }
}

std::vector<DecodedBlock> BlockDecoder::TakeBlocks() {
  std::vector<DecodedBlock> taken(blocks_.begin(), blocks_.end());
  blocks_.clear();
  return taken;
}

void BlockDecoder::Reset() { *this = BlockDecoder(); }

void BlockDecoder::Emit(const DecodedBlock& block) {
  if (blocks_.size() >= kKeptBlocks) blocks_.pop_front();
  blocks_.push_back(block);
}

// Two intact blocks a whole number of blocks apart, in the order of a group, fix the boundaries.
void BlockDecoder::Hunt() {
  const WORD syndrome = Syndrome(shift_);
  for (int index = 0; index < kOffsets; ++index) {
    const auto offset = static_cast<Offset>(index);
    if (syndrome != OffsetWord(offset)) continue;
    const int place = PlaceOf(offset);
    for (const Sighting& earlier : sightings_) {
      const std::uint64_t distance = bits_ - earlier.at;
      // Example: block A ending at bit 40 and block B at bit 66 are 26 bits apart and (0 + 1) % 4
      // is 1, so they agree. Sightings more than 104 bits apart, one whole group, are not
      // compared.
      if (distance == 0 || distance % 26 != 0 || distance / 26 > 4) continue;
      if ((earlier.place + static_cast<int>(distance / 26)) % 4 != place) continue;
      synchronised_ = true;
      sightings_.clear();
      lostInRow_ = 0;
      bitsInBlock_ = 0;
      nextPlace_ = (place + 1) % 4;
      // Only the confirming block goes out; the earlier sighting kept no information bits.
      Emit({static_cast<WORD>(shift_ >> 10), place, offset == Offset::CPrime, 0, true});
      return;
    }
    if (sightings_.size() >= kSightings) sightings_.pop_front();
    sightings_.push_back({bits_, place});
    return;
  }
}

void BlockDecoder::TakeBlock() {
  bitsInBlock_ = 0;
  const int place = nextPlace_;
  nextPlace_ = (place + 1) % 4;
  DecodedBlock block;
  block.place = place;
  if (place == 2) {
    // Block C or C': the offset word says which.
    const Mended c = Mend(shift_, Offset::C);
    const Mended prime = Mend(shift_, Offset::CPrime);
    // A tie goes to C, so when neither offset word lets the block be mended it counts as C.
    const bool usePrime = prime.level < c.level;
    block.information = usePrime ? prime.information : c.information;
    block.level = usePrime ? prime.level : c.level;
    block.cPrime = usePrime;
  } else {
    const Offset offset = place == 0 ? Offset::A : place == 1 ? Offset::B : Offset::D;
    const Mended mended = Mend(shift_, offset);
    block.information = mended.information;
    block.level = mended.level;
  }
  Emit(block);
  lostInRow_ = block.level == 3 ? lostInRow_ + 1 : 0;
  if (lostInRow_ >= kLossAfter) {
    synchronised_ = false;
    lostInRow_ = 0;
    // This marker follows the eighth lost block, which was emitted itself.
    Emit({0, 0, false, 3, false});
  }
}

}  // namespace orv::rds
