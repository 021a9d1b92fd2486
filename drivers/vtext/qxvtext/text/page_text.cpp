// The engine's readers of received and configured bytes: page numbers on a page, preset page
// strings, VPS codes and the key colour text. Each reads only within the bounds it is given.
#include "drivers/vtext/qxvtext/text/page_text.h"

#include <cstring>

namespace qxvtext {
namespace {

// Turns raw bytes into values the engine can use: links found on a page, preset ranges, a station
// index and a colour. The functions keep no state between calls and share only the digit tests.
// The two list readers check a number against kFirstPage and kLastPage before passing it on.
constexpr int kRows = 24;
constexpr int kColumns = 40;

bool IsDigit(BYTE b) { return b >= '0' && b <= '9'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most three digits at text[*at]; false when there is none.
bool ReadNumber(const char* text, std::size_t limit, std::size_t* at, int* number) {
  // Works on a copy of the position, so a failed read leaves *at and *number as they were.
  std::size_t i = *at;
  int value = 0;
  int digits = 0;
  while (i < limit && text[i] != '\0' && IsDigit(text[i])) {
    // A fourth digit fails the whole read: "1000" is not taken as 100.
    if (++digits > 3) return false;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (digits == 0) return false;
  *at = i;
  *number = value;
  return true;
}

}  // namespace

int ScanPageNumbers(const BYTE* page, WORD shown, Link* links, std::vector<WORD>* requests) {
  int count = 0;
  for (int row = 0; row < kRows && count < kMaxLinks; ++row) {
    const BYTE* data = page + row * kColumns;
    bool mosaic = false;
    bool doubleHeight = false;
    bool doubleRow = false;
    // c stands on the character before a candidate number, whose digits are at c + 1 to c + 3.
    for (int c = 0; c < kColumns; ++c) {
      const BYTE b = data[c];
      if (b >= 1 && b <= 7) mosaic = false;
      if (b >= 17 && b <= 23) mosaic = true;
      if (b == 0x0D) doubleHeight = doubleRow = true;
      if (b == 0x0C) doubleHeight = false;
      // Beyond column 36 three digits no longer fit, but the control codes there still count, so
      // this test comes after them.
      if (c > 36 || mosaic) continue;
      const bool before = c == 0 || !IsDigit(b);
      const bool after = c == 36 || !IsDigit(data[c + 4]);
      if (!before || !IsDigit(data[c + 1]) || !IsDigit(data[c + 2]) || !IsDigit(data[c + 3]) || !after) continue;
      const int number = (data[c + 1] - '0') * 100 + (data[c + 2] - '0') * 10 + (data[c + 3] - '0');
      if (number >= kFirstPage && number <= kLastPage && number != shown) {
        links[count++] = {static_cast<WORD>(row), static_cast<WORD>(c + 1), static_cast<WORD>(number), doubleHeight};
        if (requests != nullptr) requests->push_back(static_cast<WORD>(number));
        if (count == kMaxLinks) break;
      }
      // With the loop's ++c this lands on the character after the number, which can then be the
      // one before the next: in "100 200" the space serves both.
      c += 3;  // the scan goes on after the number
    }
    // The next row is covered by the lower halves of this one, even if 0x0C ended double height
    // within the row.
    if (doubleRow) ++row;
  }
  // At kMaxLinks this writes entry 100, hence the extra room in `links`.
  links[count] = {};
  return count;
}

std::vector<PresetRequest> ParsePresetPages(const char* text, std::size_t limit) {
  std::vector<PresetRequest> requests;
  std::size_t at = 0;
  while (at < limit && text[at] != '\0') {
    int start = 0;
    if (!ReadNumber(text, limit, &at, &start)) break;
    int end = start;
    if (at < limit && text[at] == '-') {
      ++at;
      if (!ReadNumber(text, limit, &at, &end)) break;
    }
    if (start >= kFirstPage && end <= kLastPage && end >= start) {
      const int count = end - start + 1;
      // "100-105" gives {100, 6}; "100-899" spans 800 pages and is cut to 255.
      requests.push_back({static_cast<WORD>(start), count > 255 ? 255 : count});
    }
    if (at >= limit || text[at] == '\0') break;
    ++at;  // one separator
  }
  return requests;
}

VpsCode VpsIndex(const BYTE* vps) {
  BYTE reversed[15];
  for (int i = 0; i < 15; ++i) {
    BYTE b = vps[i];
    BYTE r = 0;
    // Bit 0 goes to bit 7 and so on; the fields below are cut from the mirrored bytes.
    for (int bit = 0; bit < 8; ++bit) r = static_cast<BYTE>(r | (((b >> bit) & 1) << (7 - bit)));
    reversed[i] = r;
  }
  const int address = ((reversed[10] >> 6) & 1) ^ 1;
  // The country straddles two bytes: with reversed[12] = 0x03 and reversed[13] = 0x41 it is 0xC |
  // 1 = 13, and the programme is 1.
  const int country = ((reversed[12] << 2) & 0xF) | (reversed[13] >> 6);
  const int programme = reversed[13] & 0x3F;
  return {static_cast<WORD>(country * 256 + address * 4096 + programme), address, country, programme};
}

DWORD ParseKeyColor(const char* text, std::size_t size) {
  constexpr DWORD kDefault = 0x08C0DCC0;
  const std::size_t length = strnlen(text, size);
  // The length test comes first, so the characters read below lie within the text. Anything after
  // the tenth is ignored.
  if (length < 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return kDefault;
  DWORD colour = 0;
  for (std::size_t i = 2; i < 10; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return kDefault;
    }
    // Eight digits of four bits fill the DWORD exactly.
    colour = (colour << 4) | static_cast<DWORD>(digit);
  }
  return colour;
}

}  // namespace qxvtext
