// What the sound drivers' client core asks of the mixer work: each driver brings its own.
#pragma once

#include "platform/kernel/wintypes.h"

class MixerBackend {
public:
  virtual ~MixerBackend() = default;
  // The mixer channel a client of this hardware id is wired to.
  virtual WORD ClientChannel(DWORD clientId) = 0;
  // Open answers 0 or the mixer's error; the rest answer driver results.
  virtual WORD Open() = 0;
  virtual void Close() = 0;
  virtual WORD Route(WORD channel) = 0;  // route and unmute
  virtual WORD Mute(WORD channel) = 0;
  virtual WORD RestoreWaveLine() = 0;
  virtual WORD SetMasterVolume(DWORD volume) = 0;  // high word first channel
  virtual WORD SetTone(DWORD tone) = 0;            // high word bass, low word treble
  virtual WORD RecordStart(WORD channel, DWORD level) = 0;
  virtual WORD RecordStop(WORD channel) = 0;
  // A client of this hardware id was unselected.
  virtual void ClientLeaves(DWORD clientId) { (void)clientId; }
};
