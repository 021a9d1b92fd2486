// The actor library's own entries. Its classes are exported by symbol; CREATEACTOR is also
// reached through the loader, by name or as ordinal 69.
#include "orvactor/actor/actor.h"
#include "orvactor/actor/library.h"
#include "platform/kernel/module_definition.h"

namespace {

HINSTANCE g_instance;

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_instance = instance;
  return 1;
}

int Wep(int) {
  g_instance = HINSTANCE();
  return 1;
}

}  // namespace

HINSTANCE orv::actor::LibraryInstance() { return g_instance; }

ORV_LIBRARY(ORVACTOR, LibMain, Wep, ORV_EXPORT(ORD_CREATEACTOR, "CREATEACTOR", CREATEACTOR));
