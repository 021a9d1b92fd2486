// The screen metrics and the card id, from the board's GXR interface where it can answer.
#include "platform/user/user.h"
#include "support/qxinit/display_state.h"
#include "support/qxinit/qxinit.h"

using namespace qxinit;

namespace {

enum : WORD { kGraficsHardware = 6, kGraficsStatus = 7 };

// GXR function 6 and 7 records: WORDs, the answer in the second (and third).
struct GxrRecord {
  WORD words[32] = {};
};

}  // namespace

// The board is asked just for the two screen sizes, and just on the two Orvanta3D cards with the
// interface open. A nonzero answer to function 7 falls through to Windows, as do the other
// indexes.
extern "C" ORV_API WORD WINAPI DEVGETMETRICS2(WORD index) {
  DisplayState& state = State();
  if (state.initialised && (state.card_id == kOrvanta3D || state.card_id == kOrvanta3DSI) &&
      GxrIsOpen() && (index == SM_CXSCREEN || index == SM_CYSCREEN)) {
    GxrRecord status;
    if (Gxr(kGraficsStatus, 0, &status) == 0)
      return index == SM_CXSCREEN ? status.words[1] : status.words[2];
  }
  return static_cast<WORD>(GetSystemMetrics(index));
}

extern "C" ORV_API WORD WINAPI DEVGETMETRICS(WORD index) { return DEVGETMETRICS2(index); }

// Loads and opens just what is not held yet and gives back exactly that, so a call while the
// display is switched leaves the interface open. The four error results are the top values of a
// DWORD, -1 to -4, whereas a card id from the record is a WORD and cannot collide with them.
extern "C" ORV_API DWORD WINAPI DEVGETCARDID() {
  Trace(1, "[qxinit.dll] - DevGetCardId( )\n");
  DisplayState& state = State();
  bool loaded_here = false;
  if (state.gxr_dll.value() < 32) {
    if (!LoadGxrDll()) return QXINIT_NO_GXR_DLL;
    loaded_here = true;
  }
  bool opened_here = false;
  if (!GxrIsOpen()) {
    if (GxrOpen() != 0) {
      if (loaded_here) UnloadGxrDll();
      return QXINIT_NO_GXR_INTERFACE;
    }
    opened_here = true;
  }
  DWORD result;
  GxrRecord hardware;
  if (!GxrSupports(kGraficsHardware)) {
    result = QXINIT_NO_HARDWARE_QUERY;
  } else if (Gxr(kGraficsHardware, 0, &hardware) != 0) {
    result = QXINIT_HARDWARE_QUERY_FAILED;
  } else {
    result = hardware.words[1];
  }
  if (opened_here) GxrClose();
  if (loaded_here) UnloadGxrDll();
  return result;
}
