// The mixer work of QXSOUND: which family the card belongs to, its map of control ids, the
// controls saved at open and put back at close, and the channel operations.
#pragma once

#include <array>
#include <vector>

#include "drivers/sound/core/mixer_backend.h"
#include "drivers/sound/qxsound/dsp_link.h"
#include "platform/mmsystem/mmsystem.h"

// Debugger output while the driver's trace switch is on (the driver defines it).
void SoundTrace(const char* text);

enum class MixerFamily { Aci, Pike, Telvar, Generic };

inline constexpr DWORD kNoVolume = 0xFFFF;  // a volume id of none
inline constexpr DWORD kNoSwitch = 0;       // a switch id of none
inline constexpr DWORD kDspTv = 0xFF00;     // switches that are the DSP's connections
inline constexpr DWORD kDspRadio = 0xFF01;

// Control ids by channel (index 0 unused; volumes 1 to 12, switches 1 to 9).
struct MixerControlMap {
  DWORD master = kNoVolume;
  DWORD bass = 0;
  DWORD treble = 0;
  std::array<DWORD, 13> volume{};
  std::array<DWORD, 10> switches{};
  DWORD recordMaster = kNoVolume;
  std::array<DWORD, 13> recordVolume{};
  std::array<DWORD, 10> recordSwitch{};
};
// A map with no controls at all: volumes 0xFFFF, switches 0.
MixerControlMap EmptyControlMap();
MixerControlMap AciControlMap();
MixerControlMap PikeControlMap();
MixerControlMap TelvarControlMap();

// The channel of a source line type; 0 for a type that has none.
WORD ChannelOfSource(DWORD componentType);

// A control as it was before open changed it.
struct SavedControl {
  DWORD id;
  DWORD type;
  DWORD items;
  DWORD channels;
  std::vector<DWORD> values;
};

class CardMixer : public MixerBackend {
public:
  // The sound device's id, which open may change once the card is known.
  void SetOwnId(DWORD* ownId) { ownId_ = ownId; }

  WORD ClientChannel(DWORD clientId) override;
  WORD Open() override;
  void Close() override;
  WORD Route(WORD channel) override;
  WORD Mute(WORD channel) override;
  WORD RestoreWaveLine() override;
  WORD SetMasterVolume(DWORD volume) override;
  WORD SetTone(DWORD tone) override;
  WORD RecordStart(WORD channel, DWORD level) override;
  WORD RecordStop(WORD channel) override;

  MixerFamily family() const { return family_; }
  const MixerControlMap& map() const { return map_; }
  WORD aciPort() const { return aciPort_; }
  UINT lastResult() const { return lastResult_; }

private:
  DWORD OwnId() const { return ownId_ != nullptr ? *ownId_ : 0; }
  bool DspCard() const { return OwnId() == 0x9000 || OwnId() == 0x9001; }
  void ChooseFamily();
  void SetUpDestination(DWORD destination);
  void SetUpLine(const MIXERLINE& line, DWORD destinationType, bool source);
  void Write(DWORD id, DWORD channels, DWORD items, const std::vector<DWORD>& values);
  void SetSwitch(DWORD id, DWORD value) { Write(id, 1, 0, {value}); }
  void SetVolume(DWORD id, DWORD first, DWORD second) { Write(id, 2, 0, {first, second}); }
  void SwitchDsp(DWORD which, bool on);
  WORD SetChannel(WORD channel, bool on);

  DWORD* ownId_ = nullptr;
  MixerFamily family_ = MixerFamily::Generic;
  MixerControlMap map_ = EmptyControlMap();
  std::vector<SavedControl> saved_;
  HMIXER handle_ = 0;
  bool open_ = false;
  bool interWave_ = false;
  WORD aciPort_ = 0;
  UINT lastResult_ = MMSYSERR_NOERROR;
  DspLink dsp_;
};

// The maker's card command port (sound device id 0x8005).
namespace aci {
// The first of 0x344 and 0x354 where a card answers, 0 when neither does.
WORD Probe();
// One equalizer band (0 to 5) with a 16-bit level for each side.
void SetEqualizerBand(WORD port, WORD band, WORD first, WORD second);
}  // namespace aci
