// CFile: a DOS file through the kernel's file calls. Failures of Read, Write, Seek and the
// others throw CFileException (by value, see exception.h); Open answers FALSE instead.
#pragma once

#include "platform/classlib/cstring.h"
#include "platform/classlib/exception.h"
#include "platform/classlib/object.h"

class ORV_API CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    typeText = 0x4000,  // only a text file class would care; CFile is always binary
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr HFILE hFileNull = HFILE_ERROR;

  CFile() = default;
  // Opens, and throws the CFileException that Open would have filled in.
  CFile(LPCSTR fileName, UINT openFlags);
  // Closes the file if it is still open; errors are not reported.
  ~CFile() override;

  // modeCreate creates the file or empties an existing one.
  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Answers the number of bytes read: fewer than count at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes all of it; a short write throws diskFull.
  virtual void Write(const void* buffer, UINT count);
  virtual LONG Seek(LONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual DWORD GetLength() const;
  virtual DWORD GetPosition() const;
  // Cuts or extends the file; a position past the new end moves to it.
  virtual void SetLength(DWORD newLength);
  // The kernel writes through at once; nothing is held back to flush.
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors; for cleaning up after a failure.
  virtual void Abort();

  // The full DOS path of the open file ("C:\ORV\ORVCFG.DAT") and its last component.
  CString GetFilePath() const { return path_; }
  CString GetFileName() const;

  HFILE m_hFile = hFileNull;

private:
  void CheckOpen() const;
  CString path_;
};
