/*
 * Cuts a script into tokens in one forward pass. Run skips blanks and comments, then picks a
 * reader by the next character; each reader starts at `pos_` and leaves it just past what it took.
 * `line_` moves only while blanks are skipped, which suffices because no token may span lines. The
 * first fault throws, so a returned list covers the whole text.
 */
#include "tools/build/rc/lexer.h"

#include <cstdio>

#include "platform/kernel/codepages.h"

namespace orv::rc {

namespace {

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Lexer {
public:
  Lexer(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      Token token;
      // Taken after the skipping, so it is the line on which the token itself starts; the End
      // token gets the last line reached.
      token.line = line_;
      if (pos_ >= text_.size()) {
        tokens.push_back(token);
        return tokens;
      }
      char c = text_[pos_];
      if (c == '{' || c == '}' || c == '|') {
        token.kind = c == '{'   ? Token::Kind::Open
                     : c == '}' ? Token::Kind::Close
                                : Token::Kind::Bar;
        token.text = std::string(1, c);
        ++pos_;
      } else if (c == '"') {
        token.kind = Token::Kind::String;
        token.text = ReadString();
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        token.kind = Token::Kind::Number;
        // Fills the token's text with the spelling as well, which Describe uses to quote the
        // number as the script has it.
        token.number = ReadNumber(token.text);
      } else if (IsWordStart(c)) {
        token.kind = Token::Kind::Word;
        std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
        token.text = std::string(text_.substr(start, pos_ - start));
      } else {
        Error(c >= 0x20 && c < 0x7F ? std::string("unexpected character '") + c + "'"
                                    : "unexpected character");
      }
      tokens.push_back(std::move(token));
    }
  }

private:
  [[noreturn]] void Error(const std::string& message) const { Fail({file_, line_}, message); }

  void SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // The comment branch below stops in front of the newline, so that each one is counted here.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  // Reads an optional minus, then decimal digits or 0x and hex digits. A minus must touch its
  // number, since a lone one has no digits and is an error.
  std::int64_t ReadNumber(std::string& spelling) {
    std::size_t start = pos_;
    bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    int base = 10;
    if (pos_ + 1 < text_.size() && text_[pos_] == '0' &&
        (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    // Takes letters and underscores too, so that 12ab is one bad number and not the number 12
    // followed by a word.
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) {
      int digit = HexDigit(text_[pos_]);
      if (digit < 0 || digit >= base)
        Error("bad number '" + std::string(text_.substr(start, pos_ + 1 - start)) + "'");
      value = value * base + digit;
      // Checked at every digit, so the value never grows far enough to overflow 64 bits. The limit
      // applies before the sign, which allows results from -0xFFFFFFFF to 0xFFFFFFFF.
      if (value > 0xFFFFFFFFll) Error("number too large");
      ++digits;
      ++pos_;
    }
    spelling = std::string(text_.substr(start, pos_ - start));
    if (digits == 0) Error("bad number '" + spelling + "'");
    return negative ? -value : value;
  }

  // One UTF-8 character from the script as its Windows-1252 byte.
  char ReadCharacter() {
    auto byte = [this](std::size_t at) { return static_cast<unsigned char>(text_[at]); };
    unsigned char lead = byte(pos_);
    // The lead byte's high bits give the length of the sequence; 0 stands for a byte that cannot
    // begin one.
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || pos_ + length > text_.size()) Error("the script is not UTF-8 text");
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For E2 82 AC
    // that is 2, then 0x82, then 0x20AC, the euro sign.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(pos_ + i) & 0xC0) != 0x80) Error("the script is not UTF-8 text");
      code = (code << 6) | (byte(pos_ + i) & 0x3F);
    }
    pos_ += length;
    // Windows-1252 agrees with Unicode in these two ranges, so the code is the byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (int i = 0; i < 32; ++i) {
      // The test above 0xFF keeps the control codes U+0080 to U+009F from matching a table entry;
      // they end in the error below.
      if (codepages::kAnsi80To9F[i] == code && code > 0xFF) return static_cast<char>(0x80 + i);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    Error(std::string("character ") + hex + " has no Windows-1252 form");
  }

  // Returns the bytes between the quotes. Plain characters are converted by ReadCharacter, while
  // numeric escapes give a Windows-1252 byte directly.
  std::string ReadString() {
    ++pos_;  // the opening quote
    std::string bytes;
    for (;;) {
      // A raw line break ends the string with an error; a script writes \n instead.
      if (pos_ >= text_.size() || text_[pos_] == '\n') Error("unterminated string");
      char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return bytes;
      }
      if (c != '\\') {
        bytes += ReadCharacter();
        continue;
      }
      if (++pos_ >= text_.size()) Error("unterminated string");
      char escape = text_[pos_++];
      switch (escape) {
        case 'n':
          bytes += '\n';
          break;
        case 't':
          bytes += '\t';
          break;
        case 'r':
          bytes += '\r';
          break;
        case 'a':
          bytes += '\a';
          break;
        case 'b':
          bytes += '\b';
          break;
        case 'f':
          bytes += '\f';
          break;
        case 'v':
          bytes += '\v';
          break;
        case '\\':
          bytes += '\\';
          break;
        case '"':
          bytes += '"';
          break;
        case '\'':
          bytes += '\'';
          break;
        case 'x': {
          int value = 0;
          int digits = 0;
          // Stops after two digits, so \x41B is the byte 0x41 followed by the letter B.
          while (digits < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
            value = value * 16 + HexDigit(text_[pos_++]);
            ++digits;
          }
          if (digits == 0) Error("\\x needs hex digits");
          bytes += static_cast<char>(value);
          break;
        }
        default:
          if (escape >= '0' && escape <= '7') {
            int value = escape - '0';
            for (int digits = 1;
                 digits < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7';
                 ++digits) {
              // Up to three octal digits: \101 goes 1, 8, 65, the letter A.
              value = value * 8 + (text_[pos_++] - '0');
            }
            // Three digits can reach 511, more than a byte holds.
            if (value > 0xFF) Error("octal escape above \\377");
            bytes += static_cast<char>(value);
            break;
          }
          Error(std::string("unknown escape '\\") + escape + "'");
      }
    }
  }

  // Both this view and the reference below borrow from the caller, so a Lexer must not outlive the
  // arguments it was made with.
  std::string_view text_;
  const std::string& file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view text, const std::string& file) {
  return Lexer(text, file).Run();
}

std::string Describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::Word:
      return "'" + token.text + "'";
    case Token::Kind::Number:
      return "number " + token.text;
    case Token::Kind::String:
      return "a string";
    case Token::Kind::End:
      return "end of file";
    default:
      // The braces and the bar, whose text is the character itself.
      return "'" + token.text + "'";
  }
}

}  // namespace orv::rc
