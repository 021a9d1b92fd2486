// VEXATTI.DLL for tests: see chip_stub.h.
#include "drivers/tv/tests/chip_stub.h"

#include "platform/kernel/module_definition.h"

namespace {

// A test scripts TTI_INIT through the one g_control that STUBCONTROL hands out and reads the call
// counts back from it. No function here resets the counts, so a test clears the block itself.
ChipStubControl g_control{};

WORD TTI_INIT() {
  if (g_control.initAnswerCount <= 0) {
    ++g_control.initCalls;
    return 0;
  }
  const int count = g_control.initAnswerCount;
  const int call = g_control.initCalls++;
  // With the two answers {104, 0}, successive calls give 104, 0, 0: the index stops at count - 1.
  return g_control.initAnswers[call < count ? call : count - 1];
}

WORD TTI_GETVPS(BYTE*) { return 108; }  // no VPS data on any channel

WORD TTI_CLOSE() {
  ++g_control.closeCalls;
  return 0;
}

ChipStubControl* STUBCONTROL() { return &g_control; }

}  // namespace

ORV_LIBRARY(VEXATTI, nullptr, nullptr,
            ORV_EXPORT(1, "TTI_INIT", TTI_INIT),
            ORV_EXPORT(2, "TTI_GETVPS", TTI_GETVPS),
            ORV_EXPORT(3, "TTI_CLOSE", TTI_CLOSE),
            ORV_EXPORT(200, "STUBCONTROL", STUBCONTROL));
