/*
 * Simulates a radio tuner board whose chips sit on an I2C bus behind an I/O port. Writes to the
 * tuner choose the station, which sets the sound and the RDS encoder. Reads from the decoder turn
 * the groups sent since the last read into blocks and hand these out. The board's tuning and block
 * state is guarded by mutex_; Tuned, Take and CatchUp do not lock it and need a caller that holds
 * it.
 */
#include "outside/tunerboard/tuner_board.h"

#include <algorithm>
#include <cstdlib>

#include "outside/dsp/dsp_card.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"

namespace orv::outside {

namespace {

// Groups decoded at most when the decoder catches up after a long pause.
constexpr std::uint64_t kCatchUpGroups = 64;
constexpr BYTE kMuteBit = 0x40;
enum : BYTE { kControl = 4, kFrequency = 0x0C };
// The tuner's sound driven through its own commands.
constexpr UINT kTunerCommand = FmTuner::kTunerCommand;
enum : DWORD { kSoundMute = 1, kSoundTune = 3 };

// Guards the two variables below, which are set and cleared together.
std::mutex g_mutex;
const Session* g_session = nullptr;
std::shared_ptr<TunerBoard> g_board;

}  // namespace

// The tuner at 0xC8: a transfer is a command byte and its values.
class TunerBoard::Tuner : public i2c::Device {
public:
  explicit Tuner(TunerBoard& board) : board_(board) {}
  // The whole byte is compared, including the lowest bit, which marks a read on I2C. The decoder
  // masks that bit and so answers to both directions.
  bool Answers(BYTE address) const override { return address == kTunerAddress && !board_.Unplugged(address); }
  void Begin(BYTE) override { bytes_.clear(); }
  bool Write(BYTE byte) override {
    bytes_.push_back(byte);
    // Each command acts once, when its last value arrives: one value for control, two for the
    // frequency. Begin empties bytes_, so the first byte is always the command of the present
    // transfer.
    if (bytes_[0] == kControl && bytes_.size() == 2) board_.SetControl(bytes_[1]);
    if (bytes_[0] == kFrequency && bytes_.size() == 3) {
      const int steps = (bytes_[1] << 8 | bytes_[2]) - kIntermediate;
      // 1990 steps above kIntermediate give 9950. A result that is not positive or does not fit a
      // WORD becomes 0, which Tuned takes as no station.
      board_.Tune(steps > 0 && steps * 5 <= 0xFFFF ? static_cast<WORD>(steps * 5) : 0);
    }
    return true;
  }
  BYTE Read() override { return 0xFF; }

private:
  TunerBoard& board_;
  std::vector<BYTE> bytes_;
};

namespace {

// The second kind of tuner: it acknowledges its address and every byte and does nothing.
class Acknowledger : public i2c::Device {
public:
  bool Answers(BYTE address) const override { return (address & 0xFE) == TunerBoard::kSecondTunerAddress; }
  bool Write(BYTE) override { return true; }
  BYTE Read() override { return 0xFF; }
};

}  // namespace

// The RDS decoder at 0x20: 0x23 written starts it afresh; a read sends its buffered blocks.
class TunerBoard::Decoder : public i2c::Device {
public:
  explicit Decoder(TunerBoard& board) : board_(board) {}
  bool Answers(BYTE address) const override {
    return (address & 0xFE) == kDecoderAddress && !board_.Unplugged(kDecoderAddress);
  }
  void Begin(BYTE address) override {
    reading_ = (address & 1) != 0;
    sent_ = 0;
    // The answer is fixed when the read begins, so blocks that arrive during the transfer do not
    // shift the bytes being sent.
    if (reading_) answer_ = board_.Answer();
  }
  bool Write(BYTE byte) override {
    if (byte == kDecoderStart) board_.StartDecoder();
    return true;
  }
  BYTE Read() override { return sent_ < answer_.size() ? answer_[sent_++] : 0xFF; }
  void End() override {
    if (reading_) board_.Sent(sent_);
    reading_ = false;
  }

private:
  TunerBoard& board_;
  bool reading_ = false;
  std::vector<BYTE> answer_;
  std::size_t sent_ = 0;
};

// The stations are moved into stations_, so sound_ is built from the member and not from the
// emptied parameter. A type other than 1 or 2 leaves the decoder alone on the bus. The devices
// keep a plain reference to the board, which must outlive their use.
TunerBoard::TunerBoard(int tunerType, std::vector<world::FmStation> stations)
    : stations_(std::move(stations)), bus_(std::make_shared<i2c::Bus>()), sound_(6, stations_) {
  if (tunerType == 1) bus_->Attach(std::make_shared<Tuner>(*this));
  if (tunerType == 2) bus_->Attach(std::make_shared<Acknowledger>());
  bus_->Attach(std::make_shared<Decoder>(*this));
  bus_->SetStatus([this] { return Status(); });
  // The tuner is heard once it is programmed.
  sound_.Message(kTunerCommand, kSoundMute, 0);
}

const world::FmStation* TunerBoard::Tuned() const {
  for (const world::FmStation& station : stations_) {
    if (frequency_ != 0 && station.frequency == frequency_) return &station;
  }
  return nullptr;
}

BYTE TunerBoard::Status() const {
  std::lock_guard lock(mutex_);
  const world::FmStation* station = Tuned();
  if (station == nullptr) return 0;
  const auto strength = static_cast<BYTE>(std::clamp(station->strength, 1, 3));
  // Strength goes into bits 2 and 3, and bit 0 is set for mono. Strength 2 in mono gives 9;
  // strength 5 in stereo is cut to 3 and gives 12.
  return static_cast<BYTE>(strength << 2 | (station->stereo ? 0 : 1));
}

void TunerBoard::Tune(WORD frequency) {
  std::lock_guard lock(mutex_);
  frequency_ = frequency;
  sound_.Message(kTunerCommand, kSoundTune, frequency);
  const world::FmStation* station = Tuned();
  encoder_.reset();
  // Without RDS the encoder stays empty and CatchUp adds nothing. What was buffered from the
  // former station is dropped below.
  if (station != nullptr && station->rds()) encoder_.emplace(*station);
  blocks_.Reset();
  buffer_.clear();
  nextGroup_ = rds::GroupIndexAt(GetTickCount()) + 1;
}

void TunerBoard::SetControl(BYTE control) {
  std::lock_guard lock(mutex_);
  muted_ = (control & kMuteBit) != 0;
  sound_.Message(kTunerCommand, kSoundMute, muted_ ? 1 : 0);
}

void TunerBoard::StartDecoder() {
  std::lock_guard lock(mutex_);
  blocks_.Reset();
  buffer_.clear();
  // The group on air now is only partly received.
  nextGroup_ = rds::GroupIndexAt(GetTickCount()) + 1;
}

void TunerBoard::Take() {
  for (const rds::DecodedBlock& block : blocks_.TakeBlocks()) {
    RdsTriple triple;
    // The place goes into the bits from 5 up, above the flag and the level. Information 0x1234 is
    // split into 0x12 and 0x34. When the buffer is full, the oldest block makes room.
    triple.status = static_cast<BYTE>(block.place << 5 | (block.synchronised ? kSynchronised : 0) | block.level);
    triple.high = static_cast<BYTE>(block.information >> 8);
    triple.low = static_cast<BYTE>(block.information);
    if (buffer_.size() >= kBufferedBlocks) buffer_.pop_front();
    buffer_.push_back(triple);
  }
}

void TunerBoard::CatchUp() {
  if (!encoder_) return;
  const std::uint64_t sent = rds::GroupIndexAt(GetTickCount());  // groups before this one are complete
  // With nextGroup_ at 100 and sent at 500, decoding resumes at 436 and takes 64 groups.
  if (sent > nextGroup_ + kCatchUpGroups) nextGroup_ = sent - kCatchUpGroups;
  for (; nextGroup_ < sent; ++nextGroup_) {
    blocks_.PushBlocks(encoder_->BlocksAt(nextGroup_));
    Take();
  }
}

// Two header triples, the buffered blocks, the end mark.
std::vector<BYTE> TunerBoard::Answer() {
  std::lock_guard lock(mutex_);
  CatchUp();
  std::vector<BYTE> answer(6, 0);
  for (const RdsTriple& triple : buffer_) answer.insert(answer.end(), {triple.status, triple.high, triple.low});
  answer.insert(answer.end(), {kEndMark, 0, 0});
  // Remembers how many blocks this answer holds, for Sent to use as its limit.
  answered_ = buffer_.size();
  return answer;
}

// The blocks whose three bytes went out leave the buffer.
void TunerBoard::Sent(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  // After 14 bytes, (14 - 6) / 3 = 2 blocks are gone and the third, cut short, stays. A full
  // answer with 2 blocks has 15 bytes and would give 3 because of the end mark, so answered_
  // limits it. The buffer may have been cleared since, hence the second limit.
  const std::size_t blocks = bytes > 6 ? std::min((bytes - 6) / 3, answered_) : 0;
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(std::min(blocks, buffer_.size())));
  answered_ = 0;
}

void TunerBoard::Unplug(BYTE address, bool unplugged) {
  std::lock_guard lock(mutex_);
  // Erasing first keeps an address from being listed twice, so plugging it in once is enough.
  std::erase(unplugged_, address);
  if (unplugged) unplugged_.push_back(address);
}

bool TunerBoard::Unplugged(BYTE address) const {
  std::lock_guard lock(mutex_);
  return std::find(unplugged_.begin(), unplugged_.end(), address) != unplugged_.end();
}

// Feeds blocks to the decoder directly, past the encoder and the clock.
void TunerBoard::Receive(const std::vector<DWORD>& blocks) {
  std::lock_guard lock(mutex_);
  blocks_.PushBlocks(blocks);
  Take();
}

WORD TunerBoard::frequency() const {
  std::lock_guard lock(mutex_);
  return frequency_;
}

bool TunerBoard::muted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

std::vector<RdsTriple> TunerBoard::buffered() const {
  std::lock_guard lock(mutex_);
  return {buffer_.begin(), buffer_.end()};
}

void TunerBoard::Fill(float* stereo, std::size_t frames, DWORD rate) { sound_.Fill(stereo, frames, rate); }

std::shared_ptr<TunerBoard> TheTunerBoard() {
  std::lock_guard lock(g_mutex);
  // A board installed in another session is not handed out.
  return g_session == &Session::Get() ? g_board : nullptr;
}

void InstallTunerBoard() {
  const char* file = world::kHardwareFile;
  char port[16];
  if (GetPrivateProfileString("DspCard", "TunerPort", "", port, sizeof port, file) == 0) return;
  // Base 0 accepts both 0x320 and 800. Text that is no number gives 0, and then no board is
  // installed.
  const unsigned long base = std::strtoul(port, nullptr, 0);
  if (base == 0 || base > 0xFFFF) return;
  const int type = static_cast<int>(GetPrivateProfileInt("DspCard", "Tuner", 1, file));
  auto board = std::make_shared<TunerBoard>(type, world::ReadFmStations());
  {
    std::lock_guard lock(g_mutex);
    g_session = &Session::Get();
    g_board = board;
  }
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_session = nullptr;
    g_board.reset();
  });
  ports::Attach(static_cast<WORD>(base), 1, board->sharedBus());
  // The function holds a share of the board, which therefore stays alive as long as the function
  // is kept, even after g_board is reset.
  dsp::SetRadioInput([board](float* stereo, std::size_t frames, DWORD rate) { board->Fill(stereo, frames, rate); });
}

}  // namespace orv::outside
