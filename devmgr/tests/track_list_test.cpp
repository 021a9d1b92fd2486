// Track lists: the QXTRCKLST record a driver plays, its tracks taken over without copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/track_list.h"
#include "platform/kernel/trace.h"

namespace {

// Exercises CTrackList on allocated records: an empty list, adding tracks, refused adds, the start
// track and a list made on an existing record. NewTrack allocates a whole QXAUDIOTRACK but hands
// out the address of its QXTRACK part, and number is the one value that differs between tracks.
// After a successful Add the list owns the track, so the only track freed by hand here is the
// refused one.
QXTRACK* NewTrack(BYTE number) {
  auto* track = AllocRecordAs<QXAUDIOTRACK>();
  track->track = {14, 40, 14, 0x1234, number, 0, 3, 20};
  return &track->track;
}

TEST(TrackListTest, ANewListPlaysNormallyFromTheFirstTrack) {
  CTrackList list;
  const QXTRCKLST* record = list.GETLIST();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->nSize, 12);
  EXPECT_EQ(record->wFlags, QX_TL_PLAYNORMAL);
  EXPECT_EQ(record->nTracks, 0);
  EXPECT_EQ(record->nStartTrack, 1);
  EXPECT_EQ(record->lpTracks, nullptr);
  EXPECT_EQ(list.GETMAXTRACKS(), 0);
  EXPECT_EQ(list.GETTRACK(0), nullptr);
}

TEST(TrackListTest, AddTakesTheTrackPointersOver) {
  orv::TraceCapture trace;
  CTrackList list;
  std::vector<QXTRACK*> tracks = {NewTrack(1), NewTrack(2), NewTrack(3)};
  for (QXTRACK* track : tracks) EXPECT_EQ(list.Add(track), 0);
  EXPECT_EQ(list.GETMAXTRACKS(), 3);
  EXPECT_EQ(list.GETLIST()->nTracks, 3);
  for (WORD i = 0; i < 3; ++i) {
    // Pointer identity, not equal contents, shows that Add stored the caller's record itself.
    EXPECT_EQ(list.GETTRACK(i), tracks[i]);
    EXPECT_EQ(list.GETLIST()->lpTracks[i], tracks[i]);
  }
  EXPECT_EQ(list.GETTRACK(3), nullptr);
  EXPECT_EQ(list.GETTRACK(0xFFFF), nullptr);
  EXPECT_EQ(trace.lines(), std::vector<std::string>(3, "Dev-Mgr: CTrackList::Add()"));
}

TEST(TrackListTest, NothingIsAddedWithoutARecordOrATrack) {
  CTrackList list;
  EXPECT_EQ(list.Add(nullptr), 2);
  EXPECT_EQ(list.GETMAXTRACKS(), 0);

  CTrackList without(nullptr);
  QXTRACK* track = NewTrack(1);
  EXPECT_EQ(without.Add(track), 2);
  EXPECT_EQ(without.GETLIST(), nullptr);
  EXPECT_EQ(without.GETMAXTRACKS(), 0);
  EXPECT_EQ(without.GETTRACK(0), nullptr);
  // There is no record to write to, so the call has to return without effect; getting past it is
  // the check.
  without.SETSTARTTRACK(2);
  // A refused track stays with the caller, who must free it.
  FreeRecord(track);
}

TEST(TrackListTest, TheStartTrackCountsFromOne) {
  struct Case {
    WORD set;
    // Only 0 is raised, to 1. There is no upper bound: 3 and 0xFFFF are kept although the list
    // holds no tracks.
    WORD stored;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {0xFFFF, 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    CTrackList list;
    list.SETSTARTTRACK(c.set);
    EXPECT_EQ(list.GETLIST()->nStartTrack, c.stored);
  }
}

TEST(TrackListTest, AListRecordIsTakenOverWithItsTracks) {
  auto* record = AllocRecordAs<QXTRCKLST>();
  record->nSize = 12;
  record->wFlags = QX_TL_PLAYRANDOM;
  record->nTracks = 2;
  record->nStartTrack = 2;
  record->lpTracks = static_cast<QXTRACK**>(AllocRecord(2 * sizeof(QXTRACK*)));
  record->lpTracks[0] = NewTrack(1);
  record->lpTracks[1] = NewTrack(2);
  // The list frees the record, the array and both tracks (the leak check sees any left).
  CTrackList list(record);
  EXPECT_EQ(list.GETLIST(), record);
  EXPECT_EQ(list.GETMAXTRACKS(), 2);
  EXPECT_EQ(list.GETTRACK(1)->bTrack, 2);
  // The array was allocated for exactly two pointers, so the third track needs room the given
  // record did not have.
  EXPECT_EQ(list.Add(NewTrack(3)), 0);
  EXPECT_EQ(list.GETTRACK(2)->bTrack, 3);
  EXPECT_EQ(list.GETLIST()->wFlags, QX_TL_PLAYRANDOM);
}

}  // namespace
