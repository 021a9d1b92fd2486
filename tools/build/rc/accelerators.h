// Accelerator tables, in the layout docs/resource-scripts.md gives for the USER layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::rc {

namespace accelerator_flag {
inline constexpr std::uint8_t kVirtKey = 0x01;
inline constexpr std::uint8_t kNoInvert = 0x02;
inline constexpr std::uint8_t kShift = 0x04;
inline constexpr std::uint8_t kControl = 0x08;
inline constexpr std::uint8_t kAlt = 0x10;
inline constexpr std::uint8_t kEnd = 0x80;
}  // namespace accelerator_flag

struct Accelerator {
  std::uint8_t flags = 0;  // kEnd is the encoder's business
  std::uint16_t key = 0;   // a character, or with kVirtKey a virtual key
  std::uint16_t id = 0;
};

// The key a string names: one character, or "^" and a letter for its control character. A
// virtual key given as a letter is the letter in upper case.
std::optional<std::uint16_t> AcceleratorKey(const std::string& text, bool virtkey);

std::vector<std::byte> EncodeAccelerators(const std::vector<Accelerator>& table);

}  // namespace orv::rc
