// CDevTv: mixers, recording, tuning, the TV scan, the video picture and the TV events.
#include "devmgr/device/tv_device.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "config/orvcfg.h"
#include "devmgr/device/event_fields.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/device/station_scan.h"
#include "devmgr/device/tv_video.h"
#include "platform/classlib/winapp.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CDevTv, CDevice)

using orv::devmgr::kSoundMixer;
using orv::devmgr::kVideoMixer;

namespace {

constexpr char kMaxWidth[] = "\\hardware\\devices\\tv\\max_w";
constexpr char kMaxHeight[] = "\\hardware\\devices\\tv\\max_h";

// The largest picture of the board, for every TV device of the library.
WORD g_wMaxVideoWidth = 0;
WORD g_wMaxVideoHeight = 0;

WORD ReadWord(const char* path) {
  WORD value = 0;
  if (CONFIGREADITEM(path, CONFIG_WORD, &value, sizeof value) != CONFIG_OK) return 0;
  return value;
}

void ReadMaxVideoSize() {
  g_wMaxVideoWidth = ReadWord(kMaxWidth);
  g_wMaxVideoHeight = ReadWord(kMaxHeight);
  if (g_wMaxVideoWidth == 0 || g_wMaxVideoHeight == 0) {
    g_wMaxVideoWidth = static_cast<WORD>(GetSystemMetrics(SM_CXSCREEN));
    g_wMaxVideoHeight = static_cast<WORD>(GetSystemMetrics(SM_CYSCREEN));
  }
}

// What a TV status event tells the module.
enum : WORD { kTvValue = 1, kTvText = 2, kTvSecondText = 3 };

// A video input of the list with exactly this name.
bool HoldsInput(const CStationLst& list, const char* name) {
  for (int i = 0; i < list.GetSize(); ++i) {
    const CStation* station = list.GetStationAt(i);
    if (station->ISSOURCE() && std::strcmp(station->GETNAME(), name) == 0) return true;
  }
  return false;
}

}  // namespace

CDevTv::CDevTv(const char* lpszDriverFile, CDevMgr* pDevMgr) : CDevice(lpszDriverFile, pDevMgr) {}

CDevTv::~CDevTv() {
  // Closed here, while this is still a TV device: the close leaves the mixers.
  if (IsOpen()) Close();
  m_pStationLst.reset();
}

WORD CDevTv::GetMaxVideoWidth() { return g_wMaxVideoWidth; }
WORD CDevTv::GetMaxVideoHeight() { return g_wMaxVideoHeight; }

WORD CDevTv::Record(const char* lpszFile) {
  return orv::devmgr::RecordThroughMixer(*this, kVideoMixer, lpszFile);
}

BOOL CDevTv::ISRECORDING() { return orv::devmgr::CanRecordThroughMixer(*this, kVideoMixer); }

WORD CDevTv::Open(CDevModule* pModule) {
  ReadMaxVideoSize();
  // A device already open only changes its module: it is in the mixers already, and a second
  // selection would take a second place there.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  if (result == QX_OK && !bWasOpen) {
    orv::devmgr::SelectIntoMixers(*this, kSoundMixer | kVideoMixer);
  }
  return result;
}

WORD CDevTv::Close() {
  if (IsOpen()) orv::devmgr::UnselectFromMixers(*this, kSoundMixer | kVideoMixer);
  return CDevice::Close();
}

DWORD CDevTv::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_TV || lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  using orv::devmgr::EventReaches;
  using orv::devmgr::EventText;
  if (!EventReaches(lpEvent, &QXTVEVENT::wFlags)) {
    TRACE("Dev-Mgr: DevTv: event record too short (%u bytes)\n",
          unsigned{lpEvent->nSize} + lpEvent->nExtraSize);
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXTVEVENT*>(lpEvent);
  // A field the record does not reach is not read, whatever the flags say.
  const WORD flags = event->wFlags;
  if ((flags & QX_TV_VALUE) && EventReaches(lpEvent, &QXTVEVENT::wValue)) {
    m_Link.Call(this, kTvValue, 0, orv::devmgr::SignExtended(event->wValue));
  }
  if ((flags & QX_TV_TEXT) && EventReaches(lpEvent, &QXTVEVENT::oText)) {
    m_Link.Call(this, kTvText, 0, reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oText)));
  }
  if ((flags & QX_TV_TEXT2) && EventReaches(lpEvent, &QXTVEVENT::oText2)) {
    m_Link.Call(this, kTvSecondText, 0,
                reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oText2)));
  }
  return QX_OK;
}

void CDevTv::Mute() { MuteVolume(); }

void CDevTv::HideVideo() {
  SetVideoRect(nullptr, m_VideoWindows.hParent, m_VideoWindows.hPlacement);
}

WORD CDevTv::TUNE(CStation* pStation) {
  if (QxFindFunction(m_lpDesc, QX_FN_TUNE) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pStation == nullptr || pStation->GETSTATION() == nullptr) return QX_ERROR_ILLEGALPARAM;
  return QxTune(m_lpDesc, m_lpDevice, pStation->GETSTATION());
}

WORD CDevTv::SCAN(CStationLst* pList) {
  using orv::devmgr::StationRecord;
  TRACE("Dev-Mgr: StartScan-Radio\n");
  if (pList == nullptr) return QX_ERROR_ILLEGALPARAM;

  const auto keep = [&](StationRecord record, std::size_t size, bool first) {
    // Every video input the scan delivers counts, the ones the list holds already included.
    const bool input = record->wFlags == QX_STATION_SOURCE;
    std::unique_ptr<CStation> station;
    if (input) {
      station = std::make_unique<CStation>(record.release(), size);
      if (HoldsInput(*pList, station->GETNAME())) return true;
    } else {
      if (pList->GETSTATION(record->dFrequency) != nullptr) return false;
      station = std::make_unique<CStation>(record.release(), size);
    }
    orv::devmgr::AddScannedStation(*this, *pList, std::move(station), first, "DevTv");
    return input;
  };
  const WORD result =
      orv::devmgr::ScanIntoList(*this, *pList, keep, {.lpszEnd = "Dev-Mgr: EndScan-Tv\n"});
  return result == QX_OK ? WORD{QX_OK} : WORD{QX_ERROR_FAILED};
}

WORD CDevTv::SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement) {
  return orv::devmgr::PlaceVideo(*this, m_VideoWindows, pRect, hParent, hPlacement,
                                 {.wMaxWidth = g_wMaxVideoWidth, .wMaxHeight = g_wMaxVideoHeight});
}

int CDevTv::GETVIDEOPARMS() { return orv::devmgr::QueryVideoParms(*this); }

CStationLst* CDevTv::MAKESTATIONLST(const char* lpszKey) {
  if (!m_pStationLst)
    m_pStationLst = std::make_unique<CStationLst>(lpszKey != nullptr ? lpszKey : "");
  return m_pStationLst.get();
}
