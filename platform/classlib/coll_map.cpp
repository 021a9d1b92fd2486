/*
 * Implements hash maps with chained buckets in one template body, plus the archive format of the
 * string-to-object map. Lookup, insertion and removal go through Locate, which hashes the key and
 * walks one bucket's chain. Nodes come from a pool and keep their full hash, so iteration and
 * rehashing need not hash a key again. The bucket table is built by the first insertion and
 * dropped with the last entry. A position handed to callers is the node pointer itself, so it is
 * good only while that entry stays in the map.
 */
#include "platform/classlib/coll_map.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "platform/classlib/archive.h"

namespace orv::classlib {

namespace {

// hash * 33 + character in 16-bit arithmetic over signed characters, as 16-bit C code computed
// it from a `char*`.
std::size_t HashOf(LPCSTR key) {
  // A null key hashes to 0, like the empty string. For "ab" the steps are 97, then 97 * 33 + 98 =
  // 3299, which falls in bucket 1 of the default 17.
  UINT hash = 0;
  for (; key != nullptr && *key != '\0'; ++key) {
    hash = static_cast<UINT>((hash << 5) + hash + static_cast<signed char>(*key));
  }
  return hash;
}

std::size_t HashOf(WORD key) { return key; }

// Heap addresses are aligned; their low bits say nothing.
std::size_t HashOf(void* key) { return reinterpret_cast<std::uintptr_t>(key) >> 4; }

}  // namespace

template <class Key, class Value, class KeyArg, class ValueArg>
MapCore<Key, Value, KeyArg, ValueArg>::MapCore(int blockSize) : pool_(blockSize) {}

template <class Key, class Value, class KeyArg, class ValueArg>
MapCore<Key, Value, KeyArg, ValueArg>::~MapCore() = default;

template <class Key, class Value, class KeyArg, class ValueArg>
typename MapCore<Key, Value, KeyArg, ValueArg>::Assoc*
MapCore<Key, Value, KeyArg, ValueArg>::Locate(KeyArg key, std::size_t& hash) const {
  // The hash is set even when the search fails, because operator[] files the new node under it.
  hash = HashOf(key);
  if (table_.empty()) return nullptr;
  for (Assoc* assoc = table_[hash % hash_size_]; assoc != nullptr; assoc = assoc->next) {
    if (assoc->key == key) return assoc;
  }
  return nullptr;
}

template <class Key, class Value, class KeyArg, class ValueArg>
typename MapCore<Key, Value, KeyArg, ValueArg>::Assoc*
MapCore<Key, Value, KeyArg, ValueArg>::FirstFrom(std::size_t bucket) const {
  // A start past the last bucket runs no round and answers null, which is how iteration ends.
  for (; bucket < table_.size(); ++bucket) {
    if (table_[bucket] != nullptr) return table_[bucket];
  }
  return nullptr;
}

template <class Key, class Value, class KeyArg, class ValueArg>
BOOL MapCore<Key, Value, KeyArg, ValueArg>::Lookup(KeyArg key, Value& value) const {
  std::size_t hash;
  Assoc* assoc = Locate(key, hash);
  // On a miss the caller's value is left untouched.
  if (assoc == nullptr) return FALSE;
  value = assoc->value;
  return TRUE;
}

template <class Key, class Value, class KeyArg, class ValueArg>
Value& MapCore<Key, Value, KeyArg, ValueArg>::operator[](KeyArg key) {
  std::size_t hash;
  if (Assoc* assoc = Locate(key, hash)) return assoc->value;
  // Also runs again after the map was emptied, with the bucket count that hash_size_ still holds.
  if (table_.empty()) table_.assign(hash_size_, nullptr);
  Assoc* assoc = pool_.Take();
  assoc->hash = hash;
  assoc->key = key;
  Assoc*& bucket = table_[hash % hash_size_];
  assoc->next = bucket;
  bucket = assoc;
  ++count_;
  return assoc->value;
}

template <class Key, class Value, class KeyArg, class ValueArg>
void MapCore<Key, Value, KeyArg, ValueArg>::SetAt(KeyArg key, ValueArg value) {
  (*this)[key] = value;
}

template <class Key, class Value, class KeyArg, class ValueArg>
BOOL MapCore<Key, Value, KeyArg, ValueArg>::RemoveKey(KeyArg key) {
  std::size_t hash;
  Assoc* assoc = Locate(key, hash);
  if (assoc == nullptr) return FALSE;
  // Walking the links instead of the nodes unlinks the head of a chain and a later node in the
  // same way. Locate found the node in this chain, so the walk reaches it.
  Assoc** link = &table_[hash % hash_size_];
  while (*link != assoc) link = &(*link)->next;
  *link = assoc->next;
  // Reset before the node goes back to the pool, so an unused node does not hold on to a string's
  // text.
  assoc->key = Key{};
  assoc->value = Value{};
  pool_.Give(assoc);
  if (--count_ == 0) RemoveAll();
  return TRUE;
}

template <class Key, class Value, class KeyArg, class ValueArg>
void MapCore<Key, Value, KeyArg, ValueArg>::RemoveAll() {
  table_.clear();
  pool_.Clear();
  count_ = 0;
}

template <class Key, class Value, class KeyArg, class ValueArg>
POSITION MapCore<Key, Value, KeyArg, ValueArg>::GetStartPosition() const {
  return reinterpret_cast<POSITION>(FirstFrom(0));
}

template <class Key, class Value, class KeyArg, class ValueArg>
void MapCore<Key, Value, KeyArg, ValueArg>::GetNextAssoc(POSITION& position, Key& key,
                                                         Value& value) const {
  const Assoc* assoc = reinterpret_cast<const Assoc*>(position);
  assert(assoc != nullptr);
  key = assoc->key;
  value = assoc->value;
  // The successor is found before returning, which is why the answered entry may be removed. If an
  // entry with hash 3299 ends its chain in bucket 1 of 17, the search goes on at bucket 2.
  Assoc* next = assoc->next != nullptr ? assoc->next : FirstFrom(assoc->hash % hash_size_ + 1);
  position = reinterpret_cast<POSITION>(next);
}

template <class Key, class Value, class KeyArg, class ValueArg>
void MapCore<Key, Value, KeyArg, ValueArg>::InitHashTable(UINT hashSize) {
  // At least 1, since bucket indexes are taken modulo this number.
  hash_size_ = std::max<UINT>(hashSize, 1);
  if (table_.empty()) return;
  std::vector<Assoc*> old = std::move(table_);
  table_.assign(hash_size_, nullptr);
  for (Assoc* chain : old) {
    while (chain != nullptr) {
      // Saved first because the push onto the new bucket overwrites the link. Nodes are relinked,
      // not copied, so references from operator[] stay valid. Hash 20 moves from bucket 3 of 17 to
      // bucket 0 of 5.
      Assoc* next = chain->next;
      Assoc*& bucket = table_[chain->hash % hash_size_];
      chain->next = bucket;
      bucket = chain;
      chain = next;
    }
  }
}

// The template bodies live here, so a new key and value combination needs a line here and a
// matching extern line in the header.
template class MapCore<CString, CObject*, LPCSTR, CObject*>;
template class MapCore<CString, void*, LPCSTR, void*>;
template class MapCore<CString, CString, LPCSTR, LPCSTR>;
template class MapCore<WORD, void*, WORD, void*>;
template class MapCore<void*, void*, void*, void*>;
template class MapCore<WORD, CObject*, WORD, CObject*>;

}  // namespace orv::classlib

IMPLEMENT_SERIAL(CMapStringToOb, CObject, 1)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)

void CMapStringToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(GetCount());
    CString key;
    CObject* object = nullptr;
    for (POSITION at = GetStartPosition(); at != nullptr;) {
      GetNextAssoc(at, key, object);
      ar << key;
      ar << object;
    }
    return;
  }

  // Objects that lost their entry are deleted once the whole map is read (or has failed), so a
  // later entry or back-reference of this stream to the same object stays valid meanwhile.
  std::vector<CObject*> replaced;
  // Sorting and unique make sure an object displaced twice is deleted once. If the stream holds
  // a=X, b=X, a=Y, X is displaced from a but spared because b still holds it.
  auto deleteUnreachable = [&] {
    std::sort(replaced.begin(), replaced.end());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    CString key;
    CObject* object = nullptr;
    for (POSITION at = GetStartPosition(); at != nullptr;) {
      GetNextAssoc(at, key, object);
      std::erase(replaced, object);
    }
    for (CObject* lost : replaced) delete lost;
  };
  try {
    // The map is not emptied first: entries it already holds stay unless the stream brings the
    // same key.
    for (WORD left = ar.ReadCount(); left > 0; --left) {
      CString key;
      CObject* object = nullptr;
      ar >> key;
      ar >> object;
      // Entered only after both reads succeeded, so a failed read leaves no half-filled entry.
      CObject*& slot = (*this)[key];
      if (slot != nullptr && slot != object) replaced.push_back(slot);
      slot = object;
    }
  } catch (...) {
    deleteUnreachable();
    throw;
  }
  deleteUnreachable();
}
