// A library that links against TESTLIBA, for the loader tests.
#include <string>

#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

extern "C" int WINAPI COUNTCALL();

namespace {

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  OutputDebugString("TESTLIBB: LibMain\r\n");
  return 1;
}

int Wep(int reason) {
  OutputDebugString(("TESTLIBB: WEP " + std::to_string(reason) + "\r\n").c_str());
  return 1;
}

}  // namespace

// Calls through to the library it imports, so both share that library's one instance.
extern "C" ORV_API int WINAPI COUNTTHROUGH() { return COUNTCALL(); }

ORV_LIBRARY(TESTLIBB, LibMain, Wep, ORV_EXPORT(3, "COUNTTHROUGH", COUNTTHROUGH));
