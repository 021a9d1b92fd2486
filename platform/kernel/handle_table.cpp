#include "platform/kernel/handle_table.h"

namespace orv {

namespace {
// Values below 32 are never handed out: LoadLibrary and WinExec report errors with them; nor
// are the top sixteen, which stand for HWND_BROADCAST, HWND_TOPMOST and their kin.
constexpr WORD kFirstValue = 32;
constexpr WORD kLastValue = 0xFFEF;
constexpr std::size_t kCapacity = kLastValue - kFirstValue + 1;

WORD After(WORD value) { return value >= kLastValue ? kFirstValue : static_cast<WORD>(value + 1); }
}  // namespace

HandleSpace::HandleSpace() : slots_(0x10000), next_(kFirstValue) {}

WORD HandleSpace::Allocate(HandleType type, void* object) {
  if (used_ >= kCapacity) return 0;
  while (slots_[next_].type != HandleType::Free) next_ = After(next_);
  WORD value = next_;
  slots_[value] = {type, object};
  ++used_;
  next_ = After(value);
  return value;
}

void HandleSpace::Release(WORD value) {
  if (slots_[value].type == HandleType::Free) return;
  slots_[value] = {};
  --used_;
}

HandleType HandleSpace::TypeOf(WORD value) const { return slots_[value].type; }

void* HandleSpace::Lookup(WORD value, HandleType type) const {
  const Slot& slot = slots_[value];
  return slot.type == type ? slot.object : nullptr;
}

std::size_t HandleSpace::Count(HandleType type) const {
  std::size_t count = 0;
  for (const Slot& slot : slots_) count += slot.type == type;
  return count;
}

}  // namespace orv
