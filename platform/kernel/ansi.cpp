// Windows-1252 case mapping and classification, OEM conversion and UTF-8 for host names.
#include "platform/kernel/ansi.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/kernel/codepages.h"

namespace {

enum CharClass : std::uint8_t {
  kUpper = 1,
  kLower = 2,
  kDigit = 4,
};

struct CharTables {
  std::array<std::uint8_t, 256> lower{};
  std::array<std::uint8_t, 256> upper{};
  std::array<std::uint8_t, 256> classes{};
};

constexpr CharTables MakeCharTables() {
  CharTables t;
  for (int c = 0; c < 256; ++c) {
    t.lower[c] = static_cast<std::uint8_t>(c);
    t.upper[c] = static_cast<std::uint8_t>(c);
  }
  auto pair = [&t](int upper, int lower) {
    t.lower[upper] = static_cast<std::uint8_t>(lower);
    t.upper[lower] = static_cast<std::uint8_t>(upper);
    t.classes[upper] |= kUpper;
    t.classes[lower] |= kLower;
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
  // 0xD7 is the multiplication sign; its place in the lower half holds the division sign.
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) pair(c, c + 0x20);
  }
  pair(0x8A, 0x9A);  // Š š
  pair(0x8C, 0x9C);  // Œ œ
  pair(0x8E, 0x9E);  // Ž ž
  pair(0x9F, 0xFF);  // Ÿ ÿ
  // Lower-case letters without a capital in 1252: ƒ, µ, ß. The ordinal indicators ª and º are
  // letters too, as the Windows character classification has them.
  for (int c : {0x83, 0xB5, 0xDF, 0xAA, 0xBA}) t.classes[c] |= kLower;
  for (int c = '0'; c <= '9'; ++c) t.classes[c] |= kDigit;
  return t;
}

constexpr CharTables kTables = MakeCharTables();

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// Win16 lets AnsiLower/AnsiUpper take a single character in place of a pointer: a far pointer
// whose segment (high word) is zero. No real pointer lies in the first 64 KiB here either.
bool IsCharInPointer(LPCSTR text) { return (reinterpret_cast<std::uintptr_t>(text) >> 16) == 0; }

LPSTR MapText(LPSTR text, const std::array<std::uint8_t, 256>& map) {
  if (IsCharInPointer(text)) {
    auto c = static_cast<std::uint8_t>(reinterpret_cast<std::uintptr_t>(text) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(map[c]));
  }
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(map[Byte(*p)]);
  return text;
}

// Eight plain ASCII characters at a time: the case of A-Z (or a-z) flips by setting (or
// clearing) bit 5 of exactly those bytes. Texts of the system are mostly ASCII (configuration
// paths, INI keys), and these calls sit on their lookup paths.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t AsciiRangeMask(std::uint64_t block, char first, char last) {
  std::uint64_t at_least_first = block + (0x80 - static_cast<std::uint64_t>(first)) * kOnes;
  std::uint64_t above_last = block + (0x7F - static_cast<std::uint64_t>(last)) * kOnes;
  return at_least_first & ~above_last & kHighBits;
}

template <bool lower>
UINT MapBuffer(LPSTR text, UINT length, const std::array<std::uint8_t, 256>& map) {
  if (text == nullptr) return 0;
  UINT i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t block;
    std::memcpy(&block, text + i, 8);
    if ((block & kHighBits) != 0) {
      for (UINT j = i; j < i + 8; ++j) text[j] = static_cast<char>(map[Byte(text[j])]);
      continue;
    }
    if constexpr (lower) {
      block |= AsciiRangeMask(block, 'A', 'Z') >> 2;
    } else {
      block &= ~(AsciiRangeMask(block, 'a', 'z') >> 2);
    }
    std::memcpy(text + i, &block, 8);
  }
  for (; i < length; ++i) text[i] = static_cast<char>(map[Byte(text[i])]);
  return length;
}

void Convert(LPCSTR from, LPSTR to, const std::uint8_t* table) {
  if (from == nullptr || to == nullptr) return;
  std::size_t i = 0;
  for (; from[i] != '\0'; ++i) to[i] = static_cast<char>(table[Byte(from[i])]);
  to[i] = '\0';
}

void ConvertBuffer(LPCSTR from, LPSTR to, UINT length, const std::uint8_t* table) {
  if (from == nullptr || to == nullptr) return;
  for (UINT i = 0; i < length; ++i) to[i] = static_cast<char>(table[Byte(from[i])]);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Every 1252 character lies in the basic plane.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[pos], advancing pos. Invalid input (a stray continuation
// byte, a truncated or overlong sequence, a surrogate, a value past U+10FFFF) consumes one byte
// and gives U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  constexpr char32_t kInvalid = 0xFFFD;
  const std::uint8_t lead = Byte(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kInvalid;
  }
  if (text.size() - pos < static_cast<std::size_t>(extra)) return kInvalid;
  for (int i = 0; i < extra; ++i) {
    const std::uint8_t next = Byte(text[pos + i]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  pos += extra;
  return cp;
}

char AnsiFromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (orv::codepages::kAnsi80To9F[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '_';
}

}  // namespace

LPSTR WINAPI AnsiLower(LPSTR text) { return MapText(text, kTables.lower); }
LPSTR WINAPI AnsiUpper(LPSTR text) { return MapText(text, kTables.upper); }

UINT WINAPI AnsiLowerBuff(LPSTR text, UINT length) {
  return MapBuffer<true>(text, length, kTables.lower);
}
UINT WINAPI AnsiUpperBuff(LPSTR text, UINT length) {
  return MapBuffer<false>(text, length, kTables.upper);
}

LPSTR WINAPI AnsiNext(LPCSTR current) {
  if (current == nullptr) return nullptr;
  return const_cast<LPSTR>(*current == '\0' ? current : current + 1);
}

LPSTR WINAPI AnsiPrev(LPCSTR start, LPCSTR current) {
  return const_cast<LPSTR>(current <= start ? start : current - 1);
}

BOOL WINAPI IsCharAlpha(char c) { return (kTables.classes[Byte(c)] & (kUpper | kLower)) != 0; }
BOOL WINAPI IsCharAlphaNumeric(char c) { return kTables.classes[Byte(c)] != 0; }
BOOL WINAPI IsCharUpper(char c) { return (kTables.classes[Byte(c)] & kUpper) != 0; }
BOOL WINAPI IsCharLower(char c) { return (kTables.classes[Byte(c)] & kLower) != 0; }

void WINAPI AnsiToOem(LPCSTR ansi, LPSTR oem) { Convert(ansi, oem, orv::codepages::kAnsiToOem); }
void WINAPI OemToAnsi(LPCSTR oem, LPSTR ansi) { Convert(oem, ansi, orv::codepages::kOemToAnsi); }

void WINAPI AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length) {
  ConvertBuffer(ansi, oem, length, orv::codepages::kAnsiToOem);
}

void WINAPI OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length) {
  ConvertBuffer(oem, ansi, length, orv::codepages::kOemToAnsi);
}

namespace orv::ansi {

char ToLower(char c) { return static_cast<char>(kTables.lower[Byte(c)]); }
char ToUpper(char c) { return static_cast<char>(kTables.upper[Byte(c)]); }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLower(c);
  return out;
}

std::string Uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpper(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

std::string ToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) {
    const std::uint8_t b = Byte(c);
    AppendUtf8(out, b >= 0x80 && b <= 0x9F ? codepages::kAnsi80To9F[b - 0x80] : char32_t{b});
  }
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out += AnsiFromCodePoint(DecodeUtf8(utf8, pos));
  return out;
}

}  // namespace orv::ansi
