// The kernel's string calls, and the collation of the language driver behind lstrcmp.
#include "platform/kernel/lstr.h"

#include <array>
#include <cstdint>

namespace {

// Marks of a letter, in the order that breaks a tie between two letters of one base: the plain
// letter first (e < é < è < ê < ë). Ligatures, ß, ƒ, µ and the ordinal indicators come last.
enum Accent : std::uint8_t {
  kPlain,
  kAcute,
  kGrave,
  kCircumflex,
  kDiaeresis,
  kTilde,
  kRing,
  kCedilla,
  kCaron,
  kStroke,
  kLigature,
  kOther,
};

struct Letter {
  std::uint8_t code;
  char base;  // lower-case base letter; 'z' + 1 is Þ, which sorts after z
  Accent accent;
  bool upper;
};

constexpr char kThorn = 'z' + 1;

constexpr Letter kAccentedLetters[] = {
    {0xC0, 'a', kGrave, true},      {0xC1, 'a', kAcute, true},
    {0xC2, 'a', kCircumflex, true}, {0xC3, 'a', kTilde, true},
    {0xC4, 'a', kDiaeresis, true},  {0xC5, 'a', kRing, true},
    {0xC6, 'a', kLigature, true},   {0xC7, 'c', kCedilla, true},
    {0xC8, 'e', kGrave, true},      {0xC9, 'e', kAcute, true},
    {0xCA, 'e', kCircumflex, true}, {0xCB, 'e', kDiaeresis, true},
    {0xCC, 'i', kGrave, true},      {0xCD, 'i', kAcute, true},
    {0xCE, 'i', kCircumflex, true}, {0xCF, 'i', kDiaeresis, true},
    {0xD0, 'd', kStroke, true},     {0xD1, 'n', kTilde, true},
    {0xD2, 'o', kGrave, true},      {0xD3, 'o', kAcute, true},
    {0xD4, 'o', kCircumflex, true}, {0xD5, 'o', kTilde, true},
    {0xD6, 'o', kDiaeresis, true},  {0xD8, 'o', kStroke, true},
    {0xD9, 'u', kGrave, true},      {0xDA, 'u', kAcute, true},
    {0xDB, 'u', kCircumflex, true}, {0xDC, 'u', kDiaeresis, true},
    {0xDD, 'y', kAcute, true},      {0xDE, kThorn, kPlain, true},
    {0xDF, 's', kOther, false},     {0xE0, 'a', kGrave, false},
    {0xE1, 'a', kAcute, false},     {0xE2, 'a', kCircumflex, false},
    {0xE3, 'a', kTilde, false},     {0xE4, 'a', kDiaeresis, false},
    {0xE5, 'a', kRing, false},      {0xE6, 'a', kLigature, false},
    {0xE7, 'c', kCedilla, false},   {0xE8, 'e', kGrave, false},
    {0xE9, 'e', kAcute, false},     {0xEA, 'e', kCircumflex, false},
    {0xEB, 'e', kDiaeresis, false}, {0xEC, 'i', kGrave, false},
    {0xED, 'i', kAcute, false},     {0xEE, 'i', kCircumflex, false},
    {0xEF, 'i', kDiaeresis, false}, {0xF0, 'd', kStroke, false},
    {0xF1, 'n', kTilde, false},     {0xF2, 'o', kGrave, false},
    {0xF3, 'o', kAcute, false},     {0xF4, 'o', kCircumflex, false},
    {0xF5, 'o', kTilde, false},     {0xF6, 'o', kDiaeresis, false},
    {0xF8, 'o', kStroke, false},    {0xF9, 'u', kGrave, false},
    {0xFA, 'u', kAcute, false},     {0xFB, 'u', kCircumflex, false},
    {0xFC, 'u', kDiaeresis, false}, {0xFD, 'y', kAcute, false},
    {0xFE, kThorn, kPlain, false},  {0xFF, 'y', kDiaeresis, false},
    {0x8A, 's', kCaron, true},      {0x9A, 's', kCaron, false},
    {0x8C, 'o', kLigature, true},   {0x9C, 'o', kLigature, false},
    {0x8E, 'z', kCaron, true},      {0x9E, 'z', kCaron, false},
    {0x9F, 'y', kDiaeresis, true},  {0x83, 'f', kOther, false},
    {0xB5, 'm', kOther, false},     {0xAA, 'a', kOther, false},
    {0xBA, 'o', kOther, false},
};

// Three levels, compared one after the other over the whole string:
//   primary: control codes, spaces and punctuation (in byte order) < digits < letters a..z, Þ;
//            case and accents do not count ("a", "A", "á", "Á" weigh the same);
//   accent:  the plain letter before its accented forms (see Accent);
//   case:    lower before upper, for lstrcmp only.
// Superscript digits weigh as their digit, with an accent. Every byte has a distinct set of
// weights, so lstrcmp gives 0 only for equal strings.
struct Weight {
  std::uint16_t primary = 0;
  std::uint8_t accent = 0;
  std::uint8_t upper = 0;
};

using WeightTable = std::array<Weight, 256>;

constexpr bool IsDigitOrLetter(int c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c == 0xB2 || c == 0xB3 || c == 0xB9) return true;
  for (const Letter& l : kAccentedLetters) {
    if (l.code == c) return true;
  }
  return false;
}

constexpr WeightTable MakeWeights() {
  WeightTable t{};
  std::uint16_t next = 1;
  for (int c = 1; c < 256; ++c) {
    if (!IsDigitOrLetter(c)) t[c].primary = next++;
  }
  const std::uint16_t digits = next;
  const std::uint16_t letters = static_cast<std::uint16_t>(digits + 10);
  for (int d = 0; d < 10; ++d) t['0' + d].primary = static_cast<std::uint16_t>(digits + d);
  t[0xB9] = {static_cast<std::uint16_t>(digits + 1), kOther, 0};
  t[0xB2] = {static_cast<std::uint16_t>(digits + 2), kOther, 0};
  t[0xB3] = {static_cast<std::uint16_t>(digits + 3), kOther, 0};
  for (int c = 'a'; c <= 'z'; ++c) {
    const auto primary = static_cast<std::uint16_t>(letters + (c - 'a'));
    t[c] = {primary, kPlain, 0};
    t[c - 0x20] = {primary, kPlain, 1};
  }
  for (const Letter& l : kAccentedLetters) {
    t[l.code] = {static_cast<std::uint16_t>(letters + (l.base - 'a')), l.accent,
                 static_cast<std::uint8_t>(l.upper ? 1 : 0)};
  }
  return t;
}

constexpr WeightTable kWeights = MakeWeights();

const Weight& WeightOf(char c) { return kWeights[static_cast<std::uint8_t>(c)]; }

int Sign(int v) { return (v > 0) - (v < 0); }

int Collate(LPCSTR a, LPCSTR b, bool with_case) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  // A difference in accent or case decides only when the primary weights of the whole strings
  // are equal; the first one of each level is kept until then.
  int accent = 0;
  int upper = 0;
  std::size_t i = 0;
  for (; a[i] != '\0' && b[i] != '\0'; ++i) {
    const Weight& wa = WeightOf(a[i]);
    const Weight& wb = WeightOf(b[i]);
    if (wa.primary != wb.primary) return Sign(wa.primary - wb.primary);
    if (accent == 0) accent = Sign(wa.accent - wb.accent);
    if (upper == 0) upper = Sign(wa.upper - wb.upper);
  }
  if (a[i] != b[i]) return a[i] == '\0' ? -1 : 1;
  if (accent != 0) return accent;
  return with_case ? upper : 0;
}

}  // namespace

int WINAPI lstrlen(LPCSTR text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src) {
  if (dest == nullptr) return nullptr;
  if (src == nullptr) src = "";
  std::size_t i = 0;
  for (; src[i] != '\0'; ++i) dest[i] = src[i];
  dest[i] = '\0';
  return dest;
}

LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int size) {
  if (dest == nullptr || size <= 0) return dest;
  if (src == nullptr) src = "";
  int i = 0;
  for (; i < size - 1 && src[i] != '\0'; ++i) dest[i] = src[i];
  dest[i] = '\0';
  return dest;
}

LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src) {
  if (dest == nullptr) return nullptr;
  lstrcpy(dest + lstrlen(dest), src);
  return dest;
}

int WINAPI lstrcmp(LPCSTR a, LPCSTR b) { return Collate(a, b, true); }
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) { return Collate(a, b, false); }
