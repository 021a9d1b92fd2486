// The chip interface's open and reset as the driver maps their answers, and page numbers in
// the chip's form.
#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/vexatti/vexatti.h"

namespace qxvtext {
namespace {

// Reduces the chip interface's many answers to the three HwResult values and traces each answer by
// name. EnsureHardware opens the interface through TT_InitHW and records the outcome in the shared
// state, which TT_Reset reads before it calls TT_ResetHW. A null name here means an unknown
// answer.
const char* ResultName(WORD result) {
  switch (result) {
    case TTI_OK:
      return "TTI_OK";
    case TTI_ERR_INUSE:
      return "TTI_ERR_INUSE";
    case TTI_ERR_HWNOTDETECTED:
      return "TTI_ERR_HWNOTDETECTED";
    case TTI_ERR_I2C:
      return "TTI_ERR_I2C";
    case TTI_ERR_NOTELETEXT:
      return "TTI_ERR_NOTELETEXT";
    case TTI_ERR_BADSIGNAL:
      return "TTI_ERR_BADSIGNAL";
    case TTI_ERR_NOTIMER:
      return "TTI_ERR_NOTIMER";
    default:
      return nullptr;
  }
}

}  // namespace

HwResult TT_InitHW() {
  const WORD result = TTI_INIT();
  if (const char* name = ResultName(result)) {
    Trace("TT_InitHW: TTI_Init returned %s.", name);
  } else {
    Trace("TT_InitHW: TTI_Init returned unknown value.");
  }
  switch (result) {
    case TTI_OK:
    case TTI_ERR_INUSE:
      return HwResult::Ready;
    // A bad signal still leaves the interface usable; the event tells the client about it.
    case TTI_ERR_BADSIGNAL:
      SendEvent(QXEVNT_VT_BADSIGNAL);
      return HwResult::Ready;
    case TTI_ERR_NOTELETEXT:
      return HwResult::NoTeletext;
    default:
      return HwResult::Failed;
  }
}

HwResult TT_ResetHW() {
  const WORD result = TTI_RESET();
  // ResultName does not know this answer, so it is named here.
  const char* name = result == TTI_ERR_NOTINUSE ? "TTI_ERR_NOTINUSE" : ResultName(result);
  if (name != nullptr) {
    Trace("TT_ResetHW: TTI_Reset returned %s.", name);
  } else {
    Trace("TT_ResetHW: TTI_Reset returned unknown value: %d", result);
  }
  switch (result) {
    case TTI_OK:
    case TTI_ERR_INUSE:
    case TTI_ERR_NOTINUSE:
      return HwResult::Ready;
    case TTI_ERR_BADSIGNAL:
      SendEvent(QXEVNT_VT_BADSIGNAL);
      return HwResult::Ready;
    case TTI_ERR_NOTELETEXT:
      return HwResult::NoTeletext;
    default:
      return HwResult::Failed;
  }
}

// True also without teletext, but hardwareReady then stays unset: the next call tries the open
// again, and TT_Reset answers NoTeletext from the flag.
bool EnsureHardware() {
  VtState& vt = State();
  if (vt.hardwareReady) return true;
  switch (TT_InitHW()) {
    case HwResult::Ready:
      vt.hardwareReady = true;
      vt.noTeletext = false;
      return true;
    case HwResult::NoTeletext:
      vt.noTeletext = true;
      return true;
    case HwResult::Failed:
      break;
  }
  return false;
}

// One decimal digit per four bits: page 150 becomes 0x150.
WORD ToChip(WORD page) {
  return static_cast<WORD>((page / 100 % 10) * 256 + (page / 10 % 10) * 16 + page % 10);
}

// The inverse, 0x150 to 150; the top four bits are ignored.
WORD FromChip(WORD chip) {
  return static_cast<WORD>(((chip >> 8) & 0xF) * 100 + ((chip >> 4) & 0xF) * 10 + (chip & 0xF));
}

}  // namespace qxvtext
