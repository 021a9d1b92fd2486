// The virtual device 0x4D52: one callback for the driver (every key byte) and one for the
// autostart program (the power key only), each a window, a message and the PostMessage to use.
#include <cstdlib>
#include <mutex>
#include <string>

#include "outside/remote/remote_standin.h"
#include "platform/dos/dos.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/ports/remote_port.h"
#include "remote/remcheck.h"

namespace orv::outside {

namespace {

// Starting and stopping use the same name, and the serial handler's remove call leaves a listener
// of this name alone.
constexpr char kListener[] = "VxD";
constexpr BYTE kPowerByte = 12;

using PostProc = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

struct Callback {
  HWND window;
  UINT message = 0;
  PostProc post = nullptr;
  explicit operator bool() const { return post != nullptr; }
};

struct RemoteHardware {
  bool vxd = false;
  WORD version = 0x10A;
};

// Guards the version and both callback slots, which Entry changes and Deliver reads.
std::mutex g_mutex;
WORD g_version = 0x10A;
Callback g_driver;
Callback g_power;

// What HARDWARE.INI says of the remote control's receiver.
RemoteHardware ReadRemoteHardware() {
  const char* file = "C:\\ORV\\DEMO\\HARDWARE.INI";
  RemoteHardware hardware;
  hardware.vxd = GetPrivateProfileInt("Remote", "Vxd", 0, file) != 0;
  char version[16];
  GetPrivateProfileString("Remote", "VxdVersion", "0x10A", version, sizeof version, file);
  // Base 0 takes the notation from the text: 0x10A and 266 give the same version, and text without
  // a number gives 0.
  hardware.version = static_cast<WORD>(std::strtoul(version, nullptr, 0));
  return hardware;
}

void Deliver(BYTE byte) {
  Callback driver;
  Callback power;
  {
    // The slots are copied under the lock and posted to after it is released, so a post that leads
    // back into Entry does not wait on a lock this thread holds.
    std::lock_guard lock(g_mutex);
    driver = g_driver;
    power = g_power;
  }
  if (driver) driver.post(driver.window, driver.message, byte, 0);
  if (power && byte == kPowerByte) power.post(power.window, power.message, byte, 0);
}

// Listens to the port while either callback is installed.
void ListenLocked(bool was_listening) {
  // Called with g_mutex held. The port is touched only when the first callback comes or the last
  // one goes; a second callback shares the running listener.
  const bool listening = static_cast<bool>(g_driver) || static_cast<bool>(g_power);
  if (listening && !was_listening) ports::ListenToRemote(kListener, Deliver);
  if (!listening && was_listening) ports::StopListeningToRemote(kListener);
}

void Install(Callback& slot, const REGS& regs, const char* what) {
  // Whatever the slot held is replaced without notice to its former owner.
  slot = {HWND(regs.x.bx), regs.x.cx, reinterpret_cast<PostProc>(regs.x.ptr)};
  char line[64];
  wsprintf(line, "VxD %s callback window %04X", what, regs.x.bx);
  ports::LogRemote(line);
}

bool Remove(Callback& slot, const char* what) {
  // An empty slot makes Entry answer with the carry flag set.
  if (!slot) return false;
  slot = {};
  ports::LogRemote(std::string("VxD ") + what + " callback removed");
  return true;
}

void Entry(REGS* regs) {
  std::lock_guard lock(g_mutex);
  // Has to be read before the switch changes the slots, or ListenLocked could not see the change.
  const bool was_listening = static_cast<bool>(g_driver) || static_cast<bool>(g_power);
  bool ok = true;
  switch (regs->x.ax) {
    case kVxdVersion: regs->x.ax = g_version; break;
    case kVxdInstallDriver: Install(g_driver, *regs, "driver"); break;
    case kVxdRemoveDriver: ok = Remove(g_driver, "driver"); break;
    case kVxdInstallPower: Install(g_power, *regs, "power"); break;
    case kVxdRemovePower: ok = Remove(g_power, "power"); break;
    default: ok = false; break;
  }
  regs->x.cflag = ok ? 0 : 1;
  ListenLocked(was_listening);
}

}  // namespace

void InstallRemoteDevice() {
  const RemoteHardware hardware = ReadRemoteHardware();
  {
    std::lock_guard lock(g_mutex);
    // Set before the device is loaded, so the first call to Entry after that finds the configured
    // version and no callbacks.
    g_version = hardware.version;
    g_driver = {};
    g_power = {};
  }
  if (hardware.vxd) {
    dos::LoadVirtualDevice(kRemoteVxdId, Entry);
  } else {
    dos::UnloadVirtualDevice(kRemoteVxdId);
  }
}

}  // namespace orv::outside
