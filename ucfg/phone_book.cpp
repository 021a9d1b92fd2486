/*
 * Cuts the name and the number out of a fixed-size record, each ending at its zero byte or at its
 * field's end; a deleted record leaves the entry as it was.
 */
#include "ucfg/phone_book.h"

#include <cstring>

namespace vexaconf {

namespace {
std::string Field(const BYTE* begin, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(begin);
  const void* end = std::memchr(text, '\0', size);
  return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : size);
}
}  // namespace

bool ParsePhoneBookRecord(const BYTE (&record)[kPhoneBookRecordSize], PhoneBookEntry& entry) {
  if (record[0] == '*') return false;
  entry.name = Field(record + 1, kPhoneBookNameSize);
  entry.number = Field(record + 1 + kPhoneBookNameSize, kPhoneBookNumberSize);
  return true;
}

}  // namespace vexaconf
