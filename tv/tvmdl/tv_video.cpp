/*
 * Finds a panel's frame element, converts its inner rectangle to the actor window's client
 * coordinates and hands it to the TV device.
 */
#include "tv/tvmdl/tv_video.h"

#include "common/actormdl/actormdl.h"
#include "devmgr/device/tv_device.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/framed_display.h"
#include "platform/user/user.h"
#include "tv/tvmdl/tv.h"

namespace orv::tv {

BOOL FrameVideoRect(const CActorMdl& model, CRect* rect, HWND* actorWindow) {
  auto* frame = dynamic_cast<CActorMFFrame*>(model.m_pFrame);
  if (model.m_pActor == nullptr || frame == nullptr || !IsWindow(model.m_pActor->GetSafeHwnd())) return FALSE;
  const HWND window = model.m_pActor->GetSafeHwnd();
  CRect inner = *frame->GETRECT();
  // ClientToScreen() on (0, 0) gives the client origin, which is subtracted: a frame edge at x 120
  // in a window starting at 100 becomes 20.
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  inner.OffsetRect(-corner.x, -corner.y);
  *rect = inner;
  *actorWindow = window;
  return TRUE;
}

WORD ShowVideoInFrame(CTv& module, const CActorMdl& model) {
  CRect rect;
  HWND window;
  CDevTv* tv = module.Tv();
  // rect and window are filled in when FrameVideoRect() succeeds, so a failure must return before
  // they are used.
  if (tv == nullptr || !FrameVideoRect(model, &rect, &window)) return 2;
  return tv->SetVideoRect(&rect, window, HWND_TOP) == 0 ? 0 : 2;
}

}  // namespace orv::tv
