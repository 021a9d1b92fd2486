// Placing the TV picture in a panel's frame element. The frame answers its inner rectangle in
// screen coordinates; the picture's window is a child of the panel's actor window, so the
// rectangle is given in that window's client coordinates.
#pragma once

#include "platform/classlib/geometry.h"
#include "platform/kernel/wintypes.h"

class CActorMdl;
class CTv;

namespace orv::tv {

// The frame element's inner rectangle in the actor window's client coordinates, and that window;
// FALSE without actor window or frame element.
BOOL FrameVideoRect(const CActorMdl& model, CRect* rect, HWND* actorWindow);

// The picture into the panel's frame, on top of the actor window's children; the module's
// m_rcVideo is left alone. 0, or 2 when there is no frame or the device refuses.
WORD ShowVideoInFrame(CTv& module, const CActorMdl& model);

}  // namespace orv::tv
