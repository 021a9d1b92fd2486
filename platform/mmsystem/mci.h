// The media control interface: mciSendCommand over the device types that the session's stand-ins
// register, device ids, error texts and MM_MCINOTIFY. Records keep the Win16 field order with
// native pointers; every command is answered synchronously, the notification of a command that
// finishes later comes through the device's pending notification.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

inline constexpr MCIDEVICEID MCI_ALL_DEVICE_ID = 0xFFFF;

// Command messages.
inline constexpr UINT DRV_MCI_FIRST = 0x0800;
inline constexpr UINT MCI_OPEN = 0x0803;
inline constexpr UINT MCI_CLOSE = 0x0804;
inline constexpr UINT MCI_ESCAPE = 0x0805;
inline constexpr UINT MCI_PLAY = 0x0806;
inline constexpr UINT MCI_SEEK = 0x0807;
inline constexpr UINT MCI_STOP = 0x0808;
inline constexpr UINT MCI_PAUSE = 0x0809;
inline constexpr UINT MCI_INFO = 0x080A;
inline constexpr UINT MCI_GETDEVCAPS = 0x080B;
inline constexpr UINT MCI_SPIN = 0x080C;
inline constexpr UINT MCI_SET = 0x080D;
inline constexpr UINT MCI_STEP = 0x080E;
inline constexpr UINT MCI_RECORD = 0x080F;
inline constexpr UINT MCI_SYSINFO = 0x0810;
inline constexpr UINT MCI_BREAK = 0x0811;
inline constexpr UINT MCI_SOUND = 0x0812;
inline constexpr UINT MCI_SAVE = 0x0813;
inline constexpr UINT MCI_STATUS = 0x0814;
inline constexpr UINT MCI_CUE = 0x0830;
inline constexpr UINT MCI_REALIZE = 0x0840;
inline constexpr UINT MCI_WINDOW = 0x0841;
inline constexpr UINT MCI_PUT = 0x0842;
inline constexpr UINT MCI_WHERE = 0x0843;
inline constexpr UINT MCI_FREEZE = 0x0844;
inline constexpr UINT MCI_UNFREEZE = 0x0845;
inline constexpr UINT MCI_LOAD = 0x0850;
inline constexpr UINT MCI_CUT = 0x0851;
inline constexpr UINT MCI_COPY = 0x0852;
inline constexpr UINT MCI_PASTE = 0x0853;
inline constexpr UINT MCI_UPDATE = 0x0854;
inline constexpr UINT MCI_RESUME = 0x0855;
inline constexpr UINT MCI_DELETE = 0x0856;
// Device types' own commands start here.
inline constexpr UINT MCI_USER_MESSAGES = 0x0400 + DRV_MCI_FIRST;

// Flags every command takes.
inline constexpr DWORD MCI_NOTIFY = 0x00000001;
inline constexpr DWORD MCI_WAIT = 0x00000002;
inline constexpr DWORD MCI_FROM = 0x00000004;
inline constexpr DWORD MCI_TO = 0x00000008;
inline constexpr DWORD MCI_TRACK = 0x00000010;

// MCI_OPEN.
inline constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
inline constexpr DWORD MCI_OPEN_ELEMENT_ID = 0x00000800;
inline constexpr DWORD MCI_OPEN_TYPE_ID = 0x00001000;
inline constexpr DWORD MCI_OPEN_TYPE = 0x00002000;

// MCI_STATUS.
inline constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
inline constexpr DWORD MCI_STATUS_START = 0x00000200;
inline constexpr DWORD MCI_STATUS_LENGTH = 1;
inline constexpr DWORD MCI_STATUS_POSITION = 2;
inline constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 3;
inline constexpr DWORD MCI_STATUS_MODE = 4;
inline constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 5;
inline constexpr DWORD MCI_STATUS_TIME_FORMAT = 6;
inline constexpr DWORD MCI_STATUS_READY = 7;
inline constexpr DWORD MCI_STATUS_CURRENT_TRACK = 8;

// MCI_INFO.
inline constexpr DWORD MCI_INFO_PRODUCT = 0x00000100;
inline constexpr DWORD MCI_INFO_FILE = 0x00000200;

// MCI_GETDEVCAPS.
inline constexpr DWORD MCI_GETDEVCAPS_ITEM = 0x00000100;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_RECORD = 1;
inline constexpr DWORD MCI_GETDEVCAPS_HAS_AUDIO = 2;
inline constexpr DWORD MCI_GETDEVCAPS_HAS_VIDEO = 3;
inline constexpr DWORD MCI_GETDEVCAPS_DEVICE_TYPE = 4;
inline constexpr DWORD MCI_GETDEVCAPS_USES_FILES = 5;
inline constexpr DWORD MCI_GETDEVCAPS_COMPOUND_DEVICE = 6;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_EJECT = 7;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_PLAY = 8;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_SAVE = 9;

// MCI_SYSINFO.
inline constexpr DWORD MCI_SYSINFO_QUANTITY = 0x00000100;
inline constexpr DWORD MCI_SYSINFO_OPEN = 0x00000200;
inline constexpr DWORD MCI_SYSINFO_NAME = 0x00000400;
inline constexpr DWORD MCI_SYSINFO_INSTALLNAME = 0x00000800;

// MCI_SET.
inline constexpr DWORD MCI_SET_DOOR_OPEN = 0x00000100;
inline constexpr DWORD MCI_SET_DOOR_CLOSED = 0x00000200;
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
inline constexpr DWORD MCI_SET_AUDIO = 0x00000800;
inline constexpr DWORD MCI_SET_VIDEO = 0x00001000;
inline constexpr DWORD MCI_SET_ON = 0x00002000;
inline constexpr DWORD MCI_SET_OFF = 0x00004000;
inline constexpr DWORD MCI_SET_AUDIO_ALL = 0;
inline constexpr DWORD MCI_SET_AUDIO_LEFT = 1;
inline constexpr DWORD MCI_SET_AUDIO_RIGHT = 2;

// MCI_SAVE and MCI_LOAD.
inline constexpr DWORD MCI_SAVE_FILE = 0x00000100;
inline constexpr DWORD MCI_LOAD_FILE = 0x00000100;

// MCI_BREAK.
inline constexpr DWORD MCI_BREAK_KEY = 0x00000100;
inline constexpr DWORD MCI_BREAK_HWND = 0x00000200;
inline constexpr DWORD MCI_BREAK_OFF = 0x00000400;

// MCI_RECORD.
inline constexpr DWORD MCI_RECORD_INSERT = 0x00000100;
inline constexpr DWORD MCI_RECORD_OVERWRITE = 0x00000200;

// Modes (MCI_STATUS_MODE) and time formats.
inline constexpr DWORD MCI_STRING_OFFSET = 512;
inline constexpr DWORD MCI_MODE_NOT_READY = MCI_STRING_OFFSET + 12;
inline constexpr DWORD MCI_MODE_STOP = MCI_STRING_OFFSET + 13;
inline constexpr DWORD MCI_MODE_PLAY = MCI_STRING_OFFSET + 14;
inline constexpr DWORD MCI_MODE_RECORD = MCI_STRING_OFFSET + 15;
inline constexpr DWORD MCI_MODE_SEEK = MCI_STRING_OFFSET + 16;
inline constexpr DWORD MCI_MODE_PAUSE = MCI_STRING_OFFSET + 17;
inline constexpr DWORD MCI_MODE_OPEN = MCI_STRING_OFFSET + 18;
inline constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
inline constexpr DWORD MCI_FORMAT_HMS = 1;
inline constexpr DWORD MCI_FORMAT_MSF = 2;
inline constexpr DWORD MCI_FORMAT_FRAMES = 3;
inline constexpr DWORD MCI_FORMAT_SMPTE_24 = 4;
inline constexpr DWORD MCI_FORMAT_SMPTE_25 = 5;
inline constexpr DWORD MCI_FORMAT_SMPTE_30 = 6;
inline constexpr DWORD MCI_FORMAT_SMPTE_30DROP = 7;
inline constexpr DWORD MCI_FORMAT_BYTES = 8;
inline constexpr DWORD MCI_FORMAT_SAMPLES = 9;
inline constexpr DWORD MCI_FORMAT_TMSF = 10;

// Packed positions of the CD audio device's time formats.
constexpr BYTE MCI_MSF_MINUTE(DWORD msf) { return static_cast<BYTE>(msf); }
constexpr BYTE MCI_MSF_SECOND(DWORD msf) { return static_cast<BYTE>(msf >> 8); }
constexpr BYTE MCI_MSF_FRAME(DWORD msf) { return static_cast<BYTE>(msf >> 16); }
constexpr DWORD MCI_MAKE_MSF(BYTE m, BYTE s, BYTE f) { return m | (DWORD{s} << 8) | (DWORD{f} << 16); }
constexpr BYTE MCI_TMSF_TRACK(DWORD tmsf) { return static_cast<BYTE>(tmsf); }
constexpr BYTE MCI_TMSF_MINUTE(DWORD tmsf) { return static_cast<BYTE>(tmsf >> 8); }
constexpr BYTE MCI_TMSF_SECOND(DWORD tmsf) { return static_cast<BYTE>(tmsf >> 16); }
constexpr BYTE MCI_TMSF_FRAME(DWORD tmsf) { return static_cast<BYTE>(tmsf >> 24); }
constexpr DWORD MCI_MAKE_TMSF(BYTE t, BYTE m, BYTE s, BYTE f) {
  return t | (DWORD{m} << 8) | (DWORD{s} << 16) | (DWORD{f} << 24);
}
inline constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
inline constexpr DWORD MCI_SEEK_TO_END = 0x00000200;

// Device types (MCI_GETDEVCAPS_DEVICE_TYPE, MCI_OPEN_TYPE_ID).
inline constexpr UINT MCI_DEVTYPE_VCR = 513;
inline constexpr UINT MCI_DEVTYPE_VIDEODISC = 514;
inline constexpr UINT MCI_DEVTYPE_OVERLAY = 515;
inline constexpr UINT MCI_DEVTYPE_CD_AUDIO = 516;
inline constexpr UINT MCI_DEVTYPE_DAT = 517;
inline constexpr UINT MCI_DEVTYPE_SCANNER = 518;
inline constexpr UINT MCI_DEVTYPE_ANIMATION = 519;
inline constexpr UINT MCI_DEVTYPE_DIGITAL_VIDEO = 520;
inline constexpr UINT MCI_DEVTYPE_OTHER = 521;
inline constexpr UINT MCI_DEVTYPE_WAVEFORM_AUDIO = 522;
inline constexpr UINT MCI_DEVTYPE_SEQUENCER = 523;

// Notifications: MM_MCINOTIFY carries the code in wParam and the device id in lParam.
inline constexpr UINT MM_MCINOTIFY = 0x03B9;
inline constexpr UINT MCI_NOTIFY_SUCCESSFUL = 0x0001;
inline constexpr UINT MCI_NOTIFY_SUPERSEDED = 0x0002;
inline constexpr UINT MCI_NOTIFY_ABORTED = 0x0004;
inline constexpr UINT MCI_NOTIFY_FAILURE = 0x0008;

// Error codes.
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
inline constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
inline constexpr MCIERROR MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;
inline constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
inline constexpr MCIERROR MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;
inline constexpr MCIERROR MCIERR_PARAM_OVERFLOW = MCIERR_BASE + 12;
inline constexpr MCIERROR MCIERR_MISSING_STRING_ARGUMENT = MCIERR_BASE + 13;
inline constexpr MCIERROR MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
inline constexpr MCIERROR MCIERR_PARSER_INTERNAL = MCIERR_BASE + 15;
inline constexpr MCIERROR MCIERR_DRIVER_INTERNAL = MCIERR_BASE + 16;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
inline constexpr MCIERROR MCIERR_INTERNAL = MCIERR_BASE + 21;
inline constexpr MCIERROR MCIERR_DRIVER = MCIERR_BASE + 22;
inline constexpr MCIERROR MCIERR_CANNOT_USE_ALL = MCIERR_BASE + 23;
inline constexpr MCIERROR MCIERR_MULTIPLE = MCIERR_BASE + 24;
inline constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
inline constexpr MCIERROR MCIERR_FILE_NOT_SAVED = MCIERR_BASE + 30;
inline constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = MCIERR_BASE + 31;
inline constexpr MCIERROR MCIERR_DEVICE_LOCKED = MCIERR_BASE + 32;
inline constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
inline constexpr MCIERROR MCIERR_BAD_CONSTANT = MCIERR_BASE + 34;
inline constexpr MCIERROR MCIERR_MUST_USE_SHAREABLE = MCIERR_BASE + 35;
inline constexpr MCIERROR MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
inline constexpr MCIERROR MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;
inline constexpr MCIERROR MCIERR_DUPLICATE_FLAGS = MCIERR_BASE + 39;
inline constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
inline constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;
inline constexpr MCIERROR MCIERR_UNNAMED_RESOURCE = MCIERR_BASE + 42;
inline constexpr MCIERROR MCIERR_NEW_REQUIRES_ALIAS = MCIERR_BASE + 43;
inline constexpr MCIERROR MCIERR_NOTIFY_ON_AUTO_OPEN = MCIERR_BASE + 44;
inline constexpr MCIERROR MCIERR_NO_ELEMENT_ALLOWED = MCIERR_BASE + 45;
inline constexpr MCIERROR MCIERR_NONAPPLICABLE_FUNCTION = MCIERR_BASE + 46;
inline constexpr MCIERROR MCIERR_ILLEGAL_FOR_AUTO_OPEN = MCIERR_BASE + 47;
inline constexpr MCIERROR MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;
inline constexpr MCIERROR MCIERR_EXTRA_CHARACTERS = MCIERR_BASE + 49;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;
inline constexpr MCIERROR MCIERR_GET_CD = MCIERR_BASE + 51;
inline constexpr MCIERROR MCIERR_SET_CD = MCIERR_BASE + 52;
inline constexpr MCIERROR MCIERR_SET_DRIVE = MCIERR_BASE + 53;
inline constexpr MCIERROR MCIERR_DEVICE_LENGTH = MCIERR_BASE + 54;
inline constexpr MCIERROR MCIERR_DEVICE_ORD_LENGTH = MCIERR_BASE + 55;
inline constexpr MCIERROR MCIERR_NO_INTEGER = MCIERR_BASE + 56;
inline constexpr MCIERROR MCIERR_WAVE_OUTPUTSINUSE = MCIERR_BASE + 64;
inline constexpr MCIERROR MCIERR_WAVE_SETOUTPUTINUSE = MCIERR_BASE + 65;
inline constexpr MCIERROR MCIERR_WAVE_INPUTSINUSE = MCIERR_BASE + 66;
inline constexpr MCIERROR MCIERR_WAVE_SETINPUTINUSE = MCIERR_BASE + 67;
inline constexpr MCIERROR MCIERR_WAVE_OUTPUTUNSPECIFIED = MCIERR_BASE + 68;
inline constexpr MCIERROR MCIERR_WAVE_INPUTUNSPECIFIED = MCIERR_BASE + 69;
inline constexpr MCIERROR MCIERR_WAVE_OUTPUTSUNSUITABLE = MCIERR_BASE + 70;
inline constexpr MCIERROR MCIERR_WAVE_SETOUTPUTUNSUITABLE = MCIERR_BASE + 71;
inline constexpr MCIERROR MCIERR_WAVE_INPUTSUNSUITABLE = MCIERR_BASE + 72;
inline constexpr MCIERROR MCIERR_WAVE_SETINPUTUNSUITABLE = MCIERR_BASE + 73;
inline constexpr MCIERROR MCIERR_NO_WINDOW = MCIERR_BASE + 90;
inline constexpr MCIERROR MCIERR_CREATEWINDOW = MCIERR_BASE + 91;
inline constexpr MCIERROR MCIERR_FILE_READ = MCIERR_BASE + 92;
inline constexpr MCIERROR MCIERR_FILE_WRITE = MCIERR_BASE + 93;
// A device type's own errors start here; mciGetErrorString has no text for them.
inline constexpr MCIERROR MCIERR_CUSTOM_DRIVER_BASE = MCIERR_BASE + 256;

// Records. Every one starts with dwCallback: the window that MM_MCINOTIFY goes to, in its low word.
struct MCI_GENERIC_PARMS {
  DWORD dwCallback;
};

struct MCI_OPEN_PARMS {
  DWORD dwCallback;
  UINT wDeviceID;  // out
  UINT wReserved0;
  LPCSTR lpstrDeviceType;  // a name, or with MCI_OPEN_TYPE_ID a device type in the low word
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};

struct MCI_PLAY_PARMS {
  DWORD dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};

struct MCI_SEEK_PARMS {
  DWORD dwCallback;
  DWORD dwTo;
};

struct MCI_STATUS_PARMS {
  DWORD dwCallback;
  DWORD dwReturn;
  DWORD dwItem;
  DWORD dwTrack;
};

struct MCI_INFO_PARMS {
  DWORD dwCallback;
  LPSTR lpstrReturn;
  DWORD dwRetSize;
};

struct MCI_GETDEVCAPS_PARMS {
  DWORD dwCallback;
  DWORD dwReturn;
  DWORD dwItem;
};

struct MCI_SYSINFO_PARMS {
  DWORD dwCallback;
  LPSTR lpstrReturn;
  DWORD dwRetSize;
  DWORD dwNumber;
  UINT wDeviceType;
  UINT wReserved0;
};

struct MCI_SET_PARMS {
  DWORD dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};

struct MCI_BREAK_PARMS {
  DWORD dwCallback;
  int nVirtKey;
  UINT wReserved0;
  HWND hwndBreak;
  UINT wReserved1;
};

struct MCI_SOUND_PARMS {
  DWORD dwCallback;
  LPCSTR lpstrSoundName;
};

struct MCI_SAVE_PARMS {
  DWORD dwCallback;
  LPCSTR lpfilename;
};

struct MCI_LOAD_PARMS {
  DWORD dwCallback;
  LPCSTR lpfilename;
};

struct MCI_RECORD_PARMS {
  DWORD dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};

// The waveform audio device ("waveaudio").
inline constexpr DWORD MCI_WAVE_PCM = MCI_STRING_OFFSET + 32;
inline constexpr DWORD MCI_WAVE_MAPPER = MCI_STRING_OFFSET + 33;
inline constexpr DWORD MCI_WAVE_OPEN_BUFFER = 0x00010000;
inline constexpr DWORD MCI_WAVE_SET_FORMATTAG = 0x00010000;
inline constexpr DWORD MCI_WAVE_SET_CHANNELS = 0x00020000;
inline constexpr DWORD MCI_WAVE_SET_SAMPLESPERSEC = 0x00040000;
inline constexpr DWORD MCI_WAVE_SET_AVGBYTESPERSEC = 0x00080000;
inline constexpr DWORD MCI_WAVE_SET_BLOCKALIGN = 0x00100000;
inline constexpr DWORD MCI_WAVE_SET_BITSPERSAMPLE = 0x00200000;
inline constexpr DWORD MCI_WAVE_INPUT = 0x00400000;
inline constexpr DWORD MCI_WAVE_OUTPUT = 0x00800000;
inline constexpr DWORD MCI_WAVE_STATUS_FORMATTAG = 0x00004001;
inline constexpr DWORD MCI_WAVE_STATUS_CHANNELS = 0x00004002;
inline constexpr DWORD MCI_WAVE_STATUS_SAMPLESPERSEC = 0x00004003;
inline constexpr DWORD MCI_WAVE_STATUS_AVGBYTESPERSEC = 0x00004004;
inline constexpr DWORD MCI_WAVE_STATUS_BLOCKALIGN = 0x00004005;
inline constexpr DWORD MCI_WAVE_STATUS_BITSPERSAMPLE = 0x00004006;
inline constexpr DWORD MCI_WAVE_STATUS_LEVEL = 0x00004007;
inline constexpr DWORD MCI_WAVE_GETDEVCAPS_INPUTS = 0x00004001;
inline constexpr DWORD MCI_WAVE_GETDEVCAPS_OUTPUTS = 0x00004002;

struct MCI_WAVE_OPEN_PARMS {
  DWORD dwCallback;
  UINT wDeviceID;
  UINT wReserved0;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
  DWORD dwBufferSeconds;
};

struct MCI_WAVE_DELETE_PARMS {
  DWORD dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};

struct MCI_WAVE_SET_PARMS {
  DWORD dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
  UINT wInput;
  UINT wReserved0;
  UINT wOutput;
  UINT wReserved1;
  UINT wFormatTag;
  UINT wReserved2;
  UINT nChannels;
  UINT wReserved3;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  UINT nBlockAlign;
  UINT wReserved4;
  UINT wBitsPerSample;
  UINT wReserved5;
};

// The video overlay device ("overlay"). Rectangles of MCI_PUT and MCI_WHERE carry left, top,
// width and height in the RECT's four fields.
inline constexpr DWORD MCI_OVLY_OPEN_WS = 0x00010000;
inline constexpr DWORD MCI_OVLY_OPEN_PARENT = 0x00020000;
inline constexpr DWORD MCI_OVLY_STATUS_HWND = 0x00004001;
inline constexpr DWORD MCI_OVLY_STATUS_STRETCH = 0x00004002;
inline constexpr DWORD MCI_OVLY_INFO_TEXT = 0x00010000;
inline constexpr DWORD MCI_OVLY_GETDEVCAPS_CAN_STRETCH = 0x00004001;
inline constexpr DWORD MCI_OVLY_GETDEVCAPS_CAN_FREEZE = 0x00004002;
inline constexpr DWORD MCI_OVLY_GETDEVCAPS_MAX_WINDOWS = 0x00004003;
inline constexpr DWORD MCI_OVLY_WINDOW_HWND = 0x00010000;
inline constexpr DWORD MCI_OVLY_WINDOW_STATE = 0x00040000;
inline constexpr DWORD MCI_OVLY_WINDOW_TEXT = 0x00080000;
inline constexpr DWORD MCI_OVLY_WINDOW_ENABLE_STRETCH = 0x00100000;
inline constexpr DWORD MCI_OVLY_WINDOW_DISABLE_STRETCH = 0x00200000;
inline constexpr DWORD MCI_OVLY_WINDOW_DEFAULT = 0x00000000;
inline constexpr DWORD MCI_OVLY_RECT = 0x00010000;
inline constexpr DWORD MCI_OVLY_PUT_SOURCE = 0x00020000;
inline constexpr DWORD MCI_OVLY_PUT_DESTINATION = 0x00040000;
inline constexpr DWORD MCI_OVLY_PUT_FRAME = 0x00080000;
inline constexpr DWORD MCI_OVLY_PUT_VIDEO = 0x00100000;
inline constexpr DWORD MCI_OVLY_WHERE_SOURCE = 0x00020000;
inline constexpr DWORD MCI_OVLY_WHERE_DESTINATION = 0x00040000;
inline constexpr DWORD MCI_OVLY_WHERE_FRAME = 0x00080000;
inline constexpr DWORD MCI_OVLY_WHERE_VIDEO = 0x00100000;

struct MCI_OVLY_OPEN_PARMS {
  DWORD dwCallback;
  UINT wDeviceID;  // out
  UINT wReserved0;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
  DWORD dwStyle;
  HWND hWndParent;
  UINT wReserved1;
};

struct MCI_OVLY_WINDOW_PARMS {
  DWORD dwCallback;
  HWND hWnd;
  UINT wReserved1;
  UINT nCmdShow;
  UINT wReserved2;
  LPCSTR lpstrText;
};

struct MCI_OVLY_RECT_PARMS {
  DWORD dwCallback;
  RECT rc;
};

struct MCI_OVLY_SAVE_PARMS {
  DWORD dwCallback;
  LPCSTR lpfilename;
  RECT rc;
};

struct MCI_OVLY_LOAD_PARMS {
  DWORD dwCallback;
  LPCSTR lpfilename;
  RECT rc;
};

// Sends a command to an open device (or MCI_OPEN to a device type). `param` points to the
// command's record; it may be 0 only for commands that take none. A command with MCI_NOTIFY
// that succeeds posts MM_MCINOTIFY to the record's callback window when it is done.
ORV_API MCIERROR WINAPI mciSendCommand(MCIDEVICEID device, UINT message, DWORD flags, DWORD_PTR param);
// The text of an error code, cut to `length` bytes with its NUL; FALSE (and an empty text) for a
// code that has none.
ORV_API BOOL WINAPI mciGetErrorString(DWORD error, LPSTR buffer, UINT length);

namespace orv::mm {

// One open device of a registered type. Commands arrive with the session's dispatcher already
// past the checks every device shares (a known id, MCI_NOTIFY's bookkeeping); the device answers
// 0 or an MCIERR_ code. Commands may come from any task, never two at once.
class ORV_API MciDevice {
public:
  virtual ~MciDevice() = default;
  // Every command but MCI_OPEN. MCI_CLOSE is the last: the device is destroyed after it, whatever
  // it answers.
  virtual MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) = 0;
  // Whether a command asks for notification: MCI_NOTIFY, unless the device's own values of the
  // command give that bit another meaning.
  virtual bool Notifies(UINT /*message*/, DWORD flags) const { return (flags & MCI_NOTIFY) != 0; }
};

// Opens one device of a type: fills `device` and answers 0, or answers an error. `param` is the
// caller's MCI_OPEN record (its type's larger form where the type has one); the dispatcher has
// chosen `id` and writes it into wDeviceID after a successful open.
using MciOpener =
    std::function<MCIERROR(MCIDEVICEID id, DWORD flags, DWORD_PTR param, std::unique_ptr<MciDevice>& device)>;

// A stand-in offers a device type under its name (compared case-insensitively, like the
// [mci] section's keys), and optionally the MCI_DEVTYPE_ value that MCI_OPEN_TYPE_ID names it by.
// Registering a name again replaces the opener; devices open already stay as they are.
ORV_API void RegisterMciDeviceType(const std::string& name, MciOpener opener, UINT device_type = 0);
// Takes a type away; its open devices are closed first (their pending notifications aborted).
ORV_API void UnregisterMciDeviceType(const std::string& name);
ORV_API bool IsMciDeviceTypeRegistered(const std::string& name);
// The ids of the open devices, in ascending order.
ORV_API std::vector<MCIDEVICEID> OpenMciDevices();

// Posts MM_MCINOTIFY(code, device) to `callback`. Safe on any thread, service threads included.
ORV_API void NotifyMci(HWND callback, UINT code, MCIDEVICEID device);

// For a command that finishes after it returned (a play, a record): called by the device inside
// Command, it keeps the command's notification pending instead of posting it at once. A later
// command with MCI_NOTIFY supersedes it (MCI_NOTIFY_SUPERSEDED), a close aborts it
// (MCI_NOTIFY_ABORTED), and FinishMciNotify posts it. Without MCI_NOTIFY on the command, nothing.
ORV_API void DeferMciNotify(MCIDEVICEID device);
// Posts the device's pending notification with `code` and forgets it; false when none is
// pending. Safe on any thread.
ORV_API bool FinishMciNotify(MCIDEVICEID device, UINT code);

}  // namespace orv::mm
