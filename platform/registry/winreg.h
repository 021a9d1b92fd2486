// The registry: keys under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, with
// string and double-word values, kept in C:\WINDOWS\REGISTRY.REG (REGEDIT4 text). Names are
// found without regard to case and keep the case they were created with.
#pragma once

#include "platform/kernel/wintypes.h"

using HKEY = DWORD;
using REGSAM = DWORD;
using PHKEY = HKEY*;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;  // the registry file could not be read or written

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

ORV_API LONG WINAPI RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
ORV_API LONG WINAPI RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
ORV_API LONG WINAPI RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
ORV_API LONG WINAPI RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                   REGSAM access, void* security, PHKEY result, DWORD* disposition);
ORV_API LONG WINAPI RegCloseKey(HKEY key);
// A key and everything below it.
ORV_API LONG WINAPI RegDeleteKey(HKEY key, LPCSTR subKey);
// `size` counts the name buffer with its NUL.
ORV_API LONG WINAPI RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);
// *size: in, the buffer's size with its NUL; out, the name's length without it.
ORV_API LONG WINAPI RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* size, DWORD* reserved,
                                 LPSTR keyClass, DWORD* classSize, FILETIME* lastWrite);
// The default (unnamed) string value of subKey (or of the key itself for NULL or "").
ORV_API LONG WINAPI RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, LONG* size);
// With data NULL only the type and size are given; a buffer too small gives ERROR_MORE_DATA and
// the size needed.
ORV_API LONG WINAPI RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                                    DWORD* size);
ORV_API LONG WINAPI RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD size);
