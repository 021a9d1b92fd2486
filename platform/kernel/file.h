// The kernel's file calls on DOS paths: OpenFile, the _l family, directory search, file times,
// the directories of the installation.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

#pragma pack(push, 1)
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[128];
};
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136);
using LPOFSTRUCT = OFSTRUCT*;

enum : UINT {
  OF_READ = 0x0000,
  OF_WRITE = 0x0001,
  OF_READWRITE = 0x0002,
  OF_SHARE_COMPAT = 0x0000,
  OF_SHARE_EXCLUSIVE = 0x0010,
  OF_SHARE_DENY_WRITE = 0x0020,
  OF_SHARE_DENY_READ = 0x0030,
  OF_SHARE_DENY_NONE = 0x0040,
  OF_PARSE = 0x0100,
  OF_DELETE = 0x0200,
  OF_VERIFY = 0x0400,
  OF_CANCEL = 0x0800,
  OF_CREATE = 0x1000,
  OF_PROMPT = 0x2000,
  OF_EXIST = 0x4000,
  OF_REOPEN = 0x8000,
};

// DOS error codes, as OpenFile reports them in nErrCode.
enum : UINT {
  DOSERR_FILE_NOT_FOUND = 2,
  DOSERR_PATH_NOT_FOUND = 3,
  DOSERR_TOO_MANY_OPEN_FILES = 4,
  DOSERR_ACCESS_DENIED = 5,
  DOSERR_INVALID_HANDLE = 6,
  DOSERR_INVALID_DRIVE = 15,
  DOSERR_NO_MORE_FILES = 18,
  DOSERR_WRITE_PROTECT = 19,
  DOSERR_NOT_READY = 21,
  DOSERR_SHARING_VIOLATION = 32,
  DOSERR_DISK_FULL = 39,
  DOSERR_FILE_EXISTS = 80,
};

// OpenFile searches a bare name in the current directory, the Windows directory, the system
// directory, the program directory and the PATH directories.
ORV_API HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, UINT style);

ORV_API HFILE WINAPI _lopen(LPCSTR path, int readWrite);
ORV_API HFILE WINAPI _lcreat(LPCSTR path, int attribute);
ORV_API UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes);
ORV_API UINT WINAPI _lwrite(HFILE file, LPCVOID buffer, UINT bytes);
ORV_API long WINAPI _hread(HFILE file, LPVOID buffer, long bytes);
ORV_API long WINAPI _hwrite(HFILE file, LPCVOID buffer, long bytes);
ORV_API LONG WINAPI _llseek(HFILE file, LONG offset, int origin);
ORV_API HFILE WINAPI _lclose(HFILE file);

// The DOS error of the last failed file call of this session.
ORV_API UINT DosLastError();

ORV_API UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size);
ORV_API UINT WINAPI GetSystemDirectory(LPSTR buffer, UINT size);
ORV_API UINT WINAPI GetDriveType(int drive);  // 0 = A:; DRIVE_REMOVABLE 2, DRIVE_FIXED 3, DRIVE_REMOTE 4

// The C runtime's DOS calls, on DOS paths.
struct find_t {
  char reserved[21];
  char attrib;
  WORD wr_time;
  WORD wr_date;
  DWORD size;
  char name[13];
};

enum : unsigned {
  _A_NORMAL = 0x00,
  _A_RDONLY = 0x01,
  _A_HIDDEN = 0x02,
  _A_SYSTEM = 0x04,
  _A_VOLID = 0x08,
  _A_SUBDIR = 0x10,
  _A_ARCH = 0x20,
};

// Return 0 on success, else a DOS error code.
ORV_API unsigned _dos_findfirst(LPCSTR pattern, unsigned attributes, find_t* found);
ORV_API unsigned _dos_findnext(find_t* found);
ORV_API unsigned _dos_getftime(HFILE file, WORD* date, WORD* time);
ORV_API unsigned _dos_setftime(HFILE file, WORD date, WORD time);

// What the DOS free-space call reports of a drive, in its 16-bit fields.
struct diskfree_t {
  WORD total_clusters;
  WORD avail_clusters;
  WORD sectors_per_cluster;
  WORD bytes_per_sector;
};
// drive: 0 the current drive, 1 = A:. Sizes beyond 2 GB are reported as 2 GB, as DOS did.
ORV_API unsigned _dos_getdiskfree(unsigned drive, diskfree_t* free);

// Return 0 on success, -1 on failure.
ORV_API int _access(LPCSTR path, int mode);
ORV_API int _mkdir(LPCSTR path);
ORV_API int _rmdir(LPCSTR path);
ORV_API int _chdir(LPCSTR path);
ORV_API int _chdrive(int drive);  // 1 = A:
ORV_API int _getdrive();          // 1 = A:
ORV_API LPSTR _getcwd(LPSTR buffer, int size);
// The full DOS path ("C:\ORV\X.MPG") of an absolute, drive-relative or relative path, into
// buffer; null when the path has no DOS form or does not fit in size bytes.
ORV_API LPSTR _fullpath(LPSTR buffer, LPCSTR path, std::size_t size);
ORV_API int dos_remove(LPCSTR path);
ORV_API int dos_rename(LPCSTR from, LPCSTR to);  // fails when 'to' exists, as DOS does
// Renames 'from' over 'to', which may exist: the old 'to' stays whole until the new one is in
// place. 0 on success, -1 (and the old 'to') on failure.
ORV_API int dos_replace(LPCSTR from, LPCSTR to);
