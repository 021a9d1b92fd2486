// The sound and video mixers: select, unselect, activate and deactivate a client (driver
// functions 3 to 6 with the mixer's and the client's device records).
#include "devmgr/device/mixer_devices.h"

IMPLEMENT_DYNAMIC(CDevSound, CDevice)
IMPLEMENT_DYNAMIC(CDevVideo, CDevice)

namespace {

using MixerCall = WORD (*)(const QXDESC*, QXDEVICE*, QXDEVICE*);

// The mixer supplies the descriptor and the first record, the client only the second. A null
// client ends here with QX_ERROR_ILLEGALPARAM; the client's record is not checked, so a null one
// is passed on.
WORD CallMixer(MixerCall call, CDevice& mixer, CDevice* client) {
  if (client == nullptr) return QX_ERROR_ILLEGALPARAM;
  return call(mixer.GetDescriptor(), mixer.GetDeviceRecord(), client->GetDeviceRecord());
}

}  // namespace

CDevSound::CDevSound(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

// The typed null selects the CDevModule* overload of Open.
WORD CDevSound::OPEN() { return Open(static_cast<CDevModule*>(nullptr)); }

WORD CDevSound::SelectDevice(CDevice* pClient) {
  return CallMixer(&QxSelectDevice, *this, pClient);
}

WORD CDevSound::UnselectDevice(CDevice* pClient) {
  return CallMixer(&QxUnselectDevice, *this, pClient);
}

WORD CDevSound::ActivateDevice(CDevice* pClient) {
  // This test runs before the one in CallMixer, so a null client gives QX_ERROR_NOTSUPPORTED here
  // but QX_ERROR_ILLEGALPARAM from SelectDevice.
  if (pClient == nullptr || pClient->GetDeviceRecord() == nullptr) return QX_ERROR_NOTSUPPORTED;
  return CallMixer(&QxActivateDevice, *this, pClient);
}

WORD CDevSound::DeactivateDevice(CDevice* pClient) {
  // Same answers as ActivateDevice for a null client or one without a record.
  if (pClient == nullptr || pClient->GetDeviceRecord() == nullptr) return QX_ERROR_NOTSUPPORTED;
  return CallMixer(&QxDeactivateDevice, *this, pClient);
}

CDevVideo::CDevVideo(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

WORD CDevVideo::SelectDevice(CDevice* pClient) {
  return CallMixer(&QxSelectDevice, *this, pClient);
}

WORD CDevVideo::UnselectDevice(CDevice* pClient) {
  return CallMixer(&QxUnselectDevice, *this, pClient);
}

// Unlike the sound mixer's version, this has only CallMixer's null test: a null client gives
// QX_ERROR_ILLEGALPARAM, and a client without a record still reaches QxActivateDevice.
WORD CDevVideo::ActivateDevice(CDevice* pClient) {
  return CallMixer(&QxActivateDevice, *this, pClient);
}

WORD CDevVideo::DeactivateDevice(CDevice* pClient) {
  return CallMixer(&QxDeactivateDevice, *this, pClient);
}
