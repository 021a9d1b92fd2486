// The file name in a path, the first CD-ROM drive and the screen's colour depth.
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

WORD GetFileAndExtension(char* path, char** file, char** extension) {
  if (file != nullptr) *file = nullptr;
  if (extension != nullptr) *extension = nullptr;
  if (path == nullptr) {
    orv::drvcheck::TraceDetail("GetFileAndExtension()", "lpstrPath = NULL.");
    return QX_ERROR_FAILED;
  }
  char* end = path;
  while (*end != '\0') ++end;
  // Walking backwards, every dot of the last component moves the extension: for A.B.C it is B.C.
  for (char* p = end; p != path;) {
    --p;
    if (*p == '.' && extension != nullptr) *extension = p + 1;
    if (*p == '\\') {
      if (file != nullptr) *file = p + 1;
      return QX_OK;
    }
  }
  return QX_ERROR_FAILED;
}

// The CD-ROM extensions report the drives the session maps as CD-ROM drives.
BOOL GetCDROMDriveLetter(char* letter) {
  if (letter == nullptr || !orv::Session::Running()) return FALSE;
  const orv::dos::FileSystem& files = orv::Session::Get().files();
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    if (files.KindOf(drive) == orv::dos::DriveKind::CdRom) {
      *letter = drive;
      return TRUE;
    }
  }
  return FALSE;
}

int GetScreenBitsPerPixel() {
  const HDC dc = GetDC(nullptr);
  const int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(nullptr, dc);
  return bits;
}
