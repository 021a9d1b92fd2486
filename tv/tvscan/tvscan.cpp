/*
 * Lets the user search for stations and then select, fine-tune, move and remove them, with the
 * picture following each choice. Create() shows the panel and either starts the search, when the
 * list is empty, or fills the list and tunes the first tuner station. Later events arrive through
 * Callback() and the item methods, which tune through the device and then tell the shell. Several
 * calls pump messages or notify the shell and can end the panel, so a life token is taken before
 * them and tested after.
 */
#include "tv/tvscan/tvscan.h"

#include "config/orvcfg.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "orvactor/actor/actor.h"
#include "orvactor/element/level.h"
#include "orvactor/element/tune_list.h"
#include "platform/classlib/winapp.h"
#include "platform/user/user.h"
#include "tv/tvmdl/tv.h"
#include "tv/tvmdl/tv_video.h"
#include "tv/tvscan/stack_left.h"

IMPLEMENT_DYNAMIC(CTvScanActor, CActorTune)

namespace {

constexpr WORD kControllerStyle = 0x101;
constexpr WORD kFrameStyle = 0x805;
constexpr WORD kIdFader = 12;
constexpr WORD kNoFineTune = 0x7FFF;

// Guards fine tuning against itself through the messages it pumps.
bool g_bFineTuning = false;

}  // namespace

CTvScanActor::CTvScanActor(CMediaMdl* pMediaMdl) : CActorTune(pMediaMdl) {
  CTv* module = Module();
  if (module != nullptr) {
    m_pStations = module->m_pStationLst;
    m_pLst = m_pStations;
  }
  if (m_pActor != nullptr && module != nullptr) {
    AddElement(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, kControllerStyle, &m_pController);
    // The frame exists in frame mode alone, so other methods take a non-null m_pFrame as the sign
    // that the picture belongs in this panel.
    if (module->m_bFrame) {
      AddElement(MDL_ID_GLUE, ACTOR_TYPE_GLUE, 0, &m_pGlue);
      AddElement(MDL_ID_FRAME, ACTOR_TYPE_FRAME, kFrameStyle, &m_pFrame);
    }
    AddElement(MDL_ID_SELECTOR, ACTOR_TYPE_SELECTOR, module->m_wSelectorStyle, &m_pSelector);
    AddElement(MDL_ID_LIST, ACTOR_TYPE_TUNELIST, 0, &m_pList);
    // Fine tuning needs a station, so a panel opened for the very first search has no fader.
    if (m_pStations != nullptr && m_pStations->GetSize() > 0) {
      AddElement(kIdFader, ACTOR_TYPE_FADER, 0, &m_pLevel);
    }
  }
  if (module != nullptr) Scanning() = 0;
  if (auto* list = dynamic_cast<CActorList*>(m_pList)) list->SORT(0);
}

CTvScanActor::~CTvScanActor() {
  if (m_pStations != nullptr) m_pStations->FLUSH();
}

CTv* CTvScanActor::Module() const { return dynamic_cast<CTv*>(m_pMediaMdl); }

// The flag is looked up by the module's resource handle and returned by reference, so it can be
// set through this call. m_pMediaMdl must not be null.
WORD& CTvScanActor::Scanning() const { return g_bScanning(m_pMediaMdl->GETRESOURCEHANDLE()); }

WORD CTvScanActor::Create() {
  if (m_pActor == nullptr || !m_pActor->Create(HWND())) return 2;
  CTv* module = Module();
  auto* list = dynamic_cast<CActorTuneList*>(m_pList);
  if (list == nullptr || m_pStations == nullptr) return 2;
  if (CActorSat* fader = Level()) {
    // The middle of the range, 0x7FFF, stands for no fine tuning.
    fader->SetRange(0, 0xFFFF);
    fader->SETLEVEL(kNoFineTune);
  }
  list->EnableEdit(TRUE);
  list->LockSelection(FALSE);
  const auto life = Life();
  Show();
  // A panel that ended while showing answers 0, not an error, so BuildPanel() does not switch TV
  // off for it.
  if (!Alive(life)) return 0;
  if (m_pStations->GetSize() == 0) {
    Scan();
    if (!Alive(life)) return 0;
    CONFIGFLUSH();
    return 0;
  }
  // Stations are already known: they are listed, and the first tuner station from the current one
  // is tuned without a search.
  FillList();
  list->EnableEdit(TRUE);
  m_pActor->SETELEMENTFOCUS(MDL_ID_LIST);
  CStation* station = module->FirstTunerStationFromCurrent();
  if (station == nullptr) return 0;
  ShowFineTune(station);
  if (module->Tv() != nullptr) module->Tv()->TUNE(station);
  module->NotifyStationChanged();
  if (!Alive(life)) return 0;
  list->SELECTITEM(m_pStations->GETCURRITEM());
  return 0;
}

WORD CTvScanActor::Show() {
  const auto life = Life();
  CActorMdl::Show();
  if (!Alive(life)) return 0;
  if (m_pFrame != nullptr) orv::tv::ShowVideoInFrame(*Module(), *this);
  return 0;
}

WORD CTvScanActor::Destroy() {
  CTv* module = Module();
  // The picture lies in this panel's window, so it is taken away while that window still exists.
  if (m_pFrame != nullptr && module != nullptr) module->TakeVideoAway(m_hShellWnd, HWND_TOP);
  return CActorMdl::Destroy();
}

void CTvScanActor::OnLaunchBar() {
  CTv* module = Module();
  if (module != nullptr && !module->m_bFrame) module->TakeVideoAway(m_hShellWnd, HWND_TOP);
}

WORD CTvScanActor::FillList() {
  auto* list = dynamic_cast<CActorList*>(m_pList);
  if (list == nullptr || m_pStations == nullptr) return 2;
  // Video inputs are left out, so list positions and station indexes can differ; entries are
  // therefore selected by key.
  for (int i = 0; i < m_pStations->GetSize(); ++i) {
    CStation* station = m_pStations->GetStationAt(i);
    if (!station->ISSOURCE()) list->ADDITEM(station->GETNAME(), station->GETKEY());
  }
  list->SELECTITEM(m_pStations->GETCURRITEM());
  return 0;
}

void CTvScanActor::SelectCurrentTuner() {
  auto* list = dynamic_cast<CActorList*>(m_pList);
  CTv* module = Module();
  CStation* station = module->CurrentStation();
  // On a video input the selection stays as it is, because the list has no entry for it.
  if (list != nullptr && station != nullptr && !station->ISSOURCE()) list->SELECTITEM(station->GETKEY());
}

WORD CTvScanActor::Scan() {
  CTv* module = Module();
  auto* list = dynamic_cast<CActorTuneList*>(m_pList);
  if (module == nullptr || list == nullptr) return 2;
  CRect rect;
  // In frame mode the rectangle stays empty, which tells CTv::Scan() to leave the tuning to this
  // panel.
  if (!module->m_bFrame) GetWindowRect(GetDesktopWindow(), &rect);
  TRACE("Tv-MDL: Begin Scaning Status %d\n", Scanning());
  // A second call while the search runs means stop. It comes from within the first call's message
  // handling and merely ends the idle work; the first call then returns from module->Scan() and
  // does the tidying up.
  if (Scanning()) {
    list->LockSelection(FALSE);
    list->EnableEdit(TRUE);
    TRACE("Tv-MDL: Stop Scaning...\n");
    CDevMgr::StopIdle(1);
    TRACE("Tv-MDL: End StopIdle...\n");
    return 0;
  }
  TRACE("Tv-MDL: Start Scaning...\n");
  Scanning() = 1;
  const HWND actor = m_pActor->GetSafeHwnd();
  // Until the search ends, the actor is locked to the list, the mouse is captured and selecting
  // and editing are off, so the user cannot change the list being built. The steps after the
  // search undo all this.
  m_pActor->LOCK(MDL_ID_LIST);
  list->FLASH(TRUE, 0);
  SetCapture(actor);
  list->LockSelection(TRUE);
  list->EnableEdit(FALSE);
  TRACE("Tv-MDL: Scaning Status %d\n", Scanning());
  const auto life = Life();
  module->Scan(&rect);
  Scanning() = 0;
  if (!Alive(life)) return 0;
  SelectCurrentTuner();
  list->FLASH(FALSE, 0);
  m_pActor->UNLOCK();
  ReleaseCapture();
  list->LockSelection(FALSE);
  list->EnableEdit(TRUE);
  // In frame mode the module leaves the tuning to this panel: the selected station's picture.
  if (module->m_bFrame) {
    if (CStation* station = module->CurrentStation(); station != nullptr && !station->ISSOURCE()) {
      ShowFineTune(station);
      TuneAndNotify(station);
    }
  }
  return 0;
}

DWORD CTvScanActor::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  if (id != kIdFader) return CActorTune::Callback(sender, id, code, data);
  // The base does not see fader events, so the event's data is recorded here.
  m_pEventSender = sender;
  m_wEventId = id;
  m_wEventCode = code;
  m_dwEventData = data;
  if (code == ACTOR_EVENT_LEVEL) return FineTune(LOWORD(static_cast<DWORD>(data)));
  // Enter on the fader resets it to the middle and tunes the station without an offset.
  if (code == ACTOR_EVENT_LEVEL_ENTER) {
    ShowLevel(kNoFineTune);
    return FineTune(kNoFineTune);
  }
  return 0;
}

WORD CTvScanActor::FineTune(WORD level) {
  CTv* module = Module();
  if (module == nullptr || module->Tv() == nullptr || m_pStations == nullptr) return 2;
  // PumpMessages() below can deliver another level and so enter this method again; with too little
  // stack left the call is refused.
  if (orv::tv::StackLeft() < kFineTuneStack) return 2;
  CStation* station = module->CurrentStation();
  if (station == nullptr) return 0;
  // The level is stored before the guard is tested. If 0x8100 arrives while 0x8000 is being tuned,
  // the inner call just records it and returns, and the outer call tunes again with 0x8100.
  station->SETFINETUNE(level);
  if (g_bFineTuning) return 0;
  g_bFineTuning = true;
  // The destructor clears the guard on each way out, including the early return when tuning fails.
  struct Release {
    ~Release() { g_bFineTuning = false; }
  } release;
  CDevTv* tv = module->Tv();
  if (tv->TUNE(station) != 0) return 2;
  orv::devmgr::PumpMessages();
  // A level changed meanwhile is in the current station's record now.
  if (CStation* now = module->CurrentStation()) tv->TUNE(now);
  module->NotifyStationChanged();
  return 0;
}

void CTvScanActor::ShowFineTune(const CStation* pStation) {
  if (pStation != nullptr && Level() != nullptr) ShowLevel(static_cast<WORD>(pStation->GETFINETUNE()));
}

WORD CTvScanActor::TuneAndNotify(CStation* pStation) {
  CTv* module = Module();
  // The shell is told of a new station after the device has accepted it, not before.
  if (pStation == nullptr || module->Tv() == nullptr || module->Tv()->TUNE(pStation) != 0) return 2;
  module->NotifyStationChanged();
  return 0;
}

WORD CTvScanActor::SelectItem() {
  if (m_pStations == nullptr) return 2;
  const int previous = m_pStations->GETCURRITEM();
  const int key = EventKey();
  // CurrentStation() follows the list's current item, so that is moved first and put back,
  // together with the visible selection, if the device refuses.
  m_pStations->SETCURRITEM(key);
  if (key == CLst::kNoKey) return 0;
  CStation* station = Module()->CurrentStation();
  if (station == nullptr || Module()->Tv() == nullptr || Module()->Tv()->TUNE(station) != 0) {
    m_pStations->SETCURRITEM(previous);
    if (auto* list = dynamic_cast<CActorList*>(m_pList)) list->SELECTITEM(previous);
    return 2;
  }
  ShowFineTune(station);
  Module()->NotifyStationChanged();
  return 0;
}

WORD CTvScanActor::RemoveItem() {
  CTv* module = Module();
  if (m_pStations == nullptr) return 2;
  const int key = EventKey();
  const auto* station = static_cast<const CStation*>(m_pStations->GETITEM(key));
  // The frequency is read now because the shell is told of it and the record may be gone after the
  // removal.
  const DWORD frequency = station != nullptr ? station->GETFREQUENCY() : 0;
  const auto life = Life();
  module->NotifyShell(module, OV_STATIONREMOVED, static_cast<WORD>(key), frequency);
  if (!Alive(life)) return 0;
  // The current station is tuned when the base answers 1; with other answers the picture stays as
  // it is.
  if (CActorTune::RemoveItem() == 1) TuneAndNotify(module->CurrentStation());
  return 0;
}

WORD CTvScanActor::MoveItem() {
  CActorTune::MoveItem();
  if (m_pStations == nullptr) return 2;
  const int key = EventKey();
  auto* station = static_cast<CStation*>(m_pStations->GETITEM(key));
  if (station == nullptr) return 0;
  CTv* module = Module();
  // The moved station becomes current once it has been tuned; a refusal leaves the current item as
  // it was after the move.
  if (module->Tv() == nullptr || module->Tv()->TUNE(station) != 0) return 2;
  m_pStations->SETCURRITEM(key);
  ShowFineTune(station);
  module->NotifyStationChanged();
  return 0;
}
