/*
 * Adds the TV picture to the framework's picture panel: placed in the frame after showing, and
 * removed before the panel ends or when the launch bar comes over a full-screen picture.
 */
#include "tv/tvpanels/tvcolour.h"

#include "tv/tvmdl/tv.h"
#include "tv/tvmdl/tv_video.h"

IMPLEMENT_DYNAMIC(CTvColourActor, CActorColour)

CTvColourActor::CTvColourActor(CMediaMdl* pMediaMdl) : CActorColour(pMediaMdl) {}

CTvColourActor::~CTvColourActor() = default;

WORD CTvColourActor::Show() {
  const auto life = Life();
  CActorMdl::Show();
  auto* module = dynamic_cast<CTv*>(m_pMediaMdl);
  // Showing can end this panel, so its life is tested before a member is touched.
  if (Alive(life) && module != nullptr && m_pFrame != nullptr) orv::tv::ShowVideoInFrame(*module, *this);
  return 0;
}

WORD CTvColourActor::Destroy() {
  auto* module = dynamic_cast<CTv*>(m_pMediaMdl);
  if (module != nullptr && m_pFrame != nullptr) module->TakeVideoAway(m_hShellWnd, HWND_TOP);
  return CActorMdl::Destroy();
}

void CTvColourActor::OnLaunchBar() {
  auto* module = dynamic_cast<CTv*>(m_pMediaMdl);
  if (module != nullptr && !module->m_bFrame) module->TakeVideoAway(m_hShellWnd, HWND_TOP);
}
