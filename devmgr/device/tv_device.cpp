// CDevTv: mixers, recording, tuning, the TV scan, the video picture and the TV events.
#include "devmgr/device/tv_device.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "config/orvcfg.h"
#include "devmgr/device/station_scan.h"
#include "devmgr/device/tuner_event.h"
#include "devmgr/device/tv_video.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CDevTv, CDevice)

namespace {

constexpr char kRecordingStatus[] = "\\users\\default\\orv\\recording\\status";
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

// The value word of a status event as a module reads it: sign-extended.
DWORD SignExtended(WORD value) {
  return static_cast<DWORD>(static_cast<LONG>(static_cast<std::int16_t>(value)));
}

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
  CDevVideo* video = m_pDevMgr != nullptr ? m_pDevMgr->GETVIDEODEV() : nullptr;
  if (video == nullptr) return CDevice::Record(lpszFile);
  const WORD status = 0;
  CONFIGWRITEITEM(kRecordingStatus, CONFIG_WORD, &status, sizeof status);
  return video->Record(lpszFile);
}

BOOL CDevTv::ISRECORDING() {
  CDevVideo* video = m_pDevMgr != nullptr ? m_pDevMgr->GETVIDEODEV() : nullptr;
  return video != nullptr ? video->ISRECORDING() : CDevice::ISRECORDING();
}

WORD CDevTv::Open(CDevModule* pModule) {
  ReadMaxVideoSize();
  // A device already open only changes its module: it is in the mixers already, and a second
  // selection would take a second place there.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  if (result == QX_OK && !bWasOpen && m_pDevMgr != nullptr) {
    if (CDevSound* sound = m_pDevMgr->GETSOUNDDEV()) sound->SelectDevice(this);
    if (CDevVideo* video = m_pDevMgr->GETVIDEODEV()) video->SelectDevice(this);
  }
  return result;
}

WORD CDevTv::Close() {
  if (IsOpen() && m_pDevMgr != nullptr) {
    if (CDevSound* sound = m_pDevMgr->GETSOUNDDEV()) sound->UnselectDevice(this);
    if (CDevVideo* video = m_pDevMgr->GETVIDEODEV()) video->UnselectDevice(this);
  }
  return CDevice::Close();
}

DWORD CDevTv::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_TV || lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  using orv::devmgr::EventHolds;
  using orv::devmgr::EventText;
  if (!EventHolds(lpEvent, offsetof(QXTVEVENT, wFlags) + sizeof(WORD))) {
    TRACE("Dev-Mgr: DevTv: event record too short (%u bytes)\n",
          unsigned{lpEvent->nSize} + lpEvent->nExtraSize);
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXTVEVENT*>(lpEvent);
  // A field the record does not reach is not read, whatever the flags say.
  const WORD flags = event->wFlags;
  if ((flags & QX_TV_VALUE) && EventHolds(lpEvent, offsetof(QXTVEVENT, wValue) + sizeof(WORD))) {
    m_Link.Call(this, kTvValue, 0, SignExtended(event->wValue));
  }
  if ((flags & QX_TV_TEXT) && EventHolds(lpEvent, offsetof(QXTVEVENT, oText) + sizeof(WORD))) {
    m_Link.Call(this, kTvText, 0, reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oText)));
  }
  if ((flags & QX_TV_TEXT2) && EventHolds(lpEvent, offsetof(QXTVEVENT, oText2) + sizeof(WORD))) {
    m_Link.Call(this, kTvSecondText, 0,
                reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oText2)));
  }
  return QX_OK;
}

void CDevTv::Mute() {
  DWORD volume = 0;
  SetVolume(&volume);
}

void CDevTv::HideVideo() { SetVideoRect(nullptr, m_hParentWnd, m_hPlacementWnd); }

WORD CDevTv::TUNE(CStation* pStation) {
  if (QxFindFunction(m_lpDesc, QX_FN_TUNE) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pStation == nullptr || pStation->GETSTATION() == nullptr) return QX_ERROR_ILLEGALPARAM;
  return QxTune(m_lpDesc, m_lpDevice, pStation->GETSTATION());
}

WORD CDevTv::SCAN(CStationLst* pList) {
  using orv::devmgr::ScanStart;
  using orv::devmgr::StationRecord;
  TRACE("Dev-Mgr: StartScan-Radio\n");
  if (pList == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The stored entries go; the stations in memory stay and the scan adds to them.
  pList->CLEAR();

  WORD sources = 0;  // video inputs this scan delivered
  const auto keep = [&](StationRecord record, std::size_t size, bool first) {
    std::unique_ptr<CStation> station;
    if (record->wFlags == QX_STATION_SOURCE) {
      ++sources;
      station = std::make_unique<CStation>(record.release(), size);
      if (HoldsInput(*pList, station->GETNAME())) return;
    } else {
      if (pList->GETSTATION(record->dFrequency) != nullptr) return;
      station = std::make_unique<CStation>(record.release(), size);
    }
    const int key = pList->ADDITEM(station.get());
    if (key == CLst::kNoKey) return;
    CStation* kept = station.release();
    if (kept->GETNAME()[0] == '\0') {
      kept->SETNAME(orv::devmgr::FrequencyName(kept->GETFREQUENCY()));
      TRACE(first ? "Dev-Mgr: DevTv: ScanFirst: %s\n" : "Dev-Mgr: DevTv: ScanNext: %s\n",
            kept->GETNAME());
    }
    const int reported = kept->ISSOURCE() ? -key : key;
    m_Link.Call(this, QX_MC_SCANRESULT, static_cast<WORD>(reported),
                reinterpret_cast<DWORD_PTR>(kept->GETNAME()));
  };
  const orv::devmgr::ScanOutcome outcome = orv::devmgr::ScanStations(*this, keep);
  if (outcome.start == ScanStart::kSizeRefused || outcome.start == ScanStart::kFirstFailed) {
    // The stored entries are gone already: store what the list holds again.
    pList->FLUSH();
    return QX_ERROR_FAILED;
  }
  pList->SETSOURCENUMBER(sources);
  TRACE("Dev-Mgr: EndScan-Tv\n");
  pList->FLUSH();
  return QX_OK;
}

WORD CDevTv::SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement) {
  QXVIDEORECT rect =
      orv::devmgr::MakeVideoRect(pRect, hParent, hPlacement, g_wMaxVideoWidth, g_wMaxVideoHeight);
  m_hParentWnd = hParent;
  m_hPlacementWnd = hPlacement;
  if (QxFindFunction(m_lpDesc, QX_FN_SETVIDEORECT) == nullptr) return QX_ERROR_NOTSUPPORTED;
  return QxSetVideoRect(m_lpDesc, m_lpDevice, &rect);
}

int CDevTv::GETVIDEOPARMS() { return orv::devmgr::QueryVideoParms(*this); }

CStationLst* CDevTv::MAKESTATIONLST(const char* lpszKey) {
  if (!m_pStationLst)
    m_pStationLst = std::make_unique<CStationLst>(lpszKey != nullptr ? lpszKey : "");
  return m_pStationLst.get();
}
