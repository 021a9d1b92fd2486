// The channel each client of the mixer is wired to: fixed for the system's own boards, from the
// signal-routing keys for the rest.
#include <string>

#include "config/orvcfg.h"
#include "devmgr/qxdrv.h"
#include "drivers/sound/qxsound/card_mixer.h"
#include "platform/kernel/lstr.h"

namespace {

bool ReadWord(const std::string& path, WORD& value) {
  return CONFIGREADITEM(path.c_str(), CONFIG_WORD, &value, sizeof value) == CONFIG_OK;
}

}  // namespace

WORD CardMixer::ClientChannel(DWORD clientId) {
  switch (clientId) {
  case 0x8005: return 4;
  case 0x8100:
  case 0x9200:
  case 0x9400:
  case 0xA005:
  case 0x40002:
  case 0x40003: return 10;
  case 0x9010: return 7;
  case 0xF820: return 1;
  default: break;
  }
  if ((clientId == 0x9000 || clientId == 0x9001) && clientId == OwnId()) return 10;
  WORD channel = 0;
  if (clientId == 0x8513) {
    // The graphics boards with video input through which the TV card's sound can pass.
    for (const char* board : {"513", "713", "1a", "21a"}) {
      if (ReadWord(std::string("\\hardware\\routing\\") + board + "\\audio\\ch", channel)) return channel;
    }
    SoundTrace("\tSound: Select: no channel information, MASTER channel\n");
    return 0;
  }
  char hex[16];
  orv::FormatBounded(hex, sizeof hex, "%lx", clientId);
  const std::string base = std::string("\\hardware\\routing\\") + hex + "\\audio\\";
  DWORD target = 0;
  if (CONFIGREADITEM((base + "id").c_str(), CONFIG_DWORD, &target, sizeof target) != CONFIG_OK) return 0;
  if (target != OwnId()) {
    char text[80];
    orv::FormatBounded(text, sizeof text, "\tSound: Select: client attached to %lX (not me)\n", target);
    SoundTrace(text);
  }
  if (!ReadWord(base + "ch", channel)) channel = 0;
  return channel;
}
