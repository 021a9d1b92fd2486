/*
 * Simulates an RDS decoder that is read over a one-bit link. Time alone decodes nothing: when a
 * command byte is complete, Execute first has CatchUp run the groups sent since the last command
 * through the block decoder, and Assemble sorts them into name, text, clock and flags. Each item
 * has a ready mark that the status command reports and reading the item clears. The answer is
 * queued as bits, which further writes clock out one by one. There is no lock here, so callers
 * must serialise their calls.
 */
#include "outside/aci/serial_rds.h"

#include <algorithm>
#include <cstring>

namespace orv::outside {

namespace {

// Groups decoded at most when the decoder catches up after a long pause.
constexpr std::uint64_t kCatchUpGroups = 64;
// Commands kept for tests; older ones are forgotten.
constexpr std::size_t kKeptCommands = 4096;

enum : BYTE {
  kCmdStatus = 1,
  kCmdName = 2,
  kCmdText = 3,
  kCmdClock = 5,
  kCmdFlags = 7,
  kCmdReset = 8,
  kCmdQuality = 9,
};

}  // namespace

void SerialRdsDecoder::Receive(const world::FmStation* station, std::uint64_t now, int level) {
  encoder_.reset();
  if (station != nullptr && station->rds()) encoder_.emplace(*station);
  level_ = level;
  Reset(now);
}

// Leaves the station, its level, the link state and the scripted answers alone; only the reception
// starts afresh.
void SerialRdsDecoder::Reset(std::uint64_t now) {
  ClearItems();
  blocks_.Reset();
  inGroup_ = false;
  clockHalf_ = false;
  // The group on air now is only partly received.
  nextGroup_ = rds::GroupIndexAt(now) + 1;
}

void SerialRdsDecoder::ClearItems() {
  std::memset(name_, 0, sizeof name_);
  nameSegments_ = 0;
  // Without this, the same name received again after a reset would not be marked as new.
  lastName_.clear();
  nameReady_ = false;
  std::memset(text_, 0, sizeof text_);
  textHalves_ = 0;
  textFlag_ = false;
  lastText_.clear();
  textReady_ = false;
  std::memset(clock_, 0, sizeof clock_);
  clockReady_ = false;
  flags_ = 0;
  flagsSeen_ = false;
  flagsReady_ = false;
}

void SerialRdsDecoder::ScriptAnswer(BYTE command, std::optional<std::vector<BYTE>> answer) {
  if (answer) {
    scriptedAnswers_[command] = std::move(*answer);
  } else {
    scriptedAnswers_.erase(command);
  }
}

std::string SerialRdsDecoder::name() const { return nameSegments_ == 15 ? std::string(name_, 8) : ""; }

std::string SerialRdsDecoder::text() const {
  if (textHalves_ != 0xFFFFFFFFu) return "";
  std::string text(reinterpret_cast<const char*>(text_), 64);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void SerialRdsDecoder::CatchUp(std::uint64_t now) {
  if (!encoder_) return;
  const std::uint64_t sent = rds::GroupIndexAt(now);  // groups before this one are complete
  // Bounds the work after a pause: with nextGroup_ at 100 and sent at 1000, decoding resumes at
  // 936 and covers 64 groups.
  if (sent > nextGroup_ + kCatchUpGroups) nextGroup_ = sent - kCatchUpGroups;
  for (; nextGroup_ < sent; ++nextGroup_) {
    blocks_.PushBlocks(encoder_->BlocksAt(nextGroup_));
    for (const rds::DecodedBlock& block : blocks_.TakeBlocks()) Assemble(block);
  }
}

void SerialRdsDecoder::Assemble(const rds::DecodedBlock& block) {
  if (!block.synchronised || block.level == 3) {
    // A block C or D lost: the rest of its group is still used; block B lost: the group is.
    if (!block.synchronised || block.place <= 1) inGroup_ = false;
    return;
  }
  const int type = blockB_ >> 12;
  const bool versionB = (blockB_ & 0x0800) != 0;
  switch (block.place) {
    case 0:
      inGroup_ = false;
      break;
    case 1: {
      blockB_ = block.information;
      inGroup_ = true;
      clockHalf_ = false;
      // Packs bits 5-9 of block B into the low five bits, then bit 10 as 0x20. Bit 4 counts only
      // in type 0 groups, since in type 2 it is the text flag. For example, 0x0550 gives 0x0A,
      // 0x20 and 0x40, together 0x6A.
      BYTE flags = static_cast<BYTE>((blockB_ >> 5) & 31);
      if (blockB_ & 0x400) flags |= 0x20;
      if ((blockB_ >> 12) == 0 && (blockB_ & 0x10)) flags |= 0x40;
      // The first flags after a reset count as new even when they are 0.
      if (!flagsSeen_ || flags != flags_) flagsReady_ = true;
      flags_ = flags;
      flagsSeen_ = true;
      break;
    }
    case 2:
      if (!inGroup_ || versionB) break;
      if (type == 2) {
        const bool flag = (blockB_ & 0x10) != 0;
        // A flipped flag announces a new text, so the old one is wiped to keep the two from
        // mixing. lastText_ stays, so the same text sent again is not reported as new.
        if (flag != textFlag_) {
          std::memset(text_, 0, sizeof text_);
          textHalves_ = 0;
          textFlag_ = flag;
        }
        const int segment = blockB_ & 15;
        text_[4 * segment] = static_cast<BYTE>(block.information >> 8);
        text_[4 * segment + 1] = static_cast<BYTE>(block.information);
        // Segment 3 fills bytes 12 and 13 here and sets bit 6; its block D fills bytes 14 and 15
        // and sets bit 7.
        textHalves_ |= 1u << (2 * segment);
      } else if (type == 4) {
        clock_[0] = static_cast<BYTE>(blockB_ & 3);
        clock_[1] = static_cast<BYTE>(block.information >> 8);
        clock_[2] = static_cast<BYTE>(block.information);
        clockHalf_ = true;
      }
      break;
    case 3:
      if (!inGroup_) break;
      inGroup_ = false;
      // Both group versions carry name letters in block D, so neither the version nor block C
      // matters here.
      if (type == 0) {
        const int segment = blockB_ & 3;
        name_[2 * segment] = static_cast<char>(block.information >> 8);
        name_[2 * segment + 1] = static_cast<char>(block.information);
        nameSegments_ |= 1 << segment;
        const std::string complete = name();
        if (!complete.empty() && complete != lastName_) {
          lastName_ = complete;
          nameReady_ = true;
        }
      } else if (type == 2 && !versionB) {
        // If block C was lost just as the flag flipped, the old text is still in place, and this
        // half must not be written into it.
        if (((blockB_ & 0x10) != 0) != textFlag_) break;
        const int segment = blockB_ & 15;
        text_[4 * segment + 2] = static_cast<BYTE>(block.information >> 8);
        text_[4 * segment + 3] = static_cast<BYTE>(block.information);
        textHalves_ |= 2u << (2 * segment);
        const std::string complete = text();
        // The mask is tested rather than the string, because a complete text of nothing but spaces
        // is trimmed to an empty one.
        if (textHalves_ == 0xFFFFFFFFu && complete != lastText_) {
          lastText_ = complete;
          textReady_ = true;
        }
      } else if (type == 4 && clockHalf_) {
        clock_[3] = static_cast<BYTE>(block.information >> 8);
        clock_[4] = static_cast<BYTE>(block.information);
        clockHalf_ = false;
        clockReady_ = true;
      }
      break;
    default:
      break;
  }
}

BYTE SerialRdsDecoder::Status(std::uint64_t) {
  return static_cast<BYTE>((busy_ ? kBusy : 0) | (dataBit_ ? kData : 0));
}

void SerialRdsDecoder::Write(BYTE value, std::uint64_t now) {
  // After BusyAfterWrites(2), two writes pass and the third sets the busy bit. The countdown then
  // rests at -1.
  if (busyAfter_ >= 0 && --busyAfter_ < 0) busy_ = true;
  const bool bit = (value & kData) != 0;
  // A frame start is accepted in any state and drops an unfinished command or answer. It already
  // carries the command's top bit, so seven more writes complete the byte.
  if (value & kFrameStart) {
    link_ = Link::Receiving;
    received_ = bit ? 1 : 0;
    receivedBits_ = 1;
    out_.clear();
    dataBit_ = false;
    return;
  }
  switch (link_) {
    case Link::Receiving:
      received_ = static_cast<BYTE>((received_ << 1) | (bit ? 1 : 0));
      if (++receivedBits_ == 8) {
        Execute(received_, now);
        link_ = Link::Executed;
      }
      break;
    case Link::Executed:
      // The clock pulse of the data-ready check.
      dataBit_ = known_;
      link_ = Link::Sending;
      break;
    case Link::Sending:
      dataBit_ = !out_.empty() && out_.front();
      if (!out_.empty()) out_.pop_front();
      break;
    case Link::Idle:
      break;
  }
}

void SerialRdsDecoder::Execute(BYTE command, std::uint64_t now) {
  if (commands_.size() >= kKeptCommands) commands_.erase(commands_.begin(), commands_.begin() + kKeptCommands / 2);
  commands_.push_back(command);
  CatchUp(now);
  std::vector<BYTE> answer;
  known_ = true;
  switch (command) {
    case kCmdStatus: {
      const bool held = heldName_.has_value();
      answer = {static_cast<BYTE>((nameReady_ || held ? 0x08 : 0) | (textReady_ ? 0x10 : 0) |
                                  (clockReady_ ? 0x20 : 0) | (flagsReady_ ? 0x40 : 0))};
      if (scriptedStatus_) answer = {*scriptedStatus_};
      break;
    }
    case kCmdName:
      // A held name is cut or padded to eight characters. It leaves nameReady_ alone, and the
      // status command goes on reporting a name.
      if (heldName_) {
        std::string held = *heldName_;
        held.resize(8, ' ');
        answer.assign(held.begin(), held.end());
      } else {
        answer.assign(name_, name_ + 8);
        nameReady_ = false;
      }
      break;
    case kCmdText: {
      const std::string complete = text();
      // The length byte leaves out trailing spaces and is 0 while the text is incomplete, but all
      // 64 bytes follow either way.
      answer.push_back(static_cast<BYTE>(complete.size()));
      answer.insert(answer.end(), text_, text_ + 64);
      textReady_ = false;
      break;
    }
    case kCmdClock:
      answer.assign(clock_, clock_ + 5);
      clockReady_ = false;
      break;
    case kCmdFlags:
      answer = {flags_};
      flagsReady_ = false;
      break;
    case kCmdReset:
      Reset(now);
      break;
    case kCmdQuality:
      answer = {static_cast<BYTE>(std::min(12, 4 * level_))};
      break;
    default:
      known_ = false;
      break;
  }
  // A script replaces only the answer bytes: the command's effects, such as a cleared ready mark,
  // have already happened, and known_ keeps its value.
  if (auto scripted = scriptedAnswers_.find(command); scripted != scriptedAnswers_.end()) answer = scripted->second;
  out_.clear();
  for (BYTE byte : answer) {
    for (int bit = 7; bit >= 0; --bit) out_.push_back(((byte >> bit) & 1) != 0);
  }
}

}  // namespace orv::outside
