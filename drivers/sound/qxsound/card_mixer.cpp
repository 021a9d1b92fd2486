// The card's mixer: family and map at open, the lines set to a known state with every changed
// control saved, the channel operations, and the saved controls put back at close.
#include <cstring>
#include <string>

#include "devmgr/qxdrv.h"
#include "drivers/sound/qxsound/card_mixer.h"
#include "platform/kernel/lstr.h"
#include "support/qxlog/qxlog.h"

namespace {

// Finds out which mixer the card has, keeps a map from channels to control ids and turns channel
// requests into control writes. Open chooses family and map, then walks the destinations and their
// sources, saving each readable control before changing it; for the Generic family the same walk
// fills the map. Routing, tone and recording then look up the map and write through Write. The
// device id, shared by pointer and rewritten once some cards are known, steers later choices such
// as inverted switches. Close writes the saved values back, so the channel operations belong
// between Open and Close.
constexpr char kAciMixer[] = "vexaSOUND Mixer (354)";
constexpr char kPikeMixer[] = "Mwave Mixer Driver";
constexpr char kTelvarMixer[] = "Mwave Mixer Audio Driver";
constexpr char kSb16Mixer[] = "SB16 Mixer [220]";
constexpr char kInterWaveMixer[] = "InterWave Mixer Manager Device ";

// A device that cannot be queried gives an empty name, which matches none of the names above.
std::string MixerName(UINT device) {
  MIXERCAPS caps;
  if (mixerGetDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) return {};
  return caps.szPname;
}

DWORD ClassOf(DWORD type) { return type & MIXERCONTROL_CT_CLASS_MASK; }

void Trace(const char* format, const char* argument) {
  char text[160];
  orv::FormatBounded(text, sizeof text, format, argument);
  SoundTrace(text);
}

}  // namespace

// The id narrows the search and the mixer's name decides. Ids 0x8000 to 0x8005 look through all
// devices for their mixer, while 0x9000 to 0x9002 look at device 0 alone; whatever finds no match
// ends as Generic.
void CardMixer::ChooseFamily() {
  DWORD id = OwnId();
  if (id >= 0x8000 && id <= 0x8005) {
    for (UINT i = 0; i < mixerGetNumDevs(); ++i) {
      if (MixerName(i) != kAciMixer) continue;
      family_ = MixerFamily::Aci;
      map_ = AciControlMap();
      // Only this id uses the command port. For the others aciPort_ stays 0, as Open left it.
      if (id == 0x8005) aciPort_ = aci::Probe();
      return;
    }
  }
  std::string first = MixerName(0);
  if (id >= 0x9000 && id <= 0x9002) {
    // The name corrects the id: a device configured as 0x9000 becomes 0x9002 with this mixer and
    // 0x9001 with the next. Later tests of OwnId see the corrected value.
    if (first == kPikeMixer) {
      family_ = MixerFamily::Pike;
      map_ = PikeControlMap();
      *ownId_ = 0x9002;
      return;
    }
    if (first == kTelvarMixer) {
      family_ = MixerFamily::Telvar;
      map_ = TelvarControlMap();
      *ownId_ = 0x9001;
      if (dsp_.Attach()) {
        dsp_.ReadStates();
      } else {
        dsp_.Detach();
        SoundTrace("\tSound: Open: Telvar DSP Handle not found!\n");
        LOG_ERROR(QXDEV_AUDIOMIXER, "ERROR accessing the Telvar DSP");
      }
      return;
    }
    Trace("\tSound: Open: found wrong mixer for my ID: %s\n", first.c_str());
  }
  family_ = MixerFamily::Generic;
  map_ = EmptyControlMap();
  // This mixer's ids are fixed here. SetUpLine fills master, bass and treble only while they are
  // unset, so it leaves these three alone.
  if (first == kSb16Mixer) {
    map_.master = 15;
    map_.bass = 29;
    map_.treble = 30;
  } else {
    SoundTrace("FOUND Windows Sound System 2 HARDWARE AND MIXER DRIVER !!\n");
  }
}

// Values holds one DWORD per channel, or per channel and item when items is not 0. The result goes
// to lastResult_ and not to the caller.
void CardMixer::Write(DWORD id, DWORD channels, DWORD items, const std::vector<DWORD>& values) {
  MIXERCONTROLDETAILS details{sizeof details, id, channels, items, sizeof(DWORD),
                              const_cast<DWORD*>(values.data())};
  lastResult_ = mixerSetControlDetails(handle_, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

WORD CardMixer::Open() {
  saved_.clear();
  aciPort_ = 0;
  // ChooseFamily may write through this pointer, so Open fails before touching the mixer when it
  // is null.
  if (ownId_ == nullptr) return MMSYSERR_ERROR;
  ChooseFamily();
  interWave_ = MixerName(0) == kInterWaveMixer;
  UINT result = mixerOpen(&handle_, 0, 0, 0, MIXER_OBJECTF_MIXER);
  // open_ is still false here, so a following Close writes nothing back.
  if (result != MMSYSERR_NOERROR) return static_cast<WORD>(result);
  open_ = true;
  MIXERCAPS caps;
  if (mixerGetDevCaps(0, &caps, sizeof caps) != MMSYSERR_NOERROR) caps.cDestinations = 0;
  for (DWORD d = 0; d < caps.cDestinations; ++d) SetUpDestination(d);
  // These switches are cleared after the walk, because the walk may have set them and has by then
  // saved their old values.
  if (family_ == MixerFamily::Pike) {
    for (DWORD id : {3u, 7u, 9u}) SetSwitch(id, 0);
  } else if (family_ == MixerFamily::Telvar && dsp_.attached()) {
    for (DWORD id : {4u, 5u}) SetSwitch(id, 0);
  }
  return MMSYSERR_NOERROR;
}

void CardMixer::SetUpDestination(DWORD destination) {
  MIXERLINE line{};
  line.cbStruct = sizeof line;
  line.dwDestination = destination;
  if (mixerGetLineInfo(handle_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) {
    return;
  }
  DWORD type = line.dwComponentType;
  bool handled = type == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS || type == MIXERLINE_COMPONENTTYPE_DST_MONITOR ||
                 type == MIXERLINE_COMPONENTTYPE_DST_WAVEIN || type == MIXERLINE_COMPONENTTYPE_DST_DIGITAL;
  // Other destination types are left untouched, except on 0x9002, where every destination is set
  // up.
  if (!handled && OwnId() != 0x9002) return;
  SetUpLine(line, type, false);
  for (DWORD s = 0; s < line.cConnections; ++s) {
    MIXERLINE source{};
    source.cbStruct = sizeof source;
    source.dwDestination = destination;
    source.dwSource = s;
    if (mixerGetLineInfo(handle_, &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) == MMSYSERR_NOERROR) {
      SetUpLine(source, type, true);
    }
  }
}

// Handles each control in three steps: note its id in a Generic map, save its value, then set the
// starting state by its class. The destination type is passed for source lines too, because the
// same kind of source is treated differently under speakers, wave input and digital.
void CardMixer::SetUpLine(const MIXERLINE& line, DWORD destinationType, bool source) {
  if (line.cControls == 0) return;
  std::vector<MIXERCONTROL> controls(line.cControls);
  MIXERLINECONTROLS request{sizeof request, line.dwLineID, 0, line.cControls, sizeof(MIXERCONTROL), controls.data()};
  if (mixerGetLineControls(handle_, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR) {
    return;
  }
  bool speakers = destinationType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS ||
                  destinationType == MIXERLINE_COMPONENTTYPE_DST_MONITOR;
  bool waveIn = destinationType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  bool digital = destinationType == MIXERLINE_COMPONENTTYPE_DST_DIGITAL;
  bool generic = family_ == MixerFamily::Generic;
  WORD channel = source ? ChannelOfSource(line.dwComponentType) : 0;
  for (const MIXERCONTROL& control : controls) {
    DWORD kind = ClassOf(control.dwControlType);
    // A meter shows a level and has no setting to save or change.
    if (kind == MIXERCONTROL_CT_CLASS_METER) continue;
    DWORD id = control.dwControlID;
    if (generic && control.dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME) {
      // The first speaker volume found becomes the master and later ones do not replace it.
      if (!source && speakers && map_.master == kNoVolume) map_.master = id;
      if (!source && waveIn) map_.recordMaster = id;
      if (source && channel != 0 && speakers) map_.volume[channel] = id;
      DWORD type = line.dwComponentType;
      bool recorded = type == 0x1002 || type == 0x1003 || type == 0x1004 || type == 0x1005 || type == 0x1009;
      if (source && channel != 0 && waveIn && recorded) map_.recordVolume[channel] = id;
    }
    if (generic && !source && speakers) {
      if (control.dwControlType == MIXERCONTROL_CONTROLTYPE_TREBLE && map_.treble == 0) map_.treble = id;
      if (control.dwControlType == MIXERCONTROL_CONTROLTYPE_BASS && map_.bass == 0) map_.bass = id;
    }
    // What the control holds now, to be put back at close.
    bool list = kind >= MIXERCONTROL_CT_CLASS_LIST;
    DWORD items = list ? control.cMultipleItems : 0;
    // Switches and lists are handled as one value for all channels, other controls with one value
    // per channel of the line; a stereo fader thus saves two values and a list of four items saves
    // four.
    DWORD channels = kind == MIXERCONTROL_CT_CLASS_SWITCH || list ? 1 : line.cChannels;
    if (channels == 0) channels = 1;
    SavedControl saved{id, control.dwControlType, items, channels,
                       std::vector<DWORD>(channels * (items != 0 ? items : 1), 0)};
    MIXERCONTROLDETAILS details{sizeof details, id, channels, items, sizeof(DWORD), saved.values.data()};
    // A control that cannot be read is not changed either, since Close would have nothing to put
    // back.
    if (mixerGetControlDetails(handle_, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR) {
      continue;
    }
    saved_.push_back(saved);
    if (list) {
      // Every item on; the one card whose last of four items is the mix gets that one alone.
      std::vector<DWORD> on(items, 1);
      if (interWave_ && items >= 4) {
        on.assign(items, 0);
        on[3] = 1;
      }
      // Lists on source lines are saved but keep their selection.
      if (!source) Write(id, 1, items, on);
      continue;
    }
    if (kind == MIXERCONTROL_CT_CLASS_SWITCH) {
      if (source) {
        bool pikeAux = digital && control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
        if (pikeAux) SoundTrace("\t\tSound: PIKE aux MUTE ON\n");
        SetSwitch(id, pikeAux ? 1 : 0);
      } else {
        // On a destination, mute is cleared; other switches go on for speakers and monitor, and
        // off elsewhere.
        SetSwitch(id, control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE ? 0 : (speakers ? 1 : 0));
      }
    } else if (kind == MIXERCONTROL_CT_CLASS_SLIDER) {
      SetVolume(id, 0xFFFF, 0xFFFF);
    } else if (kind == MIXERCONTROL_CT_CLASS_FADER) {
      if (source) {
        // Wave output alone starts at full level; the other sources stay silent until Route raises
        // them.
        DWORD level = line.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT ? 0xFFFF : 0;
        // Volumes of a destination keep their level unless it is digital, while its other faders,
        // bass and treble among them, go to 0.
        SetVolume(id, level, level);
      } else if (control.dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME) {
        if (digital) {
          SoundTrace("\t\tSound: set PIKE aux MIXER MAIN VOLUME !!\n");
          SetVolume(id, 30167, 30167);
        }
      } else {
        SetVolume(id, 0, 0);
      }
    }
  }
}

// The saved values are written while the handle is still open, and the DSP connections are
// rejoined before the link is detached. Without a successful Open only the list and the link are
// cleared.
void CardMixer::Close() {
  if (open_) {
    // Card 0x8001 too: its mixer is put back and closed like every other.
    for (const SavedControl& saved : saved_) Write(saved.id, saved.channels, saved.items, saved.values);
    mixerClose(handle_);
    handle_ = 0;
    open_ = false;
    if (DspCard()) dsp_.RejoinSaved();
  }
  saved_.clear();
  dsp_.Detach();
}

void CardMixer::SwitchDsp(DWORD which, bool on) { dsp_.Switch(which == kDspTv ? DSP_PORT_TV : DSP_PORT_RADIO, on); }

// Channels 1 to 12 have a volume and 1 to 9 also a switch. Any other channel does nothing when
// turned on and silences the master when turned off.
WORD CardMixer::SetChannel(WORD channel, bool on) {
  DWORD volume = kNoVolume;
  DWORD control = kNoSwitch;
  if (channel >= 1 && channel <= 12) {
    volume = map_.volume[channel];
    if (channel <= 9) control = map_.switches[channel];
  } else if (on) {
    return QX_OK;
  } else {
    volume = map_.master;
  }
  bool inverted = OwnId() == 0x9002;
  if (control != kNoSwitch) {
    // For a DSP connection the link is switched first, and then the switch of channel 3 is set as
    // well; the volume remains that of the requested channel.
    if ((control == kDspTv || control == kDspRadio) && DspCard()) {
      SwitchDsp(control, on);
      control = map_.switches[3];
    }
    // On 0x9002 the switches work the other way round: on writes 0 and off writes 1.
    SetSwitch(control, on != inverted ? 1 : 0);
  }
  if (volume == kNoVolume) return QX_ERROR_FAILED;
  // Ids 0x8000 to 0x8005 are raised to 0x9999 only, the others to 0xFFFF.
  DWORD level = !on ? 0 : OwnId() >= 0x8000 && OwnId() <= 0x8005 ? 0x9999 : 0xFFFF;
  SetVolume(volume, level, level);
  return QX_OK;
}

WORD CardMixer::Route(WORD channel) { return SetChannel(channel, true); }
WORD CardMixer::Mute(WORD channel) { return SetChannel(channel, false); }

// Raises the volume of channel 10 alone and leaves the switches as they are.
WORD CardMixer::RestoreWaveLine() {
  if (map_.volume[10] == kNoVolume) return QX_ERROR_FAILED;
  SetVolume(map_.volume[10], 0xFFFF, 0xFFFF);
  return QX_OK;
}

WORD CardMixer::SetMasterVolume(DWORD volume) {
  if (map_.master == kNoVolume) return QX_ERROR_FAILED;
  SetVolume(map_.master, HIWORD(volume), LOWORD(volume));
  return QX_OK;
}

// Bass is in the high word and treble in the low word, so 0x40002000 means bass 0x4000 and treble
// 0x2000. Ids 0x8000 to 0x8004 accept the call without any effect.
WORD CardMixer::SetTone(DWORD tone) {
  DWORD id = OwnId();
  WORD bass = HIWORD(tone);
  WORD treble = LOWORD(tone);
  if (id >= 0x8000 && id <= 0x8004) return QX_OK;
  if (id == 0x8005) {
    if (aciPort_ == 0) return QX_ERROR_FAILED;
    for (WORD band : {0, 1, 2}) aci::SetEqualizerBand(aciPort_, band, bass, bass);
    for (WORD band : {5, 6}) aci::SetEqualizerBand(aciPort_, band, treble, treble);
    return QX_OK;
  }
  // A mixer lacking either control reports success and changes neither.
  if (map_.bass == 0 || map_.treble == 0) return QX_OK;
  SetVolume(map_.bass, bass, bass);
  SetVolume(map_.treble, treble, treble);
  return QX_OK;
}

// The level applies to the record master only; the channel's own record volume is opened fully. A
// channel outside 1 to 12 uses the record master for both, which ends at full.
WORD CardMixer::RecordStart(WORD channel, DWORD level) {
  SetVolume(map_.recordMaster, HIWORD(level), LOWORD(level));
  DWORD volume = channel >= 1 && channel <= 12 ? map_.recordVolume[channel] : map_.recordMaster;
  DWORD control = channel >= 1 && channel <= 9 ? map_.recordSwitch[channel] : kNoSwitch;
  if (control != kNoSwitch) {
    // Recording from a DSP connection goes through channel 3: its switch is set off and on, its
    // volume raised, and its record switch used in place of the channel's.
    if ((control == kDspTv || control == kDspRadio) && DspCard()) {
      SetSwitch(map_.switches[3], 0);
      SetSwitch(map_.switches[3], 1);
      SetVolume(map_.volume[3], 0xFFFF, 0xFFFF);
      control = map_.recordSwitch[3];
    }
    SetSwitch(control, OwnId() == 0x9002 ? 0 : 1);
  }
  if (volume == kNoVolume) return QX_ERROR_FAILED;
  SetVolume(volume, 0xFFFF, 0xFFFF);
  return QX_OK;
}

WORD CardMixer::RecordStop(WORD channel) {
  SetVolume(map_.recordMaster, 0, 0);
  DWORD volume = channel >= 1 && channel <= 12 ? map_.recordVolume[channel] : map_.recordMaster;
  DWORD control = channel >= 1 && channel <= 9 ? map_.recordSwitch[channel] : kNoSwitch;
  if (control != kNoSwitch) {
    if ((control == kDspTv || control == kDspRadio) && DspCard()) control = map_.recordSwitch[3];
    SetSwitch(control, OwnId() == 0x9002 ? 1 : 0);
  }
  // A channel that shares its volume control with channel 2, and channel 2 itself, returns before
  // its record volume is set to 0.
  if (channel >= 1 && channel <= 12 && map_.volume[channel] == map_.volume[2]) return QX_OK;
  if (volume == kNoVolume) return QX_ERROR_FAILED;
  SetVolume(volume, 0, 0);
  return QX_OK;
}
