// What DOS allows in a file name, and its wildcard patterns matched the 8.3 way.
#pragma once

#include <string_view>

namespace orv::dos {

// False for control characters, separators and <>:"|?* (Windows-1252 text).
bool IsDosNameChar(char c);
bool IsDosName(std::string_view name);
// A name that DOS can list: at most 8 characters, one dot, at most 3 more, all DOS name
// characters. Host dotfiles (".X") fit with an empty name part.
bool FitsEightDotThree(std::string_view name);
// "*.*", "AVSEQ*.*", "?.TXT", "*." against a name, case-insensitively, name part and extension
// apart: '*' fills the rest of its part, '?' takes one character or nothing at the part's end.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

}  // namespace orv::dos
