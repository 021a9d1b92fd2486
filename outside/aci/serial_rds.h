// The RDS decoder of the sound card's tuner: it decodes the tuned station's blocks into the
// station name, the radio text (in the RDS character table), the clock time and the programme
// flags, and answers commands over a one-bit serial link. The driver writes bytes whose bit 2 is
// the data bit and bit 3 the frame start; the status byte has 0x10 busy and 0x04 the data bit.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "outside/rds/block_decoder.h"
#include "outside/rds/group_encoder.h"

namespace orv::outside {

class ORV_API SerialRdsDecoder {
public:
  static constexpr BYTE kBusy = 0x10;
  static constexpr BYTE kData = 0x04;
  static constexpr BYTE kFrameStart = 0x08;

  // What the tuner receives from now on: a station (its groups are decoded from the group being
  // sent at `now` onwards) or nothing.
  void Receive(const world::FmStation* station, std::uint64_t now, int level);
  // Forgets every item and the block boundaries (the decoder's reset and initialise commands).
  void Reset(std::uint64_t now);

  BYTE Status(std::uint64_t now);
  void Write(BYTE value, std::uint64_t now);

  // The command bytes received (the latest few thousand), for tests.
  std::vector<BYTE> commands() const { return commands_; }
  // Scripts: the busy bit (on, or on after that many further writes; -1 never); the answer of
  // the status command; a name the decoder holds ready through resets; the answer bytes of a
  // command in place of its own.
  void SetBusy(bool busy) { busy_ = busy; }
  void BusyAfterWrites(int writes) { busyAfter_ = writes; }
  void ScriptStatus(std::optional<BYTE> status) { scriptedStatus_ = status; }
  void HoldName(std::optional<std::string> name) { heldName_ = std::move(name); }
  void ScriptAnswer(BYTE command, std::optional<std::vector<BYTE>> answer);

  // The items as decoded now (tests): empty while incomplete.
  std::string name() const;
  std::string text() const;

private:
  void CatchUp(std::uint64_t now);
  void Assemble(const rds::DecodedBlock& block);
  void Execute(BYTE command, std::uint64_t now);
  void ClearItems();

  // The station on air and the next group to decode.
  std::optional<rds::GroupEncoder> encoder_;
  std::uint64_t nextGroup_ = 0;
  int level_ = 0;
  rds::BlockDecoder blocks_;

  // The group being assembled.
  bool inGroup_ = false;
  WORD blockB_ = 0;
  bool clockHalf_ = false;

  // The items: what has arrived, and whether it is new since the driver last read it.
  char name_[8] = {};
  int nameSegments_ = 0;  // a bit per segment received
  std::string lastName_;
  bool nameReady_ = false;
  BYTE text_[64] = {};
  std::uint32_t textHalves_ = 0;  // two bits per segment: C and D received
  bool textFlag_ = false;
  std::string lastText_;
  bool textReady_ = false;
  BYTE clock_[5] = {};
  bool clockReady_ = false;
  BYTE flags_ = 0;
  bool flagsSeen_ = false;
  bool flagsReady_ = false;

  // The serial link.
  enum class Link { Idle, Receiving, Executed, Sending };
  Link link_ = Link::Idle;
  BYTE received_ = 0;
  int receivedBits_ = 0;
  bool known_ = false;
  std::deque<bool> out_;
  bool dataBit_ = false;
  bool busy_ = false;
  int busyAfter_ = -1;
  std::vector<BYTE> commands_;
  std::optional<BYTE> scriptedStatus_;
  std::optional<std::string> heldName_;
  std::map<BYTE, std::vector<BYTE>> scriptedAnswers_;
};

}  // namespace orv::outside
