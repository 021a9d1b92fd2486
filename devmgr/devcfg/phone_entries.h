// The stored form of a phone book under its key K:
//   K\i\number  string  entry i: the number
//   K\i\name    string  entry i: the name
// both stored without the terminating NUL, with i counted from 0 without gaps.
#pragma once

#include <vector>

#include "devmgr/devcfg/stored_items.h"

namespace orv::devcfg {

struct PhoneEntry {
  CString name;
  CString number;
};

// The entries in stored order, from entry 0 up to the first without a number item; an entry
// whose number is unreadable or whose name is missing or unreadable is skipped.
std::vector<PhoneEntry> LoadPhoneBook(const char* key);
// Deletes the stored entries, then writes the entries that have both a name and a number as
// entries 0, 1, 2, ... without gaps.
void SavePhoneBook(const char* key, const std::vector<PhoneEntry>& entries);
// Deletes K\c\name and K\c\number for every child c of K.
bool RemovePhoneBook(const char* key);

}  // namespace orv::devcfg
