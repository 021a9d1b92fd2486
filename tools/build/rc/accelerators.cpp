/*
 * Turns a key string into its code and writes a table of accelerators as five-byte entries with no
 * count in front. The reader finds the end by the kEnd flag, which the encoder sets on the last
 * entry; an empty table gives no bytes.
 */
#include "tools/build/rc/accelerators.h"

#include "tools/build/rc/byte_writer.h"

namespace orv::rc {

std::optional<std::uint16_t> AcceleratorKey(const std::string& text, bool virtkey) {
  auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  if (text.size() == 1) {
    auto c = static_cast<unsigned char>(text[0]);
    return static_cast<std::uint16_t>(virtkey ? upper(c) : c);
  }
  if (text.size() == 2 && text[0] == '^' && !virtkey) {
    unsigned letter = upper(static_cast<unsigned char>(text[1]));
    // "^C" gives 'C' - 'A' + 1 = 3, and so does "^c".
    if (letter >= 'A' && letter <= 'Z') return static_cast<std::uint16_t>(letter - 'A' + 1);
  }
  return std::nullopt;
}

std::vector<std::byte> EncodeAccelerators(const std::vector<Accelerator>& table) {
  ByteWriter out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::uint8_t flags = table[i].flags;
    if (i + 1 == table.size()) flags |= accelerator_flag::kEnd;
    out.U8(flags);
    out.U16(table[i].key);
    out.U16(table[i].id);
  }
  return out.Take();
}

}  // namespace orv::rc
