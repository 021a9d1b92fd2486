// Tables of the two code pages the kernel knows: Windows-1252 (ANSI) and 850 (OEM).
#pragma once

#include <cstdint>

namespace orv::codepages {

// Byte-for-byte conversions; see codepages.cpp for the best-fit rule.
extern const std::uint8_t kAnsiToOem[256];
extern const std::uint8_t kOemToAnsi[256];

// Unicode code points of Windows-1252 bytes 0x80-0x9F; every other byte is its own code point.
extern const char16_t kAnsi80To9F[32];

}  // namespace orv::codepages
