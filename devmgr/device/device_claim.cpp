// The resource claim loop: a device opened for a module registers its descriptor with the
// resource arbiter; a refusal names the device that holds the resource, which is asked to give
// it back (its module closes it), and the registration is tried again.
#include <cstring>
#include <vector>

#include "devmgr/device/device.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "support/qxrgstr/qxrgstr.h"

namespace {

WORD Register(const QXDESC* desc, char* holder) {
  std::memset(holder, 0, QX_NAME_BUFFER);
  const WORD result = REGISTERDEVICE(desc, holder);
  holder[QX_NAME_BUFFER - 1] = '\0';
  TRACE("From DEVICE: Device <%s> was REGISTERED with result-code: %i\n", desc->szDevName,
        int{result});
  return result;
}

}  // namespace

WORD CDevice::ClaimResources() {
  if (m_lpDesc == nullptr) return QX_ERROR_NOTSUPPORTED;
  char holder[QX_NAME_BUFFER];
  WORD result = Register(m_lpDesc, holder);
  // Each holder is asked once: one that does not give way (or cannot: a closed device named by
  // a stale holder slot, a module that keeps it) would otherwise be asked forever.
  std::vector<CDevice*> asked;
  while (result == QXREG_REFUSED) {
    CDevice* holderDevice = m_pDevMgr != nullptr ? m_pDevMgr->FindByDevName(holder) : nullptr;
    bool askedBefore = false;
    for (CDevice* device : asked) askedBefore = askedBefore || device == holderDevice;
    if (holderDevice == nullptr || holderDevice == this || askedBefore) {
      TRACE("@@@ FATAL ERROR: From DEVICE: break in endless loop\n");
      break;
    }
    asked.push_back(holderDevice);
    holderDevice->EventProc(QX_MC_RELEASE, nullptr);
    result = Register(m_lpDesc, holder);
  }
  return result == QXREG_GRANTED ? WORD{QX_OK} : WORD{QX_ERROR_NOTSUPPORTED};
}

void CDevice::ReleaseResources() {
  if (m_lpDesc == nullptr) return;
  const WORD result = DEREGISTERDEVICE(m_lpDesc);
  TRACE("From DEVICE: Device <%s> was DEREGISTERED with result-code: %i\n", m_lpDesc->szDevName,
        int{result});
}
