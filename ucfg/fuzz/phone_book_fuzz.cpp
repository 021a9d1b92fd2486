// The phone-book record reader on arbitrary bytes, record by record after the header as the
// import reads them: names and numbers stay within their fields and hold no zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ucfg/phone_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexaconf;
  BYTE record[kPhoneBookRecordSize];
  PhoneBookEntry entry;
  for (std::size_t at = kPhoneBookHeaderSize; at + kPhoneBookRecordSize <= size; at += kPhoneBookRecordSize) {
    std::memcpy(record, data + at, sizeof record);
    if (!ParsePhoneBookRecord(record, entry)) {
      if (record[0] != '*') std::abort();
      continue;
    }
    if (entry.name.size() > kPhoneBookNameSize || entry.number.size() > kPhoneBookNumberSize) std::abort();
    if (entry.name.find('\0') != std::string::npos || entry.number.find('\0') != std::string::npos) std::abort();
    if (std::memcmp(entry.name.data(), record + 1, entry.name.size()) != 0) std::abort();
  }
  return 0;
}
