/*
 * Builds the colour lists that palettes are made from: Ramp interpolates between stops, and
 * AddColours merges such lists into one table without repeats.
 */
#include "art/toolkit/ramp.h"

#include <algorithm>

namespace orv::art {

std::vector<Rgb> Ramp(const std::vector<Rgb>& stops, int steps) {
  std::vector<Rgb> colours;
  if (stops.empty() || steps <= 0) return colours;
  // A single step would divide by zero below, and a single stop has no segment to mix along.
  if (stops.size() == 1 || steps == 1)
    return std::vector<Rgb>(static_cast<std::size_t>(steps), stops[0]);
  const double segments = static_cast<double>(stops.size() - 1);
  for (int i = 0; i < steps; ++i) {
    const double at = segments * i / (steps - 1);
    // Three stops in five steps give positions 0, 0.5, 1, 1.5 and 2; the cap puts the last in
    // segment 1 with t = 1, so segment + 1 stays in range.
    const auto segment = std::min(static_cast<std::size_t>(at), stops.size() - 2);
    colours.push_back(Mix(stops[segment], stops[segment + 1], at - static_cast<double>(segment)));
  }
  return colours;
}

void AddColours(std::vector<Rgb>& table, const std::vector<Rgb>& colours, Rgb except,
                std::size_t limit) {
  for (const Rgb& c : colours) {
    if (table.size() >= limit) return;
    if (c == except || std::find(table.begin(), table.end(), c) != table.end()) continue;
    table.push_back(c);
  }
}

}  // namespace orv::art
