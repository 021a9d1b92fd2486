// The hash maps: CMapStringToOb, CMapStringToPtr, CMapStringToString, CMapWordToPtr,
// CMapPtrToPtr, CMapWordToOb. Iteration follows the hash table: bucket by bucket, and within a
// bucket the newest entry first. The maps of pointers do not own what they point to.
#pragma once

#include <vector>

#include "platform/classlib/coll_list.h"
#include "platform/classlib/cstring.h"
#include "platform/classlib/object.h"

namespace orv::classlib {

// The map behind the named map classes. Key and Value are stored; KeyArg and ValueArg are how
// they are passed in.
template <class Key, class Value, class KeyArg, class ValueArg>
class ORV_API MapCore {
public:
  explicit MapCore(int blockSize = 10);
  ~MapCore();
  MapCore(const MapCore&) = delete;
  MapCore& operator=(const MapCore&) = delete;

  int GetCount() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  BOOL Lookup(KeyArg key, Value& value) const;
  // The value of key; a missing key is entered with an empty value.
  Value& operator[](KeyArg key);
  void SetAt(KeyArg key, ValueArg value);
  BOOL RemoveKey(KeyArg key);
  void RemoveAll();

  // Null when the map is empty. GetNextAssoc answers the entry at position and moves position on
  // to the next one (null after the last); removing the entry it answered is safe.
  POSITION GetStartPosition() const;
  void GetNextAssoc(POSITION& position, Key& key, Value& value) const;

  UINT GetHashTableSize() const { return hash_size_; }
  // Sets the number of buckets (17 unless set); entries already in the map are rehashed.
  void InitHashTable(UINT hashSize);

private:
  struct Assoc {
    Assoc* next = nullptr;
    std::size_t hash = 0;
    Key key{};
    Value value{};
  };

  Assoc* Locate(KeyArg key, std::size_t& hash) const;
  Assoc* FirstFrom(std::size_t bucket) const;

  NodePool<Assoc> pool_;
  std::vector<Assoc*> table_;  // empty until the first entry
  UINT hash_size_ = 17;
  int count_ = 0;
};

extern template class MapCore<CString, CObject*, LPCSTR, CObject*>;
extern template class MapCore<CString, void*, LPCSTR, void*>;
extern template class MapCore<CString, CString, LPCSTR, LPCSTR>;
extern template class MapCore<WORD, void*, WORD, void*>;
extern template class MapCore<void*, void*, void*, void*>;
extern template class MapCore<WORD, CObject*, WORD, CObject*>;

}  // namespace orv::classlib

class ORV_API CMapStringToOb : public CObject,
                               public orv::classlib::MapCore<CString, CObject*, LPCSTR, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
public:
  explicit CMapStringToOb(int blockSize = 10) : MapCore(blockSize) {}
  // WORD count, then for each entry its key and its object. Loading enters each key; when it
  // replaces an entry of the same key, the object that entry held is deleted (unless the map
  // still holds it under another key), since nothing else could reach it any more.
  void Serialize(CArchive& ar) override;
};

class ORV_API CMapStringToPtr : public CObject,
                                public orv::classlib::MapCore<CString, void*, LPCSTR, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
public:
  explicit CMapStringToPtr(int blockSize = 10) : MapCore(blockSize) {}
};

class ORV_API CMapStringToString : public CObject,
                                   public orv::classlib::MapCore<CString, CString, LPCSTR, LPCSTR> {
  DECLARE_DYNAMIC(CMapStringToString)
public:
  explicit CMapStringToString(int blockSize = 10) : MapCore(blockSize) {}
};

class ORV_API CMapWordToPtr : public CObject,
                              public orv::classlib::MapCore<WORD, void*, WORD, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
public:
  explicit CMapWordToPtr(int blockSize = 10) : MapCore(blockSize) {}
};

class ORV_API CMapPtrToPtr : public CObject,
                             public orv::classlib::MapCore<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
public:
  explicit CMapPtrToPtr(int blockSize = 10) : MapCore(blockSize) {}
};

class ORV_API CMapWordToOb : public CObject,
                             public orv::classlib::MapCore<WORD, CObject*, WORD, CObject*> {
  DECLARE_DYNAMIC(CMapWordToOb)
public:
  explicit CMapWordToOb(int blockSize = 10) : MapCore(blockSize) {}
};
