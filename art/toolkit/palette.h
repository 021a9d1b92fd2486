// A colour table of up to 256 entries, one of which is the transparent colour. Drawing picks, for
// every colour it wants, the nearest entry that is not the transparent one, so a picture never
// shows the background by accident.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "art/toolkit/colour.h"

namespace orv::art {

class Palette {
public:
  // 2 to 256 distinct colours, each channel 0 to 255; `transparent` must be one of them. Throws
  // std::invalid_argument.
  Palette(std::vector<Rgb> entries, Rgb transparent);

  int size() const { return static_cast<int>(entries_.size()); }
  Rgb operator[](int index) const { return entries_[static_cast<std::size_t>(index)]; }
  const std::vector<Rgb>& entries() const { return entries_; }
  std::uint8_t transparent() const { return transparent_; }

  // The entry of exactly this colour, or -1.
  int Find(Rgb colour) const;
  // The entry nearest to `colour` other than the transparent one.
  std::uint8_t Nearest(Rgb colour) const;

private:
  std::vector<Rgb> entries_;
  std::uint8_t transparent_ = 0;
  mutable std::unordered_map<std::uint32_t, std::uint8_t> nearest_;
};

}  // namespace orv::art
