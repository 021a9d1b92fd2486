/*
 * Plays a teletext decoder that is driven by I2C transfers. A Write first brings reception up to
 * date, then runs its command, which leaves an answer for later Reads to drain; Reads take no
 * fields themselves. Packets go from FieldLocked to HeaderLocked, which opens an acquisition for a
 * requested page; rows fill that buffer, and the next header makes CompleteLocked copy it into
 * page memory. The public methods share this state under mutex_, and the methods ending in Locked,
 * with Answer and NoData, expect the mutex to be held already.
 */
#include "outside/teletext/decoder_chip.h"

#include <algorithm>
#include <cstring>

#include "outside/overlay/overlay_board.h"
#include "platform/kernel/session.h"

namespace orv::teletext {
namespace {

constexpr int kSlotsPerBank = 16;
constexpr std::size_t kBankBytes = 16 * 1024;
constexpr std::size_t kSlotBytes = 1024;
// A long jump of the clock is not received field by field: the chip takes at most this much of
// it (a minute), which is more than any page needs to come round again.
constexpr DWORD kMostFields = 3000;

// Chip commands (after 0x7B).
constexpr BYTE kReset = 0x01, kPageRequest = 0x0C, kReadVps = 0x0F, kReadQuality = 0x10;
constexpr BYTE kReadRollingHeader = 0x13, kReadPageInfo = 0x14, kReadPageRow = 0x15;
constexpr BYTE kChangePageInfo = 0x16, kDisplayPage = 0x1A, kPageTableReset = 0x1B;
constexpr BYTE kReadPageCycle = 0x1D, kReadRollingTime = 0x1F, kReadTopStatus = 0x28;

// The error count goes up through `parity`, so a caller can run this on characters it throws away
// just to count them. Good characters lose their parity bit: 0xC1 gives 0x41.
BYTE CharacterOf(BYTE byte, int& parity) {
  if (HasOddParity(byte)) return static_cast<BYTE>(byte & 0x7F);
  ++parity;
  return ' ';
}

BYTE Clamped(int count) { return static_cast<BYTE>(std::min(count, 127)); }

}  // namespace

// One requested page; its index in slots_ fixes where its bytes lie in memory_. Of the three bits
// in kept0, PageInfoLocked hands back only bit 5, since bits 7 and 6 come from the page table and
// `held`.
struct TeletextChip::Slot {
  WORD page = 0;
  std::uint64_t order = 0;  // when it was requested
  bool held = false;
  bool updated = false;
  BYTE kept0 = 0;  // bits 5-7 of info byte 0 as last written back
  BYTE kept1 = 0;  // bit 0 of info byte 1
  std::set<WORD> subcodes;
};

// A page on its way in, built apart from memory_ so that readers keep seeing the previous whole
// page until the next header. The buffer starts as zeros, so a row that never arrives reads as
// zeros and not as spaces.
struct TeletextChip::Acquisition {
  int slot = 0;
  int magazine = 0;
  WORD subcode = 0;
  std::array<BYTE, kPageBytes> page{};
};

TeletextChip::TeletextChip() : slots_(kPageSlots), memory_(4 * kBankBytes, 0) {}
TeletextChip::~TeletextChip() = default;

void TeletextChip::Install() {
  std::optional<world::TvBoard> board = world::ReadTvBoard();
  std::vector<world::TvChannel> channels = world::ReadTvChannels();
  std::lock_guard lock(mutex_);
  present_ = board && board->teletext_decoder;
  channels_ = std::move(channels);
  broadcast_.reset();
  tuned_ = 0;
  fed_ = false;
  fed_vps_.reset();
  last_field_ = Session::Get().clock().Now();
  last_quality_ = {};
  page_table_.clear();
  first_page_.reset();
  cycle_complete_ = new_header_ = headers_seen_ = false;
  rolling_header_.fill(0);
  rolling_time_.fill(0);
  registers_.clear();
  for (auto& slot : slots_) slot.reset();
  acquiring_.reset();
  std::fill(memory_.begin(), memory_.end(), BYTE{0});
  answer_.clear();
  answer_at_ = 0;
  no_data_ = false;
  busy_reads_ = failing_writes_ = failing_reads_ = 0;
}

bool TeletextChip::present() const {
  std::lock_guard lock(mutex_);
  return present_;
}

// Takes the fields broadcast since the last call on the channel the board receives.
void TeletextChip::CatchUpLocked() {
  const DWORD now = Session::Get().clock().Now();
  if (fed_) {
    last_field_ = now;
    return;
  }
  const std::optional<world::TvChannel> channel = outside::TheOverlayBoard().ReceivedChannel();
  const int number = channel ? channel->number : 0;
  // A change of channel drops the half-received page, because its remaining rows will not come;
  // the page table, slots and memory stay as they were.
  if (number != tuned_) {
    tuned_ = number;
    broadcast_ = channel ? std::make_unique<Broadcast>(*channel) : nullptr;
    acquiring_.reset();
  }
  // Unsigned subtraction keeps the difference right when the clock wraps. Only whole fields are
  // consumed: 50 ms at 20 ms a field gives 2, last_field_ moves on by 40 ms, and the other 10 ms
  // count towards the next call.
  DWORD fields = (now - last_field_) / kFieldMilliseconds;
  if (fields == 0) return;
  if (fields > kMostFields) {
    // The surplus is skipped at the old end: with 3500 fields due, the first 500 are passed over
    // and the latest 3000 taken.
    last_field_ += (fields - kMostFields) * kFieldMilliseconds;
    fields = kMostFields;
  }
  std::vector<Packet> packets;
  // The page cycle's "new header" bit tells of headers in the fields taken since.
  new_header_ = false;
  for (DWORD i = 0; i < fields; ++i) {
    last_field_ += kFieldMilliseconds;
    packets.clear();
    if (broadcast_) broadcast_->Field(last_field_, packets);
    FieldLocked(packets);
  }
}

void TeletextChip::FieldLocked(const std::vector<Packet>& packets) {
  FieldQuality quality;
  for (const Packet& packet : packets) {
    int corrected = 0;
    const std::optional<PacketAddress> address = DecodeAddress(packet, corrected);
    if (!address) {
      ++quality.hamming;
      continue;
    }
    if (address->row == 0) {
      const std::optional<PageHeader> header = DecodeHeader(packet, address->magazine, corrected);
      // Added before the header is checked: DecodeHeader adds its own corrections only when it
      // succeeds, so a dropped header still counts those of its address.
      quality.soft += corrected;
      if (!header) {
        ++quality.hamming;
        continue;
      }
      ++quality.rows;
      HeaderLocked(*header, packet, quality);
      continue;
    }
    quality.soft += corrected;
    ++quality.rows;
    if (address->row >= kRows) continue;
    // Rows that belong to no page being received still pass through CharacterOf, for the parity
    // count alone.
    if (!acquiring_ || acquiring_->magazine != address->magazine) {
      for (int i = 2; i < kPacketSize; ++i) CharacterOf(packet[static_cast<std::size_t>(i)], quality.parity);
      continue;
    }
    BYTE* row = acquiring_->page.data() + address->row * kColumns;
    for (int i = 0; i < kColumns; ++i) row[i] = CharacterOf(packet[static_cast<std::size_t>(2 + i)], quality.parity);
    // One bit per row from byte 32 on: row 4 sets bit 4 of byte 32, row 10 sets bit 2 of byte 33.
    acquiring_->page[static_cast<std::size_t>(32 + address->row / 8)] |= static_cast<BYTE>(1u << (address->row % 8));
  }
  last_quality_ = quality;
}

void TeletextChip::HeaderLocked(const PageHeader& header, const Packet& packet, FieldQuality& quality) {
  // Serial transmission: a header ends the page before it, whatever its magazine.
  CompleteLocked();
  BYTE text[32];
  for (int i = 0; i < 32; ++i) text[i] = CharacterOf(packet[static_cast<std::size_t>(10 + i)], quality.parity);
  std::memcpy(rolling_header_.data(), text, 24);
  std::memcpy(rolling_time_.data(), text + 24, 8);
  headers_seen_ = true;
  new_header_ = true;
  // By now the filler has ended the page before it and refreshed the rolling text, but it must not
  // enter the page table or open a page. Numbers with a hex digit, such as 0x1A, leave here too.
  if ((header.page & 0x0F) > 9 || (header.page >> 4) > 9) return;  // a time filler
  const WORD page = static_cast<WORD>((header.magazine == 8 ? 0x800 : header.magazine << 8) | header.page);
  if (!first_page_) {
    first_page_ = page;
  } else if (*first_page_ == page) {
    cycle_complete_ = true;
  }
  page_table_.insert(page);
  for (int index = 0; index < kPageSlots; ++index) {
    if (!slots_[static_cast<std::size_t>(index)] || slots_[static_cast<std::size_t>(index)]->page != page) continue;
    acquiring_ = std::make_unique<Acquisition>();
    acquiring_->slot = index;
    acquiring_->magazine = header.magazine;
    acquiring_->subcode = header.subcode;
    BYTE* row0 = acquiring_->page.data();
    row0[0] = static_cast<BYTE>(header.magazine & 7);
    row0[1] = static_cast<BYTE>(header.page >> 4);
    row0[2] = static_cast<BYTE>(header.page & 15);
    row0[4] = static_cast<BYTE>(header.subcode >> 8);
    row0[5] = static_cast<BYTE>(header.subcode & 0xFF);
    row0[6] = static_cast<BYTE>(header.control >> 4);
    row0[7] = static_cast<BYTE>((header.control >> kNationalShift) & 7);
    // Only columns 8-31 are stored. With the clock of columns 32-39 in the page, CompleteLocked
    // would find a difference at each tick.
    std::memcpy(row0 + 8, text, 24);
    row0[32] = 1;  // row 0
    break;
  }
}

// The page being received is whole: into its slot, marked updated when it changed.
void TeletextChip::CompleteLocked() {
  if (!acquiring_) return;
  const std::unique_ptr<Acquisition> done = std::move(acquiring_);
  Slot* slot = slots_[static_cast<std::size_t>(done->slot)].get();
  if (slot == nullptr) return;
  // Slot 17 starts at bank 1 plus 1024, byte 17408 of memory_.
  BYTE* stored = memory_.data() + static_cast<std::size_t>(done->slot / kSlotsPerBank) * kBankBytes +
                 static_cast<std::size_t>(done->slot % kSlotsPerBank) * kSlotBytes;
  // The clock of the header is no change of the page.
  const bool changed = !slot->held || std::memcmp(stored, done->page.data(), kPageBytes) != 0;
  // A first arrival fills the slot without the mark. After that any differing byte counts,
  // including the subpage code and the bits for rows received, so a row lost to errors also marks
  // the page.
  if (slot->held && changed) slot->updated = true;
  std::memcpy(stored, done->page.data(), kPageBytes);
  slot->held = true;
  // The cap keeps the count within the single byte that PageInfoLocked reports.
  if (slot->subcodes.size() < 255) slot->subcodes.insert(done->subcode);
}

TeletextChip::Slot* TeletextChip::FindLocked(WORD page) {
  for (auto& slot : slots_)
    if (slot && slot->page == page) return slot.get();
  return nullptr;
}

std::array<BYTE, 4> TeletextChip::PageInfoLocked(WORD page) const {
  std::array<BYTE, 4> info{};
  if (page_table_.count(page) != 0) info[0] |= 0x80;
  for (int index = 0; index < kPageSlots; ++index) {
    const Slot* slot = slots_[static_cast<std::size_t>(index)].get();
    if (slot == nullptr || slot->page != page) continue;
    info[0] = static_cast<BYTE>(info[0] | (slot->held ? 0x40 : 0) | (index / kSlotsPerBank) | (slot->kept0 & 0x20));
    // Slots start on 1 KB boundaries, so the low two bits of the high address byte are free for
    // the update mark and kept1: slot 17 gives bank 1 in byte 0 and 0x04 here.
    info[1] = static_cast<BYTE>(((index % kSlotsPerBank) * kSlotBytes) >> 8 | (slot->updated ? 2 : 0) | slot->kept1);
    info[2] = static_cast<BYTE>(slot->subcodes.size());
    info[3] = 0;
  }
  return info;
}

// Takes `page` and the next quantity-1 pages of the page table (upward, or downward) into page
// memory; the oldest requests make room. Answers: pages taken, slots free, requests removed.
void TeletextChip::RequestLocked(WORD page, int quantity, bool downward) {
  std::vector<WORD> pages{page};
  if (downward) {
    // The reverse iterator begins just below `page`: with 100, 101, 105, 110 and 200 listed, three
    // pages down from 110 are 110, 105 and 101.
    for (auto it = std::make_reverse_iterator(page_table_.lower_bound(page));
         it != page_table_.rend() && static_cast<int>(pages.size()) < quantity; ++it)
      pages.push_back(*it);
  } else {
    for (auto it = page_table_.upper_bound(page); it != page_table_.end() && static_cast<int>(pages.size()) < quantity;
         ++it)
      pages.push_back(*it);
  }
  int taken = 0;
  int removed = 0;
  for (WORD wanted : pages) {
    // Pages already requested use up part of the quantity but keep their slot and their age, and
    // do not count as taken.
    if (FindLocked(wanted) != nullptr) continue;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const auto& slot) { return !slot; });
    if (free == slots_.end()) {
      // Every slot is filled here, so no pointer is null. request_order_ is never set back, so the
      // smallest number is the oldest request.
      free = std::min_element(slots_.begin(), slots_.end(),
                              [](const auto& a, const auto& b) { return a->order < b->order; });
      // Otherwise CompleteLocked would store the evicted page in the new page's slot.
      if (acquiring_ && acquiring_->slot == free - slots_.begin()) acquiring_.reset();
      ++removed;
    }
    *free = std::make_unique<Slot>();
    (*free)->page = wanted;
    (*free)->order = ++request_order_;
    ++taken;
  }
  const auto free_slots = std::count_if(slots_.begin(), slots_.end(), [](const auto& slot) { return !slot; });
  Answer({static_cast<BYTE>(taken), static_cast<BYTE>(free_slots), static_cast<BYTE>(removed)});
}

void TeletextChip::Answer(std::vector<BYTE> bytes) {
  answer_ = std::move(bytes);
  answer_at_ = 0;
  no_data_ = false;
}

// Leaves the queue empty like Answer({}), but the status then carries kStatusNoData, which tells a
// command without a result from one that has no bytes to give.
void TeletextChip::NoData() {
  answer_.clear();
  answer_at_ = 0;
  no_data_ = true;
}

void TeletextChip::CommandLocked(const BYTE* data, UINT count) {
  auto word = [&](UINT at) { return static_cast<WORD>(at + 1 < count ? data[at] << 8 | data[at + 1] : 0); };
  if (count >= 4 && data[0] == 0x78) {
    registers_[word(1)] = data[3];
    Answer({});
    return;
  }
  if (count >= 4 && data[0] == 0x7A) {
    // A memory read: one byte that is not memory, then memory to the end of the bank.
    const std::size_t bank = data[1] & 3;
    const std::size_t at = word(2);
    std::vector<BYTE> bytes{0xFF};
    if (at < kBankBytes) {
      const auto start = memory_.begin() + static_cast<std::ptrdiff_t>(bank * kBankBytes + at);
      bytes.insert(bytes.end(), start, memory_.begin() + static_cast<std::ptrdiff_t>((bank + 1) * kBankBytes));
    }
    Answer(std::move(bytes));
    return;
  }
  if (count < 2 || data[0] != 0x7B) {
    NoData();
    return;
  }
  switch (data[1]) {
    // registers_ is left alone, so the VPS mode outlasts a reset. Clearing headers_seen_ makes the
    // rolling reads answer no data until the next header.
    case kReset:
      page_table_.clear();
      first_page_.reset();
      cycle_complete_ = new_header_ = headers_seen_ = false;
      for (auto& slot : slots_) slot.reset();
      acquiring_.reset();
      std::fill(memory_.begin(), memory_.end(), BYTE{0});
      Answer({});
      break;
    case kPageTableReset:
      page_table_.clear();
      first_page_.reset();
      cycle_complete_ = false;
      Answer({});
      break;
    case kDisplayPage:
      Answer({});
      break;
    case kReadQuality:
      Answer({Clamped(last_quality_.rows), Clamped(last_quality_.hamming), Clamped(last_quality_.parity),
              Clamped(last_quality_.soft)});
      break;
    case kReadPageCycle: {
      if (!headers_seen_) {
        NoData();
        break;
      }
      // Holds the first page of the cycle; 0 when the table was reset and no page header has come
      // since.
      const WORD last = first_page_.value_or(0);
      Answer({static_cast<BYTE>(cycle_complete_ ? 0x08 : 0), static_cast<BYTE>(page_table_.size()),
              static_cast<BYTE>(last >> 8), static_cast<BYTE>(last & 0xFF), 0, 0, 0,
              static_cast<BYTE>(new_header_ ? 1 : 0), 0});
      break;
    }
    case kReadPageInfo: {
      const std::array<BYTE, 4> info = PageInfoLocked(word(2) & 0x0FFF);
      Answer({info.begin(), info.end()});
      break;
    }
    case kChangePageInfo: {
      if (count >= 5)
        if (Slot* slot = FindLocked(word(2) & 0x0FFF)) {
          // The caller writes back bits 7-5 of info byte 0 and bit 0 of byte 1 merged into one
          // byte. Doing so acknowledges the page: the mark goes, and the next change sets it
          // again.
          slot->updated = false;
          slot->kept0 = data[4] & 0xE0;
          slot->kept1 = data[4] & 1;
        }
      Answer({});
      break;
    }
    case kReadRollingHeader:
      if (!headers_seen_) {
        NoData();
      } else {
        Answer({rolling_header_.begin(), rolling_header_.end()});
      }
      break;
    case kReadRollingTime:
      if (!headers_seen_) {
        NoData();
      } else {
        Answer({rolling_time_.begin(), rolling_time_.end()});
      }
      break;
    case kReadPageRow: {
      const WORD page = word(2) & 0x0FFF;
      const BYTE row = count >= 7 ? data[6] : 0xFF;
      const Slot* slot = FindLocked(page);
      if (slot == nullptr || !slot->held || row >= kRows) {
        NoData();
        break;
      }
      const int index = static_cast<int>(std::find_if(slots_.begin(), slots_.end(),
                                                      [&](const auto& s) { return s.get() == slot; }) -
                                         slots_.begin());
      const BYTE* start = memory_.data() + static_cast<std::size_t>(index / kSlotsPerBank) * kBankBytes +
                          static_cast<std::size_t>(index % kSlotsPerBank) * kSlotBytes + row * kColumns;
      Answer({start, start + kColumns});
      break;
    }
    case kPageRequest: {
      if (count < 10) {
        NoData();
        break;
      }
      const WORD page = word(2);
      // Bit 14 of the page word asks for the downward direction, and a quantity of 0 counts as 1.
      RequestLocked(static_cast<WORD>(page & 0x0FFF), std::max<int>(data[7], 1), (page & 0x4000) != 0);
      break;
    }
    case kReadVps: {
      const auto found = registers_.find(kVpsRegister);
      std::optional<std::array<BYTE, 15>> vps = fed_ ? fed_vps_ : std::nullopt;
      if (!fed_ && broadcast_ && broadcast_->channel().vps != 0) vps = broadcast_->Vps();
      if (found == registers_.end() || found->second != kVpsOn || !vps) {
        NoData();
      } else {
        Answer({vps->begin(), vps->end()});
      }
      break;
    }
    case kReadTopStatus:
      Answer({static_cast<BYTE>(cycle_complete_ ? 0x10 : 0), 0});
      break;
    default:
      NoData();
      break;
  }
}

int TeletextChip::Write(const BYTE* data, UINT count) {
  std::lock_guard lock(mutex_);
  if (!present_ || data == nullptr) return 1;
  if (failing_writes_ > 0) {
    --failing_writes_;
    return 1;
  }
  CatchUpLocked();
  CommandLocked(data, count);
  return 0;
}

int TeletextChip::Read(BYTE subAddress, BYTE* data, UINT count) {
  std::lock_guard lock(mutex_);
  if (!present_ || data == nullptr) return 1;
  if (failing_reads_ > 0) {
    --failing_reads_;
    return 1;
  }
  if (subAddress == kStatusAddress) {
    if (count == 0) return 0;
    BYTE status = no_data_ ? kStatusNoData : 0;
    // Busy is only reported: commands and data reads work regardless. A negative count never runs
    // down.
    if (busy_reads_ != 0) {
      status |= kStatusBusy;
      if (busy_reads_ > 0) --busy_reads_;
    }
    std::memset(data, 0, count);
    data[0] = status;
    return 0;
  }
  // All or nothing: a read longer than what is left moves no byte and keeps the position.
  // answer_at_ never passes the size, so the subtraction cannot wrap.
  if (subAddress != kDataAddress || count > answer_.size() - answer_at_) return 1;
  std::memcpy(data, answer_.data() + answer_at_, count);
  answer_at_ += count;
  return 0;
}

// fed_ stays set until Install, so the broadcast does not come back by itself. A page still open
// at the end of the field continues in the next Feed.
void TeletextChip::Feed(const std::vector<Packet>& packets) {
  std::lock_guard lock(mutex_);
  fed_ = true;
  broadcast_.reset();
  FieldLocked(packets);
}

void TeletextChip::FeedVps(std::optional<std::array<BYTE, 15>> vps) {
  std::lock_guard lock(mutex_);
  fed_ = true;
  fed_vps_ = vps;
}

void TeletextChip::HoldBusy(int reads) {
  std::lock_guard lock(mutex_);
  busy_reads_ = reads;
}

void TeletextChip::FailWrites(int times) {
  std::lock_guard lock(mutex_);
  failing_writes_ = times;
}

void TeletextChip::FailReads(int times) {
  std::lock_guard lock(mutex_);
  failing_reads_ = times;
}

FieldQuality TeletextChip::LastField() const {
  std::lock_guard lock(mutex_);
  return last_quality_;
}

std::vector<WORD> TeletextChip::PageTable() const {
  std::lock_guard lock(mutex_);
  return {page_table_.begin(), page_table_.end()};
}

TeletextChip& TheTeletextChip() {
  static TeletextChip chip;
  return chip;
}

void InstallTeletextDecoder() { TheTeletextChip().Install(); }

}  // namespace orv::teletext
