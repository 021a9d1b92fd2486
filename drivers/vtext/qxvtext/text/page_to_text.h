// A teletext page as plain text: 24 lines of 40 characters, each ended by CR LF.
#pragma once

#include <array>

#include "platform/kernel/wintypes.h"

namespace qxvtext {

inline constexpr int kPageTextBytes = 24 * 42;                 // 1008
inline constexpr int kPageTextBuffer = kPageTextBytes + 2;     // with its NUL, as the clipboard gets it

// The text of a 960-byte page into `text` (kPageTextBuffer bytes): national letters in the
// fonts' code, or with `oem` the German ones in the OEM code page; mosaics and control codes as
// spaces; columns 0-7 of row 0 (management bytes) as spaces. A row holding the double-height code
// is followed by a line of spaces in place of the next row. Always kPageTextBytes and a NUL.
void TT_PageToText(const BYTE* page, bool oem, char* text);

}  // namespace qxvtext
