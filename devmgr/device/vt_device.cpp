// CDevvt: open and close, the page window, the page requests and the teletext events.
#include "devmgr/device/vt_device.h"

#include <cstdio>

#include "devmgr/device/event_fields.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevvt, CDevice)

namespace {

// Every member traces in this one form; the teletext device's trace switch is fixed on.
void VtTrace(const char* member, const char* message) {
  TRACE("\t%s: %s: %s\n", "CDevvt", member, message);
}

// The trace message of a teletext event type other than a page update; null for a type the
// driver interface does not know.
const char* EventMessage(WORD type) {
  // A page update has no case here and would answer null like an unknown type, so the caller sorts
  // it out first.
  switch (type) {
    case QXEVNT_VT_PAGENOTAVAILABLE:
      return "VTEXT: QXEVNT_VT_PAGENOTAVAILABLE\n";
    case QXEVNT_VT_PAGESEARCH:
      return "VTEXT: QXEVNT_VT_PAGESEARCH\n";
    case QXEVNT_VT_BADSIGNAL:
      return "VTEXT: QXEVNT_VT_BADSIGNAL\n";
    case QXEVNT_VT_TOPDETECTED:
      return "VTEXT: QXEVNT_VT_TOPDETECTED\n";
    case QXEVNT_VT_FLOFDETECTED:
      return "VTEXT: QXEVNT_VT_FLOFDETECTED\n";
    case QXEVNT_VT_SUBTITLE:
      return "VTEXT: QXEVNT_VT_SUBTITLE\n";
    case QXEVNT_VT_NEWSFLASH:
      return "VTEXT: QXEVNT_VT_NEWSFLASH\n";
    case QXEVNT_VT_HIDDENTEXT:
      return "VTEXT: QXEVNT_VT_HIDDENTEXT\n";
    case QXEVNT_VT_STATIONNAME:
      return "VTEXT: QXEVNT_VT_STATIONNAME\n";
    default:
      return nullptr;
  }
}

}  // namespace

CDevvt::CDevvt(const char* lpszDriverFile, CDevMgr* pDevMgr) : CDevice(lpszDriverFile, pDevMgr) {}

CDevvt::~CDevvt() {
  // Closed while the object is still a CDevvt, so that this class's Close runs with its trace;
  // once the base destructor runs, the override is no longer reached.
  if (IsOpen()) Close();
}

WORD CDevvt::Open(CDevModule* pModule) {
  VtTrace("::Open()", "Calling CDevice::Open...\n");
  const WORD result = CDevice::Open(pModule);
  VtTrace("::Open()", result == QX_OK ? "VideoTextDriver returns OK *******\n"
                                      : "VideoTextDriver returns FAILED *******\n");
  return result;
}

WORD CDevvt::Close() {
  // A second close ends here with success and does not reach the base close, so callers need not
  // track whether the device is open.
  if (!IsOpen()) {
    TRACE("\n@@@ why calling close ???? @@\n");
    return QX_OK;
  }
  VtTrace("::Close()", "Calling CDevice::Close() @@@@\n");
  return CDevice::Close();
}

// Turns a teletext event into a call of the linked module. Other codes, and a teletext event that
// EventHolds finds too short for a whole QXVTEVENT, go to the base with nothing read from them;
// the cast below relies on that check.
DWORD CDevvt::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_VT || !orv::devmgr::EventHolds(lpEvent, sizeof(QXVTEVENT))) {
    return CDevice::EventProc(wCode, lpEvent);
  }
  const auto* event = reinterpret_cast<const QXVTEVENT*>(lpEvent);
  if (event->wType != QXEVNT_VT_PAGEUPDATE) {
    if (const char* message = EventMessage(event->wType)) {
      VtTrace("::EventProc()", message);
    } else {
      // Large enough for the longest text: a 16-bit type has at most 5 digits, which makes 35
      // characters and the NUL.
      char text[48];
      std::snprintf(text, sizeof text, "VTEXT: Event (%d) not supported\n", int{event->wType});
      VtTrace("::EventProc()", text);
    }
  }
  // Reached for every type, unknown ones included: the trace above filters nothing. The module's
  // answer is not used, and the driver gets QX_OK.
  m_Link.Call(this, event->wType, event->wPage, DWORD_PTR{event->wSubPage});
  return QX_OK;
}

void CDevvt::HideVideo() {
  // PlaceVideo stores the same two windows again, so hiding twice in a row keeps them. Before the
  // first placement both are null.
  SetVideoRect(nullptr, m_VideoWindows.hParent, m_VideoWindows.hPlacement);
}

WORD CDevvt::SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement) {
  if (pRect != nullptr) {
    char text[48];
    std::snprintf(text, sizeof text, "SetVideoRect (%d; %d)\n", pRect->Width(), pRect->Height());
    VtTrace("::SetVideoRect()", text);
  } else {
    VtTrace("::SetVideoRect()", "SetVideoRect (NULL)\n");
  }
  // The default placement sets no size limit and changes nothing around the call. Without a
  // rectangle the driver therefore gets all corners 0 and the window marked not shown. The windows
  // are kept even when the driver lacks the function.
  return orv::devmgr::PlaceVideo(*this, m_VideoWindows, pRect, hParent, hPlacement);
}

WORD CDevvt::Record(DWORD dwFlags, WORD wValue, DWORD dwValue) {
  VtTrace("::Record()", "*** VTEXT: RECORD ***\n");
  // Looked up before the call, so that a driver without the function gives its own trace line and
  // the not-supported answer, and the "Calling fkt" lines appear only around a real call.
  if (QxFindFunction(m_lpDesc, QX_FN_RECORD) == nullptr) {
    VtTrace("::Record()", "*** VTEXT: RECORD *** Not Supported\n");
    return QX_ERROR_NOTSUPPORTED;
  }
  VtTrace("::Record()", "Calling fkt...");
  const WORD result = QxRecord(m_lpDesc, dwFlags, wValue, dwValue);
  char text[48];
  std::snprintf(text, sizeof text, "Calling fkt returned %d", int{result});
  VtTrace("::Record()", text);
  return result;
}

WORD CDevvt::SetAttributes(DWORD dwFlags, WORD wValue, DWORD dwValue) {
  VtTrace("::SetAttributes()", "SetAttributes...\n");
  // The same lookup as in Record, but the driver's result is passed back without a trace.
  if (QxFindFunction(m_lpDesc, QX_FN_SETATTRIBUTES) == nullptr) {
    VtTrace("::SetAttributes()", "ERR *** SetAttributes *** Not Supported\n");
    return QX_ERROR_NOTSUPPORTED;
  }
  return QxSetAttributes(m_lpDesc, dwFlags, wValue, dwValue);
}

// Narrows the module's int arguments to what the driver takes. Only the low 16 bits of the flags
// count, and their top bit fills the upper half: 0x8001 reaches the driver as 0xFFFF8001, while
// 0x0001 stays 1. The page is cut to 16 bits without regard to sign, and lValue keeps its bits.
WORD CDevvt::SelectPage(int nFlags, int nPage, LONG lValue) {
  VtTrace("::SelectPage()", "*** SelectPage ***\n");
  if (QxFindFunction(m_lpDesc, QX_FN_SELECTPAGE) == nullptr) {
    VtTrace("::SelectPage()", "*** SelectPage NOT SUPPORTED ***\n");
    return QX_ERROR_NOTSUPPORTED;
  }
  // The flags are a 16-bit int of the teletext module, widened with their sign.
  const DWORD flags = orv::devmgr::SignExtended(static_cast<WORD>(nFlags));
  return QxSelectPage(m_lpDesc, flags, static_cast<WORD>(nPage), static_cast<DWORD>(lValue));
}

// Uses the default kExactly test: a flags word with the valid bit and another bit set, such as 3,
// gives 0 here, where the kBit test would accept it.
int CDevvt::GETVIDEOPARMS() { return orv::devmgr::QueryVideoParms(*this); }
