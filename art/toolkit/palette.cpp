/*
 * Holds a checked colour table and answers which entry to draw for a wanted colour. The
 * constructor rejects tables that would break what the lookups rely on, then finds the transparent
 * index. Nearest remembers its answers in a cache that it writes from a const method without a
 * lock, so calls from several threads on one palette need a lock outside.
 */
#include "art/toolkit/palette.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orv::art {

Palette::Palette(std::vector<Rgb> entries, Rgb transparent) : entries_(std::move(entries)) {
  // Indexes are kept in one byte, hence at most 256 entries; with at least 2, Nearest has one to
  // return besides the transparent one.
  if (entries_.size() < 2 || entries_.size() > 256) {
    throw std::invalid_argument("a palette holds 2 to 256 colours");
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Rgb& c = entries_[i];
    if (std::min({c.r, c.g, c.b}) < 0 || std::max({c.r, c.g, c.b}) > 255) {
      throw std::invalid_argument("a palette colour's channels run from 0 to 255");
    }
    // Nearest skips a single index, so a second entry of the transparent colour could otherwise be
    // chosen.
    for (std::size_t j = 0; j < i; ++j) {
      if (entries_[i] == entries_[j]) throw std::invalid_argument("a colour twice in a palette");
    }
  }
  int index = Find(transparent);
  if (index < 0) throw std::invalid_argument("the transparent colour is not in the palette");
  transparent_ = static_cast<std::uint8_t>(index);
}

int Palette::Find(Rgb colour) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i] == colour) return static_cast<int>(i);
  }
  return -1;
}

std::uint8_t Palette::Nearest(Rgb colour) const {
  // Clamping keeps each channel within its own 8 bits of the key.
  colour = {std::clamp(colour.r, 0, 255), std::clamp(colour.g, 0, 255),
            std::clamp(colour.b, 0, 255)};
  const std::uint32_t key = static_cast<std::uint32_t>(colour.r) << 16 |
                            static_cast<std::uint32_t>(colour.g) << 8 |
                            static_cast<std::uint32_t>(colour.b);
  if (auto found = nearest_.find(key); found != nearest_.end()) return found->second;
  // Weighted as the eye weighs the channels; ties go to the lower index, so the answer never
  // depends on anything but the table.
  long best = std::numeric_limits<long>::max();
  std::uint8_t answer = transparent_ == 0 ? 1 : 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i == transparent_) continue;
    const long dr = entries_[i].r - colour.r, dg = entries_[i].g - colour.g,
               db = entries_[i].b - colour.b;
    // From (10, 0, 0), black costs 300 and (10, 10, 0) costs 400, so black wins. The largest sum,
    // 9 * 255 * 255 = 585225, fits a 32-bit long.
    const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (distance < best) {
      best = distance;
      answer = static_cast<std::uint8_t>(i);
    }
  }
  // No method changes the entries after construction, so a remembered answer stays right.
  nearest_.emplace(key, answer);
  return answer;
}

}  // namespace orv::art
