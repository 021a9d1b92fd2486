// Little-endian output for the layouts the compiler writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::rc {

class ByteWriter {
public:
  // Keeps the low byte and checks no range, so a negative number cast to unsigned comes out in
  // two's complement: -1 is 0xFF.
  void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::byte>(value & 0xFF)); }
  void U16(std::uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  // `data` must not point into this writer's own buffer, since the resize may move it. Empty input
  // returns early because its pointer may be null.
  void Bytes(std::span<const std::byte> data) {
    if (data.empty()) return;
    std::size_t at = bytes_.size();
    bytes_.resize(at + data.size());
    std::memcpy(bytes_.data() + at, data.data(), data.size());
  }
  void Text(std::string_view text) {
    for (char c : text) U8(static_cast<unsigned char>(c));
  }
  // NUL-terminated.
  void String(std::string_view text) {
    Text(text);
    U8(0);
  }

  std::size_t size() const { return bytes_.size(); }
  std::vector<std::byte>& bytes() { return bytes_; }
  // Gives the buffer away without a copy, so take offsets from size() before this call and write
  // nothing more after it.
  std::vector<std::byte> Take() { return std::move(bytes_); }

private:
  std::vector<std::byte> bytes_;
};

// Little-endian reads from input the caller has checked the size of.
inline std::uint32_t GetU16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}
// The caller must have made sure that all four bytes from `at` exist.
inline std::uint32_t GetU32(std::span<const std::byte> bytes, std::size_t at) {
  return GetU16(bytes, at) | GetU16(bytes, at + 2) << 16;
}

}  // namespace orv::rc
