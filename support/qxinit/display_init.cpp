// DEVINITIALIZE and DEVTERMINATE: the display switched for the media centre and back.
#include "platform/kernel/module_definition.h"
#include "platform/user/user.h"
#include "support/qxinit/display_state.h"
#include "support/qxinit/qxinit.h"

namespace qxinit {

// Switches the display to the TV modes of the installed board at DEVINITIALIZE and back at
// DEVTERMINATE. Initialising reads the card id and the TV switch, corrects the switch to what the
// board can do, and then goes through gxr.dll, the tier-1 path or a mere change of desktop size.
// Each step that succeeds leaves a mark in the one state object returned here, and terminating
// undoes what is marked. The object lives as long as the module and is reset when the library is
// loaded.
DisplayState& State() {
  static DisplayState state;
  return state;
}

namespace {

// These are the boards whose TV switch is honoured; CorrectSwitch turns it off for others, and
// DEVTERMINATE just cleans up for them.
bool HandledCard(DWORD card) {
  return card == kOrvanta3D || card == kOrvanta3DSI || card == kOrvantaView;
}

// An unreadable id and an unlisted one both give kWrongCard. kVideoHaloLive is accepted here
// although HandledCard does not include it, so it is the one card that reaches the unknown-card
// branch of DEVINITIALIZE.
DWORD ReadCardId() {
  DWORD card = kWrongCard;
  if (!ReadDword("\\hardware\\devices\\graphic\\id", card)) return kWrongCard;
  switch (card) {
    case kOrvanta3D:
      Trace(2, "[qxinit.dll] - Detected ORVANTA_3D\n");
      return card;
    case kOrvanta3DSI:
      Trace(2, "[qxinit.dll] - Detected ORVANTA_3D_SI\n");
      return card;
    case kOrvantaView:
      Trace(2, "[qxinit.dll] - Detected ORVANTA_VIEW\n");
      return card;
    case kVideoHaloLive:
      Trace(2, "[qxinit.dll] - Detected VEXA_VIDEO_HALO_LIVE\n");
      return card;
    default:
      return kWrongCard;
  }
}

// One row replaces one switch value on one board; a pair without a row is left as it is.
struct Correction {
  DWORD card;
  WORD from, to;
  const char* trace;
};
constexpr Correction kCorrections[] = {
    {kOrvanta3D, kPalTvOut, kSwitch768x576TvOut,
     "[qxinit.dll] - TVOut-Switch (PAL_TVOUT) is not supported for tv of Orvanta3D and will be set "
     "to "
     "SWITCH_768x576_TVOUT\n"},
    {kOrvanta3D, kNtscTvOut, kPalTvOut,
     "[qxinit.dll] - TVOut-Switch (NTSC_TVOUT) is not supported for Orvanta3D and will be set to "
     "PAL_TVOUT\n"},
    {kOrvanta3DSI, kPalTvOut, kNoTvOut,
     "[qxinit.dll] - TVOut-Switch (PAL_TVOUT) is not supported for Orvanta3D/SI and will be set to "
     "NO_TVOUT\n"},
    {kOrvanta3DSI, kNtscTvOut, kNoTvOut,
     "[qxinit.dll] - TVOut-Switch (NTSC_TVOUT) is not supported for Orvanta3D/SI and will be set "
     "to NO_TVOUT\n"},
    {kOrvanta3DSI, kSwitch768x576TvOut, kSwitch768x576,
     "[qxinit.dll] - TVOut-Switch (SWITCH_768x576_TVOUT) is not supported for Orvanta3D/SI and "
     "will be set to "
     "SWITCH_768x576\n"},
    {kOrvantaView, kSwitch768x576, kNoTvOut,
     "[qxinit.dll] - TVOut-Switch (SWITCH_768x576) is not supported for OrvantaView and will be "
     "set to NO_TVOUT\n"},
    {kOrvantaView, kSwitch768x576TvOut, kPalTvOut,
     "[qxinit.dll] - TVOut-Switch (SWITCH_768x576_TVOUT) is not supported for OrvantaView and will "
     "be set to "
     "PAL_TVOUT\n"},
};

// The boards cannot do every mode; what they cannot do is replaced, and stored for next time.
void CorrectSwitch() {
  DisplayState& state = State();
  if (!HandledCard(state.card_id)) {
    state.tv_switch = kNoTvOut;
    return;
  }
  for (const Correction& correction : kCorrections) {
    if (correction.card != state.card_id || correction.from != state.tv_switch) continue;
    Trace(1, "%s", correction.trace);
    state.tv_switch = correction.to;
    // A failed write is not an error for this run, because the corrected switch is already in the
    // state.
    if (!WriteWord("\\hardware\\devices\\common\\tvout", state.tv_switch)) {
      Trace(4, "[qxinit.dll] - Could not write the switch to the registry.\n");
    }
    // At most one row applies: an Orvanta3D set to NTSC ends with PAL and is not passed on to the
    // row for PAL.
    return;
  }
}

// Falls back to the tier-1 path when gxr.dll cannot be loaded, opened or does not support the TV
// switch. Each way out undoes just what was reached, closing before unloading, so that
// DEVTERMINATE does not take the library for open.
WORD GxrPath() {
  DisplayState& state = State();
  if (!LoadGxrDll()) return Tier1Path();
  LONG opened = GxrOpen();
  if (opened != 0) {
    Trace(1, "[qxinit.dll] - GXROpen failed and returned %d\n", opened);
    UnloadGxrDll();
    return Tier1Path();
  }
  if (!GxrSupports(17)) {
    Trace(1, "[qxinit.dll] - TVOut-Switch is not supported by gxr.dll\n");
    GxrClose();
    UnloadGxrDll();
    return Tier1Path();
  }
  // The size must be saved before ChangeDesktopSize alters it, or the restore would bring back the
  // TV size.
  SaveDesktopSize();
  if (!state.frozen) {
    // A call that succeeds answers with the state asked for: 1 for on, and 0 for off in
    // TerminateGxr. A refusal is traced and the remaining steps still run.
    LONG result = Gxr(18, 1);
    if (result == 1) {
      state.frozen = true;
    } else {
      Trace(1, "[qxinit.dll] - GXRSwitchFreeze(On) failed and returned %d\n", result);
    }
  }
  if (!state.tv_on) {
    LONG result = Gxr(17, 1);
    if (result == 1) {
      state.tv_on = true;
    } else {
      Trace(1, "[qxinit.dll] - GXRSwitchTV(On) failed and returned %d\n", result);
    }
  }
  // The options must be set before ChangeDesktopSize, since SendDesktopSize chooses the size by
  // them: with overscan set, PAL gets the PAL size and not 640x480.
  if (state.card_id == kOrvantaView) {
    ReadTvOutOptions();
  } else {
    state.overscan = true;
  }
  // Marked only when deskfit.exe was available, so that terminating does not try to restore a size
  // nobody could change.
  if (ChangeDesktopSize()) state.desktop_changed = true;
  return QXINIT_OK;
}

// The common end of each way through DEVTERMINATE for an initialised library. The log goes last,
// because closing deskfit.exe and restarting the desktop tool still write traces.
void FinalCleanup() {
  DisplayState& state = State();
  CloseDeskfit();
  UnloadGxrDll();
  UnloadTier1();
  RestartTackboardIfDue();
  StartLogViewerIfDue();
  FreeLogLibrary();
  state.log_active = false;
}

// A setting that cannot be read counts as not wanted.
bool VideoTimingWanted() {
  WORD timing = 0;
  return ReadWord("\\hardware\\devices\\common\\vtiming", timing) && timing != 0;
}

// Undoes GxrPath: TV off, picture unfrozen, desktop restored, then gxr.dll closed and unloaded.
// Just the marked steps are undone. A refusal keeps its mark and is traced, but the clean-up goes
// on and the answer stays QXINIT_OK.
WORD TerminateGxr() {
  DisplayState& state = State();
  if (state.tv_on) {
    LONG result = Gxr(17, 0);
    if (result == 0) {
      state.tv_on = false;
    } else {
      Trace(1, "[qxinit.dll] - GXRSwitchTV(Off) failed and returned %d\n", result);
    }
  }
  if (state.frozen) {
    LONG result = Gxr(18, 0);
    if (result == 0) {
      state.frozen = false;
    } else {
      Trace(1, "[qxinit.dll] - GXRSwitchFreeze(Off) failed and returned %d\n", result);
    }
  }
  // This has to precede FinalCleanup, which closes the deskfit.exe window that the restore posts
  // to.
  RestoreChangedDesktopSize();
  GxrClose();
  FinalCleanup();
  state.initialised = false;
  return QXINIT_OK;
}

// Only a switched TV out ends the library's initialised state here; otherwise a second call
// repeats the restore steps, which then find nothing to do.
WORD TerminateTier1() {
  DisplayState& state = State();
  if (state.tv_switch == kNoTvOut) {
    if (VideoTimingWanted()) SwitchVideoTiming(false);
    RestoreChangedDesktopSize();
    FinalCleanup();
    return QXINIT_OK;
  }
  if (!state.tv_on) {
    RestoreChangedDesktopSize();
    FinalCleanup();
    return QXINIT_OK;
  }
  Tier1TvOff();
  HDC dc = GetDC(nullptr);
  if (!dc) {
    Warn("Could not get the resolution of your tv while terminating qxinit.dll.");
    FinalCleanup();
    return QXINIT_FAILED;
  }
  // Frees the mouse pointer from any rectangle it was confined to.
  ClipCursor(nullptr);
  ReleaseDC(nullptr, dc);
  // A running desktop tool hears of the change here; one that FinalCleanup starts afterwards does
  // not need the message.
  TellTackboardDisplayChanged();
  RestoreChangedDesktopSize();
  FinalCleanup();
  state.initialised = false;
  return QXINIT_OK;
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  // A newly loaded library begins with default values, whatever an earlier load left in the state.
  State() = DisplayState{};
  return 1;
}

}  // namespace

}  // namespace qxinit

using namespace qxinit;

extern "C" ORV_API WORD WINAPI DEVINITIALIZE() {
  DisplayState& state = State();
  // Refused while an earlier initialisation is in force or the log library is still loaded; a
  // handle of 32 or more means loaded.
  if (state.initialised || state.log_library.value() >= 32) return QXINIT_FAILED;
  state.talk = 0;
  ReadWord("\\hardware\\devices\\common\\talk", state.talk);
  WORD log_active = 0;
  state.log_active = false;
  if (ReadWord("\\hardware\\devices\\common\\logactive", log_active)) {
    if (log_active != 0) {
      state.log_active = true;
      LoadLogLibrary();
    } else {
      Trace(1, "[qxinit.dll] - Qxlog is deactivated !!!\n");
    }
  }
  // Set before the card is known, so even after QXINIT_WRONG_CARD a DEVTERMINATE is accepted and
  // cleans up the log and the power saving.
  state.initialised = true;
  Trace(1, "\n\n-------------> [qxinit.dll] - DevInitialize\n\n[qxinit.dll] - wTalkLevel==%d\n",
        state.talk);
  PowerSavingOff();

  state.card_id = ReadCardId();
  if (state.card_id == kWrongCard) {
    Warn("Detected wrong card id!");
    return QXINIT_WRONG_CARD;
  }
  // The default holds when the item cannot be read: no TV out.
  state.tv_switch = kNoTvOut;
  ReadWord("\\hardware\\devices\\common\\tvout", state.tv_switch);
  Trace(1, "[qxinit.dll] - Switch==%d\n", state.tv_switch);
  CorrectSwitch();

  const bool handled = HandledCard(state.card_id);
  const WORD tv = state.tv_switch;
  // After the correction an Orvanta3DSI has none of these three modes left, so this way is taken
  // by the Orvanta3D and the OrvantaView.
  if (handled && (tv == kPalTvOut || tv == kNtscTvOut || tv == kSwitch768x576TvOut))
    return GxrPath();
  // What is left for this board is a switch without TV out, as its 768x576 modes were replaced.
  if (state.card_id == kOrvantaView) return Tier1Path();
  if (handled) {
    if (tv == kSwitch768x576) {
      // Saving comes first for the same reason as in GxrPath; here the desktop size is all that
      // changes.
      SaveDesktopSize();
      if (ChangeDesktopSize()) state.desktop_changed = true;
    }
    return QXINIT_OK;
  }
  const int card = static_cast<int>(state.card_id);
  Trace(1, "[qxinit.dll] - Unknown Card-Id (0x%d)\n\t->Check if tvout is available...\n", card);
  WORD available = 0;
  if (ReadWord("\\hardware\\devices\\graphic\\tvout_available", available) && available != 0) {
    Trace(1,
          "[qxinit.dll] - Unknown Card-Id (0x%d)\n\t->Tvout is available in orvcfg.dat, but not "
          "supported yet...\n",
          card);
  }
  return QXINIT_OK;
}

extern "C" ORV_API WORD WINAPI DEVTERMINATE() {
  DisplayState& state = State();
  // Even a call without initialisation finishes the desktop tool and the log, but leaves the
  // display alone.
  if (!state.initialised) {
    Warn("Someone tried to terminate qxinit.dll without initializing it.");
    RestartTackboardIfDue();
    StartLogViewerIfDue();
    FreeLogLibrary();
    state.log_active = false;
    return QXINIT_FAILED;
  }
  Trace(1, "\n\n-------------> [qxinit.dll] - DevTerminate\n\n");
  PowerSavingOn();
  if (!HandledCard(state.card_id)) {
    Trace(1, "[qxinit.dll] - Unknown Card-Id (0x%d)\n", static_cast<int>(state.card_id));
    // The clean-up ends the log here too, so that the shell's second call finds it closed.
    FinalCleanup();
    state.initialised = false;
    return QXINIT_OK;
  }
  // The handle is tested before the library is asked. When GxrPath fell back, gxr.dll is no longer
  // open and the tier-1 way undoes the rest.
  if (state.gxr_dll.value() >= 32 && GxrIsOpen()) return TerminateGxr();
  return TerminateTier1();
}

ORV_LIBRARY(QXINIT, LibMain, nullptr,
            ORV_EXPORT(ORD_DEVGETMETRICS2, "DEVGETMETRICS2", DEVGETMETRICS2),
            ORV_EXPORT(ORD_DEVINITIALIZE, "DEVINITIALIZE", DEVINITIALIZE),
            ORV_EXPORT(ORD_DEVTERMINATE, "DEVTERMINATE", DEVTERMINATE),
            ORV_EXPORT(ORD_DEVGETMETRICS, "DEVGETMETRICS", DEVGETMETRICS),
            ORV_EXPORT(ORD_DEVGETCARDID, "DEVGETCARDID", DEVGETCARDID));
