// The fax phone book of the office suite: a header of 865 bytes, then records of 985 bytes, each
// a status byte ("*" for a deleted record), the name from offset 1 and the number from offset 65,
// both ending with a zero byte.
#pragma once

#include <cstddef>
#include <string>

#include "platform/kernel/wintypes.h"

namespace vexaconf {

inline constexpr UINT kPhoneBookHeaderSize = 865;
inline constexpr UINT kPhoneBookRecordSize = 985;
inline constexpr std::size_t kPhoneBookNameSize = 64;
inline constexpr std::size_t kPhoneBookNumberSize = kPhoneBookRecordSize - 1 - kPhoneBookNameSize;  // 920

struct PhoneBookEntry {
  std::string name;
  std::string number;
};

// The entry of one complete record, false for a deleted one. A name or a number without its
// zero byte ends at the end of its field: nothing is read past the record.
bool ParsePhoneBookRecord(const BYTE (&record)[kPhoneBookRecordSize], PhoneBookEntry& entry);

}  // namespace vexaconf
