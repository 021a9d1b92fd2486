#include "platform/classlib/exception.h"

#include "platform/kernel/file.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0:
      return none;
    case DOSERR_FILE_NOT_FOUND:
      return fileNotFound;
    case DOSERR_PATH_NOT_FOUND:
    case DOSERR_INVALID_DRIVE:
      return badPath;
    case DOSERR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case DOSERR_ACCESS_DENIED:
    case DOSERR_FILE_EXISTS:
    case 19:  // write-protected disk
      return accessDenied;
    case DOSERR_INVALID_HANDLE:
      return invalidFile;
    case 16:  // attempt to remove the current directory
      return removeCurrentDir;
    case 82:  // no room for a new directory entry
      return directoryFull;
    case 25:  // seek error
      return badSeek;
    case 21:  // drive not ready
    case 23:  // data error (CRC)
    case 29:  // write fault
    case 30:  // read fault
    case 31:  // general failure
      return hardIO;
    case DOSERR_SHARING_VIOLATION:
    case 36:  // sharing buffer exceeded
      return sharingViolation;
    case 33:
      return lockViolation;
    case DOSERR_DISK_FULL:
      return diskFull;
    case 38:  // handle end of file
      return endOfFile;
    default:
      return generic;
  }
}

void CFileException::ThrowOsError(LONG osError) {
  throw CFileException(OsErrorToException(osError), osError);
}

void AfxThrowMemoryException() { throw CMemoryException(); }

void AfxThrowFileException(int cause, LONG osError) { throw CFileException(cause, osError); }

void AfxThrowArchiveException(int cause) { throw CArchiveException(cause); }
