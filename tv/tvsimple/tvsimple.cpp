/*
 * Fills the panel with stations, volume and picture, and turns its events into calls on the TV
 * device and notices to the shell. The lasting state sits in the media module, which the methods
 * fetch through Module(). A station choice runs from Callback through SETCURRITEM and
 * CurrentStation to TuneStation. The module's m_rcVideo remembers where the picture was last put,
 * so SetWindowZOrder sends the device a rectangle only when it differs. Notices to the shell can
 * end the panel, so several methods take Life() beforehand and ask Alive() before they touch
 * members again.
 */
#include "tv/tvsimple/tvsimple.h"

#include "common/reccfg/reccfg.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/framed_display.h"
#include "orvactor/element/list_box.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/clock.h"
#include "platform/user/user.h"
#include "tv/tvmdl/tv.h"
#include "tv/tvmdl/tv_video.h"

IMPLEMENT_DYNAMIC(CTvSimpleActor, CActorMdl)

namespace {

constexpr WORD kIdRecord = 9;
constexpr WORD kFrameStyleText = 0x805;
constexpr WORD kFrameStyle = 0x806;
constexpr WORD kRecordStyle = 0x15;
constexpr WORD kControllerStyle = 0x100;
constexpr WORD kRecordStopCode = ACTOR_EVENT_ROUND_21;
constexpr UINT kFullScreenPictures[] = {226, 225};

}  // namespace

CTvSimpleActor::CTvSimpleActor(CMediaMdl* pMediaMdl) : CActorMdl(pMediaMdl) {
  TRACE("::CTvSimpleActor() %s\n", "CTvSimpleActor");
  CTv* module = Module();
  if (m_pActor == nullptr || module == nullptr) return;
  // The first style needs both an empty programme text and full-screen mode; a text or frame mode
  // alone is enough for the second.
  const WORD frameStyle = module->m_strProgInfo.IsEmpty() && module->m_bFrame == 0 ? kFrameStyleText : kFrameStyle;
  AddElement(MDL_ID_FRAME, ACTOR_TYPE_FRAME, frameStyle, &m_pFrame);
  // Without a device that reports ISRECORDING, m_pRecord stays null, which is why Snapshot tests
  // it before each FLASH.
  if (module->Tv() != nullptr && module->Tv()->ISRECORDING()) {
    AddElement(kIdRecord, ACTOR_TYPE_SINGLEBUTTON, kRecordStyle, &m_pRecord);
  }
  AddElement(MDL_ID_CHANNEL, ACTOR_TYPE_LISTBOX, 0, &m_pList);
  m_pListBox = m_pList;
  AddElement(MDL_ID_SOUND_LEVEL, ACTOR_TYPE_SLIDER, 0, &m_pLevel);
  AddElement(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, kControllerStyle, &m_pController);
}

CTvSimpleActor::~CTvSimpleActor() { TRACE("::~CTvSimpleActor()\n"); }

CTv* CTvSimpleActor::Module() const { return dynamic_cast<CTv*>(m_pMediaMdl); }

WORD CTvSimpleActor::Create() {
  if (CActorMdl::Create() != 0) return 2;
  CTv* module = Module();
  auto* list = static_cast<CActorListBox*>(m_pList);
  if (CStationLst* stations = module->m_pStationLst; stations != nullptr && list != nullptr) {
    for (int i = 0; i < stations->GetSize(); ++i) {
      CStation* station = stations->GetStationAt(i);
      // The entry carries the station's key, not its position: SELECTITEM below and SETCURRITEM in
      // Callback work with the same kind of value.
      list->ADDITEM(station->GETNAME(), station->GETKEY());
    }
    list->SELECTITEM(stations->GETCURRITEM());
  }
  ShowLevel(module->GetVolume());
  // Has to come before SetWindowZOrder, which in full-screen mode puts the text or the pictures
  // into this frame; the other way round they would be wiped.
  if (auto* frame = dynamic_cast<CActorMFFrame*>(m_pFrame)) frame->CLEARCONTENTS();
  m_pActor->SETELEMENTFOCUS(MDL_ID_SOUND_LEVEL);
  SetWindowZOrder();
  return 0;
}

WORD CTvSimpleActor::Show() {
  CTv* module = Module();
  if (module == nullptr) return 2;
  if (!module->DevActive()) {
    TRACE("TV_Modul :  CTvSimpleActor::Show  : DevActive() failed\n");
    module->Off();
    return 2;
  }
  // SetWindowZOrder ends with a notice to the shell, which may remove this panel. The base may
  // then no longer be called, and 0 is returned because nothing failed.
  const auto life = Life();
  SetWindowZOrder();
  if (!Alive(life)) return 0;
  return CActorMdl::Show();
}

WORD CTvSimpleActor::SetWindowZOrder() {
  TRACE("CTvSimpleActor::SetWindowZOrder\n");
  CTv* module = Module();
  CDevTv* tv = module != nullptr ? module->Tv() : nullptr;
  if (tv == nullptr || m_pActor == nullptr) return 0;
  const WORD videoPrio = module->m_wVideoPrio;
  m_pActor->SetSolidBkgnd(module->m_bSolidBkgnd);
  CRect rect;
  if (module->m_bFrame) {
    // Another module's video fills the screen: TV keeps the video mixer for its preview.
    if (module->m_nCurScreen != OV_SCREEN_NONE) module->m_wVideoPrio = 1;
    // The changed m_wVideoPrio holds for this one call and is put back at once, so the module's
    // own setting survives.
    module->DevActive();
    module->m_wVideoPrio = videoPrio;
    HWND actorWindow;
    if (orv::tv::FrameVideoRect(*this, &rect, &actorWindow)) {
      ShowWindow(actorWindow, SW_SHOW);
      m_hActorWnd = actorWindow;
      // An unchanged rectangle is not sent again. Whoever needs the picture placed anew must empty
      // m_rcVideo first, as Callback does after a relayout.
      if (!rect.EqualRect(&module->m_rcVideo)) {
        tv->SetVideoRect(&rect, actorWindow, HWND_TOP);
        module->m_rcVideo = rect;
      }
    }
  } else {
    module->DevActive();
    if (auto* frame = dynamic_cast<CActorMFFrame*>(m_pFrame)) {
      if (module->m_strProgInfo.IsEmpty()) {
        UINT ids[] = {kFullScreenPictures[0], kFullScreenPictures[1]};
        frame->SETCONTENTS(ids, 2, module->GETRESOURCEHANDLE());
      } else {
        frame->SETCONTENTS(module->m_strProgInfo);
      }
    }
    GetWindowRect(GetDesktopWindow(), &rect);
    if (!rect.EqualRect(&module->m_rcVideo)) {
      module->m_rcVideo = rect;
      tv->SetVideoRect(&rect, m_hShellWnd, HWND_TOP);
    }
  }
  module->NotifyShell(module, OV_REPAINT, TV_VIDEO_SOURCE, 0);
  TRACE("------------ End of SetWindowsZOrder()\n");
  return 0;
}

// Moves the list's selection before tuning, so the list shows the current station even when the
// device then refuses it.
WORD CTvSimpleActor::Tune() {
  CTv* module = Module();
  if (module == nullptr || module->m_pStationLst == nullptr || module->m_pStationLst->GetSize() == 0) return 2;
  if (auto* list = static_cast<CActorListBox*>(m_pList)) list->SELECTITEM(module->m_pStationLst->GETCURRITEM());
  return TuneStation(module->CurrentStation());
}

// Gives 2 only before anything has been announced: no station, no device, or a refused TUNE. From
// then on the result is 0, even if the notice ends the panel, because the station is tuned by that
// time.
WORD CTvSimpleActor::TuneStation(CStation* pStation) {
  CTv* module = Module();
  if (pStation == nullptr || module == nullptr || module->Tv() == nullptr) return 2;
  if (module->Tv()->TUNE(pStation) != 0) return 2;
  const auto life = Life();
  module->NotifyStationChanged();
  if (!Alive(life)) return 0;
  if (auto* list = static_cast<CActorListBox*>(m_pList)) list->SetCurrentText(pStation->GETNAME());
  return 0;
}

DWORD CTvSimpleActor::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  CTv* module = Module();
  if (module == nullptr) return 2;
  // While a picture is being recorded, events are dropped with 0; only the record button's stop
  // code passes, so that it can reach the stop branch in Snapshot.
  if (module->m_bRecording && !(id == kIdRecord && code == kRecordStopCode)) return 0;
  if (!BeginEvent(sender, id, code, data)) return 0;
  if (module->m_bFrame) {
    if (code == ACTOR_EVENT_RELAYOUT_DONE) {
      // The frame may come back with the same rectangle after the relayout. Emptying the stored
      // one makes the comparison in SetWindowZOrder fail, so the picture, taken away at
      // ACTOR_EVENT_RELAYOUT, is placed again.
      module->m_rcVideo.SetRectEmpty();
      SetWindowZOrder();
    } else if (code == ACTOR_EVENT_RELAYOUT && module->Tv() != nullptr) {
      module->Tv()->SetVideoRect(nullptr, m_hShellWnd, HWND_BOTTOM);
    }
  }
  auto* list = static_cast<CActorListBox*>(m_pList);
  switch (id) {
    case MDL_ID_FRAME:
      return code == 1 || code == ACTOR_EVENT_FRAME ? ToggleFullScreen() : 2;
    case MDL_ID_SOUND_LEVEL:
      if (code == ACTOR_EVENT_LEVEL) return SetVolume(data);
      if (code == ACTOR_EVENT_LEVEL_ENTER) return ToggleMute();
      return 2;
    case MDL_ID_CONTROLLER:
      if (code == ACTOR_EVENT_ESCAPE) return HideClick();
      if (code == ACTOR_EVENT_NEXT) return ControllerClick();
      return 2;
    case kIdRecord:
      return Snapshot();
    case MDL_ID_CHANNEL:
      if (list == nullptr) return 2;
      // Stepping only moves the list here; the tuning is done in the ACTOR_EVENT_ITEM_SELECTED
      // branch below.
      if (code == MDL_EVENT_CHANNEL_PREVIOUS) {
        list->StepUp();
        return 2;
      }
      if (code == MDL_EVENT_CHANNEL_NEXT) {
        list->StepDown();
        return 2;
      }
      if (code == ACTOR_EVENT_ITEM_SELECTED && module->m_pStationLst != nullptr) {
        // The low word of data is read as a signed key: 0x0005 gives 5, 0xFFFF gives -1.
        module->m_pStationLst->SETCURRITEM(static_cast<short>(LOWORD(static_cast<DWORD>(data))));
        return TuneStation(module->CurrentStation());
      }
      return 2;
    default:
      return 2;
  }
}

WORD CTvSimpleActor::ToggleFullScreen() {
  CTv* module = Module();
  // Read once, before any notice goes out, so that the background notice and the final request
  // agree. With m_bFrame set the shell gets OV_FULLSCREEN at the end, otherwise OV_FRAMESCREEN.
  const BOOL frame = module->m_bFrame;
  if (frame) {
    module->NotifyBackground();
  } else {
    module->NotifyShell(module, OV_ACTOR_BKGND_TRANSPARENT, module->m_nIndex, 0);
  }
  if (module->Tv() != nullptr) module->Tv()->SetVideoRect(nullptr, m_hShellWnd, HWND_BOTTOM);
  // The manager answers with SetPreview, which rebuilds this panel: nothing of it is used after.
  module->NotifyShell(module, frame ? OV_FULLSCREEN : OV_FRAMESCREEN, TV_VIDEO_SOURCE, 0);
  return 0;
}

WORD CTvSimpleActor::ControllerClick() {
  CTv* module = Module();
  // If the picture cannot be taken out of the frame, the picture panel is not created and this
  // panel stays.
  if (module->m_bFrame && module->TakeVideoAway(m_hShellWnd, HWND_BOTTOM) != 0) return 2;
  return module->CreatePicActor();
}

WORD CTvSimpleActor::HideClick() {
  CTv* module = Module();
  // Written first, so the settings are kept even when the video cannot be taken away and hiding
  // stops with 2.
  module->WriteSettings(TV_SETTINGS);
  if (module->m_bFrame && module->TakeVideoAway(m_hActorWnd, HWND_TOP) != 0) return 2;
  return CActorMdl::HideClick() != 0 ? 2 : 0;
}

// Takes the video away in full-screen mode as well, unlike ControllerClick and HideClick, and
// ignores the result.
void CTvSimpleActor::OnLaunchBar() { Module()->TakeVideoAway(m_hShellWnd, HWND_TOP); }

// A still picture of the current station into the recording directory, with its entry in the
// list of recordings; a second press while one runs stops it.
WORD CTvSimpleActor::Snapshot() {
  CTv* module = Module();
  CDevTv* tv = module->Tv();
  if (tv == nullptr) return 2;
  CRecCfg record;
  record.SetRecType("tv");
  CStation* station = module->CurrentStation();
  record.SetStation(station != nullptr ? station->GETNAME() : "");
  record.SetFile("");
  // Reached by a press that is handled while an earlier Snapshot call is still inside Record. It
  // only resets the flag and the button and calls StopIdle; the earlier call then finishes its own
  // clean-up.
  if (module->m_bRecording) {
    module->m_bRecording = 0;
    CDevMgr::StopIdle(1);
    if (m_pRecord != nullptr) m_pRecord->FLASH(FALSE, 0);
    return 0;
  }
  if (m_pRecord != nullptr) m_pRecord->FLASH(TRUE, 0);
  // Must be set before Record: Callback uses it to hold back other events, and a nested Snapshot
  // uses it to tell a stop from a start.
  module->m_bRecording = 1;
  TRACE("TV-Mdl:Recording\n");
  const auto life = Life();
  WORD result = 2;
  const CString name = record.MakeFileName("bmp");
  // An empty name skips the recording; result is still 2, and the flag and the flashing are reset
  // below.
  if (!name.IsEmpty()) {
    const HWND actor = m_pActor->GetSafeHwnd();
    SetCapture(actor);
    m_pActor->LOCK(kIdRecord);
    const DWORD start = GetTickCount();
    result = tv->Record(name);
    const DWORD end = GetTickCount();
    if (result == 0) {
      // Whole seconds, rounded down: 2999 ms count as 2. The unsigned subtraction stays right when
      // the tick counter wraps, so 0xFFFFFF00 to 0x100 is 512 ms. An entry is added only after a
      // successful Record.
      record.SetRecTime(static_cast<WORD>((end - start) / 1000));
      record.SetFile(name + ".bmp");
      record.AddEntry();
    }
    // The panel may have gone during Record, so its members need the check. ReleaseCapture works
    // without the panel and has to run in either case.
    if (Alive(life) && m_pActor != nullptr) m_pActor->UNLOCK();
    ReleaseCapture();
  }
  module->m_bRecording = 0;
  if (Alive(life) && m_pRecord != nullptr) m_pRecord->FLASH(FALSE, 0);
  return result;
}
