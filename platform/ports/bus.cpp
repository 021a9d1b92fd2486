/*
 * Routes each port access to the chip attached at that port. g_interrupts is held for the whole
 * access, g_mutex just for the table, so a chip runs without g_mutex held.
 */
#include <mutex>
#include <vector>

#include "platform/kernel/session.h"
#include "platform/ports/ports.h"

namespace orv::ports {

namespace {

struct Mapping {
  WORD base;
  WORD count;
  std::shared_ptr<Chip> chip;
};

std::mutex g_mutex;
// Held by _disable until _enable, and by each access.
std::recursive_mutex g_interrupts;
std::vector<Mapping> g_mappings;
bool g_hooked = false;

std::shared_ptr<Chip> Find(WORD port, WORD& offset) {
  std::lock_guard lock(g_mutex);
  for (const Mapping& mapping : g_mappings) {
    // Subtracting avoids a wrap at the top of the port range. With base 0x388 and count 4, port
    // 0x38A gives offset 2; where ranges overlap, the chip attached first answers.
    if (port >= mapping.base && port - mapping.base < mapping.count) {
      offset = static_cast<WORD>(port - mapping.base);
      // The copied pointer keeps the chip alive if DetachAll runs during the access.
      return mapping.chip;
    }
  }
  return nullptr;
}

}  // namespace

void Attach(WORD base, WORD count, std::shared_ptr<Chip> chip) {
  std::lock_guard lock(g_mutex);
  g_mappings.push_back({base, count, std::move(chip)});
  if (!g_hooked && Session::Running()) {
    // The hardware of a session goes with it.
    Session::Get().OnEnd([] { DetachAll(); });
    g_hooked = true;
  }
}

void DetachAll() {
  std::lock_guard lock(g_mutex);
  g_mappings.clear();
  g_hooked = false;
}

}  // namespace orv::ports

// The lock is recursive, so this thread can still use ports; the same thread must call _enable
// once per _disable.
void _disable() { orv::ports::g_interrupts.lock(); }

void _enable() { orv::ports::g_interrupts.unlock(); }

BYTE _inp(WORD port) {
  std::lock_guard interrupts(orv::ports::g_interrupts);
  WORD offset = 0;
  auto chip = orv::ports::Find(port, offset);
  return chip ? chip->In(offset) : 0xFF;
}

void _outp(WORD port, BYTE value) {
  std::lock_guard interrupts(orv::ports::g_interrupts);
  WORD offset = 0;
  if (auto chip = orv::ports::Find(port, offset)) chip->Out(offset, value);
}
