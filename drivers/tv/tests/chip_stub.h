// A stand-in for the teletext chip interface that QXTV binds by name, for tests: it answers
// TTI_Init from a script and counts the opens and closes it was asked for.
#pragma once

#include "platform/kernel/wintypes.h"

struct ChipStubControl {
  WORD initAnswers[8];  // TTI_Init answers these in turn, then the last of them again
  int initAnswerCount;
  int initCalls;
  int closeCalls;
};

using CHIPSTUBCONTROLPROC = ChipStubControl* (*)();
inline constexpr char kChipStubFile[] = "VEXATTI.DLL";
