// The TV overlay board's MCI device "Overlay": its own commands, flag bits and records beyond the
// standard overlay command set of platform/mmsystem/mci.h, as the board's drivers send them.
#pragma once

#include "platform/mmsystem/mci.h"

// The board's own commands.
inline constexpr UINT MCI_OVLY_INPUT = MCI_USER_MESSAGES + 1;     // 0xC01: query or select the input
inline constexpr UINT MCI_OVLY_STANDARD = MCI_USER_MESSAGES + 2;  // 0xC02: the tuner's standard
inline constexpr UINT MCI_OVLY_DISPLAY = MCI_USER_MESSAGES + 3;   // 0xC03: display and picture values
inline constexpr UINT MCI_OVLY_TUNER = MCI_USER_MESSAGES + 4;     // 0xC04: frequency, status, audio

// MCI_SET: the key colour (by palette index, or as red, green and blue) and the board lock
// (with MCI_SET_ON to lock, MCI_SET_OFF to release).
inline constexpr DWORD MCI_OVLY_SET_KEY = 0x00000004;
inline constexpr DWORD MCI_OVLY_SET_KEY_RED = 0x00000008;
inline constexpr DWORD MCI_OVLY_SET_KEY_GREEN = 0x00000010;
inline constexpr DWORD MCI_OVLY_SET_KEY_BLUE = 0x00000020;
inline constexpr DWORD MCI_OVLY_SET_KEY_INDEX = 0x00000040;
inline constexpr DWORD MCI_OVLY_SET_BOARD = 0x00020000;

// MCI_STATUS items and MCI_GETDEVCAPS items of the board.
inline constexpr DWORD MCI_OVLY_STATUS_KEY_COLOR = 2;  // RGB, red in the low byte
inline constexpr DWORD MCI_OVLY_STATUS_KEY_INDEX = 4;
inline constexpr DWORD MCI_OVLY_GETDEVCAPS_TUNER = 2;  // 1 when the board has a tuner

// MCI_OVLY_INPUT.
inline constexpr DWORD MCI_OVLY_INPUT_QUERY = 0x00010000;      // dwReturn: the input type
inline constexpr DWORD MCI_OVLY_INPUT_TYPE = 0x00020000;       // dwType selects the input
inline constexpr DWORD MCI_OVLY_INPUT_PARAMETER = 0x00040000;  // with wParameter
inline constexpr DWORD MCI_OVLY_INPUT_VIDEO1 = 1;
inline constexpr DWORD MCI_OVLY_INPUT_VIDEO2 = 2;
inline constexpr DWORD MCI_OVLY_INPUT_VIDEO3 = 3;
inline constexpr DWORD MCI_OVLY_INPUT_TUNER = 4;

// MCI_OVLY_STANDARD (also MCI_OVLY_TUNER_STANDARD's answer).
inline constexpr DWORD MCI_OVLY_STANDARD_VALUE = 0x00020000;
inline constexpr DWORD MCI_OVLY_STANDARD_PAL = 1;
inline constexpr DWORD MCI_OVLY_STANDARD_SECAM = 2;
inline constexpr DWORD MCI_OVLY_STANDARD_NTSC = 3;

// MCI_OVLY_DISPLAY: one bit per value, dwValue holds it (a byte, or a word for filter and motion).
inline constexpr DWORD MCI_OVLY_DISPLAY_HUE = 0x00020000;
inline constexpr DWORD MCI_OVLY_DISPLAY_SATURATION = 0x00040000;
inline constexpr DWORD MCI_OVLY_DISPLAY_INTENSITY = 0x00080000;
inline constexpr DWORD MCI_OVLY_DISPLAY_FOCUS = 0x00100000;
inline constexpr DWORD MCI_OVLY_DISPLAY_FILTER = 0x00200000;
inline constexpr DWORD MCI_OVLY_DISPLAY_MOTION = 0x00400000;
inline constexpr DWORD MCI_OVLY_DISPLAY_INIT = 0x00800000;

// MCI_OVLY_TUNER.
inline constexpr DWORD MCI_OVLY_TUNER_ITEM = 0x00010000;  // dwItem asks, dwReturn answers
inline constexpr DWORD MCI_OVLY_TUNER_MHZ = 0x00020000;   // the frequency: dwMHz, dwKHz, dwHz
inline constexpr DWORD MCI_OVLY_TUNER_KHZ = 0x00040000;
inline constexpr DWORD MCI_OVLY_TUNER_HZ = 0x00080000;
inline constexpr DWORD MCI_OVLY_TUNER_CHANNEL = 0x00100000;  // dwChannel: the audio channel
inline constexpr DWORD MCI_OVLY_TUNER_VOLUME = 0x00200000;   // dwVolume 0..127
inline constexpr DWORD MCI_OVLY_TUNER_STANDARD = 3;          // items
inline constexpr DWORD MCI_OVLY_TUNER_STATUS = 4;
inline constexpr DWORD MCI_OVLY_TUNER_AUDIO = 8;
// Tuner status: locked on a station, near one (below or above it), or no signal.
inline constexpr DWORD MCI_OVLY_TUNER_NO_SIGNAL = 0;
inline constexpr DWORD MCI_OVLY_TUNER_NEAR_BELOW = 1;
inline constexpr DWORD MCI_OVLY_TUNER_LOCKED = 2;
inline constexpr DWORD MCI_OVLY_TUNER_NEAR_ABOVE = 3;
// Audio types of the broadcast, and audio channels.
inline constexpr DWORD MCI_OVLY_AUDIO_STEREO = 0;
inline constexpr DWORD MCI_OVLY_AUDIO_TWO_CHANNEL = 1;
inline constexpr DWORD MCI_OVLY_AUDIO_MONO = 2;
inline constexpr DWORD MCI_OVLY_CHANNEL_A = 0;
inline constexpr DWORD MCI_OVLY_CHANNEL_B = 16;
inline constexpr DWORD MCI_OVLY_CHANNEL_STEREO = 32;
inline constexpr DWORD MCI_OVLY_CHANNEL_MONO = 48;
inline constexpr DWORD MCI_OVLY_CHANNEL_AB = 64;

// MCI_SAVE into memory: a 24-bit bottom-up picture of the destination, rows of 3 x width bytes
// rounded up to four, into the caller's global block.
inline constexpr DWORD MCI_OVLY_SAVE_MEMORY = 0x00020000;
// MCI_UPDATE: the current frame drawn into a DC (onto rc when MCI_OVLY_RECT is given).
inline constexpr DWORD MCI_OVLY_UPDATE_HDC = 0x00020000;

struct MCI_OVLY_KEY_PARMS {  // MCI_SET with MCI_OVLY_SET_KEY
  DWORD dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
  DWORD dwIndex;
  DWORD dwRed;
  DWORD dwGreen;
  DWORD dwBlue;
};

struct MCI_OVLY_INPUT_PARMS {
  DWORD dwCallback;
  DWORD dwReturn;
  DWORD dwType;
  WORD wParameter;  // 1 for the video inputs, 0 for the tuner
  WORD wReserved;
};

struct MCI_OVLY_STANDARD_PARMS {
  DWORD dwCallback;
  DWORD dwStandard;
};

struct MCI_OVLY_DISPLAY_PARMS {
  DWORD dwCallback;
  DWORD dwValue;
};

struct MCI_OVLY_TUNER_PARMS {
  DWORD dwCallback;
  DWORD dwReturn;
  DWORD dwItem;
  DWORD dwMHz;
  DWORD dwKHz;
  DWORD dwHz;
  DWORD dwChannel;
  DWORD dwVolume;
};

struct MCI_OVLY_SAVE_MEMORY_PARMS {
  DWORD dwCallback;
  HGLOBAL hMem;
};

struct MCI_OVLY_UPDATE_PARMS {
  DWORD dwCallback;
  RECT rc;
  HDC hDC;
};

