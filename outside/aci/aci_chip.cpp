#include "outside/aci/aci_chip.h"

#include <cstdlib>
#include <memory>

#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::outside {

namespace {
constexpr BYTE kIdentify = 0xF2;
}

BYTE AciChip::In(WORD offset) {
  std::lock_guard lock(mutex_);
  BYTE value = 0;
  if (offset == 2) {
    value = stuck_busy_ ? 1 : 0;
  } else if (offset == 1 && !answers_.empty()) {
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
  // The identify command answers a byte that the caller throws away, then the revision.
  if (value == kIdentify) answers_ = {0x00, static_cast<BYTE>(revision_)};
}

std::vector<AciChip::Access> AciChip::accesses() const {
  std::lock_guard lock(mutex_);
  return accesses_;
}

void InstallSoundCard() {
  const char* file = "C:\\ORV\\DEMO\\HARDWARE.INI";
  char port[16];
  GetPrivateProfileString("SoundCard", "Port", "", port, sizeof port, file);
  if (port[0] == '\0') return;
  char revision[4];
  GetPrivateProfileString("SoundCard", "Revision", "C", revision, sizeof revision, file);
  WORD base = static_cast<WORD>(std::strtoul(port, nullptr, 0));
  ports::Attach(base, 3, std::make_shared<AciChip>(revision[0]));
  mm::SetMixerDevices({"vexaSOUND Mixer (354)"});
}

}  // namespace orv::outside
