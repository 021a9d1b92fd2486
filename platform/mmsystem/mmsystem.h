// The multimedia calls the system uses, over the session's stand-ins.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "platform/mmsystem/aux_device.h"
#include "platform/mmsystem/mci.h"
#include "platform/mmsystem/mmio.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/mmsystem/wave_in.h"
#include "platform/mmsystem/wave_out.h"
#include "platform/mmsystem/wave_types.h"

// sndPlaySound flags.
inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_NOSTOP = 0x0010;

// Plays a sound: a key of WIN.INI's [sounds] section or a wave file found like OpenFile finds
// files; when neither is there, the default sound unless SND_NODEFAULT. Null stops what plays;
// SND_LOOP with SND_ASYNC plays until stopped or replaced; SND_NOSTOP leaves a playing sound be
// and answers FALSE. FALSE too when there is no wave to play.
ORV_API BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags);

// Mixer devices.
inline constexpr UINT MAXPNAMELEN = 32;
inline constexpr UINT MMSYSERR_NOERROR = 0;
inline constexpr UINT MMSYSERR_ERROR = 1;
inline constexpr UINT MMSYSERR_BADDEVICEID = 2;
inline constexpr UINT MMSYSERR_ALLOCATED = 4;
inline constexpr UINT MMSYSERR_INVALHANDLE = 5;
inline constexpr UINT MMSYSERR_NODRIVER = 6;
inline constexpr UINT MMSYSERR_NOMEM = 7;
inline constexpr UINT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr UINT MMSYSERR_INVALFLAG = 10;
inline constexpr UINT MMSYSERR_INVALPARAM = 11;

#pragma pack(push, 1)
struct MIXERCAPS {
  WORD wMid;
  WORD wPid;
  WORD vDriverVersion;
  char szPname[MAXPNAMELEN];
  DWORD fdwSupport;
  DWORD cDestinations;
};
#pragma pack(pop)
static_assert(sizeof(MIXERCAPS) == 46);

inline constexpr UINT MIXERR_INVALLINE = 1024;
inline constexpr UINT MIXERR_INVALCONTROL = 1025;
inline constexpr UINT MIXERR_INVALVALUE = 1026;

using HMIXER = WORD;
using HMIXEROBJ = WORD;  // a mixer handle, or a mixer number with MIXER_OBJECTF_MIXER

inline constexpr DWORD MIXER_OBJECTF_HANDLE = 0x80000000;
inline constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
inline constexpr DWORD MIXER_OBJECTF_HMIXER = MIXER_OBJECTF_HANDLE | MIXER_OBJECTF_MIXER;

inline constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0;
inline constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 1;
inline constexpr DWORD MIXER_GETLINEINFOF_LINEID = 2;
inline constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0;
inline constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 1;
inline constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0;
inline constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0;

// Line component types.
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_DIGITAL = 1;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_MONITOR = 3;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER = 0x1004;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE = 0x1006;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER = 0x1007;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY = 0x1009;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x100A;

// Control classes (the top nibble) and the types the system uses.
inline constexpr DWORD MIXERCONTROL_CT_CLASS_MASK = 0xF0000000;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_METER = 0x10000000;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_SWITCH = 0x20000000;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_SLIDER = 0x40000000;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_FADER = 0x50000000;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_LIST = 0x70000000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_PEAKMETER = 0x10020001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_ONOFF = 0x20010001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_PAN = 0x40020001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_FADER = 0x50030000;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_BASS = 0x50030002;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_TREBLE = 0x50030003;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001;
inline constexpr DWORD MIXERCONTROL_CONTROLF_MULTIPLE = 0x00000002;

#pragma pack(push, 1)
struct MIXERLINE {
  DWORD cbStruct;
  DWORD dwDestination;
  DWORD dwSource;
  DWORD dwLineID;
  DWORD fdwLine;
  DWORD dwUser;
  DWORD dwComponentType;
  DWORD cChannels;
  DWORD cConnections;
  DWORD cControls;
  char szShortName[16];
  char szName[64];
  struct {
    DWORD dwType;
    DWORD dwDeviceID;
    WORD wMid;
    WORD wPid;
    WORD vDriverVersion;
    char szPname[MAXPNAMELEN];
  } Target;
};

struct MIXERCONTROL {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD dwControlType;
  DWORD fdwControl;
  DWORD cMultipleItems;
  char szShortName[16];
  char szName[64];
  struct {
    DWORD dwMinimum;
    DWORD dwMaximum;
    DWORD dwReserved[4];
  } Bounds;
  struct {
    DWORD cSteps;
    DWORD dwReserved[5];
  } Metrics;
};
#pragma pack(pop)
static_assert(sizeof(MIXERCONTROL) == 148);

struct MIXERLINECONTROLS {
  DWORD cbStruct;
  DWORD dwLineID;
  DWORD dwControlID;  // with MIXER_GETLINECONTROLSF_ONEBYID
  DWORD cControls;
  DWORD cbmxctrl;
  MIXERCONTROL* pamxctrl;
};

// Values are DWORDs per channel (and per item of a list control): cChannels x cMultipleItems of
// them, cbDetails bytes each.
struct MIXERCONTROLDETAILS {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD cChannels;
  DWORD cMultipleItems;
  DWORD cbDetails;
  void* paDetails;
};
struct MIXERCONTROLDETAILS_UNSIGNED {
  DWORD dwValue;
};
struct MIXERCONTROLDETAILS_BOOLEAN {
  LONG fValue;
};

ORV_API UINT WINAPI mixerGetNumDevs();
ORV_API UINT WINAPI mixerGetDevCaps(UINT device, MIXERCAPS* caps, UINT size);
ORV_API UINT WINAPI mixerOpen(HMIXER* mixer, UINT device, DWORD callback, DWORD instance, DWORD flags);
ORV_API UINT WINAPI mixerClose(HMIXER mixer);
ORV_API UINT WINAPI mixerGetLineInfo(HMIXEROBJ mixer, MIXERLINE* line, DWORD flags);
ORV_API UINT WINAPI mixerGetLineControls(HMIXEROBJ mixer, MIXERLINECONTROLS* controls, DWORD flags);
ORV_API UINT WINAPI mixerGetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
ORV_API UINT WINAPI mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);

namespace orv::mm {

// A simulated mixer as the sound hardware's stand-in describes it: destinations, each with its
// controls and source lines. Control ids are the card's own and unique within the mixer.
struct MixerControlInfo {
  DWORD id;
  DWORD type;
  std::string name;
  DWORD items = 0;  // list controls: the number of items
  std::vector<DWORD> initial{};  // channels x items values; empty: all 0
};
struct MixerLineInfo {
  DWORD componentType;
  std::string name;
  DWORD channels = 2;
  std::vector<MixerControlInfo> controls{};
};
struct MixerDestinationInfo {
  MixerLineInfo line;
  std::vector<MixerLineInfo> sources{};
};
struct MixerInfo {
  std::string name;
  std::vector<MixerDestinationInfo> destinations{};
};
// Called after every accepted write with the control and all its values.
using MixerWriteHook = std::function<void(DWORD control, const std::vector<DWORD>& values)>;

// Installs a mixer for the running session after those already there (the mixers go when the
// session ends, or with ClearMixers).
ORV_API void RegisterMixer(MixerInfo info, MixerWriteHook hook = {});
ORV_API void ClearMixers();
// The values a control of mixer `device` holds now; empty for an unknown one.
ORV_API std::vector<DWORD> MixerValues(UINT device, DWORD control);
// Every accepted write of mixer `device`, oldest first: control and values written.
struct MixerWrite {
  DWORD control;
  std::vector<DWORD> values;
};
ORV_API std::vector<MixerWrite> MixerWrites(UINT device);

// What sndPlaySound was asked to play, for tests: the name given and the DOS path of the file it
// played (empty when it played nothing).
struct PlayedSound {
  std::string name;
  std::string file;
  UINT flags = 0;
};
ORV_API std::vector<PlayedSound> PlayedSounds();
ORV_API void ClearPlayedSounds();
// The record of the sound that still plays (a looping one until it is stopped or replaced).
ORV_API std::optional<PlayedSound> PlayingSound();

}  // namespace orv::mm
