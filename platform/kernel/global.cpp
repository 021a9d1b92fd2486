// Global memory blocks of the session.
#include "platform/kernel/global.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/kernel/resource.h"
#include "platform/kernel/session.h"

namespace orv {

namespace {

constexpr DWORD kGranule = 32;
// The largest block Windows 3.1 handed out in enhanced mode: 16 MB less 64 KB.
constexpr DWORD kLargest = 0xFF0000;
// The memory of the machine the session stands for.
constexpr DWORD kMachineMemory = 0x1000000;

// The session's handle table keeps a plain pointer to each Block, so a block must stay at its
// address until its handle is released; holding it by unique_ptr in the map ensures that.
struct Block {
  std::unique_ptr<std::byte[]> bytes;
  DWORD size = 0;  // in whole granules; 0 when discarded
  UINT flags = 0;
  int locks = 0;
  // Blocks with an owner are freed when that task exits; the others last until GlobalFree or the
  // end of the session.
  Task* owner = nullptr;  // none: the session's
};

struct GlobalHeap {
  std::map<WORD, std::unique_ptr<Block>> blocks;

  GlobalHeap() = default;
  GlobalHeap(const GlobalHeap&) = delete;
  GlobalHeap& operator=(const GlobalHeap&) = delete;
  ~GlobalHeap() {
    if (!Session::Running()) return;
    for (auto& [value, block] : blocks) Session::Get().handles().Release(value);
  }
};

std::unique_ptr<GlobalHeap> g_heap;

// The first allocation creates the heap and registers its two session callbacks along with it.
// Calls that only look blocks up test g_heap instead, so they never create one.
GlobalHeap& Heap() {
  if (!g_heap) {
    g_heap = std::make_unique<GlobalHeap>();
    Session& session = Session::Get();
    session.OnTaskExit([](Task& task) {
      if (!g_heap) return;
      for (auto it = g_heap->blocks.begin(); it != g_heap->blocks.end();) {
        if (it->second->owner == &task) {
          Session::Get().handles().Release(it->first);
          // Erasing returns the next position, which keeps the loop valid while blocks disappear
          // under it.
          it = g_heap->blocks.erase(it);
        } else {
          ++it;
        }
      }
    });
    session.OnEnd([] { g_heap.reset(); });
  }
  return *g_heap;
}

Block* Find(HGLOBAL memory) {
  if (!memory || !g_heap) return nullptr;
  return Session::Get().handles().Get<Block>(memory.value(), HandleType::Global);
}

bool IsResource(HGLOBAL memory) {
  return memory && Session::Running() &&
         Session::Get().handles().TypeOf(memory.value()) == HandleType::Resource;
}

// Sizes 1 to 32 give 32, 33 gives 64 and 0 stays 0. Callers check against kLargest first, so the
// addition cannot overflow.
DWORD Rounded(DWORD size) { return (size + kGranule - 1) / kGranule * kGranule; }

// Returns null instead of throwing when memory runs out. The bytes are not initialised, so both
// callers clear what they do not fill.
std::unique_ptr<std::byte[]> NewBytes(DWORD size) {
  return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[size]);
}

}  // namespace

// Without an owner the block survives the exit of the task that allocated it. An unknown handle is
// ignored.
void AdoptGlobal(HGLOBAL memory) {
  if (Block* block = Find(memory)) block->owner = nullptr;
}

// Only the start address of a block matches, not a pointer into its middle. Discarded blocks hold
// a null pointer, which the first test keeps from matching.
HGLOBAL GlobalOfPointer(const void* bytes) {
  if (bytes == nullptr || !g_heap) return nullptr;
  for (const auto& [value, block] : g_heap->blocks) {
    if (block->bytes.get() == bytes) return HGLOBAL(value);
  }
  return nullptr;
}

}  // namespace orv

using orv::Block;

HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD size) {
  if (size > orv::kLargest) return nullptr;
  bool moveable = (flags & GMEM_MOVEABLE) != 0;
  // A moveable block of size 0 is allowed and starts out discarded: it has a handle but no bytes
  // until GlobalReAlloc grows it.
  if (size == 0 && !moveable) return nullptr;
  auto block = std::make_unique<Block>();
  block->flags =
      flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE | GMEM_NOT_BANKED | GMEM_NOTIFY);
  block->size = orv::Rounded(size);
  if (block->size > 0) {
    block->bytes = orv::NewBytes(block->size);
    if (!block->bytes) return nullptr;
    // Memory not asked to be zeroed is zeroed all the same: stale bytes help nobody.
    std::memset(block->bytes.get(), 0, block->size);
  }
  if ((flags & GMEM_SHARE) == 0) block->owner = orv::Scheduler::Current();
  orv::GlobalHeap& heap = orv::Heap();
  // The table gets the plain pointer while the local unique_ptr still owns the block, so running
  // out of handles frees it on return.
  WORD value = orv::Session::Get().handles().Allocate(orv::HandleType::Global, block.get());
  if (value == 0) return nullptr;
  heap.blocks[value] = std::move(block);
  return HGLOBAL(value);
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, DWORD size, UINT flags) {
  Block* block = orv::Find(memory);
  if (block == nullptr) return nullptr;
  if ((flags & GMEM_MODIFY) != 0) {
    // Discardable and shared change either way; a fixed block may become moveable, and a
    // moveable one stays so.
    constexpr UINT kChangeable = GMEM_DISCARDABLE | GMEM_SHARE;
    block->flags = (block->flags & ~kChangeable) | (flags & (kChangeable | GMEM_MOVEABLE));
    return memory;
  }
  if (size > orv::kLargest) return nullptr;
  DWORD rounded = orv::Rounded(size);
  // Requests within the same granule change nothing: a block of 64 bytes asked to become 40 rounds
  // to 64 again.
  if (rounded == block->size) return memory;
  // Growing replaces the buffer, which would leave pointers from GlobalLock dangling, so a locked
  // block stays put. A fixed one moves only if this call passes GMEM_MOVEABLE.
  bool may_move =
      block->locks == 0 && ((block->flags & GMEM_MOVEABLE) != 0 || (flags & GMEM_MOVEABLE) != 0);
  if (rounded == 0) {
    // Size 0 discards a moveable block, keeping its handle.
    if ((block->flags & GMEM_MOVEABLE) == 0 || block->locks > 0) return nullptr;
    block->bytes.reset();
    block->size = 0;
    return memory;
  }
  if (rounded < block->size) {
    // Shrinking happens in place; the granules past the end are simply no longer counted.
    block->size = rounded;
    return memory;
  }
  if (!may_move) return nullptr;
  // The new buffer is obtained before the block is touched, so a failure leaves the old contents
  // and size intact.
  auto bytes = orv::NewBytes(rounded);
  if (!bytes) return nullptr;
  // A discarded block has nothing to copy. Only the counted size is carried over, so bytes cut off
  // by an earlier shrink come back as zeros.
  if (block->size > 0) std::memcpy(bytes.get(), block->bytes.get(), block->size);
  std::memset(bytes.get() + block->size, 0, rounded - block->size);
  block->bytes = std::move(bytes);
  block->size = rounded;
  return memory;
}

// Null means success, and an unknown handle is returned unchanged. The lock count is not
// consulted.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  if (orv::IsResource(memory)) {
    FreeResource(memory);
    return nullptr;
  }
  if (orv::Find(memory) == nullptr) return memory;
  // The handle goes first, because the table still points at the Block that the erase destroys.
  orv::Session::Get().handles().Release(memory.value());
  orv::g_heap->blocks.erase(memory.value());
  return nullptr;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  if (orv::IsResource(memory)) return LockResource(memory);
  Block* block = orv::Find(memory);
  if (block == nullptr || block->size == 0) return nullptr;
  // Fixed blocks are never counted. The count stops at 255, the most that the low byte of
  // GlobalFlags can report.
  if ((block->flags & GMEM_MOVEABLE) != 0 && block->locks < 0xFF) ++block->locks;
  return block->bytes.get();
}

// FALSE means that no lock remains, or that there was none to release: after two locks the first
// unlock gives TRUE and the second FALSE.
BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  Block* block = orv::Find(memory);
  if (block == nullptr || block->locks == 0) return FALSE;
  return --block->locks > 0 ? TRUE : FALSE;
}

// For a global block this is the rounded size, so 100 bytes requested report as 128. Discarded and
// unknown blocks both give 0.
DWORD WINAPI GlobalSize(HGLOBAL memory) {
  if (orv::IsResource(memory)) return static_cast<DWORD>(orv::LoadedResourceBytes(memory).size());
  Block* block = orv::Find(memory);
  return block != nullptr ? block->size : 0;
}

UINT WINAPI GlobalFlags(HGLOBAL memory) {
  Block* block = orv::Find(memory);
  if (block == nullptr) return 0;
  UINT flags = static_cast<UINT>(block->locks & GMEM_LOCKCOUNT);
  if ((block->flags & GMEM_DISCARDABLE) != 0) flags |= GMEM_DISCARDABLE;
  if ((block->flags & GMEM_SHARE) != 0) flags |= GMEM_SHARE;
  if (block->size == 0) flags |= GMEM_DISCARDED;
  return flags;
}

DWORD WINAPI GetFreeSpace(UINT) {
  DWORD used = 0;
  if (orv::g_heap) {
    for (const auto& [value, block] : orv::g_heap->blocks) used += block->size;
  }
  // One block of 128 bytes leaves 16777088. The comparison keeps the unsigned subtraction from
  // wrapping when blocks add up to more than the machine has.
  return used < orv::kMachineMemory ? orv::kMachineMemory - used : 0;
}
