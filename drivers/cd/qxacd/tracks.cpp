// The track records of scan first and scan next: lengths from MCI, names from cdplayer.ini.
#include <algorithm>
#include <cstdio>

#include "drivers/cd/qxacd/qxacd.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"

namespace qxacd {

namespace {

// Builds the audio track records a caller fetches one at a time. Scan first stores the disc id
// from the caller's record in the shared state, fills track 1 and sets the cursor to 2. Scan next
// fills the track at the cursor and moves it on, so it fails until scan first has run. Both ask
// MCI for the length first, because the name may be made from it.
constexpr int kMaxTracks = 99;
constexpr WORD kNameOffset = sizeof(QXTRACK);
constexpr WORD kNameSize = sizeof(QXAUDIOTRACK{}.szTrackName);
constexpr int kStoredNameSize = 39;  // at most 38 characters

// Fills the record of one track: its header, number, length and name.
void FillTrack(QXTRACK* record, int track) {
  record->nSize = sizeof(QXTRACK);
  record->nExtraSize = kNameSize;
  // The name lies directly behind the QXTRACK header, so the caller's record must have room for a
  // whole QXAUDIOTRACK.
  record->oTrackName = kNameOffset;
  // The MSF macros below read the length correctly only in this format.
  if (SetTimeFormat(MCI_FORMAT_MSF) != 0) Trace("could not switch to MSF time format (MCI)");
  MCIERROR error = 0;
  const DWORD length = Status(MCI_STATUS_LENGTH, static_cast<DWORD>(track), &error);
  // The scan goes on with a length of 0.
  if (error != 0) Trace("could not get track length (MCI)");
  const BYTE minutes = MCI_MSF_MINUTE(length);
  record->bTrack = static_cast<BYTE>(track);
  // MSF has no hours: 61 minutes become 1 hour and 1 minute.
  record->bHours = static_cast<BYTE>(minutes / 60);
  record->bMinutes = static_cast<BYTE>(minutes % 60);
  record->bSeconds = MCI_MSF_SECOND(length);
  auto* audio = reinterpret_cast<QXAUDIOTRACK*>(record);
  TrackName(track, record->bHours, record->bMinutes, record->bSeconds, audio->szTrackName, kNameSize);
}

}  // namespace

void TrackName(int track, BYTE hours, BYTE minutes, BYTE seconds, char* name, int size) {
  const State& state = TheState();
  if (state.haveDiscId) {
    char section[16];
    char key[16];
    std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(state.discId));
    // Keys count from 0, so track 3 is looked up under "2".
    std::snprintf(key, sizeof key, "%d", track - 1);
    char stored[kStoredNameSize] = {};
    GetPrivateProfileString(section, key, "", stored, sizeof stored, "cdplayer.ini");
    // A missing or empty entry falls through to the length.
    if (stored[0] != '\0') {
      lstrcpyn(name, stored, size);
      return;
    }
  }
  if (hours != 0) {
    std::snprintf(name, static_cast<size_t>(size), "%u  %u:%02u:%02u", static_cast<unsigned>(track),
                  static_cast<unsigned>(hours), static_cast<unsigned>(minutes), static_cast<unsigned>(seconds));
  } else {
    std::snprintf(name, static_cast<size_t>(size), "%u    %02u:%02u", static_cast<unsigned>(track),
                  static_cast<unsigned>(minutes), static_cast<unsigned>(seconds));
  }
}

WORD WINAPI ACDDEVSCANFIRST(QXDEVICE*, QXTRACK* track) {
  // A null record asks for the size to allocate and leaves the scan untouched.
  if (track == nullptr) return sizeof(QXAUDIOTRACK);
  State& state = TheState();
  // Set before FillTrack, since TrackName reads the id from the state.
  state.discId = track->dDiscId;
  state.haveDiscId = state.discId != 0;
  FillTrack(track, 1);
  state.nextTrack = 2;
  return QX_OK;
}

WORD WINAPI ACDDEVSCANNEXT(QXDEVICE*, QXTRACK* track) {
  if (track == nullptr) return QX_ERROR_ILLEGALPARAM;
  State& state = TheState();
  if (state.nextTrack <= 1) {
    Trace("ScanNext(1) Failed! USE ScanFirst !");
    return QX_ERROR_FAILED;
  }
  MCIERROR error = 0;
  MCI_STATUS_PARMS status{0, 0, MCI_STATUS_NUMBER_OF_TRACKS, 0};
  error = Command(MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status);
  if (error != 0) Trace("could not get number of tracks (MCI)");
  // A failed query counts as no tracks, which ends the scan.
  const int tracks = std::min(static_cast<int>(error == 0 ? status.dwReturn : 0), kMaxTracks);
  if (state.nextTrack > tracks) return QX_ERROR_FAILED;
  FillTrack(track, state.nextTrack);
  ++state.nextTrack;
  return QX_OK;
}

}  // namespace qxacd
