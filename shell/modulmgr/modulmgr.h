// CModulMgr: the shell's owner of the media modules. It makes one module per configured module
// whose library is installed and whose device the device manager holds, keeps them by index
// (creation order from 0; the module's button id is its index + 1), drives them through the
// module base class's operations, and receives every module notification in CallbackShell:
// full-screen arbitration, the broadcasts (refresh, mailbox codes) and the rest passed on to the
// view. Operations on an unknown index answer 2 and change nothing.
#pragma once

#include "common/mediamdl/mediamdl.h"
#include "platform/classlib/coll_map.h"

class CDevMgr;
class COrvshellView;
class CDib;

class CModulMgr : public CModulMgrBase {
public:
  // Cleans the recording list, makes the modules and gives each the view's window and its
  // launch-bar flag.
  CModulMgr(CDevMgr* pDevMgr, COrvshellView* pView);
  // Deletes every module, each taken out of the map first: what a module sends while it goes
  // reaches no module and not the view.
  ~CModulMgr() override;

  DWORD CallbackShell(CObject* sender, WORD code, WORD param, DWORD_PTR value) override;

  // ---- by module index
  WORD SwitchOn(WORD nIndex);
  WORD SwitchOff(WORD nIndex);
  WORD Show(WORD nIndex);
  WORD Hide(WORD nIndex);
  WORD Activate(WORD nIndex);
  // The face shown while the button is on (0) or off (1).
  WORD LoadUpBitmap(WORD nIndex, CDib* pDib, HINSTANCE hInst);
  WORD LoadDownBitmap(WORD nIndex, CDib* pDib, HINSTANCE hInst);
  WORD Key(WORD nIndex, UINT vk);

  // ---- without index
  void SetPictureMode(WORD nMode) { m_nPictureMode = nMode; }
  WORD GetCount() const { return m_nCount; }
  void SetLaunchBar(BOOL bOn);
  // 0xFFFF without a current module.
  WORD CurrentIndex() const;
  // 2 without a current module.
  WORD CurrentScreen() const;
  BOOL IsSwitchingOn() const { return m_bSwitchingOn; }
  // The module of an index, or null.
  CMediaMdl* Module(WORD nIndex) const;

private:
  void CreateModules();
  void Add(CMediaMdl* pModule);
  void FullScreen(CMediaMdl* pSender, WORD source);
  void FrameScreen(CMediaMdl* pSender);
  // Every module in the map's order.
  template <class F>
  void ForEach(F&& f) const;

  CMapWordToPtr m_Modules{10};
  CDevMgr* m_pDevMgr;
  COrvshellView* m_pView;
  CMediaMdl* m_pCurrent = nullptr;
  // The notification held back while a module's On runs.
  CObject* m_pHeldSender = nullptr;
  WORD m_wHeldCode = 0;
  WORD m_wHeldParam = 0;
  DWORD_PTR m_dwHeldValue = 0;
  BOOL m_bHeld = FALSE;
  WORD m_nPictureMode = 0;
  WORD m_nCount = 0;
  BOOL m_bSwitchingOn = FALSE;
  // Set while the modules are deleted: their notifications go nowhere.
  BOOL m_bDestroying = FALSE;

  // The module pushed into preview by another's full screen; shared by all instances.
  static CMediaMdl* s_pForcedPreview;
};
