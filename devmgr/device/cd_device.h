// CDevCD: the generic CD driver (device key cd), which only knows whether a disc is in the drive
// and what kind it is (its volume information). For everything else it forwards to the device of
// the disc's kind that CDevCD::OPENCD opened: the audio, video, photo or data CD device, found by
// their short names when this device is made (the manager makes them first).
//
// The operations that depend on the kind of disc answer 2 when the disc is of another kind or
// while no device of its kind is open.
#pragma once

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/all_cd_device.h"
#include "devmgr/device/vol_info.h"
#include "platform/classlib/geometry.h"

class CDevAudioCD;
class CDevVideoCD;
class CDevPhotoCD;
class CDevDataCD;

class ORV_API CDevCD : public CDevice {
  DECLARE_DYNAMIC(CDevCD)
public:
  CDevCD(const char* lpszDriverFile, CDevMgr* pDevMgr);
  // Closed here (which closes the open device of the disc's kind too).
  ~CDevCD() override;

  // ---- slot overrides: the open device's, 2 / FALSE / nothing / null while there is none
  WORD ESCAPE(WORD wCode, void* lpIn, void* lpOut) override;
  // Writes recording status 0 first.
  WORD Record(const char* lpszFile) override;
  BOOL ISRECORDING() override;
  // The playing flag of the device of the disc's kind (opened or not).
  BOOL ISPLAYING() override;
  using CDevice::Open;
  // Opens, then reads the volume information: 0, or 2 when the open fails.
  WORD Open(CDevModule* pModule) override;
  // Closes; when that succeeded, also closes the open device of the disc's kind, forgets it
  // and answers its close.
  WORD Close() override;
  // QXEVNT_STATE: module codes 1 and 2. Code 18 goes to the device of the disc's kind while it
  // is open, so that its module gives it up; otherwise (no such device, or it is closed) this
  // device's own module is asked. Others as CDevice.
  DWORD EventProc(WORD wCode, QXEVENT* lpEvent) override;
  void Mute() override;
  void HideVideo() override;
  QXDEVICE* GetDeviceRecord() override;

  // Reads the volume information anew (function 11): the record is replaced even when the
  // driver then fails. 2 without the function or for a size of 0 (the old record stays).
  WORD GetVolinfo();
  // Opens the device of the current disc's kind for the module and remembers it (an audio CD
  // device also gets the disc id): its open's answer, or 2 for an unknown kind or a kind whose
  // device is not configured. A failed open forgets the device. A device of another kind still
  // open from the disc before is closed first.
  WORD OPENCD(CDevModule* pModule);
  // Closes the open device without forgetting it: its close's answer, 0 when there is none.
  WORD CLOSECD();

  // From the volume information: QX_CD_AUDIO, QX_CD_VIDEO, QX_CD_PHOTO, QX_CD_DATA, 0 for
  // unknown or no disc (also before the first read).
  WORD GETTYPE();
  WORD GETNUMBERTRACKS();
  // Null for disc type 0.
  const char* GETTITLE();
  const char* GETARTIST();
  void GETTOTALTIME(QXTHMS* lpTime);
  WORD GETDRIVELETTER();
  CVolInfo& GetVolInfo() { return m_VolInfo; }

  // Audio and video discs: the open device's play. Marks this device playing; a play that does
  // not start leaves it not playing.
  WORD PLAY(CTrackList* pList);
  // Data discs: 0 without a driver call (the CD module plays the files through other devices).
  WORD PLAY(QXENUM* lpEnum);
  // Photo discs: the open device's show.
  WORD SHOW(QXTRACK* lpTrack);
  // Audio, video and photo discs: the open device's track scan.
  WORD SCAN(CTrackList* pList);
  // Data discs: the open device's file scan of the directory.
  WORD SCAN(CFileList* pList, char* lpszPath);
  // Video, photo and data discs: the open device's.
  WORD SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement);
  int GETVIDEOPARMS();

  // The device CDevCD::OPENCD opened and remembered, or null.
  CDevAllCD* GetOpenDevice() const { return m_pOpenDev; }

private:
  // The configured device of a disc kind, or null.
  CDevAllCD* DeviceForType(WORD wType) const;
  // The device when it is the open one and the current disc is of its kind, else null.
  template <class Device>
  Device* OpenDeviceOf(WORD wType, Device* pDevice) const;

  CDevAllCD* m_pOpenDev = nullptr;
  CDevAudioCD* m_pAudioDev = nullptr;
  CDevVideoCD* m_pVideoDev = nullptr;
  CDevPhotoCD* m_pPhotoDev = nullptr;
  CDevDataCD* m_pDataDev = nullptr;
  CVolInfo m_VolInfo;
};
