// The records the numbered driver functions exchange: stations, tracks, track lists, enumerated
// files, times, CD volume information, video rectangles, video parameters and calls.
//
// Records without pointers keep their exact bytes (stations are stored whole in the configuration
// store): packed, little-endian, checked below. The track list holds a pointer and is native.
// Each record starts with nSize (its fixed part) and nExtraSize (the driver-specific rest); the
// forms with a rest are the fixed part followed by that rest, so a caller that allocated
// nSize + nExtraSize bytes may view them as the full form.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

#pragma pack(push, 1)

struct QXSTATION {
  WORD nSize;
  WORD nExtraSize;
  WORD wFlags;        // QX_STATION_NAME, or QX_STATION_SOURCE for a video input of the TV board
  WORD oStationName;  // from the start of the record
  DWORD dFrequency;   // TV: Hz; radio: units of 10 kHz (8750..10800)
  WORD nTuning;       // fine tuning, QX_TUNING_CENTRE is no correction
};

struct QXTVSTATION {
  QXSTATION station;
  DWORD dwInputType;  // QX_INPUT_*
  WORD wReserved;
  char sStationName[32];
};

struct QXRADIOSTATION {
  QXSTATION station;
  char sStationName[32];
};

struct QXTRACK {
  WORD nSize;
  WORD nExtraSize;
  WORD oTrackName;  // from the start of the record
  DWORD dDiscId;
  BYTE bTrack;
  BYTE bHours;
  BYTE bMinutes;
  BYTE bSeconds;
};

struct QXAUDIOTRACK {
  QXTRACK track;
  char szTrackName[40];
};

// Video CD and photo CD tracks.
struct QXVIDEOTRACK {
  QXTRACK track;
  char szTrackName[128];
  char szFileName[256];
  WORD nVideoType;  // VEXA_ORV_VIDEOTYPE_*
  WORD bPlayed;     // set once a random play has played the track
  DWORD dwStartFrame;
  DWORD dwEndFrame;
};

// The format header at the start of a wave file's format chunk.
struct QXWAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
};

struct QXWAVETRACK {
  QXTRACK track;
  QXWAVEFORMAT format;
  char szFileName[256];
};

struct QXENUM {
  WORD nSize;
  WORD nExtraSize;
  char szName[32];   // file name without directory
  char szPath[256];  // full path
  char szType[16];   // \hardware\devices\enumfile\EXT, "unknown" when missing
};

struct QXTHMS {
  BYTE bTrack;
  BYTE bHours;
  BYTE bMinutes;
  BYTE bSeconds;
};

struct QXVOLINFO {
  WORD nSize;
  WORD nExtraSize;
  WORD wDiscType;  // QX_CD_*, 0 for no disc
  WORD nTracks;
  WORD oTitle;
  WORD oArtist;
  QXTHMS totalTime;   // the generic CD driver fills minutes, seconds and frames into bytes 1-3
  WORD wDriveLetter;  // character code
  DWORD dwDiscId;
  char szTitle[49];  // space-padded, not terminated when full
  char szArtist[49];
};

struct QXVIDEORECT {
  WORD nSize;
  WORD x1;  // left
  WORD x2;  // right
  WORD y1;  // top
  WORD y2;  // bottom
  WORD bShow;
  HWND hParentWindow;
  HWND hPlacementOrder;  // the video window goes behind this one
};

struct QXVIDEOPARMS {
  WORD nSize;
  WORD wFlags;  // bit 0: wValue is valid
  WORD wValue;
};

struct QXCALL {
  WORD nSize;
  WORD nExtraSize;
  WORD wReserved;
  char szNumber[64];
};

#pragma pack(pop)

struct QXTRCKLST {
  WORD nSize;
  WORD wFlags;  // QX_TL_*
  WORD nTracks;
  WORD nStartTrack;  // counted from 1; 0 is taken as the first
  QXTRACK** lpTracks;
};

enum : WORD {
  QX_STATION_NAME = 1,
  QX_STATION_SOURCE = 2,
  QX_TUNING_CENTRE = 0x7FFF,
};

enum : DWORD {
  QX_INPUT_COMPOSITE = 1,
  QX_INPUT_SVHS = 2,
  QX_INPUT_INTERNAL = 3,
  QX_INPUT_TUNER = 4,
};

enum : WORD {
  VEXA_ORV_VIDEOTYPE_UNKNOWN = 0,
  VEXA_ORV_VIDEOTYPE_CDI = 1,
  VEXA_ORV_VIDEOTYPE_AVI_FILE = 2,
  VEXA_ORV_VIDEOTYPE_MPEG_FILE = 3,
  VEXA_ORV_VIDEOTYPE_VIDEOCD = 4,
  VEXA_ORV_VIDEOTYPE_PHOTOCD = 5,
  VEXA_ORV_VIDEOTYPE_BMP_FILE = 6,
};

enum : WORD {
  QX_TL_PLAYNORMAL = 1,
  QX_TL_PLAYNONSTOP = 2,
  QX_TL_PLAYRANDOM = 4,
};

enum : WORD {
  QX_CD_AUDIO = 1,
  QX_CD_VIDEO = 2,
  QX_CD_PHOTO = 3,
  QX_CD_DATA = 4,
};

enum : WORD { QX_VIDEOPARMS_VALID = 1 };

// The title of a disc missing from the CD player's title list.
inline constexpr char QX_VOLINFO_UNLISTED[] = "gbglpgls";
inline constexpr int QX_CALL_MAXNUMBER = 63;

// The time as module codes 3 and 4 carry it: track in the top byte, seconds in the lowest.
constexpr DWORD QxPackThms(const QXTHMS& time) {
  return (DWORD{time.bTrack} << 24) | (DWORD{time.bHours} << 16) | (DWORD{time.bMinutes} << 8) |
         DWORD{time.bSeconds};
}

// nSize + nExtraSize: the bytes of the record's full form.
template <class R>
constexpr std::size_t QxRecordSize(const R& record) {
  return std::size_t{record.nSize} + record.nExtraSize;
}

enum class QxStationFault {
  kNone,
  kTooShort,     // the block does not hold the fixed part
  kCut,          // the block is shorter than nSize + nExtraSize
  kNameOutside,  // oStationName does not lie inside the record
};

// Whether the station record at the start of a block of `bytes` bytes can be read. Nothing but
// the fixed part is read, and that only when the block holds it. The record ends at nSize +
// nExtraSize, or at the end of the block when that comes first; with `whole` a block that ends
// first is kCut instead.
inline QxStationFault QxCheckStation(const QXSTATION* station, std::size_t bytes, bool whole) {
  if (bytes < sizeof(QXSTATION)) return QxStationFault::kTooShort;
  std::size_t size = QxRecordSize(*station);
  if (bytes < size) {
    if (whole) return QxStationFault::kCut;
    size = bytes;
  }
  return station->oStationName < size ? QxStationFault::kNone : QxStationFault::kNameOutside;
}

static_assert(sizeof(HWND) == 2);
static_assert(sizeof(QXSTATION) == 14);
static_assert(sizeof(QXTVSTATION) == 52 && offsetof(QXTVSTATION, dwInputType) == 14 &&
              offsetof(QXTVSTATION, sStationName) == 20);
static_assert(sizeof(QXRADIOSTATION) == 46 && offsetof(QXRADIOSTATION, sStationName) == 14);
static_assert(offsetof(QXSTATION, dFrequency) == 8 && offsetof(QXSTATION, nTuning) == 12);
static_assert(sizeof(QXTRACK) == 14 && offsetof(QXTRACK, dDiscId) == 6 &&
              offsetof(QXTRACK, bTrack) == 10 && offsetof(QXTRACK, bSeconds) == 13);
static_assert(sizeof(QXAUDIOTRACK) == 54 && offsetof(QXAUDIOTRACK, szTrackName) == 14);
static_assert(sizeof(QXVIDEOTRACK) == 410 && offsetof(QXVIDEOTRACK, szFileName) == 142 &&
              offsetof(QXVIDEOTRACK, nVideoType) == 398 && offsetof(QXVIDEOTRACK, bPlayed) == 400 &&
              offsetof(QXVIDEOTRACK, dwStartFrame) == 402 &&
              offsetof(QXVIDEOTRACK, dwEndFrame) == 406);
static_assert(sizeof(QXWAVEFORMAT) == 14);
static_assert(sizeof(QXWAVETRACK) == 284 && offsetof(QXWAVETRACK, szFileName) == 28);
static_assert(sizeof(QXENUM) == 308 && offsetof(QXENUM, szPath) == 36 &&
              offsetof(QXENUM, szType) == 292);
static_assert(sizeof(QXTHMS) == 4);
static_assert(sizeof(QXVOLINFO) == 120 && offsetof(QXVOLINFO, totalTime) == 12 &&
              offsetof(QXVOLINFO, wDriveLetter) == 16 && offsetof(QXVOLINFO, dwDiscId) == 18 &&
              offsetof(QXVOLINFO, szTitle) == 22 && offsetof(QXVOLINFO, szArtist) == 71);
static_assert(sizeof(QXVIDEORECT) == 16 && offsetof(QXVIDEORECT, y1) == 6 &&
              offsetof(QXVIDEORECT, bShow) == 10 && offsetof(QXVIDEORECT, hPlacementOrder) == 14);
static_assert(sizeof(QXVIDEOPARMS) == 6);
static_assert(sizeof(QXCALL) == 70 && offsetof(QXCALL, szNumber) == 6);
