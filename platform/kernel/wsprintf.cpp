// Win16 wsprintf, and the bounded formatter that it is built on.
//
// The %l forms read an `int` (or `unsigned`) from the argument list: LONG and DWORD are 32 bits
// here, so callers pass 32-bit values for them, never a host `long`. %d %i %u %x %X read an `int`
// too (what a 16-bit value is promoted to) and keep its low 16 bits.
//
// Where Win16 leaves the details open this follows the C library: precision on a number is its
// minimum number of digits (and turns off '0' padding; a zero value still prints "0"), '#' adds
// no prefix to a zero value, '0' pads only numbers. Width and precision are decimal digits only.
#include <cstdint>
#include <cstring>

#include "platform/kernel/lstr.h"

namespace {

// wsprintf's limit: 1024 characters and the NUL.
constexpr std::size_t kWin16Limit = 1025;

// The largest width or precision honoured; no output can be longer than this anyway.
constexpr int kMaxField = 0xFFFF;

// Writes at most size - 1 characters and the NUL; with size 0 nothing at all.
class Output {
public:
  Output(LPSTR out, std::size_t size)
      : out_(size == 0 ? nullptr : out), room_(out_ == nullptr ? 0 : size - 1) {}

  void Put(char c) {
    if (written_ < room_) out_[written_++] = c;
  }
  void Put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length && written_ < room_; ++i) Put(text[i]);
  }
  void Repeat(char c, int count) {
    for (int i = 0; i < count && written_ < room_; ++i) Put(c);
  }
  int Finish() {
    if (out_ != nullptr) out_[written_] = '\0';
    return static_cast<int>(written_);
  }

private:
  LPSTR out_;
  std::size_t room_;
  std::size_t written_ = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
};

bool ReadFlag(char c, Conversion& conversion) {
  switch (c) {
    case '-':
      conversion.left = true;
      return true;
    case '0':
      conversion.zero = true;
      return true;
    case '#':
      conversion.alternate = true;
      return true;
    default:
      return false;
  }
}

int ReadNumber(LPCSTR& p) {
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p - '0');
    if (n > kMaxField) n = kMaxField;
    ++p;
  }
  return n;
}

// Pads the body (prefix, then digits or text) to the field width.
void PutField(Output& out, const Conversion& conversion, const char* prefix, const char* body,
              std::size_t body_length, int min_digits) {
  const auto prefix_length = static_cast<int>(std::strlen(prefix));
  const int zeros =
      min_digits > static_cast<int>(body_length) ? min_digits - static_cast<int>(body_length) : 0;
  int pad = conversion.width - prefix_length - zeros - static_cast<int>(body_length);
  if (pad < 0) pad = 0;
  if (!conversion.left) out.Repeat(' ', pad);
  out.Put(prefix, static_cast<std::size_t>(prefix_length));
  out.Repeat('0', zeros);
  out.Put(body, body_length);
  if (conversion.left) out.Repeat(' ', pad);
}

void PutNumber(Output& out, const Conversion& conversion, std::uint32_t magnitude, bool negative, int base,
               bool upper_digits) {
  char digits[16];
  std::size_t n = 0;
  const char* symbols = upper_digits ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[sizeof digits - 1 - n++] = symbols[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  const char* body = digits + sizeof digits - n;

  const char* prefix = "";
  if (negative) {
    prefix = "-";
  } else if (conversion.alternate && base == 16 && !(n == 1 && body[0] == '0')) {
    prefix = upper_digits ? "0X" : "0x";
  }

  int min_digits = conversion.precision;
  if (min_digits < 0 && conversion.zero && !conversion.left) {
    min_digits = conversion.width - static_cast<int>(std::strlen(prefix));
  }
  PutField(out, conversion, prefix, body, n, min_digits);
}

}  // namespace

namespace orv {

int FormatBoundedV(LPSTR out, std::size_t size, LPCSTR format, va_list args) {
  Output output(out, size);
  if (format == nullptr) return output.Finish();
  for (LPCSTR p = format; *p != '\0';) {
    if (*p != '%') {
      output.Put(*p++);
      continue;
    }
    ++p;
    Conversion conversion;
    while (ReadFlag(*p, conversion)) ++p;
    conversion.width = ReadNumber(p);
    if (*p == '.') {
      ++p;
      conversion.precision = ReadNumber(p);
    }
    const bool is_long = *p == 'l';
    if (is_long) ++p;
    const char type = *p;
    if (type == '\0') break;
    ++p;
    switch (type) {
      case 'd':
      case 'i': {
        const int value = va_arg(args, int);
        const std::int32_t v = is_long ? value : static_cast<std::int16_t>(value);
        const std::uint32_t magnitude =
            v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
        PutNumber(output, conversion, magnitude, v < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const unsigned value = va_arg(args, unsigned);
        const std::uint32_t v = is_long ? value : static_cast<std::uint16_t>(value);
        PutNumber(output, conversion, v, false, type == 'u' ? 10 : 16, type == 'X');
        break;
      }
      case 's': {
        LPCSTR text = va_arg(args, LPCSTR);
        if (text == nullptr) text = "(null)";
        // With a precision the text need not be terminated: never look past it.
        const std::size_t limit =
            conversion.precision < 0 ? SIZE_MAX : static_cast<std::size_t>(conversion.precision);
        std::size_t length = 0;
        while (length < limit && text[length] != '\0') ++length;
        PutField(output, conversion, "", text, length, 0);
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        PutField(output, conversion, "", &c, 1, 0);
        break;
      }
      default:
        output.Put(type);
        break;
    }
  }
  return output.Finish();
}

int FormatBounded(LPSTR out, std::size_t size, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatBoundedV(out, size, format, args);
  va_end(args);
  return n;
}

}  // namespace orv

int WINAPI wvsprintf(LPSTR out, LPCSTR format, va_list args) {
  return orv::FormatBoundedV(out, kWin16Limit, format, args);
}

int wsprintf(LPSTR out, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int n = orv::FormatBoundedV(out, kWin16Limit, format, args);
  va_end(args);
  return n;
}
