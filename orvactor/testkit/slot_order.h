// Slot numbers of virtual operations, for the tests that check an interface's slot order: other
// libraries call these operations through the virtual table. (Itanium C++ ABI: a pointer to a
// virtual member holds one plus the slot's byte offset.)
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orv::testkit {

template <class Member>
std::ptrdiff_t Slot(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual operation";
  return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

// Each slot follows the one before.
inline void ExpectConsecutive(const std::vector<std::ptrdiff_t>& slots) {
  for (std::size_t i = 1; i < slots.size(); ++i) EXPECT_EQ(slots[i], slots[i - 1] + 1) << i;
}

}  // namespace orv::testkit
