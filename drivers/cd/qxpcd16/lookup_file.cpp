// A look-up table file's bytes made a table.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "drivers/cd/qxpcd16/lookup_file.h"

namespace qxpcd16 {

// Fills at most 512 table bytes, by plain copy for binary input or one byte per digit run for
// text, where other characters, a minus sign or decimal point included, merely separate. Table
// bytes behind the answered count stay untouched.
std::size_t ParseLookUpTable(const BYTE* data, std::size_t size, bool binary, BYTE* table) {
  size = std::min(size, kLookUpFileBytes);
  if (binary) {
    const std::size_t count = std::min(size, kLookUpTableBytes);
    if (count > 0) std::memcpy(table, data, count);
    return count;
  }
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < size && count < kLookUpTableBytes) {
    if (!std::isdigit(data[i])) {
      ++i;
      continue;
    }
    unsigned value = 0;
    // Reducing at each digit keeps long runs from overflowing: "300" goes 3, 30, 44.
    for (; i < size && std::isdigit(data[i]); ++i) value = (value * 10 + (data[i] - '0')) % 256;
    table[count++] = static_cast<BYTE>(value);
  }
  return count;
}

}  // namespace qxpcd16
