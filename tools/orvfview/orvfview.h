// The text viewer's one entry, export 100 of ORVFVIEW.DLL: shows the file (its first 60000
// bytes) with the title as caption (the file name when there is none) and answers the dialog's
// result, 1 after OK. The flags are not used.
#pragma once

#include "platform/kernel/wintypes.h"

int WINAPI VEXASHOWFILE(LPCSTR lpszFileName, LPCSTR lpszTitle, WORD wFlags);
using VEXASHOWFILEPROC = int(WINAPI*)(LPCSTR, LPCSTR, WORD);
