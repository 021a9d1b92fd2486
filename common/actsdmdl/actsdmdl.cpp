/*
 * Builds the sound panel's elements and turns their events into changes of the module's bass,
 * treble, volume, balance and stereo values, sent to the device while it is active. Callback lets
 * the base handle and store the event, then passes it on by element id. In OnLevel the buttons
 * choose m_nLevelMode, and later level events change the value of that mode. Bass and treble
 * travel to the device together, and balance travels inside the stereo volume.
 */
#include "common/actsdmdl/actsdmdl.h"

#include "common/mediamdl/mediamdl.h"
#include "devmgr/device/device.h"

IMPLEMENT_DYNAMIC(CActorSound, CActorMdl)

namespace {

constexpr WORD kControllerStyle = 0x101;

// Level modes of the sound panel.
constexpr WORD kBass = 1;
constexpr WORD kVolume = 2;
constexpr WORD kBalance = 3;
constexpr WORD kStereo = 4;
constexpr WORD kTreble = 5;

// The codes do not follow the order of the modes: FIRST + 1 is treble, mode 5, and FIRST + 3 is
// balance, mode 3. A mode therefore cannot be computed from its code.
constexpr WORD kBassCode = ACTOR_EVENT_SOUND_MODE_FIRST;
constexpr WORD kTrebleCode = ACTOR_EVENT_SOUND_MODE_FIRST + 1;
constexpr WORD kVolumeCode = ACTOR_EVENT_SOUND_MODE_FIRST + 2;
constexpr WORD kBalanceCode = ACTOR_EVENT_SOUND_MODE_FIRST + 3;
constexpr WORD kStereoCode = ACTOR_EVENT_SOUND_MODE_LAST;

}  // namespace

CActorSound::CActorSound(CMediaMdl* pMediaMdl) : CActorMdl(pMediaMdl) {
  if (pMediaMdl == nullptr) return;
  AddElement(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, kControllerStyle, &m_pController);
  AddElement(MDL_ID_SELECTOR, ACTOR_TYPE_SELECTOR, pMediaMdl->m_wSelectorStyle, &m_pSelector);
  AddElement(MDL_ID_SOUND_LEVEL, ACTOR_TYPE_SATSOUND, 0, &m_pLevel);
}

WORD CActorSound::Create() { return CreateWithLevel(MDL_ID_SOUND_LEVEL); }

void CActorSound::OnLaunchBar() {}

DWORD CActorSound::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  // After FALSE the model no longer exists, so the method leaves without reading a member.
  if (!BeginEvent(sender, id, code, data)) return 0;
  switch (id) {
    case MDL_ID_SOUND_LEVEL:
      return OnLevel(code, data);
    case MDL_ID_CONTROLLER:
      return ControllerEvent(code);
    case MDL_ID_SELECTOR:
      return OnSelector();
    default:
      return Unhandled(code);
  }
}

// Reads the code from m_wEventCode, so it may run only after BeginEvent has stored the event. A
// choice that matches ends this model.
WORD CActorSound::OnSelector() {
  return SelectPanel(m_wEventCode, {{MDL_SELECT_PICTURE, &CMediaMdl::CreatePicActor},
                                    {MDL_SELECT_LIST, &CMediaMdl::CreateListActor},
                                    {MDL_SELECT_SCAN, &CMediaMdl::CreateScanActor}});
}

DWORD CActorSound::OnLevel(WORD code, DWORD_PTR data) {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) return 2;
  auto choose = [this](WORD mode) {
    m_nLevelMode = mode;
    ShowLevel(ModeValue(mode));
    return DWORD{0};
  };
  switch (code) {
    case kBassCode:
      return choose(kBass);
    case kTrebleCode:
      return choose(kTreble);
    case kVolumeCode:
      return ShowVolume();
    case kBalanceCode:
      return choose(kBalance);
    case kStereoCode:
      // Stereo is a switch without a level: each press flips it, and the level keeps its display.
      // A level event in this mode then falls to the default case, which shows 0 and returns 2.
      m_nLevelMode = kStereo;
      module->m_bStereo = module->m_bStereo ? 0 : 1;
      if (DeviceActive()) {
        // The device gets the address of a local copy, not of the module's member.
        WORD stereo = module->m_bStereo;
        m_pDevice->SETSTEREO(&stereo);
      }
      return 0;
    case ACTOR_EVENT_LEVEL: {
      const WORD value = LOWORD(static_cast<DWORD>(data));
      switch (m_nLevelMode) {
        case kBass:
        case kTreble:
          (m_nLevelMode == kBass ? module->m_wBass : module->m_wTreble) = value;
          SendSound();
          return 0;
        case kVolume:
          return SetVolume(data);
        case kBalance: {
          // Saved first because SetBalanceWord replaces the value, and a refusal by the device
          // must bring it back.
          const float previous = module->m_fBalance;
          module->SetBalanceWord(value);
          // Without an active device the new balance simply stays in the module.
          if (!DeviceActive()) return 0;
          DWORD volume = module->GetStereoVolume();
          if (m_pDevice->SetVolume(&volume) != 2) return 0;
          // The device kept the balance it had.
          module->m_fBalance = previous;
          // Moves the level back from the refused position to the restored balance.
          ShowLevel(static_cast<WORD>(module->GetBalanceWord()));
          return 2;
        }
        default:
          ShowLevel(0);
          return 2;
      }
    }
    case ACTOR_EVENT_LEVEL_ENTER:
      return m_nLevelMode == kVolume ? ToggleMute() : 2;
    case ACTOR_EVENT_LEVEL_RESET:
      ResetDefaults();
      return 0;
    default:
      return Unhandled(code);
  }
}

void CActorSound::SendSound() {
  if (!DeviceActive()) return;
  // Treble goes in the low word and bass in the high word: treble 0x1234 with bass 0x5678 gives
  // 0x56781234. Both are sent even when only one has changed.
  DWORD sound = MAKELONG(m_pMediaMdl->m_wTreble, m_pMediaMdl->m_wBass);
  m_pDevice->SETSOUND(&sound);
}

void CActorSound::ResetDefaults() {
  CMediaMdl* module = m_pMediaMdl;
  // Must come before the sends below, which read their values from the module.
  module->ResetSound();
  if (DeviceActive()) {
    SendSound();
    DWORD volume = module->GetStereoVolume();
    m_pDevice->SetVolume(&volume);
    WORD stereo = module->m_bStereo;
    m_pDevice->SETSTEREO(&stereo);
  }
  ShowLevel(ModeValue(m_nLevelMode));
}

// Stereo has no case here, so a reset while in stereo mode shows 0.
WORD CActorSound::ModeValue(WORD mode) const {
  const CMediaMdl* module = m_pMediaMdl;
  switch (mode) {
    case kBass:
      return module->m_wBass;
    case kVolume:
      return module->m_wVolume;
    case kBalance:
      return static_cast<WORD>(module->GetBalanceWord());
    case kTreble:
      return module->m_wTreble;
    default:
      return 0;
  }
}
