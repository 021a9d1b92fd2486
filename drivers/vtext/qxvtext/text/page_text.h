// The engine's readers of received and configured bytes, kept apart so that the fuzz target and
// the tests reach them: page numbers on a 960-byte page, preset page strings, VPS codes and the
// key colour text.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace qxvtext {

inline constexpr WORD kFirstPage = 100;
inline constexpr WORD kLastPage = 899;
inline constexpr int kMaxLinks = 100;

struct Link {
  WORD row = 0;
  WORD column = 0;
  WORD page = 0;  // 0 ends the list
  bool doubleHeight = false;
};

// Links of a 960-byte page into `links` (room for kMaxLinks + 1, ended by a page 0 entry); the
// count. Numbers equal to `shown` are no links; each link's page is appended to `requests`.
int ScanPageNumbers(const BYTE* page, WORD shown, Link* links, std::vector<WORD>* requests);

// A preset page string into (start, count) requests, reading at most `limit` characters. The
// first malformed entry ends the list; ranges outside 100-899 or ending below their start are
// skipped; counts are at most 255.
struct PresetRequest {
  WORD start;
  int count;
};
std::vector<PresetRequest> ParsePresetPages(const char* text, std::size_t limit);

// The station index of 15 VPS bytes as received, with its parts.
struct VpsCode {
  WORD index;
  int address;
  int country;
  int programme;
};
VpsCode VpsIndex(const BYTE* vps);

// The key colour of a "0x" and eight hexadecimal digits text in a buffer of `size` bytes; a
// malformed text gives the default 0x08C0DCC0.
DWORD ParseKeyColor(const char* text, std::size_t size);

}  // namespace qxvtext
