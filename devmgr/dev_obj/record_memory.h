// The memory of the driver records that list objects own: a station's QXSTATION, a file entry's
// QXENUM, a track list's QXTRCKLST, its pointer array and each of its QXTRACK records. Whoever
// hands such a record over to a list object allocates it with AllocRecord; the list object gives
// it back with FreeRecord when it is done with it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/kernel/wintypes.h"

// A zero-filled block of `bytes` bytes (at least one), or nullptr when there is no memory.
ORV_API void* AllocRecord(std::size_t bytes);
// Gives a block of AllocRecord back; nullptr is ignored.
ORV_API void FreeRecord(void* record);

template <class T>
T* AllocRecordAs(std::size_t bytes = sizeof(T)) {
  return static_cast<T*>(AllocRecord(bytes < sizeof(T) ? sizeof(T) : bytes));
}

struct RecordDeleter {
  void operator()(void* record) const { FreeRecord(record); }
};
// A record of AllocRecord until a list object takes it over with release().
template <class T>
using RecordPtr = std::unique_ptr<T, RecordDeleter>;
