/*
 * Converts a phone book to and from numbered entries in the configuration store. Loading counts up
 * until a number item is missing, so saving has to number without gaps, and it clears the old
 * entries first.
 */
#include "devmgr/devcfg/phone_entries.h"

namespace orv::devcfg {

namespace {

constexpr char kList[] = "CPhoneList";
constexpr char kNumberItem[] = "number";
constexpr char kNameItem[] = "name";

}  // namespace

std::vector<PhoneEntry> LoadPhoneBook(const char* key) {
  std::vector<PhoneEntry> entries;
  for (int entry = 0;; ++entry) {
    PhoneEntry loaded;
    Stored number = ReadText(EntryPath(key, entry, kNumberItem), loaded.number);
    // Only a missing number ends the book; a missing name just skips the entry. A key that names
    // no node gives an empty path and ends here at entry 0.
    if (number == Stored::kMissing) break;
    if (number != Stored::kOk) {
      TraceSkipped(kList, key, entry, "the number is unreadable");
      continue;
    }
    Stored name = ReadText(EntryPath(key, entry, kNameItem), loaded.name);
    if (name != Stored::kOk) {
      TraceSkipped(kList, key, entry, name == Stored::kMissing ? "no name" : "the name is unreadable");
      continue;
    }
    entries.push_back(std::move(loaded));
  }
  return entries;
}

void SavePhoneBook(const char* key, const std::vector<PhoneEntry>& entries) {
  RemovePhoneBook(key);
  int written = 0;
  for (const PhoneEntry& entry : entries) {
    // Skipping does not advance `written`: of A, an incomplete entry and C, C is stored as entry
    // 1.
    if (entry.name.IsEmpty() || entry.number.IsEmpty()) continue;
    WriteText(EntryPath(key, written, kNameItem), entry.name);
    WriteText(EntryPath(key, written, kNumberItem), entry.number);
    ++written;
  }
}

bool RemovePhoneBook(const char* key) { return RemoveEntryItems(key, {kNameItem, kNumberItem}); }

}  // namespace orv::devcfg
