// CMediaMdl: the base class of every media module (TV, CD and file player, radio, phone,
// teletext, internet). The shell's module manager drives a module only through the virtual
// operations below, whose order after the callback bases is fixed, the four plain exported ones
// and a few public members; a module answers only with notification codes sent to the manager
// through m_linkShell.
//
// The class also holds what every module shares: its device and the device manager, the current
// panel model (m_pActMdl, owned: ended by its Destroy), the sound and picture values and their
// place in the configuration store, the volume, channel and mute keys, the device events 7, 8
// and 18, and the localised texts of ORVCFG.INI.
//
// CallbackDev and CallbackActor come from the device manager's and the actor library's views of
// a module (CDevModule, CActorModule), so a module has one CObject base and both libraries reach
// the most derived override.
#pragma once

#include "orvactor/actor/actor_module.h"
#include "orvactor/link/link.h"
#include "platform/classlib/afx.h"

class CActorMdl;
class CDevMgr;
class CDevice;
class CDib;
class CRect;

// ---- notification codes, sent to the module manager with NotifyShell
inline constexpr WORD OV_TIMEOUT = 0;      // the panel's auto-hide ran out over full screen
inline constexpr WORD OV_ACTORHIDE = 1;    // the panel was hidden by its hide click
inline constexpr WORD OV_FULLSCREEN = 2;   // param the video source: 17 TV, 18 CD, 21 files
inline constexpr WORD OV_FRAMESCREEN = 3;  // the video returns to its frame or window
inline constexpr WORD OV_RING = 4;
inline constexpr WORD OV_SWITCHOFF = 5;  // the module switched off
inline constexpr WORD OV_SETFOCUS = 6;
inline constexpr WORD OV_REPAINT = 7;
inline constexpr WORD OV_ACTORSHOW = 8;  // a panel was shown or newly built
inline constexpr WORD OV_ACTOR_BKGND_TRANSPARENT = 9;
inline constexpr WORD OV_ACTOR_BKGND_SOLID = 10;
inline constexpr WORD OV_CLOSE = 11;           // the panel window was closed
inline constexpr WORD OV_REFRESH = 12;         // every module's REFRESH
inline constexpr WORD OV_FULLSWITCHOFF = 255;  // the shell switches the module's button off

// ---- mailbox codes, broadcast by the module manager to every module's MAILBOX
inline constexpr WORD OV_STATIONREMOVED = 256;  // param the list index, value the frequency
inline constexpr WORD OV_STATIONMAIL = 257;
inline constexpr WORD OV_STATIONTUNED = 258;
inline constexpr WORD OV_TVRETUNE = 512;
inline constexpr WORD OV_ACTORCHANGING = 513;  // a panel is about to change
inline constexpr WORD OV_ACTORCHANGED = 514;

// ---- STATE
inline constexpr WORD OV_STATE_ON = 160;     // on, panel not shown
inline constexpr WORD OV_STATE_SHOWN = 161;  // on, panel shown
inline constexpr WORD OV_STATE_OFF = 162;

// ---- m_nCurScreen
inline constexpr WORD OV_SCREEN_NONE = 48;  // no module's video fills the screen
inline constexpr WORD OV_SCREEN_TV = 49;
inline constexpr WORD OV_SCREEN_CD = 50;
inline constexpr WORD OV_SCREEN_FILES = 51;

// The sound and picture values the panels restore.
inline constexpr WORD OV_NOT_SET = 0x8000;  // a word setting that is missing
inline constexpr WORD OV_DEFAULT_VOLUME = 0x3000;

// The module manager as its modules see it. The shell's CModulMgr derives from it; a module's
// link reaches its override of CallbackShell.
class ORV_API CModulMgrBase : public CObject {
public:
  // A notification or mailbox code with its param and value; the answer goes back to the
  // module's NotifyShell.
  virtual DWORD CallbackShell(CObject* sender, WORD code, WORD param, DWORD_PTR value) = 0;

protected:
  CModulMgrBase() = default;
};

class ORV_API CMediaMdl : public CActorModule {
  DECLARE_DYNAMIC(CMediaMdl)
public:
  // pszPrioKey: the module's priority key under \software\orv (\tv\prio); the words at it +
  // "\sound" and + "\video" are the priorities (0x8000 when missing).
  CMediaMdl(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* pszPrioKey);
  // The base Off (not an override): a module still on closes its device, loses its panel and
  // sends OV_SWITCHOFF.
  ~CMediaMdl() override;

  // ---- virtual operations, in slot order. Results: 0 success, 2 failure.
  // Opens the device with this module; 2 without a device.
  virtual WORD On();
  virtual WORD Off();
  virtual WORD SHOW();
  virtual WORD HIDE();
  // 2 while the device is not active; else 1 when the device manager granted sound and video.
  virtual WORD ACTIVATE();
  virtual WORD KEYPRESSED(UINT vk);
  virtual WORD ReadSettings(const char* name);
  virtual WORD WriteSettings(const char* name);
  // The shell's button face: nActive 0 shown while the button is on, 1 while it is off.
  virtual WORD LoadBitmap(WORD nActive, WORD nStyle, CDib* pDib, HINSTANCE hInst);
  virtual HINSTANCE GETRESOURCEHANDLE() = 0;
  virtual WORD ChangeVolume(BOOL up);
  virtual WORD ChangeChannel(BOOL next);
  virtual WORD ToggleMute();
  virtual WORD Scan(CRect* prc);
  DWORD CallbackDev(CObject* sender, WORD type, WORD value, DWORD_PTR data) override;
  DWORD CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR data) override = 0;
  // Builds the simple panel (destroying the current one) and sends OV_ACTORSHOW, unless
  // m_bQuietCreate is set: then it only clears the flag.
  virtual WORD CreateSimpleActor() = 0;
  virtual WORD CreatePicActor();
  virtual WORD CreateSoundActor();
  virtual WORD CreateScanActor();
  virtual WORD CreateListActor();
  virtual WORD SetPreview(WORD nScreen);
  virtual WORD REFRESH();
  virtual WORD MAILBOX(WORD code, WORD param, DWORD_PTR value);
  virtual void SETLAUNCHBAR(BOOL bOn);

  // ---- plain exported operations
  WORD STATE();
  int IsDevActive() { return m_bDevActive; }
  void SETSHELLHWND(HWND hwnd) { m_hShellWnd = hwnd; }
  HWND GETSHELLHWND() { return m_hShellWnd; }

  // ---- for the derived modules and the panels
  BOOL DevActive();
  BOOL DevDeactive();
  DWORD NotifyShell(CObject* sender, WORD code, WORD param, DWORD_PTR value);
  // Ends the panel model and updates the window under the screen's centre.
  void DestroyActor();
  void ResetVolume();
  void ResetSound();
  void ResetPicture();
  void ResetAll();
  void StoreVolume(WORD wVolume);
  void RestoreVolume() { m_wVolume = m_wOldVolume; }
  WORD GetVolume() const { return m_wVolume; }
  // w / 32768, clamped to 0.0 .. 2.0.
  void SetBalanceWord(WORD w);
  DWORD GetBalanceWord() const;
  // Low word the left volume, high word the right: the volume scaled by the balance.
  DWORD GetStereoVolume() const;
  WORD GetBass() const { return m_wBass; }
  WORD GetTreble() const { return m_wTreble; }
  WORD GetSaturation() const { return m_wSaturation; }
  WORD GetHue() const { return m_wHue; }
  WORD GetIntensity() const { return m_wIntensity; }
  WORD GetFocus() const { return m_wFocus; }
  WORD GetMotionFilter() const { return m_wMotionFilter; }
  // Sound, stereo, stereo volume.
  void ApplySound();
  // Saturation, stereo volume, hue, intensity, focus, motion filter.
  void ApplyPicture();

  // Readers: 0 and the value, or 1 and the "not set" value (word 0x8000, float -1.0, byte 128,
  // no string) when the item is missing or of another type. A string read is the caller's to
  // delete[].
  static WORD ReadConfigWord(const char* key, WORD* out);
  static WORD ReadConfigFloat(const char* key, float* out);
  static WORD ReadConfigByte(const char* key, BYTE* out);
  static WORD ReadConfigString(const char* key, char** out);
  // 0 on success, 1 on failure. A float is stored as the four bytes of its bits in a DWORD.
  static WORD WriteConfigWord(const char* key, WORD value);
  static WORD WriteConfigFloat(const char* key, float value);
  static WORD WriteConfigByte(const char* key, BYTE value);

  // The key's text in the language section of ORVCFG.INI ('~' a tab, '\' a line break); four
  // line breaks when missing. The length copied.
  static int GetLocaleText(char* buf, int size, const char* key);

  // ---- members, in order
  CLink m_linkShell;
  CDevMgr* m_pDevMgr = nullptr;
  CDevice* m_pDevice = nullptr;
  WORD m_bShown = 0;
  WORD m_bDevActive = 0;
  WORD m_bLaunchBar = 0;
  WORD m_bFrame = 1;
  WORD m_nCurScreen = OV_SCREEN_NONE;
  WORD m_bSolidBkgnd = 0;
  WORD m_wSoundPrio = OV_NOT_SET;
  WORD m_wVideoPrio = OV_NOT_SET;
  CActorMdl* m_pActMdl = nullptr;
  HWND m_hShellWnd;
  WORD m_bOn = 0;
  float m_fBalance = 0.0f;
  WORD m_wVolume = 0;
  WORD m_wOldVolume = 0;
  WORD m_bStereo = 0;
  WORD m_wBass = 0;
  WORD m_wTreble = 0;
  WORD m_wSaturation = 0;
  WORD m_wHue = 0;
  WORD m_wIntensity = 0;
  WORD m_wFocus = 0;
  WORD m_wMotionFilter = 0;
  CObject* m_pEventSender = nullptr;
  WORD m_wEventType = 0;
  WORD m_wEventValue = 0;
  DWORD_PTR m_dwEventData = 0;
  WORD m_nIndex = 0;
  WORD m_wSelectorStyle = 64;
  WORD m_bRecording = 0;
  WORD m_bQuietCreate = 0;
};
