/*
 * Routes software interrupt calls to registered handlers. int86x copies the caller's registers,
 * asks Find for a handler by interrupt number and AX, runs it on the copy and writes the copy
 * back; an unserved call returns with the carry set. Handlers and device entries sit in two maps
 * under one mutex, and both are emptied when a session they were registered in ends.
 */
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dpmi_internal.h"
#include "platform/kernel/session.h"

namespace orv::dos {

namespace {

// Key: interrupt, function, whether the function is AH alone.
using HandlerKey = std::tuple<BYTE, WORD, bool>;

std::mutex g_mutex;
std::map<HandlerKey, InterruptHandler> g_handlers;
std::map<WORD, VXDENTRY> g_devices;
bool g_hooked = false;

// Needs g_mutex held. g_hooked limits this to one callback per session, and the callback resets it
// so the next session hooks again.
void HookSessionEndLocked() {
  if (g_hooked || !Session::Running()) return;
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_handlers.clear();
    g_devices.clear();
    g_hooked = false;
  });
  g_hooked = true;
}

InterruptHandler Find(BYTE number, WORD ax) {
  std::lock_guard lock(g_mutex);
  if (number == 0x2F && ax == kGetDeviceEntryPoint) {
    // The multiplex interrupt's device-entry query is the service's own.
    return [](REGS& regs, SREGS& segments) {
      // Locked anew: Find has released the mutex before int86x runs this handler.
      std::lock_guard devices_lock(g_mutex);
      auto device = g_devices.find(regs.x.bx);
      regs.x.ptr = device != g_devices.end() ? reinterpret_cast<DWORD_PTR>(device->second) : 0;
      segments.es = 0;
      regs.x.cflag = 0;
    };
  }
  if (number == 0x31 && ax == 0x0300) return SimulateRealModeInterrupt;  // the DPMI host's own
  // An exact AX wins over AH alone: 4F10h is tried first, then 4F00h with the AH flag. The handler
  // is returned as a copy, so it runs unlocked and may register others.
  if (auto exact = g_handlers.find({number, ax, false}); exact != g_handlers.end()) return exact->second;
  if (auto by_ah = g_handlers.find({number, static_cast<WORD>(ax & 0xFF00), true});
      by_ah != g_handlers.end()) {
    return by_ah->second;
  }
  return nullptr;
}

}  // namespace

void SetInterruptHandler(BYTE number, WORD function, InterruptHandler handler, bool ah_only) {
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  const HandlerKey key{number, ah_only ? static_cast<WORD>(function & 0xFF00) : function, ah_only};
  if (handler) {
    g_handlers[key] = std::move(handler);
  } else {
    g_handlers.erase(key);
  }
}

void LoadVirtualDevice(WORD id, VXDENTRY entry) {
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  g_devices[id] = entry;
}

void UnloadVirtualDevice(WORD id) {
  std::lock_guard lock(g_mutex);
  g_devices.erase(id);
}

}  // namespace orv::dos

int int86x(int number, REGS* in, REGS* out, SREGS* segments) {
  SREGS unused{};
  SREGS& segs = segments != nullptr ? *segments : unused;
  REGS regs = *in;
  orv::dos::InterruptHandler handler = orv::dos::Find(static_cast<BYTE>(number), regs.x.ax);
  if (handler) {
    handler(regs, segs);
  } else {
    regs.x.cflag = 1;
  }
  *out = regs;
  return out->x.ax;
}

int int86(int number, REGS* in, REGS* out) { return int86x(number, in, out, nullptr); }
