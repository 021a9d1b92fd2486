// Comparisons of the de-installer's texts: ASCII letters without regard to case, every other
// character exactly.
#pragma once

#include <string>
#include <string_view>

namespace orv::uninst {

// The plain range test does not depend on the locale: 'b' becomes 'B', while bytes above 127 stay
// as they are.
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The length is compared first, so a text shorter than the prefix fails at once; an empty prefix
// fits every text.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Searches upper-case copies; an empty part is always found.
inline bool ContainsNoCase(std::string_view text, std::string_view part) {
  return AsciiUpper(text).find(AsciiUpper(part)) != std::string::npos;
}

}  // namespace orv::uninst
