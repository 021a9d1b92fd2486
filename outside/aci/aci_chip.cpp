/*
 * Emulates a sound card's command port and puts it in place from the HARDWARE.INI settings. Writes
 * to offset 0 either queue answer bytes, which reads of offset 1 then take out one at a time, or
 * record an equalizer command together with the byte after it. One mutex guards the answers, the
 * half-received command and the logs.
 */
#include "outside/aci/aci_chip.h"

#include <cstdlib>
#include <memory>

#include "platform/kernel/profile.h"
#include "outside/aci/fm_tuner.h"
#include "outside/mixers/mixers.h"

namespace orv::outside {

namespace {
constexpr BYTE kIdentify = 0xF2;
constexpr BYTE kVersion = 0xF1;
constexpr BYTE kEqualizerFirst = 0x40;  // 0x40 + band: second side; 0x48 + band: first side
constexpr BYTE kEqualizerLast = 0x4D;
}

BYTE AciChip::In(WORD offset) {
  std::lock_guard lock(mutex_);
  BYTE value = 0;
  if (offset == 2) {
    value = stuck_busy_ ? 1 : 0;
  } else if (offset == 1 && !answers_.empty()) {
    // Each read uses up one byte; once the queue is empty, offset 1 reads 0.
    value = answers_.front();
    answers_.erase(answers_.begin());
  }
  accesses_.push_back({offset, value, false});
  return value;
}

void AciChip::Out(WORD offset, BYTE value) {
  std::lock_guard lock(mutex_);
  accesses_.push_back({offset, value, true});
  if (offset != 0) return;
  // The byte after an equalizer command is its level whatever its value: 0x42 then 0xF2 records
  // {0x42, 0xF2} and does not identify the card.
  if (pending_ >= 0) {
    equalizer_.push_back({static_cast<BYTE>(pending_), value});
    pending_ = -1;
    return;
  }
  if (value >= kEqualizerFirst && value <= kEqualizerLast) {
    pending_ = value;
    return;
  }
  // The identify command answers a byte that the caller throws away, then the revision.
  if (value == kIdentify) answers_ = {0x00, static_cast<BYTE>(revision_)};
  if (value == kVersion) answers_ = {version_};
}

std::vector<AciChip::Access> AciChip::accesses() const {
  std::lock_guard lock(mutex_);
  return accesses_;
}

std::vector<AciChip::Command> AciChip::equalizer() const {
  std::lock_guard lock(mutex_);
  return equalizer_;
}

void InstallSoundCard() {
  const char* file = "C:\\ORV\\DEMO\\HARDWARE.INI";
  char port[16];
  GetPrivateProfileString("SoundCard", "Port", "", port, sizeof port, file);
  char mixers[8];
  GetPrivateProfileString("SoundCard", "Mixers", "", mixers, sizeof mixers, file);
  // A card of another maker has mixers and no command port.
  if (port[0] == '\0') {
    if (mixers[0] != '\0') InstallConfiguredMixers();
    return;
  }
  char revision[4];
  GetPrivateProfileString("SoundCard", "Revision", "C", revision, sizeof revision, file);
  // Base 0 lets the prefix choose the radix, so "0x344" gives 836.
  WORD base = static_cast<WORD>(std::strtoul(port, nullptr, 0));
  const auto version = static_cast<BYTE>(GetPrivateProfileInt("SoundCard", "Version", 6, file));
  ports::Attach(base, 3, std::make_shared<AciChip>(revision[0], false, version));
  // Must come before InstallRadioAux, which looks up the mixer's auxiliary volume control just
  // once, while it installs.
  InstallConfiguredMixers();
  if (revision[0] == 'C' || revision[0] == 'c') InstallRadioAux(version);
}

}  // namespace orv::outside
