// The alternative look-up table's file format: binary files are the table itself; in text files
// every run of decimal digits is one table byte (its value modulo 256).
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

namespace qxpcd16 {

inline constexpr std::size_t kLookUpTableBytes = 512;
inline constexpr std::size_t kLookUpFileBytes = 2048;

// The table (at most kLookUpTableBytes into `table`) from at most the first kLookUpFileBytes
// bytes of `data`; answers its length.
std::size_t ParseLookUpTable(const BYTE* data, std::size_t size, bool binary, BYTE* table);

}  // namespace qxpcd16
