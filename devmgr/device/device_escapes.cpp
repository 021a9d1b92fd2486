// The named operations of a device: each is one escape through the virtual ESCAPE, so a class
// that forwards its escapes (the generic CD device) forwards these too. A setter passes its value
// as input, a getter receives the current value as output.
#include "devmgr/device/device.h"

WORD CDevice::SetVolume(DWORD* lpdwVolume) { return ESCAPE(QX_ESC_SETVOLUME, lpdwVolume, nullptr); }
// Uses the setter's code: a null input with an output pointer makes it a read. As CDevice::ESCAPE
// queries the code first, a driver that does not acknowledge it leaves the output untouched and
// the answer is 1.
WORD CDevice::GETVOLUME(DWORD* lpdwVolume) { return ESCAPE(QX_ESC_SETVOLUME, nullptr, lpdwVolume); }
WORD CDevice::SETSOUND(DWORD* lpdwSound) { return ESCAPE(QX_ESC_SETSOUND, lpdwSound, nullptr); }
WORD CDevice::GETSOUND(DWORD* lpdwSound) { return ESCAPE(QX_ESC_SETSOUND, nullptr, lpdwSound); }
WORD CDevice::SETSTEREO(WORD* lpwStereo) { return ESCAPE(QX_ESC_STEREO, lpwStereo, nullptr); }
WORD CDevice::GETSTEREO(WORD* lpwStereo) { return ESCAPE(QX_ESC_STEREO, nullptr, lpwStereo); }
WORD CDevice::SETSATURATION(WORD* lpwValue) { return ESCAPE(QX_ESC_SATURATION, lpwValue, nullptr); }
WORD CDevice::GETSATURATION(WORD* lpwValue) { return ESCAPE(QX_ESC_SATURATION, nullptr, lpwValue); }
WORD CDevice::SETHUE(WORD* lpwValue) { return ESCAPE(QX_ESC_HUE, lpwValue, nullptr); }
WORD CDevice::GETHUE(WORD* lpwValue) { return ESCAPE(QX_ESC_HUE, nullptr, lpwValue); }
WORD CDevice::SETINTENSITY(WORD* lpwValue) { return ESCAPE(QX_ESC_INTENSITY, lpwValue, nullptr); }
WORD CDevice::GETINTENSITY(WORD* lpwValue) { return ESCAPE(QX_ESC_INTENSITY, nullptr, lpwValue); }
WORD CDevice::SETFOCUS(WORD* lpwValue) { return ESCAPE(QX_ESC_FOCUS, lpwValue, nullptr); }
WORD CDevice::GETFOCUS(WORD* lpwValue) { return ESCAPE(QX_ESC_FOCUS, nullptr, lpwValue); }
WORD CDevice::SETMOTIONFILTER(WORD* lpwValue) { return ESCAPE(QX_ESC_MOTION, lpwValue, nullptr); }
// In CDevice::ESCAPE this code clears m_bPlaying once the driver acknowledges it, before the stop
// itself runs, so the flag stays cleared even if the stop then fails.
WORD CDevice::STOPTRACK() { return ESCAPE(QX_ESC_STOP, nullptr, nullptr); }
// CDevice::ESCAPE does not clear m_bPlaying for this code, so a pause alone leaves ISPLAYING true.
WORD CDevice::PAUSETRACK() { return ESCAPE(QX_ESC_PAUSE, nullptr, nullptr); }
WORD CDevice::RESUMETRACK() { return ESCAPE(QX_ESC_RESUME, nullptr, nullptr); }
WORD CDevice::NEXTTRACK(WORD* lpwTrack) { return ESCAPE(QX_ESC_NEXTTRACK, nullptr, lpwTrack); }
WORD CDevice::PREVTRACK(WORD* lpwTrack) { return ESCAPE(QX_ESC_PREVTRACK, nullptr, lpwTrack); }
// The direction travels as an untyped pointer to an int, unlike the WORD values above, so its
// width must not change.
WORD CDevice::STARTFASTPLAY(int* lpnDirection) {
  return ESCAPE(QX_ESC_STARTFASTPLAY, lpnDirection, nullptr);
}
WORD CDevice::STOPFASTPLAY() { return ESCAPE(QX_ESC_STOPFASTPLAY, nullptr, nullptr); }
WORD CDevice::UPDATESTATION(QXSTATION* lpStation) {
  return ESCAPE(QX_ESC_UPDATESTATION, lpStation, nullptr);
}

// Goes through the virtual ESCAPE, so an override sees it too. The result is dropped and the old
// volume is not saved: a caller that wants it back must read it with GETVOLUME beforehand.
void CDevice::MuteVolume() {
  DWORD volume = 0;
  SetVolume(&volume);
}
