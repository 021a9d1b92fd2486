/*
 * Turns list panel events into operations on m_pLst. Callback filters the event, by BeginEvent or
 * by the search flag, then dispatches on element id and event code. The handlers take no arguments
 * and read the stored event through EventKey and EventSecondKey, so an event must be in place
 * before they run. Scan, EditEmpty, SelectItem and FillList only return 0 here and leave the work
 * to overrides.
 */
#include "common/acttnmdl/acttnmdl.h"

#include <map>

#include "common/mediamdl/mediamdl.h"
#include "devmgr/dev_obj/lst.h"
#include "devmgr/dev_obj/station.h"
#include "orvactor/element/list.h"

IMPLEMENT_DYNAMIC(CActorTune, CActorMdl)

namespace {

// The text the list element shows for the key, or null.
const char* ListItemText(CActorElement* list, int key) {
  // A null or a different kind of element fails the cast and gives null, which RenameItem answers
  // with 2.
  auto* actor_list = dynamic_cast<CActorList*>(list);
  return actor_list != nullptr ? actor_list->GETITEM(key) : nullptr;
}

}  // namespace

WORD& g_bScanning(HINSTANCE hLibrary) {
  static std::map<WORD, WORD> flags;
  // The first request for a library creates its flag as 0. References stay valid while other
  // libraries are added, because std::map does not move its nodes.
  return flags[hLibrary.value()];
}

CActorTune::CActorTune(CMediaMdl* pMediaMdl) : CActorMdl(pMediaMdl) {}

void CActorTune::OnLaunchBar() {}

DWORD CActorTune::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  if (m_pMediaMdl == nullptr) return 2;
  const BOOL bScanning = g_bScanning(m_pMediaMdl->GETRESOURCEHANDLE()) != 0;
  if (bScanning) {
    // The scan button stops the search; nothing else reaches the panel meanwhile.
    if (id != MDL_ID_LIST || code != ACTOR_EVENT_TUNE_SCAN) return 0;
    // BeginEvent is bypassed on this path, so the event fields are filled by hand for the handlers
    // that read them.
    m_pEventSender = sender;
    m_wEventId = id;
    m_wEventCode = code;
    m_dwEventData = data;
  } else if (!BeginEvent(sender, id, code, data)) {
    return 0;
  }
  switch (id) {
    case MDL_ID_LIST:
      switch (code) {
        case MDL_EVENT_LIST_REMOVE:
        case ACTOR_EVENT_ITEM_REMOVED:
          return RemoveItem();
        case ACTOR_EVENT_TUNE_SCAN:
          return Scan();
        case ACTOR_EVENT_ITEM_RENAMED:
          // A low word of 0xFFFF is key -1, which names no item, so there is no station to rename.
          return LOWORD(static_cast<DWORD>(data)) == 0xFFFF ? EditEmpty() : RenameItem();
        case ACTOR_EVENT_ITEM_MOVED:
          return MoveItem();
        case ACTOR_EVENT_ITEM_SELECTED:
          return SelectItem();
        default:
          break;
      }
      break;
    case MDL_ID_CONTROLLER:
      return ControllerEvent(code);
    case MDL_ID_SELECTOR:
      return OnSelector();
    default:
      break;
  }
  return Unhandled(code);
}

WORD CActorTune::OnSelector() {
  return SelectPanel(m_wEventCode, {{MDL_SELECT_SOUND, &CMediaMdl::CreateSoundActor},
                                    {MDL_SELECT_PICTURE, &CMediaMdl::CreatePicActor}});
}

int CActorTune::EventKey() const {
  // The 16-bit cast restores the sign: 0xFFFE becomes -2, where plain widening would give 65534.
  return static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(m_dwEventData)));
}

int CActorTune::EventSecondKey() const {
  return static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(m_dwEventData)));
}

WORD CActorTune::RemoveItem() {
  if (m_pLst == nullptr) return 2;
  WORD result = m_pLst->DELETEITEM(EventKey());
  // Done after the deletion, so the key is looked up in the list as it then stands.
  m_pLst->SETCURRITEM(EventSecondKey());
  return result;
}

WORD CActorTune::MoveItem() {
  if (m_pLst == nullptr) return 2;
  return m_pLst->MOVEITEM(EventKey(), EventSecondKey());
}

WORD CActorTune::Scan() { return 0; }

WORD CActorTune::EditEmpty() { return 0; }

WORD CActorTune::RenameItem() {
  if (m_pLst == nullptr) return 2;
  const int key = EventKey();
  auto* station = dynamic_cast<CStation*>(m_pLst->GETITEM(key));
  const char* text = ListItemText(m_pList, key);
  if (station == nullptr || text == nullptr) return 2;
  if (QXSTATION* record = station->GETSTATION()) {
    record->wFlags = static_cast<WORD>(record->wFlags | QX_STATION_NAME);
    station->SETSTATION(record);
  }
  return static_cast<WORD>(station->SETNAME(text));
}

WORD CActorTune::SelectItem() { return 0; }

WORD CActorTune::FillList() { return 0; }
