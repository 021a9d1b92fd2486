// The list logic every list shares (keys, the current item, moving and deleting), the file list,
// and the run-time classes of the list family.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/dev_obj/lst.h"
#include "devmgr/dev_obj/phone_list.h"
#include "devmgr/dev_obj/phone_number.h"
#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/dev_obj/track_list.h"

namespace {

using Keys = std::vector<int>;

// Lists the keys by position, so one comparison checks both which items are left and their order.
Keys KeysOf(const CLst& list) {
  Keys keys;
  for (int i = 0; i < list.GetSize(); ++i) keys.push_back(list.GETKEY(i));
  return keys;
}

// A list of n items with the keys 0..n-1.
std::unique_ptr<CLst> ListOf(int n) {
  // In a fresh list an item's key equals its position. The tests below rely on this until they
  // delete or move something.
  auto list = std::make_unique<CLst>();
  for (int i = 0; i < n; ++i) list->ADDITEM(new CLstItem);
  return list;
}

// Deleting key 2 leaves two items with 1 as the highest key, yet the next item gets 3. Keys come
// from a counter, neither from the size nor from the highest key left.
TEST(LstTest, KeysGrowAndAreNeverGivenTwice) {
  CLst list;
  auto* item = new CLstItem;
  EXPECT_EQ(item->GETKEY(), -1);
  EXPECT_EQ(list.ADDITEM(item), 0);
  EXPECT_EQ(item->GETKEY(), 0);
  EXPECT_EQ(list.ADDITEM(new CLstItem), 1);
  EXPECT_EQ(list.ADDITEM(new CLstItem), 2);
  EXPECT_EQ(list.DELETEITEM(2), 0);
  EXPECT_EQ(list.ADDITEM(new CLstItem), 3);
  EXPECT_EQ(KeysOf(list), (Keys{0, 1, 3}));
  // Adding changes no current item.
  EXPECT_EQ(list.GETCURRITEM(), -1);
  // Null is refused with -1, the same answer as for a full list.
  EXPECT_EQ(list.ADDITEM(nullptr), -1);
}

TEST(LstTest, KeysStopAtTheLargest16BitKey) {
  CLst list;
  for (int i = 0; i <= CLst::kMaxKey; ++i) ASSERT_EQ(list.ADDITEM(new CLstItem), i);
  // Held by a unique_ptr because a refused item stays with the caller, and its key stays -1.
  auto refused = std::make_unique<CLstItem>();
  EXPECT_EQ(list.ADDITEM(refused.get()), -1);
  EXPECT_EQ(refused->GETKEY(), -1);
  EXPECT_EQ(list.GetSize(), CLst::kMaxKey + 1);
}

TEST(LstTest, LookupsByKeyAndPosition) {
  auto list = ListOf(3);
  // Makes keys and positions differ, so a mix-up shows: GETINDEX and GETITEM take a key, GETKEY
  // and GetItemAt a position. Key 2 now stands at position 1.
  list->DELETEITEM(0);  // keys 1, 2 at positions 0, 1
  EXPECT_EQ(list->GETINDEX(2), 1);
  EXPECT_EQ(list->GETINDEX(0), -1);
  EXPECT_EQ(list->GETINDEX(-1), -1);
  EXPECT_EQ(list->GETKEY(0), 1);
  EXPECT_EQ(list->GETKEY(-1), -1);
  EXPECT_EQ(list->GETKEY(2), -1);
  EXPECT_EQ(list->GETITEM(2), list->GetItemAt(1));
  EXPECT_EQ(list->GETITEM(0), nullptr);
  EXPECT_EQ(list->GetItemAt(5), nullptr);
}

TEST(LstTest, SetCurrItem) {
  struct Case {
    int items;
    int key;
    int current;
  } cases[] = {
      {3, 1, 1},    // a key of the list
      {3, 7, 0},    // not in the list: the first item
      {3, -1, 0},   // none: the first item
      {0, 0, -1},   // an empty list has none
      {0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, key " + std::to_string(c.key));
    auto list = ListOf(c.items);
    // A key that is not found selects the first item, so in a list with items this call can't
    // clear the current one.
    list->SETCURRITEM(c.key);
    EXPECT_EQ(list->GETCURRITEM(), c.current);
  }
}

// Up moves towards the end of the list and down towards its start. At either end the answer is -1
// and the current item stays. Without a current item, up starts at the first one, but down finds
// nothing.
TEST(LstTest, ItemUpAndDown) {
  struct Case {
    const char* name;
    int items;
    int current;  // -1: none
    bool up;
    int answer;
    int after;
  } cases[] = {
      {"up from the middle", 3, 1, true, 2, 2},
      {"up at the last", 3, 2, true, -1, 2},
      {"up without current", 3, -1, true, 0, 0},
      {"up in an empty list", 0, -1, true, -1, -1},
      {"down from the middle", 3, 1, false, 0, 0},
      {"down at the first", 3, 0, false, -1, 0},
      {"down without current", 3, -1, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListOf(c.items);
    // Passing -1 to SETCURRITEM would select the first item, so the rows without a current item
    // skip the call.
    if (c.current >= 0) list->SETCURRITEM(c.current);
    EXPECT_EQ(c.up ? list->ITEMUP() : list->ITEMDOWN(), c.answer);
    EXPECT_EQ(list->GETCURRITEM(), c.after);
  }
}

// The answer is 2 for an unknown key, 1 when another item became current, and 0 otherwise.
// Deleting the only item also answers 0 although the current item is gone, so a caller has to look
// at GETCURRITEM there.
TEST(LstTest, DeleteItem) {
  struct Case {
    const char* name;
    int items;
    int current;
    int key;
    WORD answer;
    int after;
    Keys left;
  } cases[] = {
      {"unknown key", 3, 1, 7, 2, 1, {0, 1, 2}},
      {"not current", 3, 1, 2, 0, 1, {0, 1}},
      {"current in the middle: the next one moves up", 3, 1, 1, 1, 2, {0, 2}},
      {"current first", 3, 0, 0, 1, 1, {1, 2}},
      {"current last: the one before", 3, 2, 2, 1, 1, {0, 1}},
      {"the only item", 1, 0, 0, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListOf(c.items);
    list->SETCURRITEM(c.current);
    EXPECT_EQ(list->DELETEITEM(c.key), c.answer);
    EXPECT_EQ(list->GETCURRITEM(), c.after);
    EXPECT_EQ(KeysOf(*list), c.left);
  }
}

// before is the key to insert in front of; -1 means the end and -2 the front. Taking an item out
// shifts those behind it: to put 1 in front of 3, the target moves from position 3 to 2, giving 0,
// 2, 1, 3, 4. The answer is 0 even when nothing moves.
TEST(LstTest, MoveItem) {
  struct Case {
    const char* name;
    int key;
    int before;
    Keys order;
  } cases[] = {
      {"equal keys", 2, 2, {0, 1, 2, 3, 4}},
      {"in front of a later item", 1, 3, {0, 2, 1, 3, 4}},
      {"in front of an earlier item", 3, 1, {0, 3, 1, 2, 4}},
      {"to the end", 1, -1, {0, 2, 3, 4, 1}},
      {"to the front", 3, -2, {3, 0, 1, 2, 4}},
      {"before key not in the list: the end", 0, 9, {1, 2, 3, 4, 0}},
      {"key not in the list", 9, 0, {0, 1, 2, 3, 4}},
      {"the last to the end", 4, -1, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = ListOf(5);
    list->SETCURRITEM(2);
    EXPECT_EQ(list->MOVEITEM(c.key, c.before), 0);
    EXPECT_EQ(KeysOf(*list), c.order);
    // Keys stay with their items, and so does the current one.
    EXPECT_EQ(list->GETCURRITEM(), 2);
  }
}

// The path is cut to one byte less than the field, so copying never fills its last byte.
QXENUM* NewEnum(const char* path) {
  auto* entry = AllocRecordAs<QXENUM>();
  entry->nSize = sizeof(QXENUM);
  std::strncpy(entry->szPath, path, sizeof entry->szPath - 1);
  return entry;
}

TEST(FileListTest, SetCurrFileMatchesTheFullPathExactly) {
  CFileList files;
  files.ADDITEM(new CRecFile(NewEnum("C:\\ORV\\REC\\000001.WAV")));
  // The search has to pass over an entry without a record to reach the one behind it.
  files.ADDITEM(new CRecFile);  // without a record
  files.ADDITEM(new CRecFile(NewEnum("C:\\ORV\\REC\\000002.WAV")));
  // A full path field without its NUL.
  QXENUM* full = NewEnum("");
  // Fills the whole field with no terminator, so a comparison must stop at the field's end. The
  // path of equal length built below still does not match and selects the first entry.
  std::memset(full->szPath, 'A', sizeof full->szPath);
  files.ADDITEM(new CRecFile(full));
  const std::string unterminated(sizeof full->szPath, 'A');

  struct Case {
    const char* path;
    int current;
  } cases[] = {
      {"C:\\ORV\\REC\\000002.WAV", 2},
      {"C:\\ORV\\REC\\000001.WAV", 0},
      {"c:\\orv\\rec\\000002.wav", 0},  // case counts: the first entry
      {"C:\\ORV\\REC\\000002", 0},
      {unterminated.c_str(), 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path != nullptr ? c.path : "null");
    // Starts each row at entry 1, which no row expects, so an expected 0 must have been set by the
    // call.
    files.SETCURRITEM(1);
    EXPECT_EQ(files.SETCURRFILE(c.path), c.current);
    EXPECT_EQ(files.GETCURRITEM(), c.current);
  }
  CFileList empty;
  EXPECT_EQ(empty.SETCURRFILE("C:\\X"), -1);
}

TEST(FileListTest, TheRecordCanBeChangedInPlace) {
  CFileList files;
  files.ADDITEM(new CRecFile(NewEnum("C:\\ORV\\REC\\000001.WAV")));
  CRecFile* file = files.GetFileAt(0);
  QXENUM* entry = file->GETENUM();
  std::strcpy(entry->szPath, "C:\\ORV\\REC\\renamed.wav");
  // Hands the file the record it already holds. It must stay valid, which the lookup below
  // confirms by finding the new path.
  file->SETENUM(entry);
  // GETENUM gives the record itself, not a copy, which is why the change made through it is seen.
  EXPECT_EQ(file->GETENUM(), entry);
  EXPECT_EQ(files.SETCURRFILE("C:\\ORV\\REC\\renamed.wav"), 0);
}

TEST(ListClassesTest, RunTimeClassesCarryTheirNames) {
  CLstItem item;
  CStation station;
  CPhoneNumber number;
  CRecFile file;
  CLst list;
  CStationLst stations("");
  CPhoneList phones("");
  CFileList files;
  CTrackList tracks;
  struct Case {
    const CObject* object;
    const char* name;
    const CRuntimeClass* base;
  } cases[] = {
      {&item, "CLstItem", RUNTIME_CLASS(CObject)},
      {&station, "CStation", RUNTIME_CLASS(CLstItem)},
      {&number, "CPhoneNumber", RUNTIME_CLASS(CLstItem)},
      {&file, "CRecFile", RUNTIME_CLASS(CLstItem)},
      {&list, "CLst", RUNTIME_CLASS(CObArray)},
      {&stations, "CStationLst", RUNTIME_CLASS(CLst)},
      {&phones, "CPhoneList", RUNTIME_CLASS(CLst)},
      {&files, "CFileList", RUNTIME_CLASS(CLst)},
      {&tracks, "CTrackList", RUNTIME_CLASS(CObject)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.object->GetRuntimeClass()->m_lpszClassName, c.name);
    // IsKindOf accepts any ancestor, so this checks descent from the base and not that it is the
    // direct parent. CTrackList is checked against CObject only.
    EXPECT_TRUE(c.object->IsKindOf(c.base));
  }
  // The two lists share the base CLst, but neither descends from the other.
  EXPECT_FALSE(stations.IsKindOf(RUNTIME_CLASS(CPhoneList)));
}

}  // namespace
