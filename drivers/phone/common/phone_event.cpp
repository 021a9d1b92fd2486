/*
 * Fills one phone event on the stack and passes it to the target's notify procedure, handing back
 * the answer.
 */
#include "drivers/phone/common/phone_event.h"

namespace orv::phone {

DWORD SendPhoneEvent(const PhoneEventTarget& target, WORD code) {
  if (target.desc == nullptr || target.device == nullptr || target.notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The record lives only until the notify call returns, so a receiver must copy what it needs.
  QXPHONEEVENT event{};
  event.head.nSize = sizeof event;
  event.head.nExtraSize = 0;
  event.head.lpDevice = target.device;
  event.wEvent = code;
  event.wFlags = 0;
  return target.notify(QXEVNT_PHONE, &event.head);
}

}  // namespace orv::phone
