// The exceptions of the class library. They are thrown by value and caught by reference:
//   try { file.Write(data, size); } catch (const CFileException& e) { ... e.m_cause ... }
// Every one derives from CException, so `catch (const CException&)` takes them all.
#pragma once

#include "platform/classlib/object.h"

class ORV_API CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  CException() = default;
  CException(const CException&) : CObject() {}
  CException& operator=(const CException&) { return *this; }
};

class ORV_API CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
};

class ORV_API CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG osError = -1)
      : m_cause(cause), m_lOsError(osError) {}

  // The cause for a DOS error code (file.h); codes without a closer match give generic.
  static int OsErrorToException(LONG osError);
  [[noreturn]] static void ThrowOsError(LONG osError);

  int m_cause;
  LONG m_lOsError;  // the DOS error, -1 when there was none
};

class ORV_API CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum {
    none,
    generic,
    readOnly,  // a store into an archive that loads
    endOfFile,
    writeOnly,  // a load from an archive that stores
    badIndex,
    badClass,
    badSchema,
  };

  explicit CArchiveException(int cause = none) : m_cause(cause) {}

  int m_cause;
};

[[noreturn]] ORV_API void AfxThrowMemoryException();
[[noreturn]] ORV_API void AfxThrowFileException(int cause, LONG osError = -1);
[[noreturn]] ORV_API void AfxThrowArchiveException(int cause);
