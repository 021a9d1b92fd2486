// Dialog templates, in the Windows 3.1 layout that docs/resource-scripts.md gives for the USER
// layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::rc {

inline constexpr std::uint32_t kDialogSetFont = 0x40;  // DS_SETFONT: the template names a font

// A class, menu or text given by name or by number.
struct NameOrOrdinal {
  std::optional<std::uint16_t> ordinal;
  std::string name;  // Windows-1252; empty for none
};

struct DialogControl {
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint16_t id = 0;
  std::uint32_t style = 0;
  NameOrOrdinal window_class;  // the standard classes by their ordinals 0x80..0x85
  NameOrOrdinal text;
};

struct Dialog {
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal window_class;  // a name only
  std::string caption;
  std::uint16_t point_size = 0;  // with the face, written when the style has DS_SETFONT
  std::string face;
  std::vector<DialogControl> controls;  // at most 255
};

// The ordinal of a standard control class ("BUTTON" 0x80 ... "COMBOBOX" 0x85), case-insensitive.
std::optional<std::uint16_t> StandardClassOrdinal(const std::string& name);

std::vector<std::byte> EncodeDialog(const Dialog& dialog);

}  // namespace orv::rc
