// Typed access to the items a list keeps under its configuration key K: the entry items
// K\i\<name> and the items K\<name>. Reads check the stored type and never read more than the
// item holds; writes answer the store's result code. Exported for the tests and tools that read
// and write the same items.
//
// K must name a node of its own, a path below the root. Under any other key (empty, or not a
// path) the items would land at the top of the tree: no path is made for it and nothing is
// removed, so a list with such a key is kept in memory only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "devmgr/dev_obj/record_memory.h"
#include "platform/classlib/afx.h"

namespace orv::devcfg {

enum class Stored {
  kOk,
  kMissing,     // nothing at the path
  kUnreadable,  // another type, or the read failed
};

// Whether the key is a path below the root: "\" and at least one more character.
ORV_API bool NamesNode(const char* key);

// K\entry\item, or an empty string when K names no node or the path would be longer than the
// store takes.
ORV_API std::string EntryPath(const char* key, const std::string& entry, const char* item);
ORV_API std::string EntryPath(const char* key, int entry, const char* item);
// K\item, or an empty string as for EntryPath.
ORV_API std::string ItemPath(const char* key, const char* item);

// The type and size of the item (CONFIG_QUERY); false when there is none.
ORV_API bool Query(const std::string& path, WORD& type, WORD& size);
// The child names of the node at key, each with its NUL, then a NUL, listed with a 4096-byte
// buffer first and with larger ones while they do not fit; false when they do not fit the
// largest. A missing key has no children.
ORV_API bool ListChildren(const char* key, std::vector<char>& names);

// A binary item into a new block of AllocRecord of its size (at least one byte).
ORV_API Stored ReadBlock(const std::string& path, RecordPtr<BYTE>& block, std::size_t& size);
ORV_API Stored ReadText(const std::string& path, CString& text);
ORV_API Stored ReadWord(const std::string& path, WORD& value);

ORV_API WORD WriteBlock(const std::string& path, const void* data, std::size_t size);
// Without the terminating NUL.
ORV_API WORD WriteText(const std::string& path, const char* text);
ORV_API WORD WriteWord(const std::string& path, WORD value);

// Deletes K\c\item for every child c of K and every one of the items. The children are listed
// with a 4096-byte buffer first and with larger ones while their names do not fit, so none is
// left behind. false when they cannot be listed even so (K itself missing is not a failure) and
// when K names no node.
ORV_API bool RemoveEntryItems(const char* key, std::initializer_list<const char*> items);

// The trace line of a list class (CStationLst, CPhoneList) for an entry it does not load.
ORV_API void TraceSkipped(const char* list, const char* key, int entry, const char* why);

}  // namespace orv::devcfg
