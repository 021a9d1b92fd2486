// Which of the maker's sound cards is installed: by the names of the mixer devices, and by asking
// the card over its command port.
#include <cstring>
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/ports/ports.h"
#include "support/qx_setng/services.h"

namespace orv::settings {

namespace {

constexpr BYTE kIdentify = 0xF2;

// The card is ready when bit 0 of its status port is clear; it gets ten tries of 50 ms.
bool WaitReady(WORD base) {
  for (int i = 0; i < 10; ++i) {
    WaitForTicks(50);
    if ((_inp(static_cast<WORD>(base + 2)) & 1) == 0) return true;
  }
  return false;
}

// The card's identification at `base`; false when it does not answer.
bool Identify(WORD base, LONG& id) {
  if (!WaitReady(base)) return false;
  _outp(base, kIdentify);
  if (!WaitReady(base)) return false;
  _inp(static_cast<WORD>(base + 1));
  _outp(base, 0);
  WaitForTicks(30);
  if ((_inp(static_cast<WORD>(base + 2)) & 1) != 0) return false;
  BYTE answer = _inp(static_cast<WORD>(base + 1));
  id = answer == 'A' || answer == 'B' ? QX_CARD_ACI_AB : answer == 'C' ? QX_CARD_ACI_C : 0;
  return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && ansi::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

LONG FromDspCard() {
  char device[512];
  GetPrivateProfileString("COMMUNICATION", "DeviceID", "", device, sizeof device, "VEXA.INI");
  if (device[0] == '\0') return QX_CARD_NONE;
  for (LONG id : {QX_CARD_MWAVE_9000, QX_CARD_MWAVE_9001}) {
    char hex[16];
    FormatBounded(hex, sizeof hex, "0x%lx", static_cast<DWORD>(id));
    if (StartsWithNoCase(device, hex)) return id;
  }
  return QX_CARD_NONE;
}

}  // namespace

LONG DetectSoundCard() {
  UINT count = mixerGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    MIXERCAPS caps;
    if (mixerGetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR) return 0;
    if (std::strcmp(caps.szPname, "vexaSOUND Mixer (354)") == 0) {
      LONG id = 0;
      if (Identify(0x344, id) || Identify(0x354, id)) return id;
      return QX_CARD_NONE;
    }
    if (std::strcmp(caps.szPname, "Mwave Mixer Audio Driver") == 0) return FromDspCard();
    if (std::strcmp(caps.szPname, "Mwave Mixer Driver") == 0) return QX_CARD_MWAVE;
  }
  return QX_CARD_NONE;
}

}  // namespace orv::settings
