// The settings service: localised texts, profile strings of orvcfg.ini, a message box for drivers
// without a window, the installation check, sound-card detection and the telephone location.
#pragma once

#include "platform/kernel/wintypes.h"

// Types of request; the services of type 0 are chosen by the flags.
inline constexpr DWORD QX_SETTINGS_GENERAL = 0;
inline constexpr DWORD QX_SETTINGS_SOUNDCARD = 3;
inline constexpr DWORD QX_SETTINGS_LOCATION = 12;

inline constexpr WORD QX_SET_TEXT = 1;
inline constexpr WORD QX_SET_MESSAGEBOX = 2;
inline constexpr WORD QX_SET_PROFILE = 4;
inline constexpr WORD QX_SET_INSTALLCHECK = 8;

// Results.
inline constexpr LONG QX_SET_OK = 0;
inline constexpr LONG QX_SET_FAILED = 2;
inline constexpr LONG QX_INSTALL_OK = 1;
inline constexpr LONG QX_INSTALL_RECPATH_RESET = 5;
inline constexpr LONG QX_INSTALL_NO_DATAFILE = -1;
inline constexpr LONG QX_INSTALL_NO_RECPATH = -2;
inline constexpr LONG QX_INSTALL_FATAL = -3;

// Sound cards found by type 3.
inline constexpr LONG QX_CARD_ACI_AB = 0x8003;
inline constexpr LONG QX_CARD_ACI_C = 0x8005;
inline constexpr LONG QX_CARD_NONE = 0x8200;
inline constexpr LONG QX_CARD_MWAVE_9000 = 0x9000;
inline constexpr LONG QX_CARD_MWAVE_9001 = 0x9001;
inline constexpr LONG QX_CARD_MWAVE = 0x9002;

// Text request (flags 1) and profile-string request (flags 4).
struct QXTEXTREQUEST {
  LPCSTR lpszSection;  // null: the current language (texts only)
  LPCSTR lpszKey;
  LPSTR lpBuffer;
  WORD nSize;
};

// Message-box request (flags 2, shown when the sub-request has bit 4 set).
struct QXMSGBOXREQUEST {
  HWND hwndOwner;
  LPCSTR lpszCaption;
  LPCSTR lpszText;
  UINT wStyle;
};

// Telephone location (type 12): sub-request 2 reads, 1 writes the dial mode.
#pragma pack(push, 1)
struct QXLOCATION {
  DWORD dwDialMode;  // 1: pulse
  char szOutside[128];
  char szLongDistance[128];
  char szAreaCode[128];
  char szCountryCode[128];
};
#pragma pack(pop)
static_assert(sizeof(QXLOCATION) == 516);

extern "C" ORV_API LONG WINAPI QX_SETTINGS(WORD flags, WORD subRequest, DWORD type, LPVOID data);
using QXSETTINGSPROC = LONG(WINAPI*)(WORD, WORD, DWORD, LPVOID);
inline constexpr WORD ORD_QX_SETTINGS = 100;
