// CDevPhone::EventProc: the driver's phone events as module codes.
#include <cstddef>

#include "devmgr/device/event_fields.h"
#include "devmgr/device/phone_device.h"
#include "platform/classlib/winapp.h"

namespace {

struct PhoneEventCode {
  WORD wEvent;  // QXEVNT_PH_*
  WORD wCode;   // the module code
  bool bText;   // the module gets the event's text (when it carries one)
};

// The events of a call: their code goes before the event's value (module code 16).
constexpr PhoneEventCode kCallEvents[] = {
    {QXEVNT_PH_ONHOOK, QX_MC_ONHOOK, false},    {QXEVNT_PH_OFFHOOK, QX_MC_OFFHOOK, false},
    {QXEVNT_PH_RING, QX_MC_RING, true},         {QXEVNT_PH_CONNECTED, QX_MC_CONNECTED, true},
    {QXEVNT_PH_BUSY, QX_MC_BUSY, true},         {QXEVNT_PH_CALLEND, QX_MC_CALLEND, false},
    {QXEVNT_PH_ERROR, QX_MC_PHONEERROR, false}, {QXEVNT_PH_CLOSE, QX_MC_PHONECLOSE, false},
};

// The answering machine's events: their code follows the value.
constexpr PhoneEventCode kAnsweringEvents[] = {
    {QXEVNT_PH_NEWMESSAGE, QX_MC_NEWMESSAGE, false},
    {QXEVNT_PH_TAMANSWERING, QX_MC_TAMANSWERING, false},
};

template <std::size_t N>
const PhoneEventCode* Find(const PhoneEventCode (&table)[N], WORD wEvent) {
  for (const PhoneEventCode& entry : table) {
    if (entry.wEvent == wEvent) return &entry;
  }
  return nullptr;
}

}  // namespace

DWORD CDevPhone::EventProc(WORD wCode, QXEVENT* lpEvent) {
  TRACE("Device-Phone: Event Proc\n");
  if (wCode != QXEVNT_PHONE || lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  using orv::devmgr::EventReaches;
  using orv::devmgr::EventText;
  if (!EventReaches(lpEvent, &QXPHONEEVENT::wFlags)) {
    TRACE("Dev-Mgr: DevPhone: event record too short (%u bytes)\n",
          unsigned{lpEvent->nSize} + lpEvent->nExtraSize);
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXPHONEEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  // A field the record does not reach is not read, whatever the flags say; a text that does not
  // lie, terminated, inside the record arrives empty.
  DWORD_PTR text = 0;
  if ((flags & QX_PHONE_TEXT) && EventReaches(lpEvent, &QXPHONEEVENT::oText)) {
    text = reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oText));
  }

  if (const PhoneEventCode* entry = Find(kCallEvents, event->wEvent)) {
    if (entry->wEvent == QXEVNT_PH_RING) TRACE("Device-Phone: Event Proc Signal\n");
    m_Link.Call(this, entry->wCode, 0, entry->bText ? text : 0);
  }
  if ((flags & QX_PHONE_VALUE) && EventReaches(lpEvent, &QXPHONEEVENT::wValue)) {
    m_Link.Call(this, QX_MC_PHONEVALUE, event->wValue, 0);
  }
  if (const PhoneEventCode* entry = Find(kAnsweringEvents, event->wEvent)) {
    m_Link.Call(this, entry->wCode, 0, 0);
  }
  return QX_OK;
}
