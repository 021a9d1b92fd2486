/*
 * Runs TV as a media module: it activates the device, applies the stored sound and picture values,
 * and puts up either the search panel or the control panel. The constructor obtains the device and
 * station list that the other methods work on. Creating a panel ends the current one and hands the
 * new one to BuildPanel(), which stores it in m_pActMdl. Device events and actor events are then
 * passed to that panel, so handlers test the pointer first. m_bFrame must be settled before a
 * panel is made, because panels choose their elements by it.
 */
#include "tv/tvmdl/tv.h"

#include <string>

#include "common/actormdl/actormdl.h"
#include "common/dib/dib.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "orvactor/element/list.h"
#include "platform/classlib/dialog.h"
#include "platform/classlib/winapp.h"
#include "platform/user/user.h"
#include "tv/tvpanels/tvcolour.h"
#include "tv/tvpanels/tvsound.h"
#include "tv/tvscan/tvscan.h"
#include "tv/tvsimple/tvsimple.h"
#include "tv/tvwin/tvwinact.h"

IMPLEMENT_DYNAMIC(CTv, CMediaMdl)

namespace {

constexpr WORD kSelectorStyle = 0xD0;
constexpr char kChannelsKey[] = "\\users\\default\\orv\\tv\\channels";
constexpr UINT kFaceOn = 134;
constexpr UINT kFaceOff = 135;

std::string SettingsKey(const char* name, const char* item) {
  return std::string("\\users\\default\\orv\\") + (name != nullptr ? name : "") + "\\settings\\" +
         item;
}

// The picture values and their keys; motion alone reads as 0 when missing.
struct PictureKey {
  const char* key;
  WORD CMediaMdl::* member;
};
// Reading and writing both walk this table, so a key cannot drift from its member. The names do
// not match throughout: "bright" is kept in m_wHue and "contrast" in m_wIntensity.
constexpr PictureKey kPictureKeys[] = {
    {"colour", &CMediaMdl::m_wSaturation}, {"bright", &CMediaMdl::m_wHue},
    {"contrast", &CMediaMdl::m_wIntensity}, {"focus", &CMediaMdl::m_wFocus},
    {"motion", &CMediaMdl::m_wMotionFilter}};

}  // namespace

CTv::CTv(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* pszPrioKey)
    : CMediaMdl(nIndex, pDevMgr, pModulMgr, pszPrioKey) {
  // The device has to be set before Tv() is asked for the station list. Without a TV device the
  // list stays null, which later methods test for.
  if (pDevMgr != nullptr) m_pDevice = pDevMgr->GETDEVINFO("tv");
  if (CDevTv* tv = Tv()) m_pStationLst = tv->MAKESTATIONLST(kChannelsKey);
  m_wSelectorStyle = kSelectorStyle;
  m_bFrame = 0;
  m_bOn = 0;
  m_bQuietCreate = 0;
  m_rcVideo.SetRectEmpty();
}

CTv::~CTv() {
  // The base destructor's Off is the base's; a module still on goes through its own.
  if (m_bOn) CTv::Off();
}

CDevTv* CTv::Tv() const { return dynamic_cast<CDevTv*>(m_pDevice); }

CStation* CTv::CurrentStation() const {
  if (m_pStationLst == nullptr) return nullptr;
  return static_cast<CStation*>(m_pStationLst->GETITEM(m_pStationLst->GETCURRITEM()));
}

// Steps with ITEMUP() and does not restore the old position. With video inputs at the first two
// places and the first one current, two steps make the third station current.
CStation* CTv::FirstTunerStationFromCurrent() {
  if (m_pStationLst == nullptr) return nullptr;
  CStation* station = CurrentStation();
  while (station != nullptr && station->ISSOURCE()) {
    if (m_pStationLst->ITEMUP() == CLst::kNoKey) return nullptr;
    station = CurrentStation();
  }
  return station;
}

WORD CTv::TakeVideoAway(HWND hParent, HWND hPlacement) {
  CDevTv* tv = Tv();
  if (tv == nullptr) return 2;
  // When the device refuses, m_rcVideo keeps its value, since the picture has not moved.
  if (tv->SetVideoRect(nullptr, hParent, hPlacement) != 0) return 2;
  m_rcVideo.SetRectEmpty();
  return 0;
}

void CTv::NotifyBackground() {
  NotifyShell(this, m_bTransparent ? OV_ACTOR_BKGND_TRANSPARENT : OV_ACTOR_BKGND_SOLID, m_nIndex, 0);
}

// ---- switching on and off

WORD CTv::On() {
  if (CMediaMdl::On() != 0) {
    m_bOn = 0;
    return 2;
  }
  CDevTv* tv = Tv();
  m_bTransparent = static_cast<WORD>(tv->GETVIDEOPARMS());
  // The values must be read before they are applied to the device.
  ReadSettings(TV_SETTINGS);
  ApplySound();
  ApplyPicture();

  // The TV screen means a picture over the whole screen; any other screen puts it in a frame. This
  // comes before the creations below because the panels read m_bFrame.
  if (m_nCurScreen == OV_SCREEN_TV) {
    m_bFrame = 0;
    NotifyShell(this, OV_FULLSCREEN, TV_VIDEO_SOURCE, 0);
  } else {
    m_bFrame = 1;
  }

  // Without a current station there is nothing to tune, so the search panel comes up in place of
  // the control panel. In full-screen mode the picture is first laid over the desktop's whole
  // rectangle, at the bottom of the window order.
  if (m_pStationLst == nullptr || m_pStationLst->GETCURRITEM() == CLst::kNoKey) {
    if (!m_bFrame) {
      CRect screen;
      GetWindowRect(GetDesktopWindow(), &screen);
      tv->SetVideoRect(&screen, m_hShellWnd, HWND_BOTTOM);
    }
    if (CreateScanActor() == 0) {
      // With an empty station list the search has already run inside CreateScanActor(), so m_bOn
      // is still 0 while it goes on.
      m_bOn = 1;
      m_bDevActive = 1;
      if (m_pActMdl != nullptr) m_pActMdl->Tune();
      return 0;
    }
  }

  if (m_nCurScreen == OV_SCREEN_NONE || m_nCurScreen == OV_SCREEN_TV) {
    NotifyBackground();
    NotifyShell(this, OV_FULLSCREEN, TV_VIDEO_SOURCE, 0);
  }
  if (CreateSimpleActor() != 0) {
    m_bOn = 0;
    return 2;
  }
  m_bOn = 1;
  m_bDevActive = 1;
  if (m_pStationLst != nullptr) m_nSourceNumber = m_pStationLst->GETSOURCENUMBER();
  if (m_pActMdl == nullptr || m_pActMdl->Tune() != 0) {
    TRACE("TV_Modul :  CTv::On  : m_pActMdl->Tune() failed\n");
    // The device is active and a panel may exist by now, so a failed tuning goes through Off() and
    // does not merely clear m_bOn.
    Off();
    return 2;
  }
  return 0;
}

WORD CTv::Off() {
  TRACE("TV-Modul:  Off()\n");
  if (!m_bFrame) NotifyShell(this, OV_ACTOR_BKGND_TRANSPARENT, m_nIndex, 0);
  // A device that refuses to deactivate ends the switch-off here, with m_bOn and the panel as they
  // were.
  if (m_pDevMgr != nullptr && m_pDevMgr->DEACTIVATE(m_pDevice) != 0) {
    TRACE("TV-Modul:  CTv::Off() : DevDeactive() failed\n");
    return 2;
  }
  if (m_bOn && Tv() != nullptr) Tv()->SetVideoRect(nullptr, m_hShellWnd, HWND_TOP);
  WORD result = CMediaMdl::Off();
  // Settings are written after the base has switched off successfully. If either step fails the
  // result is 2, yet the module still counts as off.
  if (result == 0) result = WriteSettings(TV_SETTINGS);
  if (!m_bFrame) NotifyShell(this, OV_FRAMESCREEN, TV_VIDEO_SOURCE, 0);
  m_rcVideo.SetRectEmpty();
  m_bOn = 0;
  return result != 0 ? 2 : 0;
}

// ---- settings and resources

WORD CTv::ReadSettings(const char* name) {
  CMediaMdl::ReadSettings(name);
  for (const PictureKey& picture : kPictureKeys) {
    WORD value = OV_NOT_SET;
    if (ReadConfigWord(SettingsKey(name, picture.key).c_str(), &value) != 0 &&
        picture.member == &CMediaMdl::m_wMotionFilter) {
      value = 0;
    }
    this->*picture.member = value;
  }
  // Missing values are no error: each picture member has either its stored value or its default by
  // now.
  return 0;
}

// A key that fails does not stop the rest from being written; the result is 2 if one of the
// picture keys failed. The base's own result is not counted.
WORD CTv::WriteSettings(const char* name) {
  CMediaMdl::WriteSettings(name);
  WORD result = 0;
  for (const PictureKey& picture : kPictureKeys) {
    if (WriteConfigWord(SettingsKey(name, picture.key).c_str(), this->*picture.member) != 0) result = 2;
  }
  return result;
}

WORD CTv::LoadBitmap(WORD nActive, WORD, CDib* pDib, HINSTANCE hInst) {
  // Face 0 is kFaceOn and face 1 kFaceOff; a higher number is refused.
  if (pDib == nullptr || nActive > 1) return 2;
  return pDib->LoadFromResource(nActive == 0 ? kFaceOn : kFaceOff, hInst) ? 0 : 2;
}

// The library's handle is made current, read back and replaced by the previous one, so the
// caller's resource lookups are not redirected.
HINSTANCE CTv::GETRESOURCEHANDLE() {
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(TvLibraryInstance());
  const HINSTANCE own = AfxGetResourceHandle();
  AfxSetResourceHandle(previous);
  return own;
}

// ---- the search

WORD CTv::Scan(CRect* prc) {
  if (prc == nullptr || m_pStationLst == nullptr || Tv() == nullptr) return 2;
  if (Tv()->SCAN(m_pStationLst) != 0) return 2;
  m_nSourceNumber = m_pStationLst->GETSOURCENUMBER();
  // The search for a tuner station starts from the first entry, wherever the current item stood
  // before the scan.
  m_pStationLst->SETCURRITEM(m_pStationLst->GETKEY(0));
  CStation* station = FirstTunerStationFromCurrent();
  // An empty rectangle means frame mode: the panel tunes. If the list holds video inputs alone,
  // the current item is left on the last of them.
  if (prc->IsRectEmpty()) return 0;
  // In full-screen mode a list without a tuner station leaves no current item and the scan answers
  // 2.
  m_pStationLst->SETCURRITEM(station != nullptr ? station->GETKEY() : CLst::kNoKey);
  if (station == nullptr || Tv()->TUNE(station) != 0) return 2;
  if (m_nCurScreen == OV_SCREEN_NONE || m_nCurScreen == OV_SCREEN_TV) NotifyBackground();
  return 0;
}

// ---- events

DWORD CTv::CallbackDev(CObject* sender, WORD type, WORD value, DWORD_PTR data) {
  CMediaMdl::CallbackDev(sender, type, value, data);
  switch (type) {
    case 2:
      OnProgInfo(reinterpret_cast<const char*>(data));
      break;
    case 3:
      // The event carries the station's name as a text pointer in data; it is stored in the
      // current station.
      if (CStation* station = CurrentStation(); station != nullptr && data != 0) {
        station->SETNAME(reinterpret_cast<const char*>(data));
      }
      break;
    case QX_MC_SCANRESULT:
      OnScanProgress(value);
      break;
    default:
      break;
  }
  return 0;
}

void CTv::OnProgInfo(const char* text) {
  if (m_pActMdl == nullptr) {
    TRACE("TV_Modul :  CTv::CallbackDev : no actor model\n");
    return;
  }
  // The new text is stored before a possible rebuild, so the new panel can already find it. A
  // first text rebuilds the control panel, while a later one just clears the old line. The rebuild
  // may fail and leave no panel, hence the second test of m_pActMdl below.
  const CString old = m_strProgInfo;
  m_strProgInfo = text != nullptr ? text : "";
  if (!old.IsEmpty()) {
    m_pActMdl->SetFrameText("");
  } else if (m_bSimpleActor) {
    // The control panel's frame grows a line for the information.
    CreateSimpleActor();
  }
  if (m_pActMdl != nullptr) m_pActMdl->SetFrameText(m_strProgInfo);
}

// A station the search kept: the device reports a tuner station by its key and a video input by
// its key negated. Key 0 may be either, so the station itself tells.
void CTv::OnScanProgress(WORD value) {
  if (m_pActMdl == nullptr || m_pActMdl->m_pList == nullptr || m_pStationLst == nullptr) return;
  // Read as signed, 0xFFFD becomes -3, a video input, and is dropped; 5 stays 5 and is looked up
  // in the list.
  const int key = static_cast<short>(value);
  if (key < 0) return;
  auto* station = static_cast<CStation*>(m_pStationLst->GETITEM(key));
  if (station == nullptr || station->ISSOURCE()) return;
  auto* list = static_cast<CActorList*>(m_pActMdl->m_pList);
  list->ADDITEM(station->GETNAME(), key);
  list->SELECTITEM(key);
}

DWORD CTv::CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  if (m_pActMdl == nullptr) {
    TRACE("TV_Modul :  CTv::CallbackActor : FATAL: no actor model\n");
    return 2;
  }
  return m_pActMdl->Callback(sender, id, code, data);
}

WORD CTv::MAILBOX(WORD code, WORD, DWORD_PTR) {
  TRACE("TV-Modul:  Mailbox %u\n", code);
  // The panel does the retuning, since it knows which station it shows. Other codes are accepted
  // and ignored with the same answer, 0.
  if (code == OV_TVRETUNE && m_pActMdl != nullptr) m_pActMdl->Tune();
  return 0;
}

// ---- panels

WORD CTv::BuildPanel(CActorMdl* pModel, const char* what, BOOL bSwitchOffOnFailure, BOOL bSimple) {
  // The pointer is set before Create(), because a search panel can run its whole search in there
  // and OnScanProgress() needs the panel to fill its list.
  m_pActMdl = pModel;
  if (pModel->Create() != 0) {
    TRACE("TV_Modul :  CTv::%s  : m_pActMdl->Create() failed\n", what);
    // Messages handled during Create() may have put another panel in place, so the failed one is
    // destroyed here just while it is still the current one.
    if (m_pActMdl == pModel) {
      m_pActMdl = nullptr;
      pModel->Destroy();
    }
    // The control, window and search panels cannot be done without, so their failure switches TV
    // off. A failed picture or sound panel leaves TV on.
    if (bSwitchOffOnFailure) Off();
    return 2;
  }
  m_bSimpleActor = bSimple ? 1 : 0;
  // The quiet flag suppresses the show notice for one control panel or TV window and is then used
  // up. Other panels are announced regardless.
  if (bSimple && m_bQuietCreate) {
    m_bQuietCreate = 0;
  } else {
    NotifyShell(this, OV_ACTORSHOW, m_nIndex, 0);
  }
  return 0;
}

WORD CTv::CreateSimpleActor() {
  if (m_bLaunchBar) return CreateSimpleWindowActor();
  DestroyActor();
  // The old frame is gone, so the remembered rectangle and the picture go too, and the new panel
  // has to send its own rectangle.
  m_rcVideo.SetRectEmpty();
  if (CDevTv* tv = Tv()) tv->SetVideoRect(nullptr, m_hShellWnd, HWND_BOTTOM);
  return BuildPanel(new CTvSimpleActor(this), "CreateSimpleActor", TRUE, TRUE);
}

WORD CTv::CreateSimpleWindowActor() {
  DestroyActor();
  return BuildPanel(new CTvSimpleWindowActor(this), "CreateSimpleWindowActor", TRUE, TRUE);
}

WORD CTv::CreatePicActor() {
  DestroyActor();
  return BuildPanel(new CTvColourActor(this), "CreatePicActor", FALSE, FALSE);
}

WORD CTv::CreateSoundActor() {
  DestroyActor();
  return BuildPanel(new CTvSoundActor(this), "CreateSoundActor", FALSE, FALSE);
}

WORD CTv::CreateScanActor() {
  DestroyActor();
  return BuildPanel(new CTvScanActor(this), "CreateScanActor", TRUE, FALSE);
}

// ---- modes

WORD CTv::SetPreview(WORD nScreen) {
  const WORD result = CMediaMdl::SetPreview(nScreen);
  const WORD frame = nScreen == OV_SCREEN_TV ? 0 : 1;
  // The base has already been told of the screen; without a change between frame and full screen
  // the panel can stay.
  if (frame == m_bFrame) {
    TRACE("TV-Modul:  SetPreview : mode %d already set\n", frame);
    return 0;
  }
  m_bFrame = frame;
  // The panel's elements depend on m_bFrame, so it is built anew. The TV window is left alone
  // because it is used in both modes.
  if (m_bOn && m_bDevActive && m_pActMdl != nullptr && !m_bLaunchBar) {
    const WORD quiet = m_bQuietCreate;
    // A hidden module must not come into view through the rebuild. The flag's earlier value is put
    // back afterwards because BuildPanel() may have cleared it.
    if (!m_bShown) m_bQuietCreate = 1;
    CreateSimpleActor();
    m_bQuietCreate = quiet;
  }
  return result;
}

void CTv::SETLAUNCHBAR(BOOL bOn) {
  // The base call comes first, since CreateSimpleActor() chooses between window and control panel
  // by m_bLaunchBar. With TV off nothing more is needed: the next On() makes the same choice.
  CMediaMdl::SETLAUNCHBAR(bOn);
  if (!m_bOn) return;
  const WORD quiet = m_bQuietCreate;
  m_bQuietCreate = 1;
  if (bOn) {
    CreateSimpleWindowActor();
  } else {
    CreateSimpleActor();
  }
  m_bQuietCreate = quiet;
}
