// GetVersion and GetWinFlags.
#include "platform/kernel/version.h"

#include <cstring>

#include "platform/kernel/profile.h"

// Packs the configured Windows version and a fixed DOS version into one DWORD, and reports
// constant machine flags; Version=3.11 gives minor 0x0B, so the result is 0x06160B03.
DWORD WINAPI GetVersion() {
  constexpr DWORD kDos622 = 0x0616;
  char version[16];
  GetProfileString("orvanta", "Version", "3.10", version, sizeof version);
  BYTE minor = 10;
  if (std::strcmp(version, "3.11") == 0) minor = 11;
  if (std::strcmp(version, "3.95") == 0) minor = 95;
  return kDos622 << 16 | static_cast<DWORD>(minor) << 8 | 3;
}

DWORD WINAPI GetWinFlags() { return WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87 | WF_PAGING; }
