// The DSP card's libraries as the Telvar family uses them: the DSP handle from the manager's
// information, and the TV and radio inputs' connections to the mix.
#pragma once

#include <map>
#include <vector>

#include "outside/dsp/dsp_api.h"
#include "platform/kernel/wintypes.h"

class DspLink {
public:
  // Loads the libraries and finds the DSP handle: false without either.
  // The procedures by name, or by their numbers as the DSP card's own sound driver binds them.
  bool Attach(bool byOrdinal = false);
  void Detach();
  bool attached() const { return handle_ != 0; }

  // Reads the joined state of the radio and then the TV input.
  void ReadStates();
  // Separates the input from the mix and, when on, joins it again.
  void Switch(DWORD port, bool on);
  // Joins every input whose state at open was joined.
  void RejoinSaved();

  // The DSP card's own driver: the radio and then the TV input, when joined now, separated from
  // the mix and remembered; joined again (radio first) at the end.
  void SeparateJoined();
  void RejoinSeparated();
  // One connection joining or separating the input.
  void Connection(DWORD port, bool on) { Connect(port, on ? DSP_CONNECT_JOIN : DSP_CONNECT_SEPARATE); }

private:
  // One connection of the port with the mode; `state` receives the joined state when given.
  void Connect(DWORD port, DWORD mode, DWORD* state = nullptr);

  HINSTANCE meio_;
  HINSTANCE manager_;
  DSPMEIOOPEN open_ = nullptr;
  DSPMEIOCLOSE close_ = nullptr;
  DSPMEIOCONNECT connect_ = nullptr;
  DSPMEIODISCONNECT disconnect_ = nullptr;
  DSPMEIOQUERYCONNECTION query_ = nullptr;
  DWORD handle_ = 0;
  std::map<DWORD, DWORD> states_;
  std::vector<DWORD> separated_;
};
