// CDevice: one configured device and its driver library. It loads and binds the driver, enables
// it, opens and closes the device for a module (claiming the exclusive hardware through the
// resource arbiter while it is open), turns the modules' named operations into driver escapes
// and functions, and passes the driver's events on to the module that opened it.
//
// Every device class derives from it. The virtual operations below keep their slot order (after
// CObject's): modules in other libraries call them. A class that overrides one of the two Open
// operations brings the other one in with `using CDevice::Open;`. The destructor closes with
// CDevice::Close; a class whose Close does more (leaving a mixer) closes in its own destructor.
#pragma once

#include <cstddef>
#include <memory>

#include "devmgr/dev_callbacks.h"
#include "devmgr/qxdrv.h"
#include "orvactor/link/link.h"
#include "platform/classlib/afx.h"

class CDevMgr;
class CTrackList;

class ORV_API CDevice : public CObject {
  DECLARE_DYNAMIC(CDevice)
public:
  // Loads the driver library (a null file loads nothing: devices without a driver) and binds the
  // entries 100, 101 and 102 by ordinal.
  CDevice(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closes the device when it is open, disables the driver, frees the records and the library.
  ~CDevice() override;

  // ---- virtual operations, in slot order
  // QX_ESC_QUERYCOMMAND first; only an acknowledged code reaches the driver (else 1).
  virtual WORD ESCAPE(WORD wCode, void* lpIn, void* lpOut);
  virtual WORD Record(const char* lpszFile);
  // Whether the driver can record (lists function 19), not whether it is recording.
  virtual BOOL ISRECORDING();
  virtual BOOL ISPLAYING();
  // With a null track the driver answers the track record's size.
  virtual WORD MakeTrack(const char* lpszFile, QXTRACK* lpTrack);
  // For the shell's view (the remote control): 0 and nothing else here.
  virtual WORD Open(CRemoteKeyView* pView);
  // For a module; a null module opens without registration and without a link (the mixers).
  virtual WORD Open(CDevModule* pModule);
  virtual WORD Close();
  // The driver's events for this device: 7, 8 and 18 go to the module, others answer 3.
  virtual DWORD EventProc(WORD wCode, QXEVENT* lpEvent);
  virtual void Mute();
  virtual void HideVideo();
  virtual QXDEVICE* GetDeviceRecord();

  // The enable sequence. The name buffer holds at least QX_NAME_BUFFER bytes: the driver's query
  // may write its own device name into it, and the enable receives what it then holds.
  WORD ENABLE(char* lpszName, WORD wUnit);

  // ---- named operations, each one escape through the virtual ESCAPE
  WORD SetVolume(DWORD* lpdwVolume);
  WORD GETVOLUME(DWORD* lpdwVolume);
  WORD SETSOUND(DWORD* lpdwSound);
  WORD GETSOUND(DWORD* lpdwSound);
  WORD SETSTEREO(WORD* lpwStereo);
  WORD GETSTEREO(WORD* lpwStereo);
  WORD SETSATURATION(WORD* lpwValue);
  WORD GETSATURATION(WORD* lpwValue);
  WORD SETHUE(WORD* lpwValue);
  WORD GETHUE(WORD* lpwValue);
  WORD SETINTENSITY(WORD* lpwValue);
  WORD GETINTENSITY(WORD* lpwValue);
  WORD SETFOCUS(WORD* lpwValue);
  WORD GETFOCUS(WORD* lpwValue);
  WORD SETMOTIONFILTER(WORD* lpwValue);
  WORD STOPTRACK();
  WORD PAUSETRACK();
  WORD RESUMETRACK();
  WORD NEXTTRACK(WORD* lpwTrack);
  WORD PREVTRACK(WORD* lpwTrack);
  WORD STARTFASTPLAY(int* lpnDirection);
  WORD STOPFASTPLAY();
  WORD UPDATESTATION(QXSTATION* lpStation);

  // ---- state, for the manager and the device classes
  QXDESC* GetDescriptor() const { return m_lpDesc; }
  BOOL IsOpen() const { return m_bOpened != 0; }
  CDevMgr* GetDevMgr() const { return m_pDevMgr; }
  const CLink& GetLink() const { return m_Link; }
  HINSTANCE GetLibrary() const { return m_hLibrary; }

  // The open device whose driver sends with this device record, or null (the routing of the
  // manager's notify procedure).
  static CDevice* FromDeviceRecord(const QXDEVICE* lpDevice);
  // Forgets every routing entry; the manager empties the map when it goes.
  static void ForgetDeviceRecords();
  // Writes recording status 0 as a recording starts: here, and in the devices that record through
  // another device (a mixer, the device of the disc's kind).
  static void ResetRecordingStatus();

protected:
  // The resource claim loop: registers the descriptor and asks each holder that a refusal names
  // to give way (event 18), until the arbiter grants. 0 granted; 1 when no holder can be named or
  // a holder did not give way.
  WORD ClaimResources();
  // Gives the claim back (DEREGISTERDEVICE) with its trace line.
  void ReleaseResources();
  // Enters the device record into the routing map, points the link (empty: the mixers) and opens
  // the driver. A refused open takes the claim (when linked), the routing and the link back.
  WORD OpenDriver(const CLink& link);
  // The device record map entry for this device.
  void EnterDeviceRecord();
  void LeaveDeviceRecord();

  // Plays the list (function 12 with its QXTRCKLST): the device is playing while the driver
  // plays, and a failed play leaves it not playing. 1 without the function, 3 without a list.
  WORD PlayList(CTrackList* pList);
  // Volume 0: Mute for a device whose sound is set by its volume.
  void MuteVolume();

  // Storage for a descriptor or device record that this object owns (drivers only fill them).
  // Zero-filled; the pointer is aligned for any record.
  QXDESC* AllocDescriptor(std::size_t nBytes);
  QXDEVICE* AllocDeviceRecord(std::size_t nBytes);
  void FreeDescriptor();
  void FreeDeviceRecord();

  QXDESC* m_lpDesc = nullptr;
  HINSTANCE m_hLibrary;
  QXENABLEPROC m_lpfnEnable = nullptr;
  QXDISABLEPROC m_lpfnDisable = nullptr;
  QXQUERYPROC m_lpfnQuery = nullptr;
  CDevMgr* m_pDevMgr = nullptr;
  CLink m_Link;
  QXDEVICE* m_lpDevice = nullptr;
  WORD m_bOpened = 0;
  WORD m_bPlaying = 0;

private:
  std::unique_ptr<std::max_align_t[]> m_descStorage;
  std::unique_ptr<std::max_align_t[]> m_deviceStorage;
  // Set only once the driver's enable filled the descriptor: the disable entry is called then.
  bool m_bEnabled = false;
};
