// The two callback targets a device calls back into. The device manager is built before the
// module framework and the shell, so it knows their callbacks only through these abstract bases:
// the module base class CMediaMdl derives from CDevModule, and the shell's COrvshellView from
// CRemoteKeyView. A device reaches them through a CLink on the virtual operation, so the most
// derived override answers.
#pragma once

#include "platform/classlib/afx.h"
#include "platform/classlib/frame.h"

// A media module as its devices see it. CallbackDev receives the module codes (QX_MC_* and the
// codes devices give their own meaning); lParam is pointer-sized since several codes pass a text.
class ORV_API CDevModule : public CObject {
public:
  virtual DWORD CallbackDev(CObject* sender, WORD code, WORD wParam, DWORD_PTR lParam) = 0;

protected:
  CDevModule() = default;
};

// The shell's view, a frame window of its own, as the remote-control device sees it: every
// remote key arrives here, the key code as `code`. OnRemoteKey is its first own virtual.
class ORV_API CRemoteKeyView : public CFrameWnd {
public:
  virtual DWORD OnRemoteKey(CObject* sender, WORD code, WORD wParam, DWORD_PTR lParam) = 0;

protected:
  CRemoteKeyView() = default;
};
