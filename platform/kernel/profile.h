// The profile calls: INI files of the Windows directory, or anywhere by path, and WIN.INI.
#pragma once

#include "platform/kernel/wintypes.h"

// A file name without a drive or a directory names a file in the Windows directory. Files are
// read on every call; a missing one reads as empty, and a write creates it. Writes replace the
// file whole, so a failed write leaves it as it was.
//
// A null key lists the section's key names, each NUL-terminated, then one more NUL. Numbers are
// the value's leading decimal digits, in 16 bits: "-5" is not a number and reads as 0.
ORV_API int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out,
                                           int size, LPCSTR file);
ORV_API UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);
// A null key deletes the section, a null value the key.
ORV_API BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value,
                                              LPCSTR file);

// The same on WIN.INI.
ORV_API int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size);
ORV_API UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int def);
ORV_API BOOL WINAPI WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
