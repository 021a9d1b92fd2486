// CDevMgr: the one object through which the shell and the modules reach hardware. It creates a
// device per configured device key, enables the drivers, opens the two mixers, files the other
// devices under their short names, and decides which device owns the sound mixer (what is heard)
// and the video mixer (what is shown) by priorities and a history of claims. Its notify procedure
// EventProc is the one every driver receives at open.
#pragma once

#include "devmgr/device/device.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/devmgr/lru_entry.h"
#include "platform/classlib/afx.h"

// The library's initialisation (export ordinal 2): makes its run-time classes known to the class
// library by name. The shell calls it once before it makes a manager; a second call changes
// nothing. Answers 1.
extern "C" ORV_API int INITDEVMGRDLL();

namespace orv::devmgr {
// Lets every waiting message of the task's queue run, so that the user interface stays alive
// while a driver works (the idle poll) or a panel waits for its redraw. A quit request is put
// back for the message loop it belongs to; the answer says whether one was met.
ORV_API bool PumpMessages();
}  // namespace orv::devmgr

class ORV_API CDevMgr : public CObject {
  DECLARE_DYNAMIC(CDevMgr)
public:
  // Reads the device keys under \software\orv in their fixed order; a key that is missing,
  // incomplete or whose driver does not enable leaves nothing behind but trace lines.
  CDevMgr();
  // Deletes the devices of the name map (each closes itself and leaves the mixers), then the
  // mixers, then the history.
  ~CDevMgr() override;

  // The device filed under this short name (case-sensitive), or null. The mixers are not filed.
  CDevice* GETDEVINFO(const char* lpszName);
  CDevSound* GETSOUNDDEV();
  CDevVideo* GETVIDEODEV();

  // Puts the device at the head of the history and gives it the mixers its priorities reach
  // (note the order: video before sound). A claim or release made from inside the mixer calls
  // or the device's events meanwhile is the newer one: the mixers stay as it left them. 2 when
  // both priorities are 0, or one is below its threshold (nothing changes then); else 0.
  WORD ACTIVATE(CDevice* pDevice, WORD wVideoPrio, WORD wSoundPrio);
  // Drops the device's claim, takes its mixers away and hands each free mixer to the most recent
  // claim in the history that has a priority for it. Always 0.
  WORD DEACTIVATE(CDevice* pDevice);

  // 1 asks the driver operation running now (or the next one) to stop at its next idle poll;
  // 0 withdraws the request.
  static void StopIdle(int nRequest);
  // The notify procedure of every open device: the idle poll runs the message queue and answers
  // the abort request; other events go to the device that owns the event's device record (2 when
  // none does).
  static DWORD EventProc(WORD wCode, QXEVENT* lpEvent);

  // The filed device (not a mixer) whose descriptor names exactly this device, or null: the
  // holder of a resource the arbiter refused.
  CDevice* FindByDevName(const char* lpszDevName);
  CDevice* GetSoundOwner() const { return m_pSoundOwner; }
  CDevice* GetVideoOwner() const { return m_pVideoOwner; }
  // CLRUobj entries, most recent claim first.
  const CObList& GetHistory() const { return m_History; }

private:
  void CreateDevice(const char* lpszKey);
  // The device's entry when it is the head of the history (the most recent claim), else null.
  const CLRUobj* MostRecentClaim(const CDevice* pDevice) const;
  void RemoveHistoryEntry(const CDevice* pDevice);
  // Hands each free mixer to the most recent claim that has a priority for it.
  void HandBackMixers();
  // A device about to be deleted: out of the history and no owner any more, without a mixer
  // call (it leaves the mixers itself as it closes).
  void ForgetDevice(const CDevice* pDevice);

  CMapStringToPtr m_DevMap{10};
  CDevSound* m_pSoundDev = nullptr;
  CDevVideo* m_pVideoDev = nullptr;
  WORD m_wSoundThreshold = 1;
  WORD m_wVideoThreshold = 1;
  CDevice* m_pSoundOwner = nullptr;
  CDevice* m_pVideoOwner = nullptr;
  CObList m_History{10};
};
