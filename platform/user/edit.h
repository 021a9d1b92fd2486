// The edit control (class "EDIT"): styles, messages and notifications, with their Win16 values.
#pragma once

#include "platform/user/user.h"

// Styles (the low word of the window style).
enum : DWORD {
  ES_LEFT = 0x0000,
  ES_CENTER = 0x0001,
  ES_RIGHT = 0x0002,
  ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008,
  ES_LOWERCASE = 0x0010,
  ES_PASSWORD = 0x0020,
  ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080,
  ES_NOHIDESEL = 0x0100,
  ES_OEMCONVERT = 0x0400,
  ES_READONLY = 0x0800,
  ES_WANTRETURN = 0x1000,
};

// Messages. EM_SETSEL takes MAKELPARAM(start, end) in lParam; EM_GETSEL answers the same form.
// EM_LINESCROLL takes MAKELPARAM(lines, characters). EM_GETLINE's buffer starts with its size
// as a WORD and receives the line without a terminating NUL.
enum : UINT {
  EM_GETSEL = WM_USER + 0,
  EM_SETSEL = WM_USER + 1,
  EM_GETRECT = WM_USER + 2,
  EM_SETRECT = WM_USER + 3,
  EM_SETRECTNP = WM_USER + 4,
  EM_SCROLL = WM_USER + 5,
  EM_LINESCROLL = WM_USER + 6,
  EM_GETMODIFY = WM_USER + 8,
  EM_SETMODIFY = WM_USER + 9,
  EM_GETLINECOUNT = WM_USER + 10,
  EM_LINEINDEX = WM_USER + 11,
  EM_SETHANDLE = WM_USER + 12,
  EM_GETHANDLE = WM_USER + 13,
  EM_LINELENGTH = WM_USER + 17,
  EM_REPLACESEL = WM_USER + 18,
  EM_GETLINE = WM_USER + 20,
  EM_LIMITTEXT = WM_USER + 21,
  EM_CANUNDO = WM_USER + 22,
  EM_UNDO = WM_USER + 23,
  EM_FMTLINES = WM_USER + 24,
  EM_LINEFROMCHAR = WM_USER + 25,
  EM_SETTABSTOPS = WM_USER + 27,
  EM_SETPASSWORDCHAR = WM_USER + 28,
  EM_EMPTYUNDOBUFFER = WM_USER + 29,
  EM_GETFIRSTVISIBLELINE = WM_USER + 30,
  EM_SETREADONLY = WM_USER + 31,
  EM_GETPASSWORDCHAR = WM_USER + 34,
};

// Notifications (HIWORD of WM_COMMAND's lParam).
enum : WORD {
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_UPDATE = 0x0400,
  EN_ERRSPACE = 0x0500,
  EN_MAXTEXT = 0x0501,
  EN_HSCROLL = 0x0601,
  EN_VSCROLL = 0x0602,
};
