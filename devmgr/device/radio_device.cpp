// CDevRadio: the sound mixer, recording, muted tuning, the radio scan and the radio events.
#include "devmgr/device/radio_device.h"

#include <cstddef>
#include <memory>

#include "devmgr/device/event_fields.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/device/station_scan.h"
#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDevRadio, CDevice)

using orv::devmgr::kSoundMixer;

namespace {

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
  return orv::devmgr::RecordThroughMixer(*this, kSoundMixer, lpszFile);
}

BOOL CDevRadio::ISRECORDING() { return orv::devmgr::CanRecordThroughMixer(*this, kSoundMixer); }

WORD CDevRadio::Open(CDevModule* pModule) {
  // A device already open only changes its module; it is in the sound mixer already.
  const bool bWasOpen = IsOpen();
  const WORD result = CDevice::Open(pModule);
  if (result == QX_OK && !bWasOpen) orv::devmgr::SelectIntoMixers(*this, kSoundMixer);
  return result;
}

WORD CDevRadio::Close() {
  TRACE("Close Radio %d\n", int{m_bOpened});
  if (IsOpen()) orv::devmgr::UnselectFromMixers(*this, kSoundMixer);
  return CDevice::Close();
}

DWORD CDevRadio::EventProc(WORD wCode, QXEVENT* lpEvent) {
  if (wCode != QXEVNT_RADIO || lpEvent == nullptr) return CDevice::EventProc(wCode, lpEvent);
  using orv::devmgr::EventReaches;
  using orv::devmgr::EventText;
  if (!EventReaches(lpEvent, &QXRADIOEVENT::wFlags)) {
    TRACE("Dev-Mgr: DevRadio: event record too short (%u bytes)\n",
          unsigned{lpEvent->nSize} + lpEvent->nExtraSize);
    return QX_ERROR_ILLEGALPARAM;
  }
  const auto* event = reinterpret_cast<const QXRADIOEVENT*>(lpEvent);
  const WORD flags = event->wFlags;
  if ((flags & QX_RADIO_PROGRAMNAME) && EventReaches(lpEvent, &QXRADIOEVENT::oProgramName)) {
    m_Link.Call(this, QX_EVN_RADIO_PROGINFO, 0,
                reinterpret_cast<DWORD_PTR>(EventText(lpEvent, event->oProgramName)));
  }
  if ((flags & QX_RADIO_TEXT) && EventReaches(lpEvent, &QXRADIOEVENT::oRadioText)) {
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
  using orv::devmgr::StationRecord;
  TRACE("Dev-Mgr: StartScan-Radio\n");
  if (pList == nullptr) return QX_ERROR_ILLEGALPARAM;

  // The radio has no video inputs: every record leaves the source count at 0.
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
      return false;
    }
    // The driver marks stations whose name is only a frequency text with 2.
    if (record->wFlags == QX_STATION_SOURCE) record->wFlags = 0;
    auto station = std::make_unique<CStation>(record.release(), size);
    if (pList->GETSTATION(station->GETFREQUENCY()) != nullptr) return false;
    orv::devmgr::AddScannedStation(*this, *pList, std::move(station), first, "DevRadio");
    return false;
  };
  return orv::devmgr::ScanIntoList(*this, *pList, keep,
                                   {.lpszBeforeCount = " EndScan-Radio Scan QX_ERROR_FAILED\n",
                                    .lpszEnd = "Dev-Mgr: EndScan-Radio 0\n"});
}
