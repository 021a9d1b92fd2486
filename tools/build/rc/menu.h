// Menu templates, in the layout docs/resource-scripts.md gives for the USER layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::rc {

namespace menu_flag {
inline constexpr std::uint16_t kGrayed = 0x0001;
inline constexpr std::uint16_t kDisabled = 0x0002;
inline constexpr std::uint16_t kChecked = 0x0008;
inline constexpr std::uint16_t kPopup = 0x0010;
inline constexpr std::uint16_t kMenuBarBreak = 0x0020;
inline constexpr std::uint16_t kMenuBreak = 0x0040;
inline constexpr std::uint16_t kEnd = 0x0080;
inline constexpr std::uint16_t kSeparator = 0x0800;
inline constexpr std::uint16_t kHelp = 0x4000;
}  // namespace menu_flag

struct MenuItem {
  std::uint16_t flags = 0;  // kPopup for a popup; kEnd is the encoder's business
  std::uint16_t id = 0;
  std::string text;
  std::vector<MenuItem> items;  // a popup's
};

// Every level, popups included, must have at least one item.
std::vector<std::byte> EncodeMenu(const std::vector<MenuItem>& items);

}  // namespace orv::rc
