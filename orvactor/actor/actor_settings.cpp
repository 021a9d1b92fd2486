/*
 * Reads colours and the auto-hide time from the configuration store, with a fallback that stands
 * in whenever the stored item fails the type and size check.
 */
#include "orvactor/actor/actor_settings.h"

#include <algorithm>

#include "config/orvcfg.h"

namespace orv::actor {

namespace {

// Reads the item only when it exists with that type and size.
bool ReadTyped(const char* path, WORD type, void* value, WORD size) {
  DWORD answer = 0;
  if (CONFIGREADITEM(path, CONFIG_QUERY, &answer, sizeof answer) != CONFIG_OK) return false;
  if (HIWORD(answer) != type || LOWORD(answer) != size) return false;
  return CONFIGREADITEM(path, type, value, size) == CONFIG_OK;
}

}  // namespace

COLORREF ReadColour(const char* path, COLORREF fallback) {
  DWORD value = 0;
  return ReadTyped(path, CONFIG_DWORD, &value, sizeof value) ? value : fallback;
}

WORD ReadHideTime() {
  WORD tenths = 0;
  if (!ReadTyped(kActorHideKey, CONFIG_WORD, &tenths, sizeof tenths) || tenths == 0) {
    return kDefaultHideTime;
  }
  // 250 tenths give 25000; 700 tenths would make 70000, more than a WORD holds, so the result is
  // cut to 65535.
  return static_cast<WORD>(std::min<DWORD>(DWORD{tenths} * 100, 0xFFFF));
}

}  // namespace orv::actor
