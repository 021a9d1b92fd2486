/*
 * Splits a configuration line into typed fields under a scanf-like format. ScanString walks the
 * format: a known conversion stores its value and moves the input past one whole field, while
 * format text outside conversions is ignored and not matched. The scan ends with whichever string
 * runs out first. The input must be writable, because commas are overwritten in it.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>

#include "devmgr/drvcheck/drvcheck.h"

namespace {

// Wider than any line a driver reads; keeps the width's sum from overflowing.
constexpr int kMaxWidth = 0xFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char* SkipBlanks(char* in) {
  while (*in != '\0' && IsBlank(*in)) ++in;
  return in;
}

char* SkipField(char* in) {
  while (*in != '\0' && !IsBlank(*in)) ++in;
  return in;
}

}  // namespace

WORD ScanString(char* input, const char* format, ...) {
  if (input == nullptr || format == nullptr || *input == '\0' || *format == '\0') return 0;
  for (char* p = input; *p != '\0'; ++p) {
    if (*p == ',') *p = ' ';
  }

  va_list args;
  va_start(args, format);
  char* in = input;
  WORD count = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    // Variables left over when the input ends keep their old values, so a caller can preset
    // defaults and compare the count.
    if (*in == '\0') break;
    if (*f != '%') continue;
    // Taken before the letter is known: an unknown conversion uses up its pointer too, which keeps
    // the later ones in step.
    void* dest = va_arg(args, void*);
    ++f;
    // A width bounds a string ("%15s"); digits before any other letter are themselves the
    // conversion letter, an unknown one.
    int width = 0;
    const char* letter = f;
    while (IsDigit(*letter)) ++letter;
    if (letter != f && *letter == 's') {
      for (; f != letter; ++f) width = std::min(width * 10 + (*f - '0'), kMaxWidth);
    }
    if (*f == '\0') break;
    switch (*f) {
      case 'c':
        in = SkipBlanks(in);
        // At the end this stores the terminator, and still counts.
        *static_cast<char*>(dest) = *in;
        in = SkipField(in);
        ++count;
        break;
      // Wraps to 16 bits: 40000 is stored as -25536. A field without leading digits stores 0.
      case 'd':
        *static_cast<std::int16_t*>(dest) =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(std::strtol(in, nullptr, 10)));
        in = SkipField(SkipBlanks(in));
        ++count;
        break;
      case 'l':
        // Stepping onto the terminator here would let the loop's own step run past the format's
        // end.
        if (f[1] == '\0') break;
        ++f;
        if (*f != 'd') break;
        *static_cast<LONG*>(dest) =
            static_cast<LONG>(static_cast<std::uint32_t>(std::strtoll(in, nullptr, 10)));
        in = SkipField(SkipBlanks(in));
        ++count;
        break;
      case 'f':
        *static_cast<double*>(dest) = std::strtod(in, nullptr);
        in = SkipField(SkipBlanks(in));
        ++count;
        break;
      case 's': {
        in = SkipBlanks(in);
        char* out = static_cast<char*>(dest);
        int copied = 0;
        // With "%3s", ABCDE stores ABC and the rest of the field is skipped; the buffer needs four
        // bytes.
        while (*in != '\0' && !IsBlank(*in) && (width == 0 || copied < width)) {
          *out++ = *in++;
          ++copied;
        }
        if (width > 0) *out = '\0';
        in = SkipField(in);
        ++count;
        break;
      }
      default:
        break;
    }
  }
  va_end(args);
  return count;
}
