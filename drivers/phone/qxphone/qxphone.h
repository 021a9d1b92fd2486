// QXPHONE.DRV: the phone device (class 12) made of the DSP card's telephone, which its own
// software offers as two MCI devices (outside/phoneline/mci_phone.h). The driver places and
// answers calls with the devices' requests and learns of the handset, rings and call ends through
// their events, which go to a hidden window the driver owns. It has no answering machine.
//
// Internal to the driver: its state and the steps its entries share.
#pragma once

#include "devmgr/qxdrv.h"
#include "drivers/phone/common/phone_event.h"
#include "platform/mmsystem/mci.h"
#include "platform/user/user.h"

namespace orv::qxphone {

inline constexpr WORD kFunctionCount = 6;
inline constexpr WORD kDeviceRecordSize = sizeof(QXDEVICE);
inline constexpr const char* kWindowClass = "MwavePhoneApp";
inline constexpr UINT kRingTimer = 1;
inline constexpr WORD kDefaultRingDelay = 8000;
inline constexpr WORD kNoDeviceClass = 0x4242;  // the log's class while no descriptor is kept
inline constexpr DWORD kNoAudioPath = 0xFFFFFFFF;

struct DriverState {
  HINSTANCE instance{};
  bool enabled = false;
  bool opened = false;
  DWORD hardware_id = 0;
  phone::PhoneEventTarget target;
  HWND window{};
  UINT event_message = 0;
  MCIDEVICEID line = 0;
  MCIDEVICEID second = 0;
  MCIDEVICEID current = 0;
  DWORD audio_path = kNoAudioPath;
  WORD ring_delay = kDefaultRingDelay;
  bool ring_timer = false;
  bool dialling = false;
};

DriverState& State();

// ---- the devices (mci_devices.cpp)
// Creates the window and opens both devices: 0, or the MCI error after the log and the box (what
// did open is closed again).
MCIERROR OpenDevices();
// The devices' settings after an open and a re-initialisation.
void InitialiseDevices();
// Reads the handset and reports it.
void ReportHandset();
// Closes both devices and destroys the window.
void CloseDevices();
MCIERROR SetItem(MCIDEVICEID device, DWORD item, DWORD value);
MCIERROR Dial(DWORD dial_type, const char* number);
MCIERROR SetAudioPath(DWORD mode);
void Release();
// Every failing request's text goes to the log.
void LogMciError(MCIERROR error);

// ---- the event window (event_window.cpp)
LRESULT CALLBACK EVENTPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void StartRingTimer();
void StopRingTimer();
// Sends a phone event for the device: only the line device's reach the device manager.
DWORD SendEvent(MCIDEVICEID device, WORD code);

}  // namespace orv::qxphone
