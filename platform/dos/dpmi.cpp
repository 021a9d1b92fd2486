/*
 * Models conventional memory as separately allocated blocks, each known by a segment number that
 * also serves as its selector. GlobalDOSAlloc places a block and GlobalDOSFree drops it, while
 * RealModePointer and SelectorPointer turn addresses into host pointers. These pointers are valid
 * only until the block is freed or the session ends, and the lock does not cover their use.
 * SimulateRealModeInterrupt carries a real-mode register record through int86x and back.
 */
#include "platform/dos/dpmi.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dos/dpmi_internal.h"
#include "platform/kernel/session.h"

namespace orv::dos {
namespace {

// Conventional memory above DOS and below the video memory, in paragraphs.
constexpr DWORD kFirstSegment = 0x1000;
// The end is exclusive: 0xA000 - 0x1000 = 0x9000 paragraphs, or 589,824 bytes, are available.
constexpr DWORD kEndSegment = 0xA000;

struct Block {
  DWORD paragraphs = 0;
  std::unique_ptr<BYTE[]> bytes;
};

std::mutex g_mutex;
// The order by segment matters: the free-space search walks the gaps upwards, and RealModePointer
// finds a block by its nearest lower start.
std::map<WORD, Block> g_blocks;  // by segment (which is also the selector)
// Successful allocations left before failure: -1 sets no limit, 0 makes each one fail.
int g_fail_after = -1;
bool g_hooked = false;

void HookSessionEndLocked() {
  if (g_hooked || !Session::Running()) return;
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_blocks.clear();
    g_fail_after = -1;
    g_hooked = false;
  });
  g_hooked = true;
}

// The lowest segment with room for `paragraphs`, 0 when none.
WORD FreeSegmentLocked(DWORD paragraphs) {
  // First fit: the candidate moves past each block until the gap before the next one is large
  // enough. With 2 paragraphs used at 0x1000, the next candidate is 0x1002.
  DWORD candidate = kFirstSegment;
  for (const auto& [segment, block] : g_blocks) {
    if (candidate + paragraphs <= segment) break;
    candidate = std::max<DWORD>(candidate, segment + block.paragraphs);
  }
  return candidate + paragraphs <= kEndSegment ? static_cast<WORD>(candidate) : 0;
}

}  // namespace

BYTE* SelectorPointer(WORD selector) {
  std::lock_guard lock(g_mutex);
  auto found = g_blocks.find(selector);
  return found != g_blocks.end() ? found->second.bytes.get() : nullptr;
}

BYTE* RealModePointer(WORD segment, WORD offset, DWORD length) {
  std::lock_guard lock(g_mutex);
  // Different segment and offset pairs can name the same byte: 0x1001:0x0008 is linear 0x10018,
  // which is byte 24 of a block at 0x1000.
  const DWORD linear = DWORD{segment} * 16 + offset;
  auto after = g_blocks.upper_bound(static_cast<WORD>(std::min<DWORD>(linear / 16, 0xFFFF)));
  if (after == g_blocks.begin()) return nullptr;
  const auto& [start, block] = *std::prev(after);
  const DWORD begin = DWORD{start} * 16;
  const DWORD size = block.paragraphs * 16;
  // Comparing with the space that remains, instead of adding offset and length, keeps a huge
  // length from wrapping round. A range may not run on into a neighbouring block.
  if (linear < begin || linear - begin > size || length > size - (linear - begin)) return nullptr;
  return block.bytes.get() + (linear - begin);
}

namespace testing {
void FailDosAllocAfter(int count) {
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  g_fail_after = count;
}
}  // namespace testing

void SimulateRealModeInterrupt(REGS& regs, SREGS&) {
  auto* call = reinterpret_cast<REALMODECALL*>(regs.x.ptr);
  if (call == nullptr) {
    regs.x.ax = 0x8021;  // invalid value
    regs.x.cflag = 1;
    return;
  }
  REGS real{};
  real.x.ax = static_cast<WORD>(call->eax);
  real.x.bx = static_cast<WORD>(call->ebx);
  real.x.cx = static_cast<WORD>(call->ecx);
  real.x.dx = static_cast<WORD>(call->edx);
  real.x.ptr = MAKELONG(static_cast<WORD>(call->edi), static_cast<WORD>(call->esi));
  SREGS real_segments{call->es, call->cs, call->ss, call->ds};
  int86x(regs.h.bl, &real, &real, &real_segments);
  // Only the low 16 bits come back from the interrupt; the upper halves of the caller's registers
  // are kept.
  call->eax = (call->eax & 0xFFFF0000u) | real.x.ax;
  call->ebx = (call->ebx & 0xFFFF0000u) | real.x.bx;
  call->ecx = (call->ecx & 0xFFFF0000u) | real.x.cx;
  call->edx = (call->edx & 0xFFFF0000u) | real.x.dx;
  call->edi = (call->edi & 0xFFFF0000u) | LOWORD(real.x.ptr);
  call->esi = (call->esi & 0xFFFF0000u) | HIWORD(real.x.ptr);
  call->es = real_segments.es;
  call->ds = real_segments.ds;
  call->flags = static_cast<WORD>((call->flags & ~1u) | (real.x.cflag != 0 ? 1u : 0u));
  // Clear even if the simulated interrupt failed: its own carry is reported in bit 0 of the
  // record's flags.
  regs.x.cflag = 0;
}

}  // namespace orv::dos

DWORD WINAPI GlobalDOSAlloc(DWORD bytes) {
  using namespace orv::dos;
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  if (bytes == 0 || bytes > (kEndSegment - kFirstSegment) * 16) return 0;
  if (g_fail_after == 0) return 0;
  // Rounds up to whole paragraphs, so 17 bytes take 2. The size check above also keeps this
  // addition from overflowing.
  const DWORD paragraphs = (bytes + 15) / 16;
  const WORD segment = FreeSegmentLocked(paragraphs);
  if (segment == 0) return 0;
  // Counted down only on success, so FailDosAllocAfter(2) lets two allocations through and refuses
  // the third.
  if (g_fail_after > 0) --g_fail_after;
  Block block;
  block.paragraphs = paragraphs;
  block.bytes = std::make_unique<BYTE[]>(paragraphs * 16);  // value-initialised: cleared
  g_blocks.emplace(segment, std::move(block));
  return MAKELONG(segment, segment);
}

WORD WINAPI GlobalDOSFree(WORD selector) {
  using namespace orv::dos;
  std::lock_guard lock(g_mutex);
  // 0 means freed; an unknown selector is handed back as the sign of failure.
  return g_blocks.erase(selector) != 0 ? 0 : selector;
}
