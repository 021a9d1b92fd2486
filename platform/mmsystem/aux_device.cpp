// The auxiliary devices the session's simulated sound hardware registers.
#include "platform/mmsystem/aux_device.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::mm {

namespace {

// Keeps one process-wide list of auxiliary devices, tied to the running session, and answers the
// volume, capability and message calls from it. A device's number is its index in that list. Each
// entry point takes g_mutex and then goes through Devices(), which drops an earlier session's
// entries before the list is used. Hooks and handlers are copied out under the lock and called
// after it is released.
std::mutex g_mutex;
const Session* g_session = nullptr;
std::vector<AuxDeviceInfo> g_devices;

// The registered devices of this session; a new session starts without any.
std::vector<AuxDeviceInfo>& Devices() {
  // Callers must hold g_mutex already. Only the first call in a session clears the list and adds
  // the end callback; later calls find the address unchanged.
  if (g_session != &Session::Get()) {
    g_session = &Session::Get();
    g_devices.clear();
    // A later session may have the same address: it starts afresh all the same.
    Session::Get().OnEnd([] {
      std::lock_guard lock(g_mutex);
      g_session = nullptr;
    });
  }
  return g_devices;
}

}  // namespace

UINT RegisterAuxDevice(AuxDeviceInfo info) {
  std::lock_guard lock(g_mutex);
  std::vector<AuxDeviceInfo>& devices = Devices();
  devices.push_back(std::move(info));
  // Devices are only appended or cleared together, so a number keeps its meaning until the list is
  // emptied.
  return static_cast<UINT>(devices.size() - 1);
}

void ClearAuxDevices() {
  std::lock_guard lock(g_mutex);
  Devices().clear();
}

}  // namespace orv::mm

using orv::mm::AuxDeviceInfo;

UINT WINAPI auxGetNumDevs() {
  std::lock_guard lock(orv::mm::g_mutex);
  return static_cast<UINT>(orv::mm::Devices().size());
}

UINT WINAPI auxGetDevCaps(UINT device, AUXCAPS* caps, UINT size) {
  std::lock_guard lock(orv::mm::g_mutex);
  const std::vector<AuxDeviceInfo>& devices = orv::mm::Devices();
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr) return MMSYSERR_INVALPARAM;
  // A caller with a shorter structure gets just its leading bytes; a size of 0 copies nothing and
  // still succeeds.
  std::memcpy(caps, &devices[device].caps, std::min<std::size_t>(size, sizeof(AUXCAPS)));
  return MMSYSERR_NOERROR;
}

UINT WINAPI auxGetVolume(UINT device, DWORD* volume) {
  std::lock_guard lock(orv::mm::g_mutex);
  const std::vector<AuxDeviceInfo>& devices = orv::mm::Devices();
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  if (volume == nullptr) return MMSYSERR_INVALPARAM;
  if ((devices[device].caps.dwSupport & AUXCAPS_VOLUME) == 0) return MMSYSERR_NOTSUPPORTED;
  *volume = devices[device].volume;
  return MMSYSERR_NOERROR;
}

UINT WINAPI auxSetVolume(UINT device, DWORD volume) {
  orv::mm::AuxVolumeHook hook;
  {
    std::lock_guard lock(orv::mm::g_mutex);
    std::vector<AuxDeviceInfo>& devices = orv::mm::Devices();
    if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
    if ((devices[device].caps.dwSupport & AUXCAPS_VOLUME) == 0) return MMSYSERR_NOTSUPPORTED;
    // A device without separate channels keeps the left one for both.
    if ((devices[device].caps.dwSupport & AUXCAPS_LRVOLUME) == 0) volume = (volume & 0xFFFF) * 0x10001;
    // Without AUXCAPS_LRVOLUME, 0x12348000 is stored, and passed to the hook, as 0x80008000.
    devices[device].volume = volume;
    hook = devices[device].volumeHook;
  }
  // Outside the lock: the hook may call back in.
  if (hook) hook(volume);
  return MMSYSERR_NOERROR;
}

DWORD WINAPI auxOutMessage(UINT device, UINT message, DWORD param1, DWORD param2) {
  orv::mm::AuxMessageHandler handler;
  {
    std::lock_guard lock(orv::mm::g_mutex);
    const std::vector<AuxDeviceInfo>& devices = orv::mm::Devices();
    if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
    // The copy stays callable even if the list is cleared once the lock is gone.
    handler = devices[device].message;
  }
  if (!handler) return MMSYSERR_NOTSUPPORTED;
  return handler(message, param1, param2);
}
