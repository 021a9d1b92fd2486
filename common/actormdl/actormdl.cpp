/*
 * Runs the life of a control panel: it makes the actor, shows, hides and ends it, and carries
 * level changes to the module and the device. Derived panels add their elements through
 * AddElement, then route events through BeginEvent and on to helpers such as ControllerEvent and
 * SelectPanel. Calls to the shell or the module can delete the model in the middle of a method, so
 * methods that go on afterwards take a Life token first and test it before touching a member. The
 * module's m_bShown flag follows the actor's visibility.
 */
#include "common/actormdl/actormdl.h"

#include "common/mediamdl/mediamdl.h"
#include "devmgr/devmgr/devmgr.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/framed_display.h"
#include "orvactor/element/level.h"
#include "orvactor/element/text_panel.h"
#include "platform/classlib/winapp.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CActorMdl, CObject)

namespace {

constexpr WORD kLevelModeVolume = 2;

}  // namespace

CActorMdl::CActorMdl(CMediaMdl* pMediaMdl) : m_pMediaMdl(pMediaMdl) {
  m_pActor = CREATEACTOR(pMediaMdl);
  if (pMediaMdl != nullptr) {
    m_pDevice = pMediaMdl->m_pDevice;
    m_hShellWnd = pMediaMdl->GETSHELLHWND();
  }
  // The empty parentheses zero the buffers, so both texts start as empty strings.
  m_pszText1 = new char[kTextSize]();
  m_pszText2 = new char[kTextSize]();
}

CActorMdl::~CActorMdl() {
  delete[] m_pszText1;
  delete[] m_pszText2;
  m_pMediaMdl = nullptr;
}

WORD CActorMdl::Show() {
  if (m_pActor == nullptr || m_pMediaMdl == nullptr) return 2;
  // Taken before the first notification; the token does not keep the model alive, it only tells
  // whether it still is.
  const auto life = Life();
  CMediaMdl* module = m_pMediaMdl;
  if (module->IsDevActive()) module->DevActive();
  NotifyChange(OV_ACTORCHANGING);
  // The actor is tested again because a handler may have called DestroyActor and left the model
  // alive.
  if (!Alive(life) || m_pActor == nullptr) return 0;
  m_pActor->SetSolidBkgnd(module->m_bSolidBkgnd);
  m_pActor->SHOW();
  NotifyChange(OV_ACTORCHANGED);
  if (!Alive(life)) return 0;
  // Goes through the local module pointer, with the flag set before the shell hears of the panel.
  module->m_bShown = 1;
  module->NotifyShell(module, OV_ACTORSHOW, module->m_nIndex, 0);
  return 0;
}

WORD CActorMdl::Hide() {
  if (m_pActor == nullptr) return 2;
  const auto life = Life();
  NotifyChange(OV_ACTORCHANGING);
  if (!Alive(life)) return 0;
  if (m_pActor != nullptr) m_pActor->HIDE();
  NotifyChange(OV_ACTORCHANGED);
  if (!Alive(life)) return 0;
  return AfterHide(OV_REPAINT, FALSE);
}

WORD CActorMdl::HideClick() {
  // Unlike Hide, this sends no OV_ACTORCHANGING and OV_ACTORCHANGED around the change.
  if (m_pActor == nullptr) return 2;
  m_pActor->HIDE();
  return AfterHide(OV_ACTORHIDE, TRUE);
}

WORD CActorMdl::AfterHide(WORD code, BOOL bFromModel) {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) return 0;
  const auto life = Life();
  // Read before NotifyShell, since m_pSelector is out of reach if that call deletes the model.
  const BOOL bSelector = m_pSelector != nullptr;
  module->m_bShown = 0;
  // The sender differs: a click reports the model and the module's index, Hide reports the module
  // and 0.
  if (bFromModel) {
    module->NotifyShell(this, code, module->m_nIndex, 0);
  } else {
    module->NotifyShell(module, code, 0, 0);
  }
  // A panel with a selector gives way to the simple panel, which ends this model.
  if (bSelector && Alive(life)) {
    module->m_bQuietCreate = 1;
    module->CreateSimpleActor();
  }
  return 0;
}

DWORD CActorMdl::Callback(CObject*, WORD, WORD code, DWORD_PTR) {
  if (m_pMediaMdl == nullptr) return 2;
  CMediaMdl* module = m_pMediaMdl;
  switch (code) {
    case ACTOR_EVENT_RELAYOUT_DONE: {
      // The redraw is needed only while a screen mode is set and the background is not solid.
      if (module->m_nCurScreen == OV_SCREEN_NONE || module->m_bSolidBkgnd != 0) break;
      if (m_pActor == nullptr) break;
      const auto life = Life();
      NotifyChange(OV_ACTORCHANGING);
      if (!Alive(life) || m_pActor == nullptr) break;
      m_pActor->HIDE();
      // Lets waiting messages be handled while the actor is hidden, before it is shown again.
      orv::devmgr::PumpMessages();
      // The module may have ended the panel meanwhile.
      if (!Alive(life) || m_pActor == nullptr) break;
      m_pActor->SHOW();
      NotifyChange(OV_ACTORCHANGED);
      break;
    }
    case ACTOR_EVENT_AUTOHIDE:
      // Only a panel without a selector times out, and not while the launch bar flag is set.
      if (module->m_nCurScreen != OV_SCREEN_NONE && module->m_bLaunchBar == 0 &&
          m_pSelector == nullptr) {
        module->NotifyShell(this, OV_TIMEOUT, module->m_nIndex, 0);
      }
      break;
    case ACTOR_EVENT_CLOSE:
      module->NotifyShell(this, OV_CLOSE, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

BOOL CActorMdl::BeginEvent(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  const auto life = Life();
  // The qualified name prevents virtual dispatch; a plain call would reach the derived Callback,
  // which calls BeginEvent again without end.
  CActorMdl::Callback(sender, id, code, data);
  if (!Alive(life)) return FALSE;
  m_pEventSender = sender;
  m_wEventId = id;
  m_wEventCode = code;
  m_dwEventData = data;
  return TRUE;
}

DWORD CActorMdl::Unhandled(WORD code) {
  // HideClick may delete the model, so only a constant is returned afterwards.
  if (code == ACTOR_EVENT_ESCAPE) HideClick();
  return 2;
}

DWORD CActorMdl::ControllerEvent(WORD code) {
  if (code == ACTOR_EVENT_ESCAPE) return HideClick();
  if (code == ACTOR_EVENT_NEXT) return ReturnToSimple();
  return Unhandled(code);
}

WORD CActorMdl::SelectPanel(WORD code, std::initializer_list<PanelChoice> choices) {
  if (m_pMediaMdl == nullptr) return 2;
  for (const PanelChoice& choice : choices) {
    // The call ends this model, so the loop must not go on; the result is returned straight from
    // it.
    if (choice.code == code) return (m_pMediaMdl->*choice.create)();
  }
  return 0;
}

void CActorMdl::AddElement(WORD id, WORD type, WORD style, CActorElement** keep) {
  if (m_pActor == nullptr) return;
  m_pActor->ADD(id, type, style);
  // GETELEMENT looks the new element up by id, so each id should be used once per actor.
  if (keep != nullptr) *keep = m_pActor->GETELEMENT(id);
}

WORD CActorMdl::CreateWithLevel(WORD levelId) {
  // Qualified because the derived Create overrides call this method; a virtual call would recurse.
  if (CActorMdl::Create() != 0) return 2;
  if (CActorSat* level = Level()) level->SetRange(0, 0xFFFF);
  // Also sets the volume mode, so the first level event changes the volume.
  ShowVolume();
  if (m_pActor != nullptr) m_pActor->SETELEMENTFOCUS(levelId);
  return 0;
}

WORD CActorMdl::Tune() { return 0; }

WORD CActorMdl::Create() {
  if (m_pActor == nullptr) return 2;
  if (!m_pActor->Create(HWND())) {
    TRACE("TV-Modul:  CActorMdl::Create : CActor::Create\n");
    return 2;
  }
  if (CActorSat* level = Level()) level->SetRange(0, 0xFFFF);
  return 0;
}

WORD CActorMdl::Destroy() {
  CMediaMdl* module = m_pMediaMdl;
  if (m_pActor != nullptr) {
    NotifyChange(OV_ACTORCHANGING);
    CActor* actor = m_pActor;
    // Cleared before DESTROY, so a call that comes back into the model meanwhile finds no actor.
    m_pActor = nullptr;
    if (actor != nullptr) actor->DESTROY();
    NotifyChange(OV_ACTORCHANGED);
  }
  if (module != nullptr) {
    module->NotifyShell(module, OV_REPAINT, module->m_nIndex, 0);
    module->m_bShown = 0;
    // Another panel may already be registered with the module; its pointer must stay.
    if (module->m_pActMdl == this) module->m_pActMdl = nullptr;
  }
  delete this;
  return 1;
}

WORD CActorMdl::ControllerClick() { return 0; }

void CActorMdl::PutText() {}

void CActorMdl::OnLaunchBar() {}

WORD CActorMdl::BringOnTop() {
  if (m_pActor == nullptr || m_pMediaMdl == nullptr) return 2;
  // With a framed module the actor is left where it is, and the result is still 0.
  if (!m_pMediaMdl->m_bFrame) m_pActor->BRINGONTOP();
  TRACE("++++++++++CActorMdl::BringOnTop() PERFORMED!\n");
  return 0;
}

WORD CActorMdl::DestroyActor() {
  CActor* actor = m_pActor;
  m_pActor = nullptr;
  if (actor != nullptr) actor->DESTROY();
  return 1;
}

WORD CActorMdl::ReturnToSimple() {
  return m_pMediaMdl != nullptr ? m_pMediaMdl->CreateSimpleActor() : 2;
}

WORD CActorMdl::ShowVolume() {
  if (m_pMediaMdl == nullptr) return 2;
  m_nLevelMode = kLevelModeVolume;
  TRACE("Volume: %u\n", static_cast<unsigned>(m_pMediaMdl->m_wVolume));
  ShowLevel(m_pMediaMdl->m_wVolume);
  return 0;
}

WORD CActorMdl::SetVolume(DWORD_PTR data) {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) {
    TRACE("m_pMediaMdl == NULL\n");
    return 2;
  }
  // Stored before the device is asked, so an inactive device still leaves the new volume in the
  // module. Data 0x00018000 stores 0x8000, the low word.
  module->StoreVolume(LOWORD(static_cast<DWORD>(data)));
  if (!module->IsDevActive()) {
    TRACE("!m_pMediaMdl->IsDevActive\n");
    return 0;
  }
  if (m_pDevice == nullptr) {
    TRACE("m_pDevice == NULL\n");
    return 2;
  }
  DWORD volume = module->GetStereoVolume();
  if (m_pDevice->SetVolume(&volume) == 0) {
    ShowLevel(module->m_wVolume);
    return 0;
  }
  // The device refused: the module restores its volume and the level is redrawn from what it then
  // holds.
  module->RestoreVolume();
  ShowLevel(module->m_wVolume);
  TRACE("m_pDevice->SetVolume FAILED\n");
  return 2;
}

WORD CActorMdl::ToggleMute() {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) return 2;
  // Kept for the case that the device refuses. From 0x4000 the module goes to 0 and the level
  // shows 0; on a refusal 0x4000 is written back and shown again.
  const WORD previous = module->m_wVolume;
  if (previous != 0) {
    module->StoreVolume(0);
  } else {
    module->RestoreVolume();
  }
  ShowLevel(module->m_wVolume);
  if (!DeviceActive()) return 0;
  DWORD volume = module->GetStereoVolume();
  if (m_pDevice->SetVolume(&volume) == 0) return 0;
  module->m_wVolume = previous;
  ShowLevel(previous);
  return 2;
}

WORD CActorMdl::SetFrameText(const char* text) {
  // The cast gives null for a missing frame or another element type, and the text is then dropped
  // with result 0.
  if (auto* frame = dynamic_cast<CActorMFFrame*>(m_pFrame)) frame->SETCONTENTS(text);
  return 0;
}

WORD CActorMdl::SetPanelText(const char* text) {
  if (auto* panel = dynamic_cast<CActorPanel*>(m_pPanel)) panel->SETTEXT(text);
  return 0;
}

CActorSat* CActorMdl::Level() const { return dynamic_cast<CActorSat*>(m_pLevel); }

void CActorMdl::ShowLevel(WORD value) {
  if (CActorSat* level = Level()) level->SETLEVEL(value);
}

void CActorMdl::NotifyChange(WORD code) {
  // The receiver may delete the model during this call, so Show, Hide and the relayout event test
  // Alive after it.
  if (m_pMediaMdl != nullptr) m_pMediaMdl->NotifyShell(this, code, m_pMediaMdl->m_nIndex, 0);
}

BOOL CActorMdl::DeviceActive() const {
  return m_pMediaMdl != nullptr && m_pMediaMdl->IsDevActive() && m_pDevice != nullptr;
}
