// The MPEG stream copy library: one entry that writes a frame range of an MPEG source as a new
// system stream, headed by the source's first packs, with its time stamps renumbered.
#pragma once

#include "platform/kernel/wintypes.h"

// Video types of the track records, as the request names its source.
enum : WORD {
  MPEG_SOURCE_CDI = 1,
  MPEG_SOURCE_AVI = 2,
  MPEG_SOURCE_MPEG_FILE = 3,
  MPEG_SOURCE_VIDEOCD = 4,
  MPEG_SOURCE_VIDEOCD_FILE = 5,
};

struct MPEGCOPYREQUEST {
  LPSTR lpszSource;        // for a CD-i disc (type 1) the name is not read
  LPCSTR lpszDestination;
  WORD wSourceType;
  DWORD dwFirstFrame;      // counted from the start of the source
  DWORD dwLastFrame;
};

// 0 written, 2 failed (no file is left behind), 3 illegal parameter (no file is touched).
extern "C" ORV_API WORD WINAPI COPYMPEGSTREAM(MPEGCOPYREQUEST* request);

using COPYMPEGSTREAMPROC = WORD(WINAPI*)(MPEGCOPYREQUEST*);
inline constexpr WORD ORD_COPYMPEGSTREAM = 100;
