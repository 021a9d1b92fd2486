/*
 * Checks names against the characters and the 8.3 shape DOS allows, and matches wildcard patterns
 * by comparing fixed forms of 11 characters. Pattern and name are both upper-cased, split at the
 * first dot and padded with blanks, then compared place by place. Matching does not check the name
 * first, so parts longer than 8 or 3 characters are cut to that width. No state is kept.
 */
#include "platform/kernel/dos_name.h"

#include <array>
#include <string>

#include "platform/kernel/ansi.h"

namespace orv::dos {

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;

// The blank-padded form DOS keeps in its directory entries: "README  TXT".
using Padded = std::array<char, kNameLength + kExtensionLength>;

// The name part ends at the first dot; "." and ".." are names of their own.
void SplitName(std::string_view name, std::string_view& base, std::string_view& extension) {
  if (name == "." || name == "..") {
    base = name;
    extension = {};
    return;
  }
  std::size_t dot = name.find('.');
  base = name.substr(0, dot);
  extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// Wildcards become '?' over the rest of their part, as the DOS pattern parser does.
void PadPart(std::string_view part, char* out, std::size_t width) {
  std::size_t i = 0;
  for (; i < width && i < part.size(); ++i) {
    if (part[i] == '*') break;
    out[i] = part[i];
  }
  // True only when the loop stopped at a star; whatever follows the star in its part is ignored,
  // so "A*B" pads like "A*".
  const bool star = i < part.size() && i < width && part[i] == '*';
  for (; i < width; ++i) out[i] = star ? '?' : ' ';
}

Padded Pad(std::string_view name) {
  std::string_view base, extension;
  SplitName(name, base, extension);
  Padded padded;
  PadPart(base, padded.data(), kNameLength);
  PadPart(extension, padded.data() + kNameLength, kExtensionLength);
  return padded;
}

}  // namespace

bool IsDosNameChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return false;
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
    case '\\':
    case '/':
      return false;
    default:
      return true;
  }
}

bool IsDosName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!IsDosNameChar(c)) return false;
  }
  return true;
}

bool FitsEightDotThree(std::string_view name) {
  if (!IsDosName(name)) return false;
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() <= kNameLength;
  if (name.find('.', dot + 1) != std::string_view::npos) return false;
  // "README.TXT" has its dot at 6 and 10 - 6 - 1 = 3 characters after it, so it fits.
  return dot <= kNameLength && name.size() - dot - 1 <= kExtensionLength;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  const Padded want = Pad(ansi::Uppered(pattern));
  const Padded have = Pad(ansi::Uppered(name));
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

}  // namespace orv::dos
