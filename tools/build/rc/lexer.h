// Splits a script into tokens. Scripts are UTF-8 text; strings become Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/build/rc/diagnostic.h"

namespace orv::rc {

struct Token {
  enum class Kind { Word, Number, String, Open, Close, Bar, End };
  Kind kind = Kind::End;
  std::string text;  // a word as written, a string's bytes after its escapes
  std::int64_t number = 0;
  int line = 0;
};

// Throws CompileError. The last token is always End.
std::vector<Token> Tokenize(std::string_view text, const std::string& file);

// What a token is called in a message: `word`, "string", a number, "end of file".
std::string Describe(const Token& token);

}  // namespace orv::rc
