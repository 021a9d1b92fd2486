// Typed access to the items a list keeps under its configuration key K: the entry items
// K\i\<name> and the items K\<name>. Reads check the stored type and never read more than the
// item holds; writes answer the store's result code.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/classlib/afx.h"

namespace orv::devcfg {

enum class Stored {
  kOk,
  kMissing,     // nothing at the path
  kUnreadable,  // another type, or the read failed
};

struct RecordDeleter {
  void operator()(void* record) const;
};
// A block from AllocRecord.
using RecordBlock = std::unique_ptr<BYTE, RecordDeleter>;

// K\i\item, or an empty string when the path would be longer than the store takes.
std::string EntryPath(const char* key, int entry, const char* item);
// K\item, or an empty string when too long.
std::string ItemPath(const char* key, const char* item);

// A binary item into a new block of its size (at least one byte).
Stored ReadBlock(const std::string& path, RecordBlock& block, std::size_t& size);
Stored ReadText(const std::string& path, CString& text);
Stored ReadWord(const std::string& path, WORD& value);

WORD WriteBlock(const std::string& path, const void* data, std::size_t size);
// Without the terminating NUL.
WORD WriteText(const std::string& path, const char* text);
WORD WriteWord(const std::string& path, WORD value);

// Deletes K\c\item for every child c of K and every one of the items. The children are listed
// with a 4096-byte buffer first and with larger ones while their names do not fit, so none is
// left behind. false when they cannot be listed even so (K itself missing is not a failure).
bool RemoveEntryItems(const char* key, std::initializer_list<const char*> items);

}  // namespace orv::devcfg
