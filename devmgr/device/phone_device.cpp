// CDevPhone: open and the sound mixer, and the call operations.
#include "devmgr/device/phone_device.h"

#include <cstring>

#include "devmgr/device/file_scan.h"
#include "devmgr/device/mixer_client.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/lstr.h"

IMPLEMENT_DYNAMIC(CDevPhone, CDevice)

using orv::devmgr::kSoundMixer;

CDevPhone::CDevPhone(const char* lpszDriverFile, CDevMgr* pDevMgr)
    : CDevice(lpszDriverFile, pDevMgr) {}

CDevPhone::~CDevPhone() {
  ReleaseMicrophone();
  if (IsOpen()) Close();
  if (m_bSelected) {
    orv::devmgr::UnselectFromMixers(*this, kSoundMixer);
    m_bSelected = false;
  }
}

BOOL CDevPhone::ISRECORDING() { return orv::devmgr::CanRecordThroughMixer(*this, kSoundMixer); }

WORD CDevPhone::Open(CDevModule* pModule) {
  const WORD result = CDevice::Open(pModule);
  // Once in the mixer is enough: every further selection would take another client place and
  // save the escape entry the mixer already put there as the phone's own.
  if (result == QX_OK && !m_bSelected) {
    if (CDevSound* sound = orv::devmgr::SoundMixerOf(*this)) {
      m_bSelected = sound->SelectDevice(this) == QX_OK;
    }
  }
  return result;
}

WORD CDevPhone::MAKECALL(CPhoneNumber* pNumber) {
  if (QxFindFunction(m_lpDesc, QX_FN_MAKECALL) == nullptr) return QX_ERROR_NOTSUPPORTED;
  if (pNumber == nullptr) return QX_ERROR_ILLEGALPARAM;
  const char* number = pNumber->GETNUMBER();
  // A number cut to fit would dial somebody else.
  if (std::strlen(number) > QX_CALL_MAXNUMBER) {
    TRACE("@@@ ERR: Dev-Mgr: CDevPhone::MakeCall(): number too long (%d)\n",
          int(std::strlen(number)));
    return QX_ERROR_ILLEGALPARAM;
  }
  QXCALL call{};
  call.nSize = sizeof(QXCALL);
  lstrcpyn(call.szNumber, number, sizeof call.szNumber);
  return QxMakeCall(m_lpDesc, m_lpDevice, &call);
}

WORD CDevPhone::ANSWERCALL() { return QxAnswerCall(m_lpDesc, m_lpDevice); }

WORD CDevPhone::CANCELCALL() { return QxCancelCall(m_lpDesc, m_lpDevice); }

WORD CDevPhone::TamAnswering() {
  TRACE("TamAnswering\n");
  if (QxFindFunction(m_lpDesc, QX_FN_TAMANSWERCALL) == nullptr) {
    TRACE("@@@ ERR: TamAnswering not Supported\n");
    return QX_ERROR_NOTSUPPORTED;
  }
  return QxTamAnswerCall(m_lpDesc, m_lpDevice);
}

WORD CDevPhone::Scan(CFileList* pList, char* lpszPath) {
  // The answering machine's messages come as the file enumerator's files do.
  return orv::devmgr::ScanFiles(*this, pList, lpszPath,
                                {.tag = "CDevPhone", .bNextEndAfterLoop = true});
}
