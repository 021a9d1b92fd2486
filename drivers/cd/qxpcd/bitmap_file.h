// The bitmap window's loader: a Windows bitmap file into one movable block of header, colour
// table and bits. Only files it can hold are taken: a 40-byte (or longer) information header,
// uncompressed, 1, 4, 8, 16, 24 or 32 bits, at most 256 colours, and a colour table and bits
// that lie inside the file. Every read is checked.
#pragma once

#include "platform/kernel/wintypes.h"

namespace qxpcd {

// Loads the file into `block` (grown as needed; it must be a movable block); false, with the
// block's contents undefined, when the file is refused or a read fails.
bool LoadBitmapFile(HFILE file, HGLOBAL& block);

}  // namespace qxpcd
