/*
 * Guards the framework's sound panel with a check that the device is active, and gives up the
 * full-screen picture when the launch bar comes.
 */
#include "tv/tvpanels/tvsound.h"

#include "platform/classlib/winapp.h"
#include "tv/tvmdl/tv.h"

IMPLEMENT_DYNAMIC(CTvSoundActor, CActorSound)

CTvSoundActor::CTvSoundActor(CMediaMdl* pMediaMdl) : CActorSound(pMediaMdl) {}

CTvSoundActor::~CTvSoundActor() = default;

WORD CTvSoundActor::Show() {
  CMediaMdl* module = m_pMediaMdl;
  if (module == nullptr) return 2;
  if (!module->DevActive()) {
    TRACE("TV_Modul :  CTvSoundActor::Show  : m_pMediaMdl->DevActive() failed\n");
    // A device that cannot be activated switches the whole module off. Off() may end this panel,
    // so no member is used afterwards.
    module->Off();
    return 2;
  }
  if (CActorMdl::Show() != 0) {
    TRACE("TV_Modul :  CTvSoundActor::Show  : CActorMdl::Show() failed\n");
    return 2;
  }
  return 0;
}

void CTvSoundActor::OnLaunchBar() {
  auto* module = dynamic_cast<CTv*>(m_pMediaMdl);
  if (module != nullptr && !module->m_bFrame) module->TakeVideoAway(m_hShellWnd, HWND_TOP);
}
