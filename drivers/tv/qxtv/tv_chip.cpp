// The teletext chip interface, which gives the VPS station names during the search. The driver
// counts its own opens of the interface and closes exactly those.
#include "drivers/tv/qxtv/tv_state.h"
#include "platform/kernel/module.h"

namespace qxtv {

namespace {

constexpr WORD kTtiOpened = 0;
constexpr WORD kTtiAlreadyOpen = 101;
constexpr WORD kTtiPoorReception = 105;

}  // namespace

bool ChipLoaded() { return static_cast<bool>(State().chipLibrary); }

void LoadChipInterface() {
  TvState& tv = State();
  const HINSTANCE library = LoadLibrary("vexatti.dll");
  if (library.value() < 32) {
    Trace("QXENABLE", "Could not load \"vexatti.dll\". Automatic channel name recognization is disabled.");
    return;
  }
  tv.chipLibrary = library;
  tv.ttiInit = reinterpret_cast<TTIINITPROC>(GetProcAddress(library, "TTI_Init"));
  tv.ttiGetVps = reinterpret_cast<TTIGETVPSPROC>(GetProcAddress(library, "TTI_GetVPS"));
  tv.ttiClose = reinterpret_cast<TTICLOSEPROC>(GetProcAddress(library, "TTI_Close"));
}

void FreeChipInterface() {
  TvState& tv = State();
  ChipClose();
  if (tv.chipLibrary) FreeLibrary(tv.chipLibrary);
  tv.chipLibrary = nullptr;
  tv.ttiInit = nullptr;
  tv.ttiGetVps = nullptr;
  tv.ttiClose = nullptr;
  tv.chipPending = 0;
}

void ChipInit(const char* function) {
  TvState& tv = State();
  if (tv.ttiInit == nullptr) {
    Trace(function, "TTI_Init could not be called\n\tTTI-Lib is not loaded");
    return;
  }
  const WORD result = tv.ttiInit();
  // The interface counts an open also when it answers "already open" or "poor reception".
  if (result == kTtiOpened || result == kTtiAlreadyOpen || result == kTtiPoorReception) {
    ++tv.chipOpens;
    tv.chipPending = 0;
  } else {
    tv.chipPending = result;
  }
}

void ChipClose() {
  TvState& tv = State();
  for (; tv.chipOpens > 0; --tv.chipOpens) {
    if (tv.ttiClose != nullptr) tv.ttiClose();
  }
  tv.chipPending = 0;
}

}  // namespace qxtv
