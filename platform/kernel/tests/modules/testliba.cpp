// A library that reports its entry points to the trace, for the loader tests.
#include <string>

#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace {

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  OutputDebugString("TESTLIBA: LibMain\r\n");
  return 1;
}

int Wep(int reason) {
  OutputDebugString(("TESTLIBA: WEP " + std::to_string(reason) + "\r\n").c_str());
  return 1;
}

int calls = 0;

}  // namespace

extern "C" ORV_API int WINAPI ALPHAVALUE() { return 41; }
extern "C" ORV_API int WINAPI COUNTCALL() { return ++calls; }

ORV_LIBRARY(TESTLIBA, LibMain, Wep,
            ORV_EXPORT(1, "ALPHAVALUE", ALPHAVALUE),
            ORV_EXPORT(7, "COUNTCALL", COUNTCALL));
