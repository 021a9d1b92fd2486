/*
 * Exercises the linked lists and hash maps through table-driven edits, lookups and full walks.
 * List results are read from both ends, so a broken link in either direction shows even when the
 * other is intact. Small block sizes and varied bucket counts push the containers through growth,
 * reuse and long chains. Several tests hold a POSITION across changes, or remove entries during a
 * walk, to pin down which positions stay usable. Containers of pointers are tested with targets
 * that outlive them, since they must not delete what they point to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/classlib/afx.h"

namespace {

std::vector<std::string> Forward(const CStringList& list) {
  std::vector<std::string> out;
  // GetNext returns the element at the position and moves the position on, to null after the tail.
  // The loop therefore has no step of its own, and an empty list ends it at once.
  for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
    out.emplace_back(static_cast<LPCSTR>(list.GetNext(at)));
  }
  return out;
}

std::vector<std::string> Backward(const CStringList& list) {
  std::vector<std::string> out;
  for (POSITION at = list.GetTailPosition(); at != nullptr;) {
    out.emplace_back(static_cast<LPCSTR>(list.GetPrev(at)));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(ListTest, Operations) {
  struct Case {
    const char* name;
    void (*op)(CStringList&);
    Strings expected;
  };
  // Each case starts from the list a, b, c.
  const Case cases[] = {
      {"nothing", [](CStringList&) {}, {"a", "b", "c"}},
      {"AddHead", [](CStringList& l) { l.AddHead("z"); }, {"z", "a", "b", "c"}},
      {"AddTail", [](CStringList& l) { l.AddTail("z"); }, {"a", "b", "c", "z"}},
      {"RemoveHead", [](CStringList& l) { EXPECT_STREQ(l.RemoveHead(), "a"); }, {"b", "c"}},
      {"RemoveTail", [](CStringList& l) { EXPECT_STREQ(l.RemoveTail(), "c"); }, {"a", "b"}},
      {"RemoveAll", [](CStringList& l) { l.RemoveAll(); }, {}},
      {"InsertBefore head",
       [](CStringList& l) { l.InsertBefore(l.GetHeadPosition(), "z"); },
       {"z", "a", "b", "c"}},
      {"InsertBefore middle",
       [](CStringList& l) { l.InsertBefore(l.FindIndex(1), "z"); },
       {"a", "z", "b", "c"}},
      {"InsertAfter tail",
       [](CStringList& l) { l.InsertAfter(l.GetTailPosition(), "z"); },
       {"a", "b", "c", "z"}},
      {"InsertAfter middle",
       [](CStringList& l) { l.InsertAfter(l.FindIndex(1), "z"); },
       {"a", "b", "z", "c"}},
      {"InsertBefore null is AddHead",
       [](CStringList& l) { l.InsertBefore(nullptr, "z"); },
       {"z", "a", "b", "c"}},
      {"InsertAfter null is AddTail",
       [](CStringList& l) { l.InsertAfter(nullptr, "z"); },
       {"a", "b", "c", "z"}},
      {"RemoveAt head", [](CStringList& l) { l.RemoveAt(l.GetHeadPosition()); }, {"b", "c"}},
      {"RemoveAt middle", [](CStringList& l) { l.RemoveAt(l.Find("b")); }, {"a", "c"}},
      {"RemoveAt tail", [](CStringList& l) { l.RemoveAt(l.GetTailPosition()); }, {"a", "b"}},
      {"SetAt", [](CStringList& l) { l.SetAt(l.Find("b"), "B"); }, {"a", "B", "c"}},
      {"GetAt reference", [](CStringList& l) { l.GetAt(l.FindIndex(2)) += "!"; }, {"a", "b", "c!"}},
      {"GetHead reference", [](CStringList& l) { l.GetHead() = "A"; }, {"A", "b", "c"}},
      {"GetTail reference", [](CStringList& l) { l.GetTail() = "C"; }, {"a", "b", "C"}},
      {"add a copy of own element",
       [](CStringList& l) {
         // The value being added lives inside the list, so it must survive the block growth that
         // the additions cause. The count goes from 3 to 23, then 19 removals at the tail leave a,
         // b, c, a.
         for (int i = 0; i < 20; ++i) l.AddTail(l.GetHead());
         while (l.GetCount() > 4) l.RemoveTail();
       },
       {"a", "b", "c", "a"}},
      {"remove all one by one then add",
       [](CStringList& l) {
         while (!l.IsEmpty()) l.RemoveHead();
         // With the last element gone, this addition has to set up both head and tail again.
         l.AddTail("n");
       },
       {"n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStringList list(2);  // small blocks, so blocks are added and dropped
    list.AddTail("a");
    list.AddTail("b");
    list.AddTail("c");
    c.op(list);
    EXPECT_EQ(Forward(list), c.expected);
    Strings reversed = c.expected;
    std::reverse(reversed.begin(), reversed.end());
    // Inserts and removals must repair the backward links too, which the forward walk can't
    // reveal.
    EXPECT_EQ(Backward(list), reversed);
    EXPECT_EQ(list.GetCount(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(list.IsEmpty(), c.expected.empty());
    if (!c.expected.empty()) {
      // Head and tail are read only when the list has elements; an empty list is checked by its
      // null positions instead.
      EXPECT_EQ(std::string(list.GetHead()), c.expected.front());
      EXPECT_EQ(std::string(list.GetTail()), c.expected.back());
    } else {
      EXPECT_EQ(list.GetHeadPosition(), nullptr);
      EXPECT_EQ(list.GetTailPosition(), nullptr);
    }
  }
}

TEST(ListTest, FindAndFindIndex) {
  CStringList list;
  for (const char* s : {"x", "y", "x", "z"}) list.AddTail(s);
  POSITION first = list.Find("x");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, list.GetHeadPosition());
  // A search with a start position begins after it, not at it. In x, y, x, z the first hit is
  // index 0, the next is index 2, and a further search finds nothing.
  POSITION second = list.Find("x", first);
  EXPECT_EQ(second, list.FindIndex(2));
  EXPECT_EQ(list.Find("x", second), nullptr);
  EXPECT_EQ(list.Find("X"), nullptr) << "strings compare by bytes";
  EXPECT_EQ(list.FindIndex(3), list.GetTailPosition());
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(ListTest, PositionsSurviveOtherChanges) {
  CPtrList list(3);
  // The numbers are never read; their addresses serve as 100 distinct values.
  int values[100];
  std::vector<POSITION> positions;
  for (int& v : values) positions.push_back(list.AddTail(&v));
  // Remove every other element; the positions of the rest stay valid through block growth.
  for (std::size_t i = 0; i < positions.size(); i += 2) list.RemoveAt(positions[i]);
  for (int i = 0; i < 50; ++i) list.AddHead(nullptr);
  for (std::size_t i = 1; i < positions.size(); i += 2)
    EXPECT_EQ(list.GetAt(positions[i]), &values[i]);
  EXPECT_EQ(list.GetCount(), 100);
}

TEST(ListTest, ObjectListsDoNotOwnTheirObjects) {
  auto a = std::make_unique<CStringList>();
  auto b = std::make_unique<CStringList>();
  {
    CObList list;
    list.AddTail(a.get());
    list.AddHead(b.get());
    // The object b was put in front, so a, though added first, sits at the tail.
    EXPECT_EQ(list.Find(a.get()), list.GetTailPosition());
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.RemoveHead(), b.get());
  }
  // Using the object after the list is destroyed would fail if the list had deleted it.
  a->AddTail("still alive");
  EXPECT_EQ(a->GetCount(), 1);
}

// Value must be the exact type that the map's GetNextAssoc fills by reference, so a map with other
// than void pointers needs it named. The map's keys must be CString.
template <class Map, class Value = void*>
std::vector<std::string> Keys(const Map& map) {
  std::vector<std::string> keys;
  CString key;
  Value value{};
  for (POSITION at = map.GetStartPosition(); at != nullptr;) {
    map.GetNextAssoc(at, key, value);
    keys.emplace_back(static_cast<LPCSTR>(key));
  }
  return keys;
}

TEST(MapTest, StringToStringOperations) {
  CMapStringToString map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetHashTableSize(), 17);
  map.SetAt("Volume", "80");
  map["Balance"] = "0";
  // Assigning to a key that is present replaces its value, so the count stays at 2.
  map["Volume"] = "90";
  EXPECT_EQ(map.GetCount(), 2);
  CString value;
  EXPECT_TRUE(map.Lookup("Volume", value));
  EXPECT_STREQ(value, "90");
  EXPECT_FALSE(map.Lookup("volume", value)) << "keys compare by bytes";
  EXPECT_STREQ(value, "90") << "a failed lookup leaves the value";
  // Reading through the operator adds "Bass" with an empty value, and the count rises from 2 to 3.
  // Lookup is the way to ask without inserting.
  EXPECT_STREQ(map["Bass"], "") << "operator[] enters a missing key";
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_TRUE(map.RemoveKey("Balance"));
  EXPECT_FALSE(map.RemoveKey("Balance"));
  EXPECT_FALSE(map.Lookup("Balance", value));
  EXPECT_EQ(map.GetCount(), 2);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  // RemoveAll must leave the map ready for new entries.
  map["again"] = "yes";
  EXPECT_TRUE(map.Lookup("again", value));
}

TEST(MapTest, ManyKeysAcrossBuckets) {
  // A single bucket chains all 500 entries together, so removing every other key has to relink the
  // middle of a long chain. The larger tables spread the same work over many short chains.
  for (UINT buckets : {1, 7, 17, 101}) {
    SCOPED_TRACE(buckets);
    CMapWordToPtr map(4);
    map.InitHashTable(buckets);
    EXPECT_EQ(map.GetHashTableSize(), buckets);
    // Adding 1 keeps the value for key 0 from being null, so a stored value differs from the null
    // that value starts with.
    for (WORD key = 0; key < 500; ++key) map[key] = reinterpret_cast<void*>(key * 3u + 1);
    EXPECT_EQ(map.GetCount(), 500);
    for (WORD key = 0; key < 500; key += 2) EXPECT_TRUE(map.RemoveKey(key));
    EXPECT_EQ(map.GetCount(), 250);
    void* value = nullptr;
    for (WORD key = 0; key < 500; ++key) {
      BOOL found = map.Lookup(key, value);
      EXPECT_EQ(found, key % 2 == 1 ? TRUE : FALSE) << key;
      if (found) {
        EXPECT_EQ(value, reinterpret_cast<void*>(key * 3u + 1));
      }
    }
  }
}

TEST(MapTest, IterationVisitsEveryEntryOnce) {
  CMapStringToPtr map;
  std::set<std::string> expected;
  for (int i = 0; i < 60; ++i) {
    std::string key = "key" + std::to_string(i);
    map[key.c_str()] = &map;
    expected.insert(key);
  }
  std::vector<std::string> keys = Keys(map);
  // The sizes are compared before the keys become a set, because a set would hide an entry visited
  // twice.
  EXPECT_EQ(keys.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);

  // Within a bucket the newest entry comes first.
  CMapStringToPtr single;
  // One bucket makes the order of the walk depend on insertion alone, not on the hash.
  single.InitHashTable(1);
  for (const char* k : {"one", "two", "three"}) single[k] = nullptr;
  EXPECT_EQ(Keys(single), (std::vector<std::string>{"three", "two", "one"}));
}

TEST(MapTest, RemovingTheEntryJustReturnedWhileIterating) {
  for (UINT buckets : {1, 3, 17}) {
    SCOPED_TRACE(buckets);
    CMapStringToOb map(3);
    map.InitHashTable(buckets);
    // The vector owns the objects; the map holds bare pointers, so removing a key frees none of
    // them.
    std::vector<std::unique_ptr<CStringList>> objects;
    for (int i = 0; i < 40; ++i) {
      objects.push_back(std::make_unique<CStringList>());
      map[("k" + std::to_string(i)).c_str()] = objects.back().get();
    }
    int visited = 0;
    CString key;
    CObject* object = nullptr;
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
      // The position has already moved to the following entry when this returns, so the entry just
      // handed out can be removed without breaking the walk.
      map.GetNextAssoc(at, key, object);
      ++visited;
      // Remove two in three; the rest stay.
      if (visited % 3 != 0) {
        EXPECT_TRUE(map.RemoveKey(key));
      }
    }
    EXPECT_EQ(visited, 40);
    // Visits 3, 6, up to 39 keep their entry, which makes 13 of 40.
    EXPECT_EQ(map.GetCount(), 13);
    // Removing every entry while iterating ends the walk cleanly.
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
      map.GetNextAssoc(at, key, object);
      map.RemoveKey(key);
    }
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
  }
}

TEST(MapTest, InitHashTableOnAFilledMapKeepsEntries) {
  CMapPtrToPtr map;
  int cells[30];
  // Each value is the address after its key. For the last cell that is one past the array, which
  // may be compared but not read.
  for (int& c : cells) map[&c] = &c + 1;
  // Changing the bucket count moves the entries to new chains; the lookups and the walk below
  // would miss any that were lost.
  map.InitHashTable(5);
  EXPECT_EQ(map.GetHashTableSize(), 5);
  EXPECT_EQ(map.GetCount(), 30);
  void* value = nullptr;
  for (int& c : cells) {
    ASSERT_TRUE(map.Lookup(&c, value));
    EXPECT_EQ(value, &c + 1);
  }
  int visited = 0;
  void* key = nullptr;
  for (POSITION at = map.GetStartPosition(); at != nullptr; ++visited) {
    map.GetNextAssoc(at, key, value);
  }
  EXPECT_EQ(visited, 30);
  map.InitHashTable(0);
  EXPECT_EQ(map.GetHashTableSize(), 1) << "a table has at least one bucket";
}

TEST(MapTest, WordToObAndStringToObKeepPointersOnly) {
  CStringList target;
  CMapWordToOb byWord;
  byWord[7] = &target;
  CObject* found = nullptr;
  EXPECT_TRUE(byWord.Lookup(7, found));
  EXPECT_EQ(found, &target);
  EXPECT_FALSE(byWord.Lookup(8, found));
  // The target is a local variable, so deleting it here would be an error and not merely a lost
  // object.
  byWord.RemoveAll();  // must not delete target
  target.AddTail("alive");
  EXPECT_EQ(target.GetCount(), 1);
}

}  // namespace
