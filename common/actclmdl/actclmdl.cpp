#include "common/actclmdl/actclmdl.h"

#include "common/mediamdl/mediamdl.h"
#include "devmgr/device/device.h"
#include "orvactor/actor/actor.h"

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
  if (m_pActor == nullptr || pMediaMdl == nullptr) return;
  m_pActor->ADD(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, kControllerStyle);
  if (pMediaMdl->m_bFrame) {
    m_pActor->ADD(MDL_ID_GLUE, ACTOR_TYPE_GLUE, 0);
    m_pActor->ADD(MDL_ID_FRAME, ACTOR_TYPE_FRAME, kFrameStyle);
    m_pGlue = m_pActor->GETELEMENT(MDL_ID_GLUE);
    m_pFrame = m_pActor->GETELEMENT(MDL_ID_FRAME);
  }
  m_pActor->ADD(MDL_ID_SELECTOR, ACTOR_TYPE_SELECTOR, pMediaMdl->m_wSelectorStyle);
  m_pActor->ADD(MDL_ID_PICTURE_LEVEL, ACTOR_TYPE_SATPICTURE, 0);
  m_pController = m_pActor->GETELEMENT(MDL_ID_CONTROLLER);
  m_pSelector = m_pActor->GETELEMENT(MDL_ID_SELECTOR);
  m_pLevel = m_pActor->GETELEMENT(MDL_ID_PICTURE_LEVEL);
}

WORD CActorColour::Create() {
  if (CActorMdl::Create() != 0) return 2;
  ShowVolume();
  if (m_pActor != nullptr) m_pActor->SETELEMENTFOCUS(MDL_ID_PICTURE_LEVEL);
  return 0;
}

void CActorColour::OnLaunchBar() {}

DWORD CActorColour::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  if (!BeginEvent(sender, id, code, data)) return 0;
  switch (id) {
    case MDL_ID_PICTURE_LEVEL:
      return OnLevel(code, data);
    case MDL_ID_CONTROLLER:
      if (code == ACTOR_EVENT_ESCAPE) return HideClick();
      if (code == ACTOR_EVENT_NEXT) return ReturnToSimple();
      break;
    case MDL_ID_SELECTOR:
      if (m_pMediaMdl == nullptr) return 2;
      if (code == MDL_SELECT_SOUND) return m_pMediaMdl->CreateSoundActor();
      if (code == MDL_SELECT_SCAN) return m_pMediaMdl->CreateScanActor();
      return 0;
    default:
      break;
  }
  return Unhandled(code);
}

DWORD CActorColour::OnLevel(WORD code, DWORD_PTR data) {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) return 2;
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
      WORD value = LOWORD(static_cast<DWORD>(data));
      WORD* target = nullptr;
      WORD (CDevice::*send)(WORD*) = nullptr;
      switch (m_nLevelMode) {
        case kSaturation:
          target = &module->m_wSaturation;
          send = &CDevice::SETSATURATION;
          break;
        case kHue:
          target = &module->m_wHue;
          send = &CDevice::SETHUE;
          break;
        case kIntensity:
          target = &module->m_wIntensity;
          send = &CDevice::SETINTENSITY;
          break;
        case kFocus:
          target = &module->m_wFocus;
          send = &CDevice::SETFOCUS;
          break;
        case kVolume:
          return SetVolume(data);
        default:
          return 2;
      }
      *target = value;
      if (DeviceActive()) (m_pDevice->*send)(target);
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

void CActorColour::ResetDefaults() {
  CMediaMdl* module = m_pMediaMdl;
  module->ResetPicture();
  module->ResetVolume();
  if (DeviceActive()) {
    WORD value = module->m_wSaturation;
    m_pDevice->SETSATURATION(&value);
    DWORD volume = module->GetStereoVolume();
    m_pDevice->SetVolume(&volume);
    value = module->m_wHue;
    m_pDevice->SETHUE(&value);
    value = module->m_wIntensity;
    m_pDevice->SETINTENSITY(&value);
    value = module->m_wFocus;
    m_pDevice->SETFOCUS(&value);
  }
  ShowLevel(ModeValue(m_nLevelMode));
}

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
