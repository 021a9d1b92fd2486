/*
 * Copies bytes unchanged between two open files in 32 KB pieces, and passes opening and closing on
 * to the ordinary file calls.
 */
#include "platform/kernel/lzexpand.h"

#include <vector>

int WINAPI LZStart() { return 1; }

void WINAPI LZDone() {}

HFILE WINAPI LZOpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, WORD style) {
  OFSTRUCT local{};
  return OpenFile(fileName, reOpenBuff != nullptr ? reOpenBuff : &local, style);
}

void WINAPI LZClose(HFILE file) { _lclose(file); }

LONG WINAPI CopyLZFile(HFILE source, HFILE destination) {
  if (source == HFILE_ERROR) return LZERROR_BADINHANDLE;
  if (destination == HFILE_ERROR) return LZERROR_BADOUTHANDLE;
  std::vector<BYTE> buffer(32 * 1024);
  LONG total = 0;
  for (;;) {
    // A 70000-byte rest is read as 32768, 32768 and 4464 bytes; the next read gives 0 and ends the
    // loop.
    const UINT read = _lread(source, buffer.data(), static_cast<UINT>(buffer.size()));
    if (read == static_cast<UINT>(HFILE_ERROR)) return LZERROR_READ;
    if (read == 0) return total;
    if (_lwrite(destination, buffer.data(), read) != read) return LZERROR_WRITE;
    total += static_cast<LONG>(read);
  }
}
