// The command port of the maker's sound card: base + 0 takes commands, base + 1 gives data, bit 0
// of base + 2 is set while the card is busy. It identifies itself, tells its version and logs its
// equalizer.
#pragma once

#include <mutex>
#include <vector>

#include "platform/ports/ports.h"

namespace orv::outside {

class ORV_API AciChip : public ports::Chip {
public:
  // `revision` is the letter the card answers to the identify command ('A', 'B', 'C'); `version`
  // the byte it answers to the version command.
  explicit AciChip(char revision, bool stuck_busy = false, BYTE version = 6)
      : revision_(revision), stuck_busy_(stuck_busy), version_(version) {}

  BYTE In(WORD offset) override;
  void Out(WORD offset, BYTE value) override;

  // Every access, for tests: (offset, value, was a write).
  struct Access {
    WORD offset;
    BYTE value;
    bool write;
  };
  std::vector<Access> accesses() const;
  // The equalizer commands written (0x48 + band for the first side, 0x40 + band for the second),
  // each with the level byte that followed it.
  struct Command {
    BYTE command;
    BYTE value;
  };
  std::vector<Command> equalizer() const;

private:
  mutable std::mutex mutex_;
  char revision_;
  bool stuck_busy_;
  BYTE version_;
  std::vector<BYTE> answers_;
  std::vector<Access> accesses_;
  int pending_ = -1;  // an equalizer command waiting for its value
  std::vector<Command> equalizer_;
};

// Attaches the card configured in the installation (C:\ORV\DEMO\HARDWARE.INI, section
// [SoundCard]: Port=0x344 or 0x354, Revision=A|B|C, Version= the controller's version, 6 when not
// given), if any, and the mixers of Mixers= (the card's own mixer when the key is missing). The
// card of revision C has the FM tuner: its auxiliary devices are registered with it.
ORV_API void InstallSoundCard();

}  // namespace orv::outside
