/*
 * Holds the state and default behaviour that media modules share. Control enters from two sides:
 * the shell calls the virtual operations, and the device manager calls CallbackDev. Key operations
 * change the stored values and pass an event to the current panel model, while device events push
 * the stored values out through ApplySound and ApplyPicture. News for the shell leaves through
 * NotifyShell. A derived class has to supply m_pDevice and, after a successful On, set m_bOn and
 * m_bDevActive itself.
 */
#include "common/mediamdl/mediamdl.h"

#include <algorithm>
#include <string>

#include "common/actormdl/actormdl.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/winapp.h"
#include "platform/present/vkeys.h"
#include "platform/user/user.h"

// CDevModule and CActorModule have no run-time class records of their own.
IMPLEMENT_DYNAMIC(CMediaMdl, CObject)

namespace {

// From silence 32 steps reach 64000, and the 33rd is cut short at 65535.
constexpr WORD kVolumeStep = 2000;
constexpr WORD kMaxVolume = 0xFFFF;

std::string SettingsKey(const char* name, const char* item) {
  return std::string("\\users\\default\\orv\\") + (name != nullptr ? name : "") + "\\settings\\" +
         item;
}

}  // namespace

// Leaves m_pDevice null, so On answers 2 until a derived constructor sets it.
CMediaMdl::CMediaMdl(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr,
                     const char* pszPrioKey)
    : m_linkShell(pModulMgr, &CModulMgrBase::CallbackShell), m_pDevMgr(pDevMgr) {
  // A std::string must not be built from a null pointer, hence the empty fallback.
  const std::string prio = pszPrioKey != nullptr ? pszPrioKey : "";
  ReadConfigWord((prio + "\\sound").c_str(), &m_wSoundPrio);
  ReadConfigWord((prio + "\\video").c_str(), &m_wVideoPrio);
  m_nIndex = nIndex;
}

// Off sends through m_linkShell, so the module manager must outlive its modules.
CMediaMdl::~CMediaMdl() {
  CMediaMdl::Off();
  m_pDevice = nullptr;
  m_pDevMgr = nullptr;
}

// Clearing the flag first means a failed open leaves the device counted as inactive.
WORD CMediaMdl::On() {
  m_bDevActive = 0;
  if (m_pDevice == nullptr) return 2;
  return m_pDevice->Open(this);
}

// The flags are cleared before the notification, so a manager that asks STATE from inside it
// already gets OV_STATE_OFF.
WORD CMediaMdl::Off() {
  m_bDevActive = 0;
  if (m_pDevice != nullptr) m_pDevice->Close();
  if (m_pActMdl != nullptr) {
    // Destroy deletes the model and forgets it here.
    CActorMdl* model = m_pActMdl;
    // Cleared before Destroy, so that a callback arriving during the teardown finds no panel
    // instead of a dying one.
    m_pActMdl = nullptr;
    model->Destroy();
  }
  m_bOn = 0;
  m_bShown = 0;
  NotifyShell(this, OV_SWITCHOFF, m_nIndex, 0);
  return 0;
}

WORD CMediaMdl::SHOW() { return m_pActMdl != nullptr ? m_pActMdl->Show() : 2; }

WORD CMediaMdl::HIDE() { return m_pActMdl != nullptr ? m_pActMdl->Hide() : 2; }

// Here 0 means the device manager refused, unlike the operations where 0 is success.
WORD CMediaMdl::ACTIVATE() {
  if (m_bDevActive == 0) return 2;
  return DevActive() ? 1 : 0;
}

// Answers 0 for unknown keys too, so the caller cannot tell whether a key was used.
WORD CMediaMdl::KEYPRESSED(UINT vk) {
  switch (vk) {
    case VK_PRIOR:
      ChangeChannel(FALSE);
      break;
    case VK_NEXT:
      ChangeChannel(TRUE);
      break;
    case VK_DELETE:
      ToggleMute();
      break;
    case VK_ADD:
      ChangeVolume(TRUE);
      break;
    case VK_SUBTRACT:
      ChangeVolume(FALSE);
      break;
    default:
      break;
  }
  return 0;
}

WORD CMediaMdl::ReadSettings(const char* name) {
  float balance = 0.0f;
  ReadConfigFloat(SettingsKey(name, "balance").c_str(), &balance);
  // Missing (-1.0), out of range or not a number: the centre.
  m_fBalance = balance >= 0.0f && balance <= 2.0f ? balance : 1.0f;
  WORD volume = 0;
  ReadConfigWord(SettingsKey(name, "volume").c_str(), &volume);
  // A missing volume arrives as 0x8000 and is kept as the level 32768. The level before the read
  // moves to m_wOldVolume.
  StoreVolume(volume);
  BYTE stereo = 0;
  ReadConfigByte(SettingsKey(name, "isstereo").c_str(), &stereo);
  // The reader's 128 for a missing item becomes 0 here, as does every other value but 1.
  m_bStereo = stereo == 1 ? 1 : 0;
  ReadConfigWord(SettingsKey(name, "bass").c_str(), &m_wBass);
  ReadConfigWord(SettingsKey(name, "treble").c_str(), &m_wTreble);
  return 0;
}

WORD CMediaMdl::WriteSettings(const char* name) {
  WriteConfigFloat(SettingsKey(name, "balance").c_str(), m_fBalance);
  WriteConfigWord(SettingsKey(name, "volume").c_str(), m_wVolume);
  // Written as a byte because ReadSettings takes only a byte item; a word would read back as
  // missing.
  WriteConfigByte(SettingsKey(name, "isstereo").c_str(), static_cast<BYTE>(m_bStereo));
  WriteConfigWord(SettingsKey(name, "bass").c_str(), m_wBass);
  WriteConfigWord(SettingsKey(name, "treble").c_str(), m_wTreble);
  return 0;
}

WORD CMediaMdl::LoadBitmap(WORD, WORD, CDib*, HINSTANCE) { return 2; }

// Compares before adding so that the WORD cannot wrap: 64000 is above 63535 and goes to 65535,
// while 63535 itself still takes the full step. At either end the level stays, yet StoreVolume
// still runs and makes the old volume equal to it.
WORD CMediaMdl::ChangeVolume(BOOL up) {
  WORD volume = m_wVolume;
  if (up) {
    if (volume != kMaxVolume) {
      volume =
          volume > kMaxVolume - kVolumeStep ? kMaxVolume : static_cast<WORD>(volume + kVolumeStep);
    }
  } else if (volume != 0) {
    volume = volume < kVolumeStep ? 0 : static_cast<WORD>(volume - kVolumeStep);
  }
  StoreVolume(volume);
  if (m_pActMdl != nullptr)
    m_pActMdl->Callback(nullptr, MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL, volume);
  return 0;
}

WORD CMediaMdl::ChangeChannel(BOOL next) {
  if (m_pActMdl != nullptr) {
    m_pActMdl->Callback(nullptr, MDL_ID_CHANNEL,
                        next ? MDL_EVENT_CHANNEL_NEXT : MDL_EVENT_CHANNEL_PREVIOUS, 0);
  }
  return 0;
}

// Leaves the volume alone here; the panel model decides what the event does, and without a panel
// nothing happens.
WORD CMediaMdl::ToggleMute() {
  if (m_pActMdl != nullptr)
    m_pActMdl->Callback(nullptr, MDL_ID_SOUND_LEVEL, ACTOR_EVENT_LEVEL_ENTER, 0);
  return 0;
}

WORD CMediaMdl::Scan(CRect*) { return 0; }

DWORD CMediaMdl::CallbackDev(CObject* sender, WORD type, WORD value, DWORD_PTR data) {
  // Recorded before the switch, so the members hold the last event even when its type is not
  // handled below.
  m_pEventSender = sender;
  m_wEventType = type;
  m_wEventValue = value;
  m_dwEventData = data;
  switch (type) {
    case QX_MC_SOUNDGIVEN:
      ApplySound();
      break;
    case QX_MC_VIDEOGIVEN:
      ApplyPicture();
      break;
    case QX_MC_RELEASE:
      // The device is not closed here; the shell is asked to switch the module off.
      NotifyShell(this, OV_FULLSWITCHOFF, m_nIndex, 0);
      break;
    default:
      break;
  }
  return 0;
}

WORD CMediaMdl::CreatePicActor() { return 0; }
WORD CMediaMdl::CreateSoundActor() { return 0; }
WORD CMediaMdl::CreateScanActor() { return 0; }
WORD CMediaMdl::CreateListActor() { return 0; }

WORD CMediaMdl::SetPreview(WORD nScreen) {
  m_nCurScreen = nScreen;
  return 0;
}

WORD CMediaMdl::REFRESH() { return 0; }

WORD CMediaMdl::MAILBOX(WORD, WORD, DWORD_PTR) { return 0; }

void CMediaMdl::SETLAUNCHBAR(BOOL bOn) {
  m_bLaunchBar = static_cast<WORD>(bOn);
  // Only exactly 1 reaches the panel; clearing the flag is stored silently.
  if (bOn == 1 && m_pActMdl != nullptr) m_pActMdl->OnLaunchBar();
}

WORD CMediaMdl::STATE() {
  if (m_bOn != 1) return OV_STATE_OFF;
  return m_bShown ? OV_STATE_SHOWN : OV_STATE_ON;
}

// The manager's 0 is success and becomes TRUE.
BOOL CMediaMdl::DevActive() {
  return m_pDevMgr != nullptr && m_pDevMgr->ACTIVATE(m_pDevice, m_wVideoPrio, m_wSoundPrio) == 0;
}

BOOL CMediaMdl::DevDeactive() {
  return m_pDevMgr != nullptr && m_pDevMgr->DEACTIVATE(m_pDevice) == 0;
}

DWORD CMediaMdl::NotifyShell(CObject* sender, WORD code, WORD param, DWORD_PTR value) {
  return m_linkShell.Call(sender, code, param, value);
}

void CMediaMdl::DestroyActor() {
  if (m_pActMdl == nullptr) return;
  CActorMdl* model = m_pActMdl;
  m_pActMdl = nullptr;
  model->Destroy();
  POINT centre{static_cast<std::int16_t>(GetSystemMetrics(SM_CXSCREEN) / 2),
               static_cast<std::int16_t>(GetSystemMetrics(SM_CYSCREEN) / 2)};
  // Paints at once what the panel uncovered, without waiting for the message loop.
  if (HWND under = WindowFromPoint(centre)) UpdateWindow(under);
}

void CMediaMdl::ResetVolume() { StoreVolume(OV_DEFAULT_VOLUME); }

// Changes the stored values only; the device hears of them at the next ApplySound.
void CMediaMdl::ResetSound() {
  m_fBalance = 1.0f;
  ResetVolume();
  m_bStereo = 0;
  m_wBass = OV_NOT_SET;
  m_wTreble = OV_NOT_SET;
}

void CMediaMdl::ResetPicture() {
  m_wSaturation = OV_NOT_SET;
  m_wHue = OV_NOT_SET;
  m_wIntensity = OV_NOT_SET;
  m_wFocus = OV_NOT_SET;
  m_wMotionFilter = 0;
}

void CMediaMdl::ResetAll() {
  ResetSound();
  ResetPicture();
}

// Keeps one step of history for RestoreVolume: after 10000 then 0 it gives back 10000, but storing
// 0 twice loses the 10000.
void CMediaMdl::StoreVolume(WORD wVolume) {
  m_wOldVolume = m_wVolume;
  m_wVolume = wVolume;
}

void CMediaMdl::SetBalanceWord(WORD w) {
  float balance = static_cast<float>(w) / 32768.0f;
  m_fBalance = balance >= 0.0f ? std::min(balance, 2.0f) : 0.0f;
}

// The factor 32767.5 makes 2.0 come out as 65535, which still fits a word. The centre 1.0 is
// truncated to 32767.
DWORD CMediaMdl::GetBalanceWord() const {
  return static_cast<DWORD>(static_cast<double>(m_fBalance) * 32767.5);
}

// Only the side turned away from is lowered. With balance 0.5 and volume 40000 the left is 20000,
// and the right factor 1.5 is capped at 1, giving 40000.
DWORD CMediaMdl::GetStereoVolume() const {
  const double volume = m_wVolume;
  const auto left = static_cast<WORD>(volume * std::min(static_cast<double>(m_fBalance), 1.0));
  const auto right =
      static_cast<WORD>(volume * std::min(2.0 - static_cast<double>(m_fBalance), 1.0));
  return MAKELONG(left, right);
}

void CMediaMdl::ApplySound() {
  if (m_pDevice == nullptr) return;
  // Treble goes in the low word, bass in the high word.
  DWORD sound = MAKELONG(m_wTreble, m_wBass);
  m_pDevice->SETSOUND(&sound);
  WORD stereo = m_bStereo;
  m_pDevice->SETSTEREO(&stereo);
  DWORD volume = GetStereoVolume();
  m_pDevice->SetVolume(&volume);
}

void CMediaMdl::ApplyPicture() {
  if (m_pDevice == nullptr) return;
  // One local serves several calls, so each must take the value before it returns.
  WORD value = m_wSaturation;
  m_pDevice->SETSATURATION(&value);
  DWORD volume = GetStereoVolume();
  m_pDevice->SetVolume(&volume);
  value = m_wHue;
  m_pDevice->SETHUE(&value);
  value = m_wIntensity;
  m_pDevice->SETINTENSITY(&value);
  value = m_wFocus;
  m_pDevice->SETFOCUS(&value);
  value = m_wMotionFilter;
  m_pDevice->SETMOTIONFILTER(&value);
}
