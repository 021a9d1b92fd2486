// What the stand-in copy library (FAKECOPY.DLL, installed as QXMPGCOPY.DLL) keeps of its calls.
#pragma once

#include "platform/kernel/wintypes.h"

inline constexpr int kFakeCopyRequests = 8;

struct FakeCopyRequest {
  char source[256];
  char destination[256];
  WORD type;
  DWORD first;
  DWORD last;
};

struct FakeCopyLog {
  int count = 0;
  WORD answer = 0;  // what every call answers
  FakeCopyRequest requests[kFakeCopyRequests];
};

using FAKECOPYLOGPROC = FakeCopyLog*(WINAPI*)();
inline constexpr WORD kFakeCopyLogOrdinal = 101;
