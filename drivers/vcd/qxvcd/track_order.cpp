// The order of play of a track list: normal, non-stop and random, forwards and backwards.
#include <cstdio>
#include <cstdlib>

#include "drivers/vcd/qxvcd/qxvcd.h"

namespace {

// Chooses the index of the next or previous track from the driver's list and keeps it in
// currentIndex, where -1 means that nothing is current. Both directions first check the list, then
// accept a requested index within range, and only then move by the list's flags. The played marks
// live in the track records themselves and steer the random order. An entry may be null, so code
// that touches marks tests for it.
QXVIDEOTRACK* TrackAt(const QXTRCKLST* list, int index) {
  return reinterpret_cast<QXVIDEOTRACK*>(list->lpTracks[index]);
}

void MarkPlayed(const QXTRCKLST* list, int index) {
  if (QXVIDEOTRACK* track = TrackAt(list, index)) track->bPlayed = 1;
}

// The list has tracks and its start track is among them.
bool Playable(const QXTRCKLST* list) {
  // A null list is refused without a trace; the other refusals are traced. The start track counts
  // from 1 and 0 is allowed too, so with 4 tracks 5 is the first value refused.
  char text[128];
  if (list == nullptr) return false;
  if (list->lpTracks == nullptr || list->nTracks == 0) {
    std::snprintf(text, sizeof text, "There are no tracks (%d) to play.", list->nTracks);
    VcdTrace("NextTrack", text);
    return false;
  }
  if (list->nStartTrack > list->nTracks) {
    std::snprintf(text, sizeof text,
                  "There are only %d tracks in the list. Starting with track %d is impossible.", list->nTracks,
                  list->nStartTrack);
    VcdTrace("NextTrack", text);
    return false;
  }
  return true;
}

// A requested index among the list's tracks becomes the current one, marked played.
bool TakeRequested(const QXTRCKLST* list, int& current, int requested) {
  if (requested < 0 || requested >= list->nTracks) return false;
  current = requested;
  MarkPlayed(list, current);
  return true;
}

}  // namespace

namespace qxvcd {

int NextTrack(VcdDriver& vcd, int requested) {
  const QXTRCKLST* list = vcd.list;
  if (!Playable(list)) return -1;
  const int count = list->nTracks;
  // A reference, so every assignment below changes the driver's state.
  int& current = vcd.currentIndex;
  if (TakeRequested(list, current, requested)) return current;
  if (current == -1) {
    // Start tracks 0 and 1 both mean index 0; start track 3 means index 2.
    current = list->nStartTrack == 0 ? 0 : list->nStartTrack - 1;
    return current;
  }
  // Tested before the random flag, so it wins when both are set. With 4 tracks, index 3 moves to 4
  // and then to 0 in non-stop play, or to -1 at the end.
  if ((list->wFlags & QX_TL_PLAYNORMAL) != 0) {
    ++current;
    if (current >= count) current = (list->wFlags & QX_TL_PLAYNONSTOP) != 0 ? 0 : -1;
    return current;
  }
  if ((list->wFlags & QX_TL_PLAYRANDOM) != 0) {
    // A random jump, then a search upwards for an unplayed track. With 4 tracks, index 2 and a
    // jump of 3 give 5, which wraps to 1; the search looks at 1, 2, 3 and 0, so no entry is
    // missed.
    current += std::rand() % count;
    if (current < 0) current = 0;
    for (int tries = 0; tries < count; ++tries) {
      if (current >= count) current %= count;
      QXVIDEOTRACK* track = TrackAt(list, current);
      if (track != nullptr && track->bPlayed == 0) {
        track->bPlayed = 1;
        return current;
      }
      ++current;
    }
    // Every track has been played: a new round without marks, or the end.
    current = (current - 1) % count;
    if ((list->wFlags & QX_TL_PLAYNONSTOP) == 0) {
      current = -1;
      return -1;
    }
    // The marks are cleared before the new round's first track is marked, otherwise that track
    // could come up again in the same round.
    for (int i = 0; i < count; ++i) {
      if (QXVIDEOTRACK* track = TrackAt(list, i)) track->bPlayed = 0;
    }
    MarkPlayed(list, current);
    return current;
  }
  VcdTrace("NextTrack", "There is no valid playing flag specified.");
  current = -1;
  return -1;
}

int PreviousTrack(VcdDriver& vcd, int requested) {
  const QXTRCKLST* list = vcd.list;
  if (!Playable(list)) return -1;
  int& current = vcd.currentIndex;
  if (TakeRequested(list, current, requested)) return current;
  // Steps back in list order even when the random flag is set. From index 0 or -1 it goes to the
  // last track in non-stop play; otherwise it rests at -1, so that NextTrack begins at the start
  // track again.
  if (--current < 0) {
    if ((list->wFlags & QX_TL_PLAYNONSTOP) == 0) {
      current = -1;
      return -1;
    }
    current = list->nTracks - 1;
  }
  MarkPlayed(list, current);
  return current;
}

}  // namespace qxvcd
