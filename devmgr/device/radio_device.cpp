// CDevRadio: the sound mixer, recording, muted tuning, the radio scan and the radio events.
#include "devmgr/device/radio_device.h"

#include <cstddef>
#include <memory>

#include "config/orvcfg.h"
#include "devmgr/device/station_scan.h"
#include "devmgr/device/tuner_event.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevRadio, CDevice)

namespace {

constexpr char kRecordingStatus[] = "\\users\\default\\orv\\recording\\status";

// The key a progress report of the scan is reported with: it adds no station.
constexpr WORD kNoStation = 0xFFFF;

}  // namespace

CDevRadio::CDevRadio(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

CDevRadio::~CDevRadio() {
  // Closed here, while this is still a radio device: the close leaves the sound mixer.
  if (IsOpen()) Close();
}

WORD CDevRadio::Record(const char* lpszFile) {
  CDevSound* sound = m_pDevMgr != nullptr ? m_pDevMgr->GETSOUNDDEV() : nullptr;
  if (sound == nullptr) return CDevice::Record(lpszFile);
  const WORD status = 0;
  CONFIGWRITEITEM(kRecordingStatus, CONFIG_WORD, &status, sizeof status);
  return sound->Record(lpszFile);
}

BOOL CDevRadio::ISRECORDING() {
  CDevSound* sound = m_pDevMgr != nullptr ? m_pDevMgr->GETSOUNDDEV() : nullptr;
  return sound != nullptr ? sound->ISRECORDING() : CDevice::ISRECORDING();
}

WORD CDevRadio::Open(CDevModule* pModule) {
  // A device already open only changes its module; it is in the sound mixer already.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  if (result == QX_OK && !bWasOpen && m_pDevMgr != nullptr) {
    if (CDevSound* sound = m_pDevMgr->GETSOUNDDEV()) sound->SelectDevice(this);
  }
  return result;
}

WORD CDevRadio::Close() {
  TRACE("Close Radio %d\n", int{m_bOpened});
  if (IsOpen() && m_pDevMgr != nullptr) {
    if (CDevSound* sound = m_pDevMgr->GETSOUNDDEV()) sound->UnselectDevice(this);
  }
  return CDevice::Close();
}

DWORD CDevRadio::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_RADIO || lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  using orv::devmgr::EventHolds;
  using orv::devmgr::EventText;
  if (!EventHolds(lpEvent, offsetof(QXRADIOEVENT, wFlags) + sizeof(WORD))) {
    TRACE("Dev-Mgr: DevRadio: event record too short (%u bytes)\n",
          unsigned{lpEvent->nSize} + lpEvent->nExtraSize);
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXRADIOEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  if ((flags & QX_RADIO_PROGRAMNAME) &&
      EventHolds(lpEvent, offsetof(QXRADIOEVENT, oProgramName) + sizeof(WORD))) {
    m_Link.Call(this, QX_EVN_RADIO_PROGINFO, 0,
                reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oProgramName)));
  }
  if ((flags & QX_RADIO_TEXT) &&
      EventHolds(lpEvent, offsetof(QXRADIOEVENT, oRadioText) + sizeof(WORD))) {
    m_Link.Call(this, QX_EVN_RADIO_RDSTEXT, 0,
                reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oRadioText)));
  }
  return QX_OK;
}

WORD CDevRadio::TUNE(CStation* pStation) {
  if (QxFindFunction(m_lpDesc, QX_FN_TUNE) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pStation == nullptr || pStation->GETSTATION() == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Silent while the tuner moves. Only a volume that could be read is set back afterwards.
  DWORD volume = 0;
  const bool bMuted = GETVOLUME(&volume) == QX_OK;
  if (bMuted) {
    DWORD silence = 0;
    SetVolume(&silence);
  }
  const WORD result = QxTune(m_lpDesc, m_lpDevice, pStation->GETSTATION());
  if (bMuted) SetVolume(&volume);
  return result;
}

WORD CDevRadio::SCAN(CStationLst* pList) {
  using orv::devmgr::ScanStart;
  using orv::devmgr::StationRecord;
  TRACE("Dev-Mgr: StartScan-Radio\n");
  if (pList == nullptr) return QX_ERROR_ILLEGALPARAM;
  // The stored entries go; the stations in memory stay and the scan adds to them.
  pList->CLEAR();

  const auto keep = [&](StationRecord record, std::size_t size, bool first) {
    if (record->wFlags != QX_STATION_NAME && record->wFlags != QX_STATION_SOURCE) {
      // A progress report of the scan (the frequency it has reached): reported, not kept.
      const CStation progress(record.release(), size);
      m_Link.Call(this, QX_MC_SCANRESULT, kNoStation,
                  reinterpret_cast<DWORD_PTR>(progress.GETNAME()));
      if (first) {
        TRACE("Dev-Mgr: DevRadio: ScanFirst : \n");
      } else {
        TRACE("Dev-Mgr: DevRadio: ScanNext : %s\n", progress.GETNAME());
      }
      return;
    }
    // The driver marks stations whose name is only a frequency text with 2.
    if (record->wFlags == QX_STATION_SOURCE) record->wFlags = 0;
    auto station = std::make_unique<CStation>(record.release(), size);
    if (pList->GETSTATION(station->GETFREQUENCY()) != nullptr) return;
    const int key = pList->ADDITEM(station.get());
    if (key == CLst::kNoKey) return;
    CStation* kept = station.release();
    if (kept->GETNAME()[0] == '\0') {
      kept->SETNAME(orv::devmgr::FrequencyName(kept->GETFREQUENCY()));
      TRACE(first ? "Dev-Mgr: DevRadio: ScanFirst: %s\n" : "Dev-Mgr: DevRadio: ScanNext: %s\n",
            kept->GETNAME());
    }
    m_Link.Call(this, QX_MC_SCANRESULT, static_cast<WORD>(key),
                reinterpret_cast<DWORD_PTR>(kept->GETNAME()));
  };
  const orv::devmgr::ScanOutcome outcome = orv::devmgr::ScanStations(*this, keep);
  if (outcome.start == ScanStart::kSizeRefused || outcome.start == ScanStart::kFirstFailed) {
    // The stored entries are gone already: store what the list holds again. A size of 0 is no
    // answer of its own.
    pList->FLUSH();
    return outcome.result != QX_OK ? outcome.result : WORD{QX_ERROR_FAILED};
  }
  TRACE(" EndScan-Radio Scan QX_ERROR_FAILED\n");
  pList->SETSOURCENUMBER(0);
  TRACE("Dev-Mgr: EndScan-Radio %d\n", 0);
  pList->FLUSH();
  return QX_OK;
}
