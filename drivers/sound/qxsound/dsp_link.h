// The DSP card's libraries as the Telvar family uses them: the DSP handle from the manager's
// information, and the TV and radio inputs' connections to the mix.
#pragma once

#include <map>

#include "outside/dsp/dsp_api.h"
#include "platform/kernel/wintypes.h"

class DspLink {
public:
  // Loads the libraries and finds the DSP handle: false without either.
  bool Attach();
  void Detach();
  bool attached() const { return handle_ != 0; }

  // Reads the joined state of the radio and then the TV input.
  void ReadStates();
  // Separates the input from the mix and, when on, joins it again.
  void Switch(DWORD port, bool on);
  // Joins every input whose state at open was joined.
  void RejoinSaved();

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
};
