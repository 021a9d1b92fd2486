/*
 * Builds the picture panel's elements on the base's actor and turns their events into changes of
 * the module's picture values and volume, which go on to the device while it is active. Callback
 * lets the base handle the event first, then dispatches on the element id. What a level event
 * changes depends on m_nLevelMode, which the mode buttons set and the helper methods switch on.
 * Volume takes its own path through ShowVolume, SetVolume and ToggleMute of the base.
 */
#include "common/actclmdl/actclmdl.h"

#include "common/mediamdl/mediamdl.h"
#include "devmgr/device/device.h"

IMPLEMENT_DYNAMIC(CActorColour, CActorMdl)

namespace {

constexpr WORD kControllerStyle = 0x101;
constexpr WORD kFrameStyle = 0x806;

// Level modes of the picture panel.
constexpr WORD kSaturation = 1;
constexpr WORD kVolume = 2;
constexpr WORD kHue = 3;
constexpr WORD kIntensity = 4;
constexpr WORD kFocus = 5;

}  // namespace

CActorColour::CActorColour(CMediaMdl* pMediaMdl) : CActorMdl(pMediaMdl) {
  // The selector style and the choice of a frame come from the module, so without one the panel
  // stays without elements.
  if (pMediaMdl == nullptr) return;
  AddElement(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, kControllerStyle, &m_pController);
  if (pMediaMdl->m_bFrame) {
    AddElement(MDL_ID_GLUE, ACTOR_TYPE_GLUE, 0, &m_pGlue);
    AddElement(MDL_ID_FRAME, ACTOR_TYPE_FRAME, kFrameStyle, &m_pFrame);
  }
  AddElement(MDL_ID_SELECTOR, ACTOR_TYPE_SELECTOR, pMediaMdl->m_wSelectorStyle, &m_pSelector);
  AddElement(MDL_ID_PICTURE_LEVEL, ACTOR_TYPE_SATPICTURE, 0, &m_pLevel);
}

WORD CActorColour::Create() { return CreateWithLevel(MDL_ID_PICTURE_LEVEL); }

void CActorColour::OnLaunchBar() {}

DWORD CActorColour::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  // FALSE means the model was deleted during the base handling, so no member may be touched after
  // it.
  if (!BeginEvent(sender, id, code, data)) return 0;
  switch (id) {
    case MDL_ID_PICTURE_LEVEL:
      return OnLevel(code, data);
    case MDL_ID_CONTROLLER:
      return ControllerEvent(code);
    case MDL_ID_SELECTOR:
      return SelectPanel(code, {{MDL_SELECT_SOUND, &CMediaMdl::CreateSoundActor},
                                {MDL_SELECT_SCAN, &CMediaMdl::CreateScanActor}});
    default:
      return Unhandled(code);
  }
}

DWORD CActorColour::OnLevel(WORD code, DWORD_PTR data) {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) return 2;
  // Sets the mode together with the redraw, so the next ACTOR_EVENT_LEVEL changes the value that
  // is on show.
  auto choose = [this](WORD mode) {
    m_nLevelMode = mode;
    ShowLevel(ModeValue(mode));
    return DWORD{0};
  };
  switch (code) {
    case ACTOR_EVENT_PICTURE_MODE_FIRST:
      return choose(kSaturation);
    case ACTOR_EVENT_PICTURE_MODE_FIRST + 1:
      return choose(kHue);
    case ACTOR_EVENT_PICTURE_MODE_FIRST + 2:
      return choose(kIntensity);
    case ACTOR_EVENT_PICTURE_MODE_LAST:
      return choose(kFocus);
    case ACTOR_EVENT_PICTURE_MODE_3:
      return ShowVolume();
    case ACTOR_EVENT_LEVEL: {
      // Volume must be caught here: ModeMember gives null for it, and the event would end with 2.
      if (m_nLevelMode == kVolume) return SetVolume(data);
      // The module keeps the new value even when the device is inactive. In hue mode, data
      // 0x00028000 stores its low word 0x8000 in m_wHue.
      WORD* target = ModeMember(m_nLevelMode);
      if (target == nullptr) return 2;
      *target = LOWORD(static_cast<DWORD>(data));
      if (DeviceActive()) SendPictureValue(m_nLevelMode, *target);
      return 0;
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

// The module is reset first, so the device and the level both get the new values. The mode stays
// as chosen, and the level shows that mode's default.
void CActorColour::ResetDefaults() {
  CMediaMdl* module = m_pMediaMdl;
  module->ResetPicture();
  module->ResetVolume();
  if (DeviceActive()) {
    SendPictureValue(kSaturation, module->m_wSaturation);
    DWORD volume = module->GetStereoVolume();
    m_pDevice->SetVolume(&volume);
    // ModeMember has a case for each of these modes, so the pointer is not null.
    for (WORD mode : {kHue, kIntensity, kFocus}) SendPictureValue(mode, *ModeMember(mode));
  }
  ShowLevel(ModeValue(m_nLevelMode));
}

WORD* CActorColour::ModeMember(WORD mode) {
  CMediaMdl* module = m_pMediaMdl;
  switch (mode) {
    case kSaturation:
      return &module->m_wSaturation;
    case kHue:
      return &module->m_wHue;
    case kIntensity:
      return &module->m_wIntensity;
    case kFocus:
      return &module->m_wFocus;
    default:
      return nullptr;
  }
}

// The device operations get the address of the local copy, not of the module's member. The caller
// must have checked DeviceActive, since m_pDevice is used without a test.
void CActorColour::SendPictureValue(WORD mode, WORD value) {
  switch (mode) {
    case kSaturation:
      m_pDevice->SETSATURATION(&value);
      break;
    case kHue:
      m_pDevice->SETHUE(&value);
      break;
    case kIntensity:
      m_pDevice->SETINTENSITY(&value);
      break;
    case kFocus:
      m_pDevice->SETFOCUS(&value);
      break;
    default:
      break;
  }
}

// Covers volume too, unlike ModeMember; a mode outside 1 to 5, such as the initial 0, gives 0.
WORD CActorColour::ModeValue(WORD mode) const {
  const CMediaMdl* module = m_pMediaMdl;
  switch (mode) {
    case kSaturation:
      return module->m_wSaturation;
    case kVolume:
      return module->m_wVolume;
    case kHue:
      return module->m_wHue;
    case kIntensity:
      return module->m_wIntensity;
    case kFocus:
      return module->m_wFocus;
    default:
      return 0;
  }
}
