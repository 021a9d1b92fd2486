// The phone calls: initialise, negotiate, open, hook switches, volumes, status, capabilities,
// close and shut down.
#include "platform/tapi/registry.h"
#include "platform/tapi/tapi.h"
#include "platform/tapi/var_record.h"

namespace orv::tapi {
namespace {

LONG Err(DWORD code) { return static_cast<LONG>(code); }

// Null for an id past the end of the list; ids are indexes into it.
PhoneEntry* PhoneDeviceOf(DWORD device) {
  auto& phones = TheRegistry().phones;
  return device < phones.size() ? &phones[device] : nullptr;
}

// Ties a device bit to the field that holds its mode and to the state bit of its notice, so one
// loop can serve handset, speaker and headset. A member pointer is used because the same row must
// work for each phone.
struct HookSwitch {
  DWORD dev;
  DWORD PhoneEntry::*mode;
  DWORD state;  // the PHONESTATE_ bit that tells its change
};
constexpr HookSwitch kHookSwitches[] = {
    {PHONEHOOKSWITCHDEV_HANDSET, &PhoneEntry::handset_mode, PHONESTATE_HANDSETHOOKSWITCH},
    {PHONEHOOKSWITCHDEV_SPEAKER, &PhoneEntry::speaker_mode, PHONESTATE_SPEAKERHOOKSWITCH},
    {PHONEHOOKSWITCHDEV_HEADSET, &PhoneEntry::headset_mode, PHONESTATE_HEADSETHOOKSWITCH},
};

// Compares whole values instead of testing bits, so 0 and unknown combinations are refused.
bool OneMode(DWORD mode) {
  return mode == PHONEHOOKSWITCHMODE_ONHOOK || mode == PHONEHOOKSWITCHMODE_MIC ||
         mode == PHONEHOOKSWITCHMODE_SPEAKER || mode == PHONEHOOKSWITCHMODE_MICSPEAKER;
}

// The open as owner of its phone, or the error to answer.
LONG OwnedPhone(HPHONE hPhone, PhoneOpen*& open, PhoneEntry*& entry) {
  // Both references are filled on the way. They may be used when the result is 0; after an error,
  // entry may not have been set here at all.
  open = FindPhone(hPhone);
  if (open == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  entry = PhoneDeviceOf(open->device);
  if (entry == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  // Monitors may read the phone's state but not change it.
  if (open->privilege != PHONEPRIVILEGE_OWNER) return Err(PHONEERR_NOTOWNER);
  return 0;
}

// A phone request that has done its work already: its id now, its reply posted.
LONG Completed(const PhoneOpen& open) {
  // The change is made before this is called, so the request exists just to give the caller the id
  // and reply that an asynchronous call promises. The result 0 in the reply means success.
  const DWORD request = NewRequest(open.app, true);
  CompleteRequest(request, 0);
  return static_cast<LONG>(request);
}

}  // namespace

// Sets the mode of each device named in devs and tells the phone's listeners. The mode itself is
// not checked here; phoneSetHookSwitch does that before it calls.
void SetHookSwitch(DWORD phone, DWORD devs, DWORD mode) {
  PhoneEntry* entry = PhoneDeviceOf(phone);
  if (entry == nullptr) return;
  for (const HookSwitch& hook : kHookSwitches) {
    // Skips devices that were not asked for and those the phone does not have, so a wide mask is
    // harmless.
    if ((devs & hook.dev) == 0 || (entry->device.hook_switch_devs & hook.dev) == 0) continue;
    // Without a change there is no notice: lifting a handset that is already lifted stays silent.
    if (entry->*hook.mode == mode) continue;
    // Stored before the notice goes out, so a listener that asks for the mode in response gets the
    // new one.
    entry->*hook.mode = mode;
    NotifyPhoneState(phone, hook.state, mode);
  }
}

}  // namespace orv::tapi

using namespace orv::tapi;

LONG WINAPI phoneInitialize(HPHONEAPP* lphPhoneApp, HINSTANCE, PHONECALLBACK lpfnCallback, LPCSTR lpszAppName,
                            DWORD* lpdwNumDevs) {
  return InitializeApp(lphPhoneApp, lpfnCallback, lpszAppName, lpdwNumDevs, true);
}

LONG WINAPI phoneNegotiateAPIVersion(HPHONEAPP hPhoneApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                     DWORD dwAPIHighVersion, DWORD* lpdwAPIVersion, PHONEEXTENSIONID* lpExtensionID) {
  if (FindApp(hPhoneApp, true) == nullptr) return Err(PHONEERR_INVALAPPHANDLE);
  if (PhoneDeviceOf(dwDeviceID) == nullptr) return Err(PHONEERR_BADDEVICEID);
  if (lpExtensionID != nullptr) *lpExtensionID = PHONEEXTENSIONID{};
  // The phone error code passed here also makes a null version pointer come back as a phone error.
  return NegotiateVersion(dwAPILowVersion, dwAPIHighVersion, lpdwAPIVersion, PHONEERR_INCOMPATIBLEAPIVERSION);
}

LONG WINAPI phoneOpen(HPHONEAPP hPhoneApp, DWORD dwDeviceID, HPHONE* lphPhone, DWORD dwAPIVersion, DWORD,
                      DWORD dwCallbackInstance, DWORD dwPrivilege) {
  if (FindApp(hPhoneApp, true) == nullptr) return Err(PHONEERR_INVALAPPHANDLE);
  if (PhoneDeviceOf(dwDeviceID) == nullptr) return Err(PHONEERR_BADDEVICEID);
  if (lphPhone == nullptr) return Err(PHONEERR_INVALPOINTER);
  if (dwAPIVersion < TAPI_VERSION_1_0 || dwAPIVersion > TAPI_VERSION_1_4) return Err(PHONEERR_INCOMPATIBLEAPIVERSION);
  // Exactly one of the two: unlike a line, a phone cannot be opened with both privileges combined.
  if (dwPrivilege != PHONEPRIVILEGE_OWNER && dwPrivilege != PHONEPRIVILEGE_MONITOR) {
    return Err(PHONEERR_INVALPRIVILEGE);
  }
  Registry& registry = TheRegistry();
  // A phone has one owner at a time, while monitors may join freely. The search must come before
  // the new open is stored, or that open would find itself.
  if (dwPrivilege == PHONEPRIVILEGE_OWNER) {
    for (const auto& [handle, open] : registry.phone_opens) {
      if (open.device == dwDeviceID && open.privilege == PHONEPRIVILEGE_OWNER) return Err(PHONEERR_INVALPRIVILEGE);
    }
  }
  PhoneOpen open;
  open.handle = NewHandle();
  open.app = hPhoneApp;
  open.device = dwDeviceID;
  // Kept with the open, not with the application, so two opens by one application can carry
  // different values.
  open.instance = dwCallbackInstance;
  open.privilege = dwPrivilege;
  registry.phone_opens[open.handle] = open;
  *lphPhone = open.handle;
  return 0;
}

LONG WINAPI phoneGetHookSwitch(HPHONE hPhone, DWORD* lpdwHookSwitchDevs) {
  const PhoneOpen* open = FindPhone(hPhone);
  if (open == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  if (lpdwHookSwitchDevs == nullptr) return Err(PHONEERR_INVALPOINTER);
  const PhoneEntry* entry = PhoneDeviceOf(open->device);
  DWORD off_hook = 0;
  // Builds the mask of devices that are off the hook. With the handset in MIC mode and the speaker
  // ONHOOK, the handset's bit alone is set.
  for (const HookSwitch& hook : kHookSwitches) {
    if ((entry->device.hook_switch_devs & hook.dev) && entry->*hook.mode != PHONEHOOKSWITCHMODE_ONHOOK) {
      off_hook |= hook.dev;
    }
  }
  *lpdwHookSwitchDevs = off_hook;
  return 0;
}

LONG WINAPI phoneSetStatusMessages(HPHONE hPhone, DWORD dwPhoneStates, DWORD, DWORD) {
  PhoneOpen* open = FindPhone(hPhone);
  if (open == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  // Replaces the earlier mask; it is not added to it.
  open->phone_states = dwPhoneStates;
  return 0;
}

LONG WINAPI phoneGetStatus(HPHONE hPhone, PHONESTATUS* lpPhoneStatus) {
  const PhoneOpen* open = FindPhone(hPhone);
  if (open == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  if (lpPhoneStatus == nullptr) return Err(PHONEERR_INVALPOINTER);
  // The fixed part must fit before VarRecord and the writes below touch the caller's buffer.
  if (lpPhoneStatus->dwTotalSize < sizeof(PHONESTATUS)) return Err(PHONEERR_STRUCTURETOOSMALL);
  const PhoneEntry* entry = PhoneDeviceOf(open->device);
  VarRecord<PHONESTATUS> status(lpPhoneStatus);
  // Counts the opens of this phone by all applications. The caller's own open is among them.
  for (const auto& [handle, other] : TheRegistry().phone_opens) {
    if (other.device != open->device) continue;
    (other.privilege == PHONEPRIVILEGE_OWNER ? status->dwNumOwners : status->dwNumMonitors) += 1;
  }
  status->dwHandsetHookSwitchMode = entry->handset_mode;
  status->dwHandsetVolume = entry->handset_volume;
  status->dwSpeakerHookSwitchMode = entry->speaker_mode;
  status->dwSpeakerVolume = entry->speaker_volume;
  status->dwHeadsetHookSwitchMode = entry->headset_mode;
  return 0;
}

LONG WINAPI phoneGetDevCaps(HPHONEAPP hPhoneApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD,
                            PHONECAPS* lpPhoneCaps) {
  if (FindApp(hPhoneApp, true) == nullptr) return Err(PHONEERR_INVALAPPHANDLE);
  const PhoneEntry* entry = PhoneDeviceOf(dwDeviceID);
  if (entry == nullptr) return Err(PHONEERR_BADDEVICEID);
  if (dwAPIVersion < TAPI_VERSION_1_0 || dwAPIVersion > TAPI_VERSION_1_4) return Err(PHONEERR_INCOMPATIBLEAPIVERSION);
  if (lpPhoneCaps == nullptr) return Err(PHONEERR_INVALPOINTER);
  if (lpPhoneCaps->dwTotalSize < sizeof(PHONECAPS)) return Err(PHONEERR_STRUCTURETOOSMALL);
  // Opened after the size check, since the fixed fields are written through it straight away.
  VarRecord<PHONECAPS> caps(lpPhoneCaps);
  caps->dwPermanentPhoneID = dwDeviceID;
  caps->dwStringFormat = 1;
  caps->dwHookSwitchDevs = entry->device.hook_switch_devs;
  caps->dwPhoneStates = PHONESTATE_OTHER | PHONESTATE_HANDSETHOOKSWITCH | PHONESTATE_SPEAKERHOOKSWITCH |
                        PHONESTATE_SPEAKERVOLUME | PHONESTATE_REINIT;
  // Stores the name through the record and notes its size and place in the two fields given.
  caps.Append(entry->device.name, &PHONECAPS::dwPhoneNameSize, &PHONECAPS::dwPhoneNameOffset);
  return 0;
}

LONG WINAPI phoneSetHookSwitch(HPHONE hPhone, DWORD dwHookSwitchDevs, DWORD dwHookSwitchMode) {
  PhoneOpen* open = nullptr;
  PhoneEntry* entry = nullptr;
  // Any value but 0 is the error to hand back; past this line open and entry are both set.
  if (LONG refused = OwnedPhone(hPhone, open, entry)) return refused;
  // One device the phone lacks refuses the whole request, so SetHookSwitch never applies just a
  // part of it.
  if (dwHookSwitchDevs == 0 || (dwHookSwitchDevs & ~entry->device.hook_switch_devs) != 0) {
    return Err(PHONEERR_INVALHOOKSWITCHDEV);
  }
  if (!OneMode(dwHookSwitchMode)) return Err(PHONEERR_INVALHOOKSWITCHMODE);
  // A copy, so that completing the request does not depend on the registry's entry still being
  // there after the notices.
  const PhoneOpen owner = *open;
  SetHookSwitch(owner.device, dwHookSwitchDevs, dwHookSwitchMode);
  return Completed(owner);
}

LONG WINAPI phoneSetVolume(HPHONE hPhone, DWORD dwHookSwitchDev, DWORD dwVolume) {
  PhoneOpen* open = nullptr;
  PhoneEntry* entry = nullptr;
  if (LONG refused = OwnedPhone(hPhone, open, entry)) return refused;
  // Louder values are cut to the top of the range instead of refused: 0x12000 becomes 0xFFFF.
  const DWORD volume = dwVolume > 0xFFFF ? 0xFFFF : dwVolume;
  if (dwHookSwitchDev == PHONEHOOKSWITCHDEV_SPEAKER) {
    entry->speaker_volume = volume;
  } else if (dwHookSwitchDev == PHONEHOOKSWITCHDEV_HANDSET) {
    entry->handset_volume = volume;
  } else {
    // One device per call: a mask naming both speaker and handset matches neither test and ends
    // here, before a notice or a request is made.
    return Err(PHONEERR_INVALHOOKSWITCHDEV);
  }
  const PhoneOpen owner = *open;
  // The notice names what changed but carries 0 instead of the level; a listener reads the level
  // with phoneGetVolume.
  NotifyPhoneState(owner.device,
                   dwHookSwitchDev == PHONEHOOKSWITCHDEV_SPEAKER ? PHONESTATE_SPEAKERVOLUME : PHONESTATE_HANDSETVOLUME,
                   0);
  return Completed(owner);
}

LONG WINAPI phoneGetVolume(HPHONE hPhone, DWORD dwHookSwitchDev, DWORD* lpdwVolume) {
  const PhoneOpen* open = FindPhone(hPhone);
  if (open == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  if (lpdwVolume == nullptr) return Err(PHONEERR_INVALPOINTER);
  const PhoneEntry* entry = PhoneDeviceOf(open->device);
  // Reads need no ownership, so a monitor can ask as well. As in phoneSetVolume, the device must
  // be exactly the speaker or the handset; otherwise *lpdwVolume is left alone.
  if (dwHookSwitchDev == PHONEHOOKSWITCHDEV_SPEAKER) {
    *lpdwVolume = entry->speaker_volume;
  } else if (dwHookSwitchDev == PHONEHOOKSWITCHDEV_HANDSET) {
    *lpdwVolume = entry->handset_volume;
  } else {
    return Err(PHONEERR_INVALHOOKSWITCHDEV);
  }
  return 0;
}

LONG WINAPI phoneClose(HPHONE hPhone) {
  // An unknown handle is answered here and never reaches RemovePhoneOpen.
  if (FindPhone(hPhone) == nullptr) return Err(PHONEERR_INVALPHONEHANDLE);
  RemovePhoneOpen(hPhone);
  return 0;
}

LONG WINAPI phoneShutdown(HPHONEAPP hPhoneApp) {
  // The flag asks for a phone application, as RemoveApp takes handles of both kinds.
  if (FindApp(hPhoneApp, true) == nullptr) return Err(PHONEERR_INVALAPPHANDLE);
  RemoveApp(hPhoneApp);
  return 0;
}
