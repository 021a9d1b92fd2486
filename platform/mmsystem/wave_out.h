// Wave output: one device, played by the session's sound engine.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/mmsystem/wave_types.h"

using HWAVEOUT = WORD;
using LPHWAVEOUT = HWAVEOUT*;

inline constexpr UINT WAVE_MAPPER = 0xFFFF;
// Open flags.
inline constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
inline constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
// The callback kind is a number within this mask, not a set of separate flags, so mask first and
// then compare. CALLBACK_FUNCTION (0x30000) contains the bits of both CALLBACK_WINDOW and
// CALLBACK_TASK, and a plain AND with either would match it too.
inline constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000;
inline constexpr DWORD CALLBACK_TASK = 0x00020000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

inline constexpr UINT MM_WOM_OPEN = 0x3BB;
inline constexpr UINT MM_WOM_CLOSE = 0x3BC;
inline constexpr UINT MM_WOM_DONE = 0x3BD;

// Wave errors count up from 32, so WAVERR_UNPREPARED is 34.
inline constexpr UINT WAVERR_BASE = 32;
inline constexpr UINT WAVERR_BADFORMAT = WAVERR_BASE + 0;
inline constexpr UINT WAVERR_STILLPLAYING = WAVERR_BASE + 1;
inline constexpr UINT WAVERR_UNPREPARED = WAVERR_BASE + 2;
inline constexpr UINT WAVERR_SYNC = WAVERR_BASE + 3;

// One buffer of samples and its state. A header is prepared, written and, once WHDR_DONE is set,
// unprepared; header and data must stay in place while queued.
struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;
// One bit each, to be tested with AND: a prepared header waiting in the queue carries 0x12.
inline constexpr DWORD WHDR_DONE = 0x01;
inline constexpr DWORD WHDR_PREPARED = 0x02;
inline constexpr DWORD WHDR_BEGINLOOP = 0x04;
inline constexpr DWORD WHDR_ENDLOOP = 0x08;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

#pragma pack(push, 1)
// Packing fixes the record at 48 bytes (6 + 32 + 4 + 2 + 4); natural alignment would pad it before
// dwFormats and dwSupport.
struct WAVEOUTCAPS {
  WORD wMid;
  WORD wPid;
  WORD vDriverVersion;
  char szPname[32];
  DWORD dwFormats;
  WORD wChannels;
  DWORD dwSupport;
};
#pragma pack(pop)

inline constexpr UINT TIME_MS = 0x0001;
inline constexpr UINT TIME_SAMPLES = 0x0002;
inline constexpr UINT TIME_BYTES = 0x0004;
// wType tells which unit the union holds. The members share storage, so reading the wrong one
// yields a plausible number in another unit: one second of 22050 Hz 16-bit stereo is 1000 ms,
// 22050 samples or 88200 bytes.
struct MMTIME {
  UINT wType;
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
  } u;
};
using LPMMTIME = MMTIME*;

// A CALLBACK_FUNCTION procedure: (device, MM_WOM_*, instance, parameter 1, parameter 2).
using WAVEOUTPROC = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                             DWORD_PTR param2);

ORV_API UINT WINAPI waveOutGetNumDevs();
ORV_API UINT WINAPI waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size);
// The device may be 0 or WAVE_MAPPER; with WAVE_FORMAT_QUERY only says whether it plays the
// format. Anything but PCM of 8 or 16 bits, 1 or 2 channels and 8000 to 48000 samples/s answers
// WAVERR_BADFORMAT.
ORV_API UINT WINAPI waveOutOpen(LPHWAVEOUT device, UINT id, LPCWAVEFORMAT format, DWORD_PTR callback,
                                DWORD_PTR instance, DWORD flags);
ORV_API UINT WINAPI waveOutClose(HWAVEOUT device);
ORV_API UINT WINAPI waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
ORV_API UINT WINAPI waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
ORV_API UINT WINAPI waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
ORV_API UINT WINAPI waveOutPause(HWAVEOUT device);
ORV_API UINT WINAPI waveOutRestart(HWAVEOUT device);
// Reset gives back the queued buffers, so it comes before unpreparing them and closing a device
// that still plays.
ORV_API UINT WINAPI waveOutReset(HWAVEOUT device);
ORV_API UINT WINAPI waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size);
