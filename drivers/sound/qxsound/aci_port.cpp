// The command port of the maker's card: identification at its two bases and the equalizer.
#include "drivers/sound/qxsound/card_mixer.h"
#include "platform/kernel/clock.h"
#include "platform/ports/ports.h"

namespace aci {

namespace {

constexpr BYTE kIdentify = 0xF2;

bool Busy(WORD base) { return (_inp(static_cast<WORD>(base + 2)) & 1) != 0; }

// Up to ten reads of the status, 50 ms apart, until the card is ready.
bool WaitReady(WORD base) {
  for (int i = 0; i < 10; ++i) {
    if (!Busy(base)) return true;
    orv::WaitForTicks(50);
  }
  return false;
}

bool ShortWait(WORD base) {
  orv::WaitForTicks(30);
  return !Busy(base);
}

// A card answers 'A' or 'B' (card 0x8003) or 'C' (card 0x8005); any answer counts as a card.
bool Answers(WORD base) {
  if (!WaitReady(base)) return false;
  _outp(base, kIdentify);
  if (!WaitReady(base)) return false;
  _inp(static_cast<WORD>(base + 1));
  _outp(base, 0);
  if (!ShortWait(base)) return false;
  _inp(static_cast<WORD>(base + 1));
  return true;
}

void Command(WORD base, BYTE command, BYTE value) {
  ShortWait(base);
  _outp(base, command);
  ShortWait(base);
  _outp(base, value);
}

// The card's level byte for a 16-bit level: from its high byte, 0xFF down to 0x80 for the lower
// half and 1 up to 0x80 for the upper half.
BYTE Level(WORD level) {
  BYTE high = static_cast<BYTE>(level >> 8);
  return high < 0x80 ? static_cast<BYTE>(0xFF - high) : static_cast<BYTE>(high - 0x7F);
}

}  // namespace

WORD Probe() {
  for (WORD base : {WORD{0x344}, WORD{0x354}}) {
    if (Answers(base)) return base;
  }
  return 0;
}

void SetEqualizerBand(WORD port, WORD band, WORD first, WORD second) {
  if (band > 5) return;
  Command(port, static_cast<BYTE>(0x48 + band), Level(first));
  Command(port, static_cast<BYTE>(0x40 + band), Level(second));
}

}  // namespace aci
