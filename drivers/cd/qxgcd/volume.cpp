// The volume record: the drive's state, the kind of disc, its total time, disc id, title and
// artist, and the copy that answers repeated queries.
#include <cstdio>
#include <cstring>

#include "drivers/cd/qxgcd/qxgcd.h"
#include "platform/kernel/profile.h"
#include "platform/dos/cdrom.h"

namespace qxgcd {
namespace {

// The fixed part takes 22 bytes and the text 98: the title's 49 bytes run from 22 to 71, the
// artist's 49 from 71 to 120.
constexpr WORD kFixedSize = 22;
constexpr WORD kExtraSize = 98;
constexpr WORD kTitleOffset = 22;
constexpr WORD kArtistOffset = 71;
constexpr int kTextWidth = 48;
constexpr char kPlayerFile[] = "cdplayer.ini";

struct Classification {
  bool cdi = false, video = false, photo = false, data = false, audio = false;
  WORD tracks = 0;
  DWORD disc_id = 0;
};

// Minute, second and frame weigh 65536, 256 and 1, so a track starting at 00:02:00 counts 512. The
// double word's top byte is dropped.
DWORD AddressValue(DWORD red_book) {
  return (red_book & 0xFF) + 256 * ((red_book >> 8) & 0xFF) + 65536 * ((red_book >> 16) & 0xFF);
}

// `text` left-justified in `field`, padded with blanks to `width` and cut there.
void Padded(char* field, const char* text, int width) {
  std::snprintf(field, 49, "%-*.*s", width, width, text);
}

// False when the drive is not ready or its status request fails.
bool Classify(QXVOLINFO* info, Classification& found) {
  if (StatusTest() != DriveState::Ready) return false;
  // An audio disc has no sector 16: its read fails and leaves the cleared buffer, so no data
  // flag is set.
  ReadVolumeDescriptor();
  const BYTE* sector = TheState().sector.bytes;
  char volume_id[33] = {};
  std::memcpy(volume_id, sector + 40, 32);
  // The width is a minimum, so a full 32-character id is kept whole. For an audio disc this writes
  // blanks, which TitleAndArtist replaces.
  std::snprintf(info->szTitle, sizeof info->szTitle, "%-31s", volume_id);
  if (std::memcmp(sector + 1, "CD-I ", 5) == 0) found.cdi = true;
  if (std::memcmp(sector + 1, "CD001", 5) == 0) {
    // XA discs carry CD001 too, so the mark at byte 1024 separates plain data from photo and
    // video.
    if (std::memcmp(sector + 1024, "CD-XA001", 8) != 0) {
      found.data = true;
    } else if (std::memcmp(sector + 582, "APPL.PCD", 8) == 0 || std::memcmp(sector + 40, "PCD", 3) == 0) {
      found.photo = true;
    } else {
      found.video = true;
    }
  }
  info->nTracks = 0;
  BYTE lowest = 0, highest = 0;
  if (AudioDiscInfo(lowest, highest)) {
    DWORD id = 0;
    // The counter is wider than a byte, so the loop would end even at a highest track of 255. A
    // track whose request fails adds to neither the count nor the id.
    for (unsigned track = 1; track <= highest; ++track) {
      DWORD start = 0;
      BYTE control = 0;
      if (!AudioTrackInfo(static_cast<BYTE>(track), start, control)) continue;
      // Bit 0x40 marks a data track, so only audio tracks are counted.
      if ((control & 0x40) == 0) {
        found.audio = true;
        ++found.tracks;
      }
      if (track == 1) {
        id = AddressValue(start);
        DWORD sectors = 0;
        // With one or two tracks the disc's size replaces track 1's start: a single track on a
        // disc of 300 sectors gives 813, looked up as section [32d].
        if ((highest == 1 || highest == 2) && VolumeSize(sectors)) id = sectors + 513;
      } else {
        id += AddressValue(start);
      }
    }
    found.disc_id = id;
  }
  info->nTracks = found.tracks;
  return true;
}

// At 75 sectors a second, 4500 make a minute: 333000 sectors are 74 minutes, stored as 1 h 14 min
// 0 s. A failed size request leaves the time untouched.
void TotalTime(QXVOLINFO* info) {
  DWORD size = 0;
  if (!VolumeSize(size)) return;
  const DWORD all_minutes = size / 4500;
  const BYTE seconds = static_cast<BYTE>((size - all_minutes * 4500) / 75);
  const BYTE minutes = static_cast<BYTE>(all_minutes);
  info->totalTime.bHours = static_cast<BYTE>(minutes / 60);
  info->totalTime.bMinutes = static_cast<BYTE>(minutes % 60);
  info->totalTime.bSeconds = seconds;
}

void TitleAndArtist(QXVOLINFO* info, DWORD disc_id) {
  char section[16];
  std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(disc_id));
  char text[50];
  GetPrivateProfileString(section, "title", QX_VOLINFO_UNLISTED, text, sizeof text, kPlayerFile);
  // Getting the default back means the player's list has no title for this disc, so the id is
  // reported as 0 too.
  if (std::strcmp(text, QX_VOLINFO_UNLISTED) == 0) {
    std::memset(info->szTitle, 0, sizeof info->szTitle);
    std::strcpy(info->szTitle, QX_VOLINFO_UNLISTED);
    std::memset(info->szArtist, 0, sizeof info->szArtist);
    info->dwDiscId = 0;
    return;
  }
  Padded(info->szTitle, text, kTextWidth);
  info->dwDiscId = disc_id;
  GetPrivateProfileString(section, "artist", QX_VOLINFO_UNLISTED, text, sizeof text, kPlayerFile);
  Padded(info->szArtist, text, kTextWidth);
}

void NoDisc(QXVOLINFO* info, const char* trace) {
  State& state = TheState();
  info->wDiscType = 0;
  info->nTracks = 0;
  state.copy_valid = false;
  state.event.wState = 0;
  Trace(trace);
  Eject();
}

void WriteHeader(QXVOLINFO* info) {
  info->nSize = kFixedSize;
  info->nExtraSize = kExtraSize;
  info->oTitle = kTitleOffset;
  info->oArtist = kArtistOffset;
}

}  // namespace

void QueryVolume(QXVOLINFO* info) {
  State& state = TheState();
  const WORD letter = static_cast<WORD>('A' + state.drive);
  // The copy answers without asking the drive, so it has to be invalidated when the disc changes,
  // or the old disc would still be reported.
  if (state.copy_valid) {
    *info = state.copy;
    WriteHeader(info);
    info->wDriveLetter = letter;
    Trace("DevVolInfo(): Returned BUFFER");
    return;
  }
  info->wDriveLetter = letter;
  if (StatusTest() != DriveState::Ready) {
    NoDisc(info, "DevVolInfo(): Tray Empty -> OPEN TRAY!");
    return;
  }
  state.event.wState = 1;
  WriteHeader(info);
  PrimingRead();
  Classification found;
  // The order of the tests matters: a mixed disc sets both data and audio and has to come out as
  // data.
  if (!Classify(info, found)) {
    info->wDiscType = 0;
  } else if (found.cdi || found.video) {
    info->wDiscType = QX_CD_VIDEO;
    TotalTime(info);
  } else if (found.photo) {
    info->wDiscType = QX_CD_PHOTO;
  } else if (found.data) {
    info->wDiscType = QX_CD_DATA;
  } else if (found.audio) {
    info->wDiscType = QX_CD_AUDIO;
    TotalTime(info);
    TitleAndArtist(info, found.disc_id);
  } else {
    info->wDiscType = 0;
  }
  if (info->wDiscType == 0) {
    PrimingRead();
    NoDisc(info, "DevVolInfo(): UNKNOWN -> Open Tray !");
    return;
  }
  state.copy = *info;
  state.copy_valid = true;
}

}  // namespace qxgcd
