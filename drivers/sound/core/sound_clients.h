// The sound mixer drivers' clients: every device whose sound passes through the mixer is selected
// into the table, one of them at a time is active (routed and unmuted), and the volume and tone
// escapes of every client act on the mixer for the active one. The driver's own escape entry
// takes the place of each client's while it is selected.
#pragma once

#include <array>

#include "devmgr/qxdrv.h"
#include "drivers/sound/core/mixer_backend.h"

struct SoundClient {
  QXDEVICE* device = nullptr;
  DWORD hardwareId = 0;  // 0: a free entry
  WORD channel = 0;
  WORD dynamicChannel = 0;  // the client answers the audio-port question
  WORD savedChannel = 0;
  QXESCAPEPROC escape = nullptr;  // the client's own escape entry
  WORD escapeIndex = 0;
  DWORD volume = 0;
  DWORD volumePreset = 0;
  DWORD tone = 0;
  WORD recordingDevice = 0;
  WORD recordingQuality = 0;
  WORD recordingDuration = 0;
  DWORD audioLevel = 0;
};

// Where the two sound drivers' client handling differs.
struct SoundRules {
  WORD waveChannel = 10;          // the channel a client on the wave port moves to
  bool keepsLastClient = true;    // remembers the last client with a device class
  bool readsRecordingDevice = true;
  bool waveLineById = false;      // unselect restores the wave line for the 0x8100 client, not by channel
  bool dspEscapes = false;        // the tone escape only for the maker's sound ids, the volume passed on
                                  // only to a client that is the sound device itself
  // Recording:
  bool recordsDirect = true;      // a client with a wave-input device records straight from it
  bool warnsOfSpace = true;       // a limit below 2 s is logged
  bool readiesRecordFirst = false;  // the record line is readied before the recording and again after
                                    // it started, and the client routed again once it stopped
};

class SoundClients {
public:
  static constexpr int kMaxClients = 12;

  // `self` is the driver's exported escape; `trace` its debugger output.
  SoundClients(QXESCAPEPROC self, void (*trace)(const char* text)) : self_(self), trace_(trace) {}

  void Reset();  // an empty table, no client active
  void SetBackend(MixerBackend* backend) { backend_ = backend; }
  void SetRules(const SoundRules& rules) { rules_ = rules; }
  // The sound device's hardware id; the back-end may change it once it knows the card.
  DWORD& ownId() { return ownId_; }

  WORD Select(QXDEVICE* mixer, QXDEVICE* client);
  WORD Unselect(QXDEVICE* mixer, QXDEVICE* client);
  WORD Activate(QXDEVICE* mixer, QXDEVICE* client);
  WORD Unactivate(QXDEVICE* mixer, QXDEVICE* client);
  WORD Escape(QXDEVICE* device, WORD code, void* in, void* out);

  SoundClient* active() { return active_; }
  SoundClient* lastClient() { return last_; }
  int count() const { return count_; }
  const std::array<SoundClient, kMaxClients>& table() const { return clients_; }

private:
  SoundClient* Find(QXDEVICE* device, DWORD hardwareId);
  bool Supports(const SoundClient& client, WORD code);
  void ReadRecordingSettings(SoundClient& client, const char* name);
  void Trace(const char* format, ...);

  QXESCAPEPROC self_;
  void (*trace_)(const char*);
  MixerBackend* backend_ = nullptr;
  SoundRules rules_;
  DWORD ownId_ = 0;
  std::array<SoundClient, kMaxClients> clients_{};
  int count_ = 0;
  SoundClient* active_ = nullptr;
  SoundClient* last_ = nullptr;
};
