// The DSP card's mixer lines: which channel a client plays on, the set-up at open, routing,
// muting and the record lines by the card's control ids.
#include "drivers/sound/qxmwsnd/mwave_mixer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "config/orvcfg.h"
#include "devmgr/qxdrv.h"
#include "platform/kernel/lstr.h"
#include "support/qxlog/qxlog.h"

namespace {

constexpr DWORD kMaster = 0;
constexpr DWORD kOutputSwitch = 8;  // set at open
constexpr DWORD kTreble = 9;
constexpr DWORD kBass = 10;
constexpr DWORD kRecordMaster = 11;
constexpr DWORD kWaveLine = 26;
constexpr DWORD kHelperSwitch = 43;  // the line the TV and radio inputs come in on
constexpr DWORD kHelperVolume = 34;
constexpr DWORD kHelperRecordVolume = 61;
constexpr DWORD kFull = 0xFFFF;

// Channels 0 to 5: the line's volume and switch, its record volume and record switch (0: none).
struct ChannelLine {
  DWORD volume;
  DWORD onOff;
  DWORD recordVolume;
  DWORD recordSwitch;
};
// Indexed by channel, so only channels below kTvChannel may look here. Channels 0 to 2 have no
// switches and use one control for both volumes: Mute turns the volume down instead, and
// RecordStop leaves it at 0 until a call such as Route raises it.
constexpr ChannelLine kLines[] = {{22, 0, 22, 0},   {26, 0, 26, 0},   {30, 0, 30, 0},
                                  {34, 38, 61, 65}, {39, 43, 66, 70}, {44, 48, 71, 75}};
// Channels 6 and 7 lie past the table and share the helper line; the DSP port connected tells them
// apart.
constexpr WORD kTvChannel = 6;
constexpr WORD kRadioChannel = 7;

bool ContainsMwave(const char* name) {
  std::string upper = name;
  // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.find("MWAVE") != std::string::npos;
}

void Trace(const char* format, DWORD value) {
  char text[160];
  orv::FormatBounded(text, sizeof text, format, value);
  SoundTrace(text);
}

}  // namespace

// Fixed ids are settled first, the rest by their routing entry in the configuration. The entry
// counts only if its "id" names this sound device. Client 0x8100 is looked up under
// \hardware\routing\8100\audio\, and a "ch" of 3 there gives channel 0 + 3 = 3.
WORD MwaveMixer::ClientChannel(DWORD clientId) {
  if (clientId == 0x8005) {
    // When the sound device is itself 0x8005 there is no second board to prepare; ClientLeaves
    // tests the same condition before it restores.
    if (OwnId() != 0x8005) PrepareRadioBoard();
    return 4;
  }
  if (clientId == 0x9010) return kRadioChannel;
  if ((clientId == 0x9000 || clientId == 0x9001) && clientId == OwnId()) {
    SoundTrace("\tSound: Select: TLV phone on the wave channel\n");
    return kWaveChannel;
  }
  char hex[16];
  // Client 0x8513 shares the routing entry of 513.
  orv::FormatBounded(hex, sizeof hex, "%lx", clientId == 0x8513 ? 0x513UL : static_cast<unsigned long>(clientId));
  const std::string base = std::string("\\hardware\\routing\\") + hex + "\\audio\\";
  DWORD target = 0;
  // A missing "id" is handled like one that names another device: the client gets channel 2.
  if (CONFIGREADITEM((base + "id").c_str(), CONFIG_DWORD, &target, sizeof target) != CONFIG_OK || target != OwnId()) {
    Trace("\tSound: Select: client %lX attached to another mixer\n", clientId);
    return 2;
  }
  WORD channel = 0;
  // A failed read falls back to channel 0.
  if (CONFIGREADITEM((base + "ch").c_str(), CONFIG_WORD, &channel, sizeof channel) != CONFIG_OK) channel = 0;
  return static_cast<WORD>(kMasterChannel + channel);
}

void MwaveMixer::PrepareRadioBoard() {
  const UINT count = auxGetNumDevs();
  // A second select before the unselect keeps the volumes saved first.
  if (!auxSaved_) {
    auxVolumes_.assign(count, 0);
    for (UINT i = 0; i < count; ++i) auxGetVolume(i, &auxVolumes_[i]);
    auxSaved_ = true;
  }
  // The device count stands for "not found" in both variables, as no device has that index.
  UINT master = count;
  UINT firstBand = count;
  for (UINT i = 0; i < count; ++i) {
    // Silenced before the capabilities are asked, so a device that cannot describe itself is
    // silent too.
    auxSetVolume(i, 0);
    AUXCAPS caps{};
    if (auxGetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (master == count && (lstrcmp(caps.szPname, "SoundPort Aux") == 0 || lstrcmp(caps.szPname, "vexa Master") == 0)) {
      master = i;
    }
    if (firstBand == count && lstrcmp(caps.szPname, "vexa EQ Band 1") == 0) firstBand = i;
  }
  // One 16-bit level for each side, both at 0x8000, half of the range.
  constexpr DWORD kMiddle = 0x80008000;
  if (firstBand < count) {
    // The bands are taken to be seven devices in a row from the first one; the second test stops
    // at the last device.
    for (UINT band = firstBand; band < firstBand + 7 && band < count; ++band) auxSetVolume(band, kMiddle);
  }
  if (master < count) {
    auxSetVolume(master, kMiddle);
    if (master + 4 < count) auxSetVolume(master + 4, kMiddle);  // the tuner
  }
}

void MwaveMixer::ClientLeaves(DWORD clientId) {
  if (clientId != 0x8005 || OwnId() == 0x8005 || !auxSaved_) return;
  SoundTrace("\tSound: Unselect(): reset BOLT radio channels\n");
  for (UINT i = 0; i < auxVolumes_.size(); ++i) auxSetVolume(i, auxVolumes_[i]);
  auxVolumes_.clear();
  // With the flag cleared, the next select of the radio client saves the volumes afresh.
  auxSaved_ = false;
}

UINT MwaveMixer::FindMixer() {
  for (UINT i = 0; i < mixerGetNumDevs(); ++i) {
    MIXERCAPS caps;
    if (mixerGetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR) {
      LOG_WARNING(QXDEV_AUDIOMIXER, "problem accessing installed mixer capabilities");
      return 0;
    }
    if (ContainsMwave(caps.szPname)) {
      SoundTrace("\tSound: Open(): Opening MWAVE Mixer !\n");
      return i;
    }
  }
  // The device count means no match, and Open turns it into MMSYSERR_NODRIVER.
  return mixerGetNumDevs();
}

// `values` must hold one entry for each channel, since the mixer reads that many. The cast is
// there because the structure has a plain pointer; setting a value only reads through it.
bool MwaveMixer::Write(DWORD id, DWORD channels, const std::vector<DWORD>& values) {
  MIXERCONTROLDETAILS details{sizeof details, id, channels, 0, sizeof(DWORD), const_cast<DWORD*>(values.data())};
  return mixerSetControlDetails(handle_, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
         MMSYSERR_NOERROR;
}

WORD MwaveMixer::Open() {
  saved_.clear();
  if (ownId_ == nullptr) return MMSYSERR_ERROR;
  // The DSP is attached ahead of the mixer because SeparateJoined and Connection work through it
  // later.
  if (Dsp() && !dsp_.Attach(true)) {
    dsp_.Detach();
    LOG_ERROR(QXDEV_AUDIOMIXER, "ERROR accessing the Telvar DSP");
    return MMSYSERR_ERROR;
  }
  UINT device = FindMixer();
  // No mixer of the card: nothing to route through.
  if (device >= mixerGetNumDevs()) return MMSYSERR_NODRIVER;
  if (UINT result = mixerOpen(&handle_, device, 0, 0, MIXER_OBJECTF_MIXER); result != MMSYSERR_NOERROR) {
    return static_cast<WORD>(result);
  }
  open_ = true;
  // Each destination is set up with its sources; one that cannot be queried is skipped and does
  // not fail the open.
  for (DWORD destination : {0u, 1u}) {
    MIXERLINE line{};
    line.cbStruct = sizeof line;
    line.dwDestination = destination;
    if (mixerGetLineInfo(handle_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) {
      continue;
    }
    SetUpLine(line, false);
    // This has to follow SetUpLine, which turns off the switches of the line and would undo it if
    // the output switch is among them.
    SetSwitch(kOutputSwitch, 1);
    for (DWORD s = 0; s < line.cConnections; ++s) {
      MIXERLINE source{};
      source.cbStruct = sizeof source;
      source.dwDestination = destination;
      source.dwSource = s;
      if (mixerGetLineInfo(handle_, &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) == MMSYSERR_NOERROR) {
        SetUpLine(source, true);
      }
    }
  }
  // Close undoes this with RejoinSeparated.
  if (Dsp()) dsp_.SeparateJoined();
  Trace("\tSound: Open: successful with Master:%u, ", kMasterChannel);
  Trace("Wave:%u, ", kWaveChannel);
  Trace("Midi:%u\n", 0);
  return MMSYSERR_NOERROR;
}

// Saves the value of each control it can read, then puts switches off, sliders full and faders to
// 0, so that a line stays down until Route opens it.
void MwaveMixer::SetUpLine(const MIXERLINE& line, bool source) {
  if (line.cControls == 0) return;
  std::vector<MIXERCONTROL> controls(line.cControls);
  MIXERLINECONTROLS request{sizeof request, line.dwLineID, 0, line.cControls, sizeof(MIXERCONTROL), controls.data()};
  if (mixerGetLineControls(handle_, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR) {
    return;
  }
  for (const MIXERCONTROL& control : controls) {
    DWORD kind = control.dwControlType & MIXERCONTROL_CT_CLASS_MASK;
    // Meters only report a level, so there is nothing to save or set.
    if (kind == MIXERCONTROL_CT_CLASS_METER) continue;
    bool list = kind >= MIXERCONTROL_CT_CLASS_LIST;
    DWORD items = list ? control.cMultipleItems : 0;
    // Switches and lists are handled as one value for all channels, the others with a value per
    // channel. A slider on a stereo line saves 2 * 1 values, a list of four items 1 * 4.
    DWORD channels = kind == MIXERCONTROL_CT_CLASS_SWITCH || list ? 1 : std::max<DWORD>(line.cChannels, 1);
    DWORD id = control.dwControlID;
    SavedControl saved{id, control.dwControlType, items, channels,
                       std::vector<DWORD>(channels * std::max<DWORD>(items, 1), 0)};
    MIXERCONTROLDETAILS details{sizeof details, id, channels, items, sizeof(DWORD), saved.values.data()};
    if (mixerGetControlDetails(handle_, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR) {
      // A control that cannot be read is left untouched, as Close would have no value to put back.
      continue;
    }
    saved_.push_back(std::move(saved));
    // The destinations keep their control 0 (the master) as it is.
    if (!source && id == 0) continue;
    if (kind == MIXERCONTROL_CT_CLASS_SWITCH) {
      SetSwitch(id, 0);
    } else if (kind == MIXERCONTROL_CT_CLASS_SLIDER) {
      SetVolume(id, kFull, kFull);
    } else if (kind == MIXERCONTROL_CT_CLASS_FADER) {
      // The wave fader is the exception and starts full, but only on a source line.
      DWORD level = source && id == kWaveLine ? kFull : 0;
      SetVolume(id, level, level);
    }
  }
}

void MwaveMixer::Close() {
  if (open_) {
    // The values go back before mixerClose, while the handle is still valid. A refused control
    // does not stop the others.
    for (const SavedControl& saved : saved_) {
      MIXERCONTROLDETAILS details{sizeof details, saved.id, saved.channels, saved.items, sizeof(DWORD),
                                  const_cast<DWORD*>(saved.values.data())};
      mixerSetControlDetails(handle_, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
    }
    if (Dsp()) dsp_.RejoinSeparated();
    mixerClose(handle_);
    handle_ = 0;
    open_ = false;
  }
  saved_.clear();
  // Outside the test for open_, because Open can attach the DSP and then fail to find or open the
  // mixer.
  dsp_.Detach();
}

void MwaveMixer::Connection(DWORD port, bool on) {
  if (Dsp()) dsp_.Connection(port, on);
}

WORD MwaveMixer::Route(WORD channel) {
  // The master goes to 0 before the line opens and is not raised here, so nothing is heard until
  // SetMasterVolume is called. If this write fails, the line is left as it was.
  if (!SetVolume(kMaster, 0, 0)) return QX_ERROR_FAILED;
  if (channel < kTvChannel) {
    const ChannelLine& line = kLines[channel];
    if (line.onOff != 0) SetSwitch(line.onOff, 1);
    SetVolume(line.volume, kFull, kFull);
  } else if (channel <= kRadioChannel) {
    // The port is connected before the helper switch opens; on a card without the DSP the
    // connection does nothing.
    Connection(channel == kTvChannel ? DSP_PORT_TV : DSP_PORT_RADIO, true);
    SoundTrace("\tSound: Activate: client_ready: helper channel ON\n");
    SetSwitch(kHelperSwitch, 1);
    SetVolume(kHelperVolume, kFull, kFull);
  }
  return QX_OK;
}

WORD MwaveMixer::Mute(WORD channel) {
  if (channel < kTvChannel) {
    const ChannelLine& line = kLines[channel];
    // A line with a switch keeps its volume; one without can only be silenced through the volume.
    if (line.onOff != 0) SetSwitch(line.onOff, 0);
    else SetVolume(line.volume, 0, 0);
  } else if (channel <= kRadioChannel) {
    // Leaving TV drops both ports, leaving radio only the radio port.
    if (channel == kTvChannel) Connection(DSP_PORT_TV, false);
    Connection(DSP_PORT_RADIO, false);
    SetSwitch(kHelperSwitch, 0);
  }
  return QX_OK;
}

// Control 26 is also the volume of channel 1, which Mute and RecordStop set to 0.
WORD MwaveMixer::RestoreWaveLine() { return SetVolume(kWaveLine, kFull, kFull) ? QX_OK : QX_ERROR_FAILED; }

WORD MwaveMixer::SetMasterVolume(DWORD volume) {
  // The high word goes to the first channel: 0x8000FFFF sets 0x8000 there and 0xFFFF on the
  // second.
  return SetVolume(kMaster, HIWORD(volume), LOWORD(volume)) ? QX_OK : QX_ERROR_FAILED;
}

WORD MwaveMixer::SetTone(DWORD tone) {
  // Bass is the high word and treble the low word, each the same on both channels: 0x4000C000
  // gives bass 0x4000 and treble 0xC000. Both are written before the results are tested, so a
  // failed bass does not hold back the treble.
  bool bass = SetVolume(kBass, HIWORD(tone), HIWORD(tone));
  bool treble = SetVolume(kTreble, LOWORD(tone), LOWORD(tone));
  return bass && treble ? QX_OK : QX_ERROR_FAILED;
}

WORD MwaveMixer::RecordStart(WORD channel, DWORD level) {
  SetVolume(kRecordMaster, kFull, kFull);
  if (channel < kTvChannel) {
    const ChannelLine& line = kLines[channel];
    if (line.recordSwitch != 0) SetSwitch(line.recordSwitch, 1);
    // The level is split like the master volume, high word first. On channels 0 to 2 this also
    // changes the playback volume, which is the same control.
    SetVolume(line.recordVolume, HIWORD(level), LOWORD(level));
  } else if (channel <= kRadioChannel) {
    SoundTrace("\tSound: Record-ready: helper channel OFF\n");
    SetSwitch(kHelperSwitch, 0);
    SoundTrace("\tSound: Record-ready: helper channel ON\n");
    SetSwitch(kHelperSwitch, 1);
    SetVolume(kHelperVolume, kFull, kFull);
    SetVolume(kHelperRecordVolume, HIWORD(level), LOWORD(level));
  }
  return QX_OK;
}

// Takes back the channel's record switch and level; the record master stays full.
WORD MwaveMixer::RecordStop(WORD channel) {
  if (channel < kTvChannel) {
    const ChannelLine& line = kLines[channel];
    if (line.recordSwitch != 0) SetSwitch(line.recordSwitch, 0);
    SetVolume(line.recordVolume, 0, 0);
  } else if (channel <= kRadioChannel) {
    // Only the record level drops on the helper line; its playback volume is kept full so the
    // input can still be heard.
    SetVolume(kHelperVolume, kFull, kFull);
    SetVolume(kHelperRecordVolume, 0, 0);
  }
  return QX_OK;
}
