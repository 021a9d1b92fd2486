// A library whose initialisation fails, for the loader tests.
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace {
int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 0; }
int Wep(int) {
  OutputDebugString("TESTFAIL: WEP\r\n");
  return 1;
}
}  // namespace

ORV_LIBRARY(TESTFAIL, LibMain, Wep);
