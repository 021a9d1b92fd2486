/*
 * Wraps the configuration store's calls in typed reads and writes, and deletes list entries. The
 * path builders answer an empty string for a key or path they refuse; reads then report the item
 * as missing and writes answer CONFIG_ERR_PATH, so callers need not check paths themselves. Reads
 * first query type and size, then fetch into a buffer of that size, and touch the caller's
 * variable only on success.
 */
#include "devmgr/devcfg/stored_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "config/orvcfg.h"
#include "platform/classlib/winapp.h"

namespace orv::devcfg {

namespace {

// The first listing buffer; the store's sizes are 16 bits, so the largest one is 0xFFFF bytes.
constexpr std::size_t kFirstListSize = 4096;
constexpr std::size_t kLargestListSize = 0xFFFF;

// A path that is too long becomes empty rather than cut, as a cut path could name a different
// item.
std::string Bounded(std::string path) {
  return path.size() <= static_cast<std::size_t>(CONFIG_MAX_PATH) ? path : std::string();
}

}  // namespace

// The type and size of the item, or false when there is none.
bool Query(const std::string& path, WORD& type, WORD& size) {
  if (path.empty()) return false;
  DWORD answer = 0;
  if (CONFIGREADITEM(path.c_str(), CONFIG_QUERY, &answer, sizeof answer) != CONFIG_OK) return false;
  // The query packs both values into one DWORD: 0x00030010 means type 3 and size 16.
  size = LOWORD(answer);
  type = HIWORD(answer);
  return true;
}

// The child names of the node at key, each with its NUL, then a NUL; false when they do not
// fit the largest buffer. A missing key has no children.
bool ListChildren(const char* key, std::vector<char>& names) {
  // Tries 4096, 8192, 16384 and 32768 bytes, then 65535, because 65536 would not fit the WORD size
  // argument.
  for (std::size_t size = kFirstListSize;; size = std::min(size * 2, kLargestListSize)) {
    names.assign(size, '\0');
    WORD result = CONFIGREADITEM(key, CONFIG_LIST, names.data(), static_cast<WORD>(size));
    if (result == CONFIG_OK) return true;
    // Any error but a short buffer ends the attempts with an empty list, and of those only a
    // missing path counts as success.
    if (result != CONFIG_ERR_SIZE) {
      names.assign(1, '\0');
      return result == CONFIG_ERR_PATH;
    }
    if (size == kLargestListSize) return false;
  }
}

// The tests run left to right, so key[1] is read only when key[0] is not the terminator. "\" alone
// is refused, "\a" is accepted.
bool NamesNode(const char* key) { return key != nullptr && key[0] == '\\' && key[1] != '\0'; }

std::string EntryPath(const char* key, const std::string& entry, const char* item) {
  if (!NamesNode(key)) return std::string();
  return Bounded(std::string(key) + "\\" + entry + "\\" + item);
}

std::string EntryPath(const char* key, int entry, const char* item) {
  return EntryPath(key, std::to_string(entry), item);
}

std::string ItemPath(const char* key, const char* item) {
  if (!NamesNode(key)) return std::string();
  return Bounded(std::string(key) + "\\" + item);
}

Stored ReadBlock(const std::string& path, RecordPtr<BYTE>& block, std::size_t& size) {
  WORD type = 0;
  WORD stored = 0;
  if (!Query(path, type, stored)) return Stored::kMissing;
  // The type is checked before anything is allocated or read.
  if (type != CONFIG_BINARY) return Stored::kUnreadable;
  RecordPtr<BYTE> read(static_cast<BYTE*>(AllocRecord(stored)));
  if (read == nullptr) return Stored::kUnreadable;
  if (CONFIGREADITEM(path.c_str(), CONFIG_BINARY, read.get(), stored) != CONFIG_OK) {
    return Stored::kUnreadable;
  }
  block = std::move(read);
  size = stored;
  return Stored::kOk;
}

Stored ReadText(const std::string& path, CString& text) {
  WORD type = 0;
  WORD stored = 0;
  if (!Query(path, type, stored)) return Stored::kMissing;
  if (type != CONFIG_STRING || stored == 0) return Stored::kUnreadable;
  std::vector<char> buffer(stored, '\0');
  if (CONFIGREADITEM(path.c_str(), CONFIG_STRING, buffer.data(), stored) != CONFIG_OK) {
    return Stored::kUnreadable;
  }
  // Text is stored without its NUL, so the buffer may have none and the search must stop at its
  // end. If a NUL was stored, the text ends there.
  text = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), buffer.size())));
  return Stored::kOk;
}

Stored ReadWord(const std::string& path, WORD& value) {
  WORD type = 0;
  WORD stored = 0;
  if (!Query(path, type, stored)) return Stored::kMissing;
  // Read into a local first, so a failed read leaves the caller's default in `value`.
  WORD read = 0;
  if (type != CONFIG_WORD ||
      CONFIGREADITEM(path.c_str(), CONFIG_WORD, &read, sizeof read) != CONFIG_OK) {
    return Stored::kUnreadable;
  }
  value = read;
  return Stored::kOk;
}

WORD WriteBlock(const std::string& path, const void* data, std::size_t size) {
  if (path.empty()) return CONFIG_ERR_PATH;
  // Without this test the cast below would wrap: 0x10000 bytes would be written as 0.
  if (size > 0xFFFF) return CONFIG_ERR_TYPE;
  return CONFIGWRITEITEM(path.c_str(), CONFIG_BINARY, data, static_cast<WORD>(size));
}

WORD WriteText(const std::string& path, const char* text) {
  if (path.empty()) return CONFIG_ERR_PATH;
  std::size_t length = std::strlen(text);
  if (length >= 0xFFFF) return CONFIG_ERR_TYPE;
  return CONFIGWRITEITEM(path.c_str(), CONFIG_STRING, text, static_cast<WORD>(length));
}

WORD WriteWord(const std::string& path, WORD value) {
  if (path.empty()) return CONFIG_ERR_PATH;
  return CONFIGWRITEITEM(path.c_str(), CONFIG_WORD, &value, sizeof value);
}

bool RemoveEntryItems(const char* key, std::initializer_list<const char*> items) {
  // Any other key would list the root and delete the items under every node at the top.
  if (!NamesNode(key)) return false;
  std::vector<char> names;
  // The names are listed in full before the first deletion, so deleting cannot disturb the walk.
  // Working from the actual children rather than counting from 0 also reaches entries behind a
  // gap.
  if (!ListChildren(key, names)) {
    TRACE("Dev-Mgr: the entries of %s cannot be listed; they stay stored\n", key);
    return false;
  }
  // Names follow one another, each with its NUL, and an empty name ends them: for "0", "1" the
  // offset goes 0, 2, 4 and stops.
  for (std::size_t at = 0; at < names.size() && names[at] != '\0';) {
    std::string child(&names[at], strnlen(&names[at], names.size() - at));
    at += child.size() + 1;
    for (const char* item : items) {
      std::string path = EntryPath(key, child, item);
      // Deleting what is not there is harmless.
      if (!path.empty()) CONFIGWRITEITEM(path.c_str(), CONFIG_DELETE, nullptr, 0);
    }
  }
  return true;
}

void TraceSkipped(const char* list, const char* key, int entry, const char* why) {
  TRACE("Dev-Mgr: %s: %s\\%li skipped: %s\n", list, key, entry, why);
}

}  // namespace orv::devcfg
