// The mixer manager's device list: the mixers of the session's simulated sound hardware.
#include <cstring>
#include <mutex>

#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::mm {

namespace {
std::mutex g_mutex;
std::vector<std::string> g_mixers;
}  // namespace

void SetMixerDevices(std::vector<std::string> names) {
  std::lock_guard lock(g_mutex);
  g_mixers = std::move(names);
}

}  // namespace orv::mm

UINT WINAPI mixerGetNumDevs() {
  std::lock_guard lock(orv::mm::g_mutex);
  return static_cast<UINT>(orv::mm::g_mixers.size());
}

UINT WINAPI mixerGetDevCaps(UINT device, MIXERCAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(MIXERCAPS)) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(orv::mm::g_mutex);
  if (device >= orv::mm::g_mixers.size()) return MMSYSERR_BADDEVICEID;
  *caps = MIXERCAPS{};
  lstrcpyn(caps->szPname, orv::mm::g_mixers[device].c_str(), MAXPNAMELEN);
  caps->cDestinations = 1;
  return MMSYSERR_NOERROR;
}
