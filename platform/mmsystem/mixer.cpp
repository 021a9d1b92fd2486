// The mixer manager: the mixers the session's simulated sound hardware registers, their lines,
// controls and values, opened by handle.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::mm {

namespace {

// One registered control with its current values. The values lie channel by channel: with 2
// channels of 3 items, item 2 of channel 1 is values[1 * 3 + 2], index 5.
struct Control {
  MixerControlInfo info;
  DWORD channels = 1;
  std::vector<DWORD> values;
  DWORD lineId = 0;
};

// The info keeps the tree of destinations and sources as registered, while controls is one flat
// list over all those lines, so a control can be found by ID without knowing its line. Writes
// grows with each successful set and is dropped only with the mixer.
struct Mixer {
  MixerInfo info;
  MixerWriteHook hook;
  std::vector<Control> controls;
  std::vector<MixerWrite> writes;
};

// Guards the three globals below. It is not recursive, so the helpers in this namespace do not
// lock; their callars must already hold it.
std::mutex g_mutex;
const Session* g_session = nullptr;
std::vector<Mixer> g_mixers;
// Closed entries stay in place, so a later open cannot get the number of a closed handle until the
// whole list is cleared.
std::vector<int> g_handles;  // handle - 1 -> the mixer's number, -1 once closed

constexpr DWORD kDestinationLine = 0xFFFF;
// Packs the destination into the high word and the source into the low word: source 2 of
// destination 1 is 0x00010002, and destination 1 itself is 0x0001FFFF.
DWORD LineId(std::size_t destination, DWORD source) {
  return static_cast<DWORD>(destination) << 16 | source;
}

// The registered mixers of this session; a new session starts without any.
std::vector<Mixer>& Mixers() {
  // The check is made lazily on access, so code that reads g_handles must call this function first
  // or it could see handles of an earlier session.
  if (g_session != &Session::Get()) {
    g_session = &Session::Get();
    g_mixers.clear();
    // Handles store indexes into g_mixers, so the two lists have to be emptied together.
    g_handles.clear();
    // A later session may have the same address: it starts afresh all the same.
    Session::Get().OnEnd([] {
      std::lock_guard lock(g_mutex);
      // Only the pointer is reset here; the lists are emptied by the next call that finds the
      // mismatch.
      g_session = nullptr;
    });
  }
  return g_mixers;
}

// Without the handle flag, object is the device number itself, counted from 0; with it, object is
// a handle counted from 1. The pointer leads into g_mixers, so it must not be used after the lock
// is released or another mixer is added.
Mixer* ByObject(HMIXEROBJ object, DWORD flags) {
  std::vector<Mixer>& mixers = Mixers();
  std::size_t index = object;
  if ((flags & MIXER_OBJECTF_HANDLE) != 0) {
    if (object == 0 || object > g_handles.size() || g_handles[object - 1] < 0) return nullptr;
    index = static_cast<std::size_t>(g_handles[object - 1]);
  }
  return index < mixers.size() ? &mixers[index] : nullptr;
}

// Searches across all lines of the mixer and takes the first match, so a control ID repeated on
// another line would be unreachable.
Control* FindControl(Mixer& mixer, DWORD id) {
  for (Control& control : mixer.controls) {
    if (control.info.id == id) return &control;
  }
  return nullptr;
}

// An item count of 0 marks a plain control, which still holds one value per channel.
DWORD Items(const Control& control) { return control.info.items != 0 ? control.info.items : 1; }

void AddControls(Mixer& mixer, const MixerLineInfo& line, DWORD lineId) {
  for (const MixerControlInfo& info : line.controls) {
    // A line that declares 0 channels still gets one, so its controls have a value to read and
    // write.
    Control control{info, std::max<DWORD>(line.channels, 1), {}, lineId};
    // Switches and lists hold one value per item; levels one per channel.
    DWORD type = info.type & MIXERCONTROL_CT_CLASS_MASK;
    if (type == MIXERCONTROL_CT_CLASS_SWITCH || type == MIXERCONTROL_CT_CLASS_LIST) control.channels = 1;
    control.values = info.initial;
    // Missing initial values become 0 and surplus ones are cut: two channels, no items and an
    // initial {500} give {500, 0}. The get and set calls index without a bounds check and rely on
    // this exact size.
    control.values.resize(control.channels * Items(control), 0);
    mixer.controls.push_back(std::move(control));
  }
}

void FillLine(const MixerLineInfo& info, MIXERLINE* line, std::size_t destination, DWORD source,
              DWORD connections) {
  line->dwDestination = static_cast<DWORD>(destination);
  // The marker 0xFFFF is shown to callers as source 0, but stays in dwLineID, which is what tells
  // a destination from its first source.
  line->dwSource = source == kDestinationLine ? 0 : source;
  line->dwLineID = LineId(destination, source);
  line->fdwLine = 1;  // active
  line->dwComponentType = info.componentType;
  line->cChannels = info.channels;
  line->cConnections = connections;
  line->cControls = static_cast<DWORD>(info.controls.size());
  // Names longer than the field are cut to fit, with room kept for the terminator.
  lstrcpyn(line->szShortName, info.name.c_str(), sizeof line->szShortName);
  lstrcpyn(line->szName, info.name.c_str(), sizeof line->szName);
}

// Takes apart what LineId packed and checks both halves: 0x00010002 gives source 2 of destination
// 1, or nullptr if the mixer has no such line.
const MixerLineInfo* LineById(const Mixer& mixer, DWORD lineId) {
  std::size_t destination = lineId >> 16;
  DWORD source = lineId & 0xFFFF;
  if (destination >= mixer.info.destinations.size()) return nullptr;
  const MixerDestinationInfo& dest = mixer.info.destinations[destination];
  if (source == kDestinationLine) return &dest.line;
  return source < dest.sources.size() ? &dest.sources[source] : nullptr;
}

}  // namespace

// The device number is the mixer's position in registration order, starting at 0. The hook is kept
// for mixerSetControlDetails.
void RegisterMixer(MixerInfo info, MixerWriteHook hook) {
  std::lock_guard lock(g_mutex);
  // The info is moved in first and the loops read it from its new place. AddControls appends only
  // to mixer.controls, so the references into the destinations stay valid.
  Mixer mixer{std::move(info), std::move(hook), {}, {}};
  for (std::size_t d = 0; d < mixer.info.destinations.size(); ++d) {
    const MixerDestinationInfo& dest = mixer.info.destinations[d];
    AddControls(mixer, dest.line, LineId(d, kDestinationLine));
    for (std::size_t s = 0; s < dest.sources.size(); ++s) {
      AddControls(mixer, dest.sources[s], LineId(d, static_cast<DWORD>(s)));
    }
  }
  Mixers().push_back(std::move(mixer));
}

void ClearMixers() {
  std::lock_guard lock(g_mutex);
  Mixers().clear();
  g_handles.clear();
}

// Returns a copy that stays usable after the lock is gone. An unknown device and an unknown
// control both give an empty list.
std::vector<DWORD> MixerValues(UINT device, DWORD control) {
  std::lock_guard lock(g_mutex);
  Mixer* mixer = device < Mixers().size() ? &Mixers()[device] : nullptr;
  if (mixer == nullptr) return {};
  Control* found = FindControl(*mixer, control);
  return found != nullptr ? found->values : std::vector<DWORD>{};
}

// Copies the log of successful sets, oldest first, or gives an empty list for an unknown device.
std::vector<MixerWrite> MixerWrites(UINT device) {
  std::lock_guard lock(g_mutex);
  Mixer* mixer = device < Mixers().size() ? &Mixers()[device] : nullptr;
  if (mixer == nullptr) return {};
  return mixer->writes;
}

}  // namespace orv::mm

using namespace orv::mm;

UINT WINAPI mixerGetNumDevs() {
  std::lock_guard lock(g_mutex);
  return static_cast<UINT>(Mixers().size());
}

UINT WINAPI mixerGetDevCaps(UINT device, MIXERCAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(MIXERCAPS)) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(g_mutex);
  if (device >= Mixers().size()) return MMSYSERR_BADDEVICEID;
  const Mixer& mixer = Mixers()[device];
  *caps = MIXERCAPS{};
  lstrcpyn(caps->szPname, mixer.info.name.c_str(), MAXPNAMELEN);
  caps->cDestinations = static_cast<DWORD>(mixer.info.destinations.size());
  return MMSYSERR_NOERROR;
}

// Each open appends an entry and the new list size becomes the handle, so the first is 1 and 0
// never names an open mixer. Opening one device twice gives two handles that close independently.
UINT WINAPI mixerOpen(HMIXER* mixer, UINT device, DWORD callback, DWORD, DWORD flags) {
  if (mixer == nullptr) return MMSYSERR_INVALPARAM;
  // Notifications of changes are not offered.
  if (callback != 0 || (flags & ~MIXER_OBJECTF_HMIXER) != 0) return MMSYSERR_INVALFLAG;
  std::lock_guard lock(g_mutex);
  if (device >= Mixers().size()) return MMSYSERR_BADDEVICEID;
  g_handles.push_back(static_cast<int>(device));
  *mixer = static_cast<HMIXER>(g_handles.size());
  return MMSYSERR_NOERROR;
}

UINT WINAPI mixerClose(HMIXER mixer) {
  std::lock_guard lock(g_mutex);
  // Called only for its session check, so that a handle left from an earlier session is rejected
  // below.
  Mixers();
  if (mixer == 0 || mixer > g_handles.size() || g_handles[mixer - 1] < 0) return MMSYSERR_INVALHANDLE;
  g_handles[mixer - 1] = -1;
  return MMSYSERR_NOERROR;
}

// The structure is both question and answer: the query in flags decides which of its fields are
// read, and FillLine then overwrites them.
UINT WINAPI mixerGetLineInfo(HMIXEROBJ object, MIXERLINE* line, DWORD flags) {
  if (line == nullptr || line->cbStruct < sizeof(MIXERLINE)) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(g_mutex);
  Mixer* mixer = ByObject(object, flags);
  if (mixer == nullptr) return (flags & MIXER_OBJECTF_HANDLE) != 0 ? MMSYSERR_INVALHANDLE : MMSYSERR_BADDEVICEID;
  const std::vector<MixerDestinationInfo>& destinations = mixer->info.destinations;
  // The low four bits select the query; the flag that makes object a handle is tested separately
  // in ByObject.
  DWORD query = flags & 0x0F;
  std::size_t destination = line->dwDestination;
  // A destination query keeps this default and so needs no branch of its own.
  DWORD source = kDestinationLine;
  if (query == MIXER_GETLINEINFOF_LINEID) {
    destination = line->dwLineID >> 16;
    source = line->dwLineID & 0xFFFF;
  } else if (query == MIXER_GETLINEINFOF_SOURCE) {
    source = line->dwSource;
  } else if (query != MIXER_GETLINEINFOF_DESTINATION) {
    return MMSYSERR_INVALFLAG;
  }
  if (destination >= destinations.size()) return MIXERR_INVALLINE;
  const MixerDestinationInfo& dest = destinations[destination];
  if (source == kDestinationLine) {
    // A destination reports its number of sources as connections; a source reports 0.
    FillLine(dest.line, line, destination, source, static_cast<DWORD>(dest.sources.size()));
  } else {
    if (source >= dest.sources.size()) return MIXERR_INVALLINE;
    FillLine(dest.sources[source], line, destination, source, 0);
  }
  return MMSYSERR_NOERROR;
}

UINT WINAPI mixerGetLineControls(HMIXEROBJ object, MIXERLINECONTROLS* request, DWORD flags) {
  if (request == nullptr || request->pamxctrl == nullptr || request->cbmxctrl < sizeof(MIXERCONTROL)) {
    return MMSYSERR_INVALPARAM;
  }
  std::lock_guard lock(g_mutex);
  Mixer* mixer = ByObject(object, flags);
  if (mixer == nullptr) return MMSYSERR_INVALHANDLE;
  std::vector<const Control*> wanted;
  DWORD query = flags & 0x0F;
  if (query == MIXER_GETLINECONTROLSF_ALL) {
    const MixerLineInfo* line = LineById(*mixer, request->dwLineID);
    if (line == nullptr) return MIXERR_INVALLINE;
    // One record is written for each control of the line, so the caller must announce exactly that
    // many. mixerGetLineInfo supplies the number in cControls.
    if (request->cControls != line->controls.size()) return MMSYSERR_INVALPARAM;
    for (const Control& control : mixer->controls) {
      if (control.lineId == request->dwLineID) wanted.push_back(&control);
    }
  } else if (query == MIXER_GETLINECONTROLSF_ONEBYID) {
    const Control* control = FindControl(*mixer, request->dwControlID);
    if (control == nullptr) return MIXERR_INVALCONTROL;
    // A query by control ID also tells the caller which line the control belongs to.
    request->dwLineID = control->lineId;
    wanted.push_back(control);
  } else {
    return MMSYSERR_INVALFLAG;
  }
  // Records are placed cbmxctrl bytes apart, which may be more than the record's own size, hence
  // the byte pointer and the memcpy instead of array indexing.
  auto* out = reinterpret_cast<BYTE*>(request->pamxctrl);
  for (const Control* control : wanted) {
    MIXERCONTROL record{};
    record.cbStruct = sizeof record;
    record.dwControlID = control->info.id;
    record.dwControlType = control->info.type;
    record.cMultipleItems = control->info.items;
    if (control->info.items != 0) record.fdwControl = MIXERCONTROL_CONTROLF_MULTIPLE;
    lstrcpyn(record.szShortName, control->info.name.c_str(), sizeof record.szShortName);
    lstrcpyn(record.szName, control->info.name.c_str(), sizeof record.szName);
    DWORD type = control->info.type & MIXERCONTROL_CT_CLASS_MASK;
    // Switches and lists take 0 or 1 per item; other classes report a maximum of 0xFFFF.
    record.Bounds.dwMaximum = type == MIXERCONTROL_CT_CLASS_SWITCH || type == MIXERCONTROL_CT_CLASS_LIST ? 1 : 0xFFFF;
    std::memcpy(out, &record, sizeof record);
    out += request->cbmxctrl;
  }
  return MMSYSERR_NOERROR;
}

namespace {

// Checks a details request against the control: the channels asked (1 or the control's own) and
// exactly the control's items; answers the control or an error.
UINT CheckDetails(HMIXEROBJ object, const MIXERCONTROLDETAILS* details, DWORD flags, Control** found,
                  Mixer** owner) {
  if (details == nullptr || details->paDetails == nullptr || details->cbDetails < sizeof(DWORD)) {
    return MMSYSERR_INVALPARAM;
  }
  Mixer* mixer = ByObject(object, flags);
  if (mixer == nullptr) return MMSYSERR_INVALHANDLE;
  Control* control = FindControl(*mixer, details->dwControlID);
  if (control == nullptr) return MIXERR_INVALCONTROL;
  if (details->cChannels != 1 && details->cChannels != control->channels) return MMSYSERR_INVALPARAM;
  // A plain control is asked for with 0 items, as registered, although one value per channel is
  // then transferred.
  if (details->cMultipleItems != control->info.items) return MMSYSERR_INVALPARAM;
  *found = control;
  *owner = mixer;
  return MMSYSERR_NOERROR;
}

}  // namespace

// Copies values channel by channel, cbDetails bytes apart. Asking for 1 channel of a stereo
// control yields channel 0 alone.
UINT WINAPI mixerGetControlDetails(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags) {
  std::lock_guard lock(g_mutex);
  Control* control = nullptr;
  Mixer* mixer = nullptr;
  if (UINT error = CheckDetails(object, details, flags, &control, &mixer); error != MMSYSERR_NOERROR) return error;
  auto* out = static_cast<BYTE*>(details->paDetails);
  DWORD items = Items(*control);
  for (DWORD channel = 0; channel < details->cChannels; ++channel) {
    for (DWORD item = 0; item < items; ++item) {
      DWORD value = control->values[channel * items + item];
      std::memcpy(out, &value, sizeof value);
      out += details->cbDetails;
    }
  }
  return MMSYSERR_NOERROR;
}

// Stores the values and logs them under the lock, then calls the hook with copies after releasing
// it.
UINT WINAPI mixerSetControlDetails(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags) {
  MixerWriteHook hook;
  MixerWrite write;
  {
    std::lock_guard lock(g_mutex);
    Control* control = nullptr;
    Mixer* mixer = nullptr;
    if (UINT error = CheckDetails(object, details, flags, &control, &mixer); error != MMSYSERR_NOERROR) return error;
    const auto* in = static_cast<const BYTE*>(details->paDetails);
    DWORD items = Items(*control);
    // One channel given sets every channel alike.
    for (DWORD channel = 0; channel < control->channels; ++channel) {
      // With {300} given for a two-channel control the result is {300, 300}; with {300, 700} each
      // channel takes its own value.
      DWORD from = details->cChannels == 1 ? 0 : channel;
      for (DWORD item = 0; item < items; ++item) {
        DWORD value = 0;
        std::memcpy(&value, in + (from * items + item) * details->cbDetails, sizeof value);
        control->values[channel * items + item] = value;
      }
    }
    // Records the complete set after spreading, so the log and the hook see every channel even if
    // the caller gave one.
    write = {control->info.id, control->values};
    mixer->writes.push_back(write);
    hook = mixer->hook;
  }
  // Running outside the lock lets the hook call mixer functions itself, which would otherwise
  // deadlock.
  if (hook) hook(write.control, write.values);
  return MMSYSERR_NOERROR;
}
