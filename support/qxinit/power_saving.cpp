// Windows' power-off and low-power screen saving, off while the media centre runs.
#include "platform/user/user.h"
#include "support/qxinit/display_state.h"

namespace qxinit {

namespace {

// The member pointer names the flag in DisplayState, so one loop can serve both settings.
struct Saving {
  UINT get, set;
  bool DisplayState::*switched;
  const char* name;
};
constexpr Saving kSavings[] = {
    {SPI_GETPOWEROFFACTIVE, SPI_SETPOWEROFFACTIVE, &DisplayState::power_off_switched, "PowerOff"},
    {SPI_GETLOWPOWERACTIVE, SPI_SETLOWPOWERACTIVE, &DisplayState::low_power_switched, "LowPower"},
};

}  // namespace

// Sets a flag just for a setting found active, so PowerSavingOn leaves alone what the user had off
// already. The last argument of 0 keeps the change out of WIN.INI.
void PowerSavingOff() {
  DisplayState& state = State();
  for (const Saving& saving : kSavings) {
    BOOL active = FALSE;
    if (!SystemParametersInfo(saving.get, 0, &active, 0)) {
      state.*saving.switched = false;
      continue;
    }
    if (active) {
      SystemParametersInfo(saving.set, 0, nullptr, 0);
      state.*saving.switched = true;
      Trace(2, "[qxinit.dll] - %s-Saving switched off\n", saving.name);
    }
  }
}

void PowerSavingOn() {
  DisplayState& state = State();
  for (const Saving& saving : kSavings) {
    if (!(state.*saving.switched)) continue;
    // The flag stays set if the call fails, so a later PowerSavingOn tries again.
    if (SystemParametersInfo(saving.set, 1, nullptr, 0)) {
      state.*saving.switched = false;
      Trace(2, "[qxinit.dll] - %s-Saving switched on again\n", saving.name);
    }
  }
}

}  // namespace qxinit
