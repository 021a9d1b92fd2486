// CDevPhone: the telephone and answering machine (device key phone). It dials, takes and ends
// calls, lets the answering machine take a call, lists the answering machine's messages, records
// through the sound mixer (with the microphone routed in for the length of the recording), and
// passes the driver's phone events on to the phone module.
//
// The device selects itself into the sound mixer at its first open and stays selected when it
// closes (a call may still be routed); it leaves the mixer only when it is destroyed.
#pragma once

#include <memory>

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/dev_obj/phone_number.h"
#include "devmgr/device/device.h"
#include "devmgr/device/dummy_device.h"

class ORV_API CDevPhone : public CDevice {
  DECLARE_DYNAMIC(CDevPhone)
public:
  CDevPhone(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closes the device and leaves the sound mixer.
  ~CDevPhone() override;

  // ---- slot overrides
  // The sound device's answer when there is one (it records for the phone).
  BOOL ISRECORDING() override;
  using CDevice::Open;
  // Opens, then selects the device into the sound mixer unless it is selected already.
  WORD Open(CDevModule* pModule) override;
  // QXEVNT_PHONE: module codes by the phone event (see phone_events.cpp).
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;

  // Dials the entry's number (function 14 with a QXCALL): 1 without the function; 3 for no
  // entry or a number longer than the call record holds.
  WORD MAKECALL(CPhoneNumber* pNumber);
  // Function 15, 1 without it.
  WORD ANSWERCALL();
  // Function 16, 1 without it.
  WORD CANCELCALL();
  // The answering machine takes the call: function 17, 1 without it.
  WORD TamAnswering();
  // Records into the file through the sound device (the phone's own function 19 without one)
  // and answers when the recording is over. A nonzero hardware id routes the microphone in: a
  // microphone client with that id owns both mixers while the recording runs and gives them back
  // afterwards. 2 when a recording with the microphone is running already.
  WORD RECORD(const char* lpszFile, DWORD dwHardwareID);
  // Lists the answering machine's messages in the directory into the list: 0; 2 without a list,
  // without function 9, or when the first scan step fails.
  WORD Scan(CFileList* pList, char* lpszPath);

  // The microphone client while a recording with it runs, else null.
  CDevDummy* GetMicrophone() const { return m_pMicrophone.get(); }

private:
  // The microphone client into the sound mixer and at the head of both mixers; false when it
  // could not be built.
  bool RouteMicrophone(DWORD dwHardwareID);
  // Takes the microphone client's mixers away (the earlier owners get them back), takes it out
  // of the sound mixer and deletes it.
  void ReleaseMicrophone();

  std::unique_ptr<CDevDummy> m_pMicrophone;
  bool m_bMicrophoneSelected = false;
  bool m_bSelected = false;
};
