// The simulated DSP card behind its interface libraries: the manager's version
// (HARDWARE.INI [DspCard] ManagerVersion=, default 2.85), one DSP, which ports are joined to the
// mix, and a log of every call. A joined input feeds its sound into the mix as a line of the
// sound engine: a tone of 440 Hz from the TV input; the radio input carries the card's tuner
// board when one is installed, else a tone of 660 Hz.
#pragma once

#include <string>
#include <vector>

#include "outside/dsp/dsp_api.h"
#include "platform/mmsystem/sound_engine.h"

namespace orv::outside::dsp {

constexpr DWORD kDspHandle = 0xD5D0;

ORV_API DSP_MANAGER_INFO ManagerInfo();
ORV_API DWORD Open(DWORD dsp, DWORD* meio);
ORV_API DWORD Close(DWORD meio);
ORV_API DWORD Connect(DWORD meio, DWORD* connection, DWORD port, DWORD target, DWORD mode);
ORV_API DWORD Disconnect(DWORD meio, DWORD connection);
ORV_API DWORD Query(DWORD meio, DWORD connection, DWORD code, DWORD* state);
ORV_API void Log(const std::string& line);

// For tests: whether a port is joined to the mix, the call log, and joining a port directly.
ORV_API bool Joined(DWORD port);
ORV_API void SetJoined(DWORD port, bool joined);
ORV_API std::vector<std::string> Calls();

// What the radio input carries from now on, for the running session (the tuner board).
ORV_API void SetRadioInput(mm::LineFill fill);

}  // namespace orv::outside::dsp
