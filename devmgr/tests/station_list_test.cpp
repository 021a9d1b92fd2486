// Stations and station lists: names taken from the records, and the lists stored in and loaded
// from the configuration store byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/tests/list_store_fixture.h"

namespace {

using orv::testing::Names;
using orv::testkit::Bytes;
using orv::testkit::NewRadioStation;
using orv::testkit::NewTvStation;
using orv::testkit::RecordBytes;
using orv::testkit::StationNames;
using orv::testkit::TakeBytes;

const std::string kTv = "\\users\\default\\orv\\tv\\channels";
const std::string kRadio = "\\users\\default\\orv\\radio\\channels";

TEST(StationTest, TheNameComesFromTheRecord) {
  // Each case runs on a TV and on a radio record, whose layouts differ (52 and 46 bytes), so the
  // name must be found through the record's offset and not at a fixed place. Flags 3 and 5 give
  // Invalid even with a good name in the record. An empty text turns into Empty for
  // QX_STATION_NAME but stays empty for flags 0.
  struct Case {
    const char* what;
    WORD flags;
    const char* text;
    const char* name;
  } cases[] = {
      {"plain", 0, "ONE", "ONE"},
      {"plain without a name", 0, "", ""},
      {"named", QX_STATION_NAME, "TWO", "TWO"},
      {"named but empty", QX_STATION_NAME, "", "Empty"},
      {"video input", QX_STATION_SOURCE, "SVHS", "SVHS"},
      {"flags 3", 3, "ONE", "Invalid"},
      {"flags 5", 5, "ONE", "Invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStation tv(NewTvStation(55250000, c.text, c.flags));
    EXPECT_STREQ(tv.GETNAME(), c.name);
    CStation radio(NewRadioStation(10170, c.text, c.flags));
    EXPECT_STREQ(radio.GETNAME(), c.name);
  }
  // Without a record there is nothing to be wrong, so the name is empty and not Invalid; the other
  // getters answer null and 0.
  CStation none;
  EXPECT_STREQ(none.GETNAME(), "");
  EXPECT_EQ(none.GETSTATION(), nullptr);
  EXPECT_EQ(none.GetRecordSize(), 0u);
}

TEST(StationTest, TheNameIsNeverReadPastTheRecord) {
  // A radio record is 46 bytes: 14 fixed and 32 of name, filled with R here and without a NUL. The
  // smaller of block size and record size is the limit, and the name gets what lies between the
  // offset and that limit: offset 14 in a block of 20 gives 6 letters, and in a block of 14 none,
  // which is Invalid.
  struct Case {
    const char* what;
    WORD offset;
    std::size_t block;  // the bytes the caller says the record has; 0: not said
    const char* name;
  } cases[] = {
      {"a full name field without NUL ends at the record's end", 14, 0, "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR"},
      {"offset at the record's end", 46, 0, "Invalid"},
      {"offset beyond the record", 300, 0, "Invalid"},
      {"a shorter block cuts the name", 14, 20, "RRRRRR"},
      {"offset beyond a shorter block", 14, 14, "Invalid"},
      {"a block shorter than the fixed part", 0, 10, "Invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXSTATION* record = NewRadioStation(10170, "");
    auto* radio = reinterpret_cast<QXRADIOSTATION*>(record);
    std::memset(radio->sStationName, 'R', sizeof radio->sStationName);
    record->oStationName = c.offset;
    CStation station(record, c.block == 0 ? std::numeric_limits<std::size_t>::max() : c.block);
    EXPECT_STREQ(station.GETNAME(), c.name);
  }
}

TEST(StationTest, FieldsOfTheRecord) {
  CStation station(NewTvStation(0x12345678, "ONE"));
  EXPECT_EQ(station.GETFREQUENCY(), 0x12345678u);
  EXPECT_EQ(station.GETFINETUNE(), 0x7FFFu);
  // nTuning keeps 16 bits, so the upper half of the value is dropped: 0xABCD1234 is kept as
  // 0x1234.
  station.SETFINETUNE(0xABCD1234);
  EXPECT_EQ(station.GETSTATION()->nTuning, 0x1234);
  EXPECT_EQ(station.GETFINETUNE(), 0x1234u);
  EXPECT_EQ(station.SETNAME("Das Erste"), 0);
  EXPECT_STREQ(station.GETNAME(), "Das Erste");
  EXPECT_EQ(station.GetRecordSize(), 52u);

  // A video input is one by its flags alone, whatever its frequency.
  EXPECT_FALSE(station.ISSOURCE());
  CStation input(NewTvStation(55250000, "SVHS", QX_STATION_SOURCE, QX_INPUT_SVHS));
  EXPECT_TRUE(input.ISSOURCE());
  CStation named(NewTvStation(0, "Composite", QX_STATION_NAME, QX_INPUT_COMPOSITE));
  EXPECT_FALSE(named.ISSOURCE());

  // The record given back (after a change) stays owned; a replaced one goes back to the caller.
  QXSTATION* record = station.GETSTATION();
  record->wFlags = QX_STATION_NAME;
  // Setting the pointer the station already holds must not free it. Setting another hands the old
  // record back, which is why the test frees record at the end but not other.
  station.SETSTATION(record);
  EXPECT_EQ(station.GETSTATION(), record);
  QXSTATION* other = NewRadioStation(9000, "Radio");
  station.SETSTATION(other);
  EXPECT_EQ(station.GETFREQUENCY(), 9000u);
  FreeRecord(record);
}

class StationListTest : public orv::testing::ListStoreTest {
protected:
  // Stores entries the way a list stores them.
  void StoreStations(const std::string& key, const std::vector<QXSTATION*>& records,
                     const std::vector<std::string>& names) {
    // The records are consumed: each is freed once its bytes are in the store, so callers pass
    // fresh ones and keep no pointer. The name is a separate item and may differ from the name
    // inside the record.
    for (std::size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(WriteBlock(Entry(key, static_cast<int>(i), "station"), RecordBytes(records[i])), CONFIG_OK);
      ASSERT_EQ(WriteText(Entry(key, static_cast<int>(i), "name"), names[i]), CONFIG_OK);
      FreeRecord(records[i]);
    }
  }
};

TEST_F(StationListTest, AListIsStoredInTheLayoutOfTheStore) {
  struct Case {
    const char* what;
    const std::string& key;
    std::size_t record_size;
    QXSTATION* (*make)(DWORD, const char*);
  } cases[] = {
      {"TV", kTv, 52, [](DWORD f, const char* n) { return NewTvStation(f, n); }},
      {"radio", kRadio, 46, [](DWORD f, const char* n) { return NewRadioStation(f, n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Bytes> records;
    {
      CStationLst list(c.key.c_str());
      ASSERT_EQ(list.GetSize(), 0);
      for (DWORD frequency : {100u, 200u, 300u}) {
        auto* station = new CStation(c.make(frequency, "driver name"));
        // The bytes are copied before the list takes the station and before SETNAME, so the
        // comparison below shows that renaming changes the name item alone and leaves the record
        // as the driver gave it.
        records.push_back(RecordBytes(station->GETSTATION()));
        list.ADDITEM(station);
      }
      list.GetStationAt(1)->SETNAME("Second");
      // The current station is held as a key in memory but stored as an entry number, here 2.
      list.SETCURRITEM(list.GETKEY(2));
      list.FLUSH();

      for (int i = 0; i < 3; ++i) {
        Bytes stored = ReadBlock(Entry(c.key, i, "station"));
        EXPECT_EQ(stored.size(), c.record_size);
        EXPECT_EQ(stored, records[static_cast<std::size_t>(i)]) << "entry " << i;
      }
      // Texts are written without their NUL: the item's size is the length + 1 the store counts.
      EXPECT_EQ(Query(Entry(c.key, 1, "name")), DWORD{CONFIG_STRING} << 16 | 7);
      EXPECT_EQ(ReadText(Entry(c.key, 0, "name")), "driver name");
      EXPECT_EQ(ReadText(Entry(c.key, 1, "name")), "Second");
      EXPECT_EQ(ReadWord(c.key + "\\CurStation"), 2);
      // The store lists names in lower case: what is written as CurStation appears as curstation.
      EXPECT_EQ(List(c.key), (Names{"0", "1", "2", "curstation"}));
    }
    // The destructor stored the list again, and it loads back.
    CStationLst loaded(c.key.c_str());
    EXPECT_EQ(StationNames(loaded),
              (std::vector<std::string>{"driver name", "Second", "driver name"}));
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded.GETCURRITEM(), loaded.GETKEY(2));
    EXPECT_EQ(loaded.GetStationAt(2)->GETFREQUENCY(), 300u);
    EXPECT_EQ(RecordBytes(loaded.GetStationAt(0)->GETSTATION()), records[0]);
  }
}

TEST_F(StationListTest, TheStoredCurrentPositionPicksTheCurrentStation) {
  struct Case {
    const char* what;
    long stored;  // -1: none stored
    int current_index;
  } cases[] = {
      {"a position of the list", 3, 3},
      {"position 7 of 5 stations: the first", 7, 0},
      {"none: 0xFFFF", 0xFFFF, 0},
      {"not stored", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list goes out of scope with each pass and stores itself then, so every pass starts by
    // deleting the key, and so does the check on an empty list below.
    Delete(kRadio);
    StoreStations(kRadio,
                  {NewRadioStation(1, "a"), NewRadioStation(2, "b"), NewRadioStation(3, "c"),
                   NewRadioStation(4, "d"), NewRadioStation(5, "e")},
                  {"a", "b", "c", "d", "e"});
    if (c.stored >= 0) WriteWord(kRadio + "\\CurStation", static_cast<WORD>(c.stored));
    auto list = std::make_unique<CStationLst>(kRadio.c_str());
    ASSERT_EQ(list->GetSize(), 5);
    // The value is checked against the entries: 3 picks the fourth station, while 7 and 0xFFFF lie
    // past the last entry, 4, and fall back to the first.
    EXPECT_EQ(list->GETCURRITEM(), list->GETKEY(c.current_index));
  }
  Delete(kRadio);
  CStationLst empty(kRadio.c_str());
  EXPECT_EQ(empty.GETCURRITEM(), -1);
}

TEST_F(StationListTest, DamagedEntriesAreSkippedAndLoadingStopsAtTheFirstMissingStation) {
  Bytes tv = TakeBytes(NewTvStation(1, "x"));
  Bytes short_block(tv.begin(), tv.begin() + 40);  // says 52 bytes, holds 40
  Bytes outside = tv;
  outside[6] = 52;  // name offset at the end of the record
  Bytes tiny(tv.begin(), tv.begin() + 10);
  // The row number is the entry number, so the order of the table matters. An entry with a bad
  // station or name is skipped and the next one is tried, which is how row 7 still loads. An entry
  // with no station item at all marks the end: row 8 has only a name, and row 9 is not reached
  // although it is good.
  struct Stored {
    const char* what;
    std::function<void(const std::string&)> store;  // writes K\i\...
    bool loads;
  } stored[] = {
      {"good", [&](const std::string& e) { WriteBlock(e + "station", tv); WriteText(e + "name", "good 0"); }, true},
      {"no name", [&](const std::string& e) { WriteBlock(e + "station", tv); }, false},
      {"name of another type", [&](const std::string& e) { WriteBlock(e + "station", tv); WriteWord(e + "name", 7); }, false},
      {"block shorter than its sizes", [&](const std::string& e) { WriteBlock(e + "station", short_block); WriteText(e + "name", "short"); }, false},
      {"name offset outside", [&](const std::string& e) { WriteBlock(e + "station", outside); WriteText(e + "name", "outside"); }, false},
      {"block shorter than the fixed part", [&](const std::string& e) { WriteBlock(e + "station", tiny); WriteText(e + "name", "tiny"); }, false},
      {"station of another type", [&](const std::string& e) { WriteText(e + "station", "text"); WriteText(e + "name", "text"); }, false},
      {"good again", [&](const std::string& e) { WriteBlock(e + "station", tv); WriteText(e + "name", "good 7"); }, true},
      {"no station: loading stops", [&](const std::string& e) { WriteText(e + "name", "gap"); }, false},
      {"behind the gap", [&](const std::string& e) { WriteBlock(e + "station", tv); WriteText(e + "name", "late"); }, false},
  };
  for (std::size_t i = 0; i < std::size(stored); ++i) {
    stored[i].store(kTv + "\\" + std::to_string(i) + "\\");
  }
  {
    CStationLst list(kTv.c_str());
    EXPECT_EQ(StationNames(list), (std::vector<std::string>{"good 0", "good 7"}));
  }
  // Stored again without gaps, and nothing of the damaged entries is left.
  EXPECT_EQ(List(kTv), (Names{"0", "1", "curstation"}));
  EXPECT_EQ(ReadText(Entry(kTv, 1, "name")), "good 7");
  EXPECT_EQ(ReadBlock(Entry(kTv, 1, "station")), tv);
}

// The names 0 to 1199 take 10 x 2 + 90 x 3 + 900 x 4 + 200 x 5 = 4890 bytes with one byte to end
// each, so the key cannot be cleared from a single 4096 byte listing. Entries missing from that
// listing would stay and be loaded again.
TEST_F(StationListTest, DeletedStationsDoNotComeBackWhenTheNamesOverflowTheFirstListing) {
  // 1200 entries: their names take more than 4096 bytes to list.
  constexpr int kStored = 1200;
  Bytes radio = TakeBytes(NewRadioStation(9000, "r"));
  for (int i = 0; i < kStored; ++i) {
    ASSERT_EQ(WriteBlock(Entry(kRadio, i, "station"), radio), CONFIG_OK);
    ASSERT_EQ(WriteText(Entry(kRadio, i, "name"), "r" + std::to_string(i)), CONFIG_OK);
  }
  {
    // Deleting at index 1 over and over keeps the first station and the last, r0 and r1199. The
    // destructor at the end of the block stores the two.
    CStationLst list(kRadio.c_str());
    ASSERT_EQ(list.GetSize(), kStored);
    while (list.GetSize() > 2) list.DELETEITEM(list.GETKEY(1));
  }
  EXPECT_EQ(List(kRadio), (Names{"0", "1", "curstation"}));
  CStationLst loaded(kRadio.c_str());
  EXPECT_EQ(StationNames(loaded), (std::vector<std::string>{"r0", "r1199"}));
}

TEST_F(StationListTest, ClearRemovesTheStoredEntriesOnly) {
  StoreStations(kTv, {NewTvStation(1, "a"), NewTvStation(2, "b")}, {"a", "b"});
  // Key 0 survives CLEAR because of this item: only the station and name items, the entries left
  // empty by that and the current position go.
  WriteWord(Entry(kTv, 0, "other"), 5);  // an item the list does not own
  CStationLst list(kTv.c_str());
  list.CLEAR();
  EXPECT_EQ(List(kTv), (Names{"0"}));
  EXPECT_EQ(List(kTv + "\\0"), (Names{"other"}));
  // CLEAR acts on the store and leaves the stations in memory, so FLUSH can write both entries
  // back beside the foreign item.
  EXPECT_EQ(list.GetSize(), 2);
  list.FLUSH();
  EXPECT_EQ(List(kTv), (Names{"0", "1", "curstation"}));
  EXPECT_EQ(List(kTv + "\\0"), (Names{"name", "other", "station"}));
}

TEST_F(StationListTest, StationsWithoutACompleteRecordAreLeftOutAndTheRestMoveUp) {
  CStationLst list(kTv.c_str());
  list.ADDITEM(new CStation(NewTvStation(1, "a")));
  list.ADDITEM(new CStation);  // no record
  QXSTATION* cut = NewTvStation(3, "cut");
  list.ADDITEM(new CStation(cut, 30));  // the block is shorter than the record says
  list.ADDITEM(new CStation(NewTvStation(4, "d")));
  // Index 3 is d. The two stations before it without a complete record are not written, so d
  // becomes entry 1 and the current position has to be stored as 1 and not 3.
  list.SETCURRITEM(list.GETKEY(3));
  list.FLUSH();
  EXPECT_EQ(List(kTv), (Names{"0", "1", "curstation"}));
  EXPECT_EQ(ReadText(Entry(kTv, 1, "name")), "d");
  EXPECT_EQ(ReadWord(kTv + "\\CurStation"), 1);
}

TEST_F(StationListTest, VideoInputsAreCountedAndStayAtTheFront) {
  StoreStations(kTv,
                {NewTvStation(0, "SVHS", QX_STATION_SOURCE, QX_INPUT_SVHS),
                 NewTvStation(0, "Composite", QX_STATION_SOURCE, QX_INPUT_COMPOSITE),
                 NewTvStation(48250000, "ONE"), NewTvStation(55250000, "TWO"),
                 NewTvStation(62250000, "SIX")},
                {"SVHS", "Composite", "ONE", "TWO", "SIX"});
  CStationLst list(kTv.c_str());
  // The test has not set the count: loading works it out from the stations flagged
  // QX_STATION_SOURCE.
  EXPECT_EQ(list.GETSOURCENUMBER(), 2);
  // -2 puts a station behind the video inputs.
  EXPECT_EQ(list.MOVEITEM(list.GETKEY(4), -2), 0);
  EXPECT_EQ(StationNames(list),
            (std::vector<std::string>{"SVHS", "Composite", "SIX", "ONE", "TWO"}));
  // Every other before key works as in any list.
  list.MOVEITEM(list.GETKEY(3), list.GETKEY(0));
  EXPECT_EQ(StationNames(list),
            (std::vector<std::string>{"ONE", "SVHS", "Composite", "SIX", "TWO"}));
  list.MOVEITEM(list.GETKEY(0), -1);
  EXPECT_EQ(StationNames(list),
            (std::vector<std::string>{"SVHS", "Composite", "SIX", "TWO", "ONE"}));

  EXPECT_STREQ(list.GETSTATION(55250000)->GETNAME(), "TWO");
  EXPECT_EQ(list.GETSTATION(1), nullptr);
  // The count is a value of its own: it goes to 0 although both inputs are still in the list.
  list.SETSOURCENUMBER(0);
  EXPECT_EQ(list.GETSOURCENUMBER(), 0);
}

TEST_F(StationListTest, APassVisitsTheStationsInOrderUntilOneAnswersNonzero) {
  StoreStations(kRadio, {NewRadioStation(1, "a"), NewRadioStation(2, "b"), NewRadioStation(3, "c")},
                {"a", "b", "c"});
  struct Collect : __CSTATIONPASS {
    std::vector<std::string> seen;
    std::string stop_at;
    int PASS(CStation* station) override {
      seen.emplace_back(station->GETNAME());
      // The station is noted before the answer is given, so the one that stops the pass is in seen
      // as well, and DOPASS hands its answer on: a, b and 1.
      return seen.back() == stop_at ? 1 : 0;
    }
  };
  CStationLst list(kRadio.c_str());
  Collect all;
  EXPECT_EQ(list.DOPASS(all), 0);
  EXPECT_EQ(all.seen, (std::vector<std::string>{"a", "b", "c"}));
  Collect some;
  some.stop_at = "b";
  EXPECT_EQ(list.DOPASS(some), 1);
  EXPECT_EQ(some.seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(StationListTest, AListWithoutAKeyIsKeptInMemoryOnly) {
  {
    CStationLst list("");
    list.ADDITEM(new CStation(NewTvStation(1, "a")));
    list.FLUSH();
  }
  EXPECT_EQ(Query("\\0"), 0xFFFFFFFF);
  EXPECT_EQ(Query("\\curstation"), 0xFFFFFFFF);
}

TEST_F(StationListTest, TheStoredCurrentPositionNamesAStoredEntryNotAPositionOfTheLoadedList) {
  // Entries 0, 2 and 3 load as a, c and d. Stored 2 must give c, at index 1, and not d, at index
  // 2; stored 3 gives d although the list has just 3 stations. Entry 1 did not load, so stored 1
  // falls back to the first station.
  struct Case {
    const char* what;
    WORD stored;
    const char* current;
  } cases[] = {
      {"a damaged entry before the current one", 2, "c"},
      {"the current entry itself damaged: the first", 1, "a"},
      {"a damaged entry behind the current one", 0, "a"},
      {"the last entry", 3, "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Delete(kRadio);
    StoreStations(kRadio,
                  {NewRadioStation(1, "a"), NewRadioStation(2, "b"), NewRadioStation(3, "c"),
                   NewRadioStation(4, "d")},
                  {"a", "b", "c", "d"});
    Delete(Entry(kRadio, 1, "name"));  // entry 1 has no name and is skipped
    WriteWord(kRadio + "\\CurStation", c.stored);
    auto list = std::make_unique<CStationLst>(kRadio.c_str());
    ASSERT_EQ(StationNames(*list), (std::vector<std::string>{"a", "c", "d"}));
    const CStation* current = list->GetStationAt(list->GETINDEX(list->GETCURRITEM()));
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->GETNAME(), c.current);
  }
}

}  // namespace

TEST_F(StationListTest, AReadOnlyListIsNeverStoredBack) {
  StoreStations(kTv, {NewTvStation(1, "one"), NewTvStation(2, "two")}, {"one", "two"});
  WriteText(Entry(kTv, 1, "name"), "Zwei");
  {
    CStationLst list(kTv.c_str(), CStationLst::kReadOnly);
    ASSERT_EQ(list.GetSize(), 2);
    // The delete changes the list in memory only. Had the destructor stored it, entry 0 would now
    // read Zwei and entry 1 would be gone.
    list.DELETEITEM(list.GETKEY(0));
  }
  EXPECT_EQ(ReadText(Entry(kTv, 0, "name")), "one");
  EXPECT_EQ(ReadText(Entry(kTv, 1, "name")), "Zwei");
}
