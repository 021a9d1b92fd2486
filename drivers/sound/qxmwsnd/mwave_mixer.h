// The mixer work of QXMWSND: the DSP card's own mixer lines by channel, the TV and radio inputs
// joined to the mix through the DSP, the controls saved at open and put back at close.
#pragma once

#include <vector>

#include "drivers/sound/core/mixer_backend.h"
#include "drivers/sound/qxsound/card_mixer.h"
#include "drivers/sound/qxsound/dsp_link.h"
#include "platform/mmsystem/mmsystem.h"

class MwaveMixer : public MixerBackend {
public:
  static constexpr WORD kMasterChannel = 0;
  static constexpr WORD kWaveChannel = 1;

  void SetOwnId(DWORD* ownId) { ownId_ = ownId; }

  WORD ClientChannel(DWORD clientId) override;
  WORD Open() override;
  void Close() override;
  WORD Route(WORD channel) override;
  WORD Mute(WORD channel) override;
  WORD RestoreWaveLine() override;
  WORD SetMasterVolume(DWORD volume) override;
  WORD SetTone(DWORD tone) override;
  // Record ready: the record master full, the channel's record switch and level.
  WORD RecordStart(WORD channel, DWORD level) override;
  WORD RecordStop(WORD channel) override;
  // The radio board's auxiliary volumes go back as they were when its client leaves.
  void ClientLeaves(DWORD clientId) override;

private:
  DWORD OwnId() const { return ownId_ != nullptr ? *ownId_ : 0; }
  bool Dsp() const { return OwnId() == 0x9001; }
  UINT FindMixer();
  void SetUpLine(const MIXERLINE& line, bool source);
  bool Write(DWORD id, DWORD channels, const std::vector<DWORD>& values);
  bool SetSwitch(DWORD id, DWORD value) { return Write(id, 1, {value}); }
  bool SetVolume(DWORD id, DWORD first, DWORD second) { return Write(id, 2, {first, second}); }
  void Connection(DWORD port, bool on);
  // The radio board of the other sound card: every auxiliary volume saved and silenced, its
  // master, tuner and equalizer bands set to the middle.
  void PrepareRadioBoard();

  DWORD* ownId_ = nullptr;
  HMIXER handle_ = 0;
  bool open_ = false;
  std::vector<SavedControl> saved_;
  DspLink dsp_;
  std::vector<DWORD> auxVolumes_;  // saved while the radio board is prepared
  bool auxSaved_ = false;
};
