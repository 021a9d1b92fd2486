/*
 * Wraps one kernel file handle; m_hFile equal to hFileNull means closed. Open sets the handle and
 * the path, and the transfer and positioning calls check the handle first and turn a failed kernel
 * call into a CFileException made from the last DOS error. The position belongs to the kernel's
 * handle, so GetLength and SetLength have to move it and then put it back. Close and Abort both
 * leave the object ready for another Open.
 */
#include "platform/classlib/cfile.h"

#include <algorithm>

#include "platform/kernel/file.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// The access bits (0x0003) and share bits (0x0070) of OpenFlags, which are what _lopen is given:
// modeCreate | shareExclusive | modeWrite is 0x1011 and passes on 0x0011.
constexpr UINT kAccessAndShare = 0x0073;

// The cause of the last DOS error; an error without a closer cause gives the fallback.
[[noreturn]] void ThrowLastError(int fallback) {
  const UINT error = DosLastError();
  int cause = CFileException::OsErrorToException(error);
  if (cause == CFileException::generic || cause == CFileException::none) cause = fallback;
  throw CFileException(cause, error != 0 ? static_cast<LONG>(error) : -1);
}

}  // namespace

CFile::CFile(LPCSTR fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  // A file that is already open is closed first, and stays closed even if the new open fails.
  Abort();
  if (error != nullptr) *error = CFileException();
  auto fail = [&] {
    UINT dosError = DosLastError();
    if (error != nullptr) {
      error->m_cause =
          dosError != 0 ? CFileException::OsErrorToException(dosError) : CFileException::generic;
      error->m_lOsError = dosError != 0 ? static_cast<LONG>(dosError) : -1;
    }
    return FALSE;
  };
  if (fileName == nullptr || *fileName == '\0') {
    if (error != nullptr) error->m_cause = CFileException::badPath;
    return FALSE;
  }

  const int mode = openFlags & kAccessAndShare;
  HFILE file;
  if (openFlags & modeCreate) {
    // _lcreat opens for reading and writing in compatibility mode; reopen for anything else.
    file = _lcreat(fileName, 0);
    if (file != HFILE_ERROR && mode != (modeReadWrite | shareCompat)) {
      _lclose(file);
      file = _lopen(fileName, mode);
    }
  } else {
    file = _lopen(fileName, mode);
  }
  if (file == HFILE_ERROR) return fail();
  m_hFile = file;

  OFSTRUCT parsed{};
  // OF_PARSE only works out the full path and opens nothing. If it fails, the file stays open
  // under the name as given.
  if (OpenFile(fileName, &parsed, OF_PARSE) != HFILE_ERROR) {
    const char* name = parsed.szPathName;
    const char* stop = std::find(name, name + sizeof(parsed.szPathName), '\0');
    path_ = CString(name, static_cast<int>(stop - name));
  } else {
    path_ = fileName;
  }
  return TRUE;
}

void CFile::CheckOpen() const {
  if (m_hFile == hFileNull) throw CFileException(CFileException::invalidFile);
}

UINT CFile::Read(void* buffer, UINT count) {
  CheckOpen();
  if (count == 0) return 0;
  long got = _hread(m_hFile, buffer, count);
  if (got < 0) ThrowLastError(CFileException::generic);
  return static_cast<UINT>(got);
}

void CFile::Write(const void* buffer, UINT count) {
  CheckOpen();
  // A DOS write of no bytes cuts the file at the position; a write of nothing must not.
  if (count == 0) return;
  long put = _hwrite(m_hFile, buffer, count);
  if (put < 0) ThrowLastError(CFileException::generic);
  if (put < count) throw CFileException(CFileException::diskFull, DOSERR_DISK_FULL);
}

LONG CFile::Seek(LONG offset, UINT from) {
  CheckOpen();
  LONG position = _llseek(m_hFile, offset, from);
  if (position == HFILE_ERROR) ThrowLastError(CFileException::badSeek);
  return position;
}

DWORD CFile::GetPosition() const {
  CheckOpen();
  LONG position = _llseek(m_hFile, 0, current);
  if (position == HFILE_ERROR) ThrowLastError(CFileException::badSeek);
  return static_cast<DWORD>(position);
}

DWORD CFile::GetLength() const {
  DWORD position = GetPosition();
  LONG length = _llseek(m_hFile, 0, end);
  if (length == HFILE_ERROR) ThrowLastError(CFileException::badSeek);
  // Measuring left the position at the end, so it goes back to where the caller had it.
  if (_llseek(m_hFile, static_cast<LONG>(position), begin) == HFILE_ERROR) {
    ThrowLastError(CFileException::badSeek);
  }
  return static_cast<DWORD>(length);
}

void CFile::SetLength(DWORD newLength) {
  const DWORD position = GetPosition();
  // DOS cuts or extends a file to the position of a write of no bytes.
  Seek(static_cast<LONG>(newLength), begin);
  // Calls _lwrite directly because Write returns early on a count of 0.
  if (_lwrite(m_hFile, "", 0) == static_cast<UINT>(HFILE_ERROR)) {
    ThrowLastError(CFileException::generic);
  }
  // From position 100, a new length of 40 leaves the position at 40, and a new length of 200
  // leaves it at 100.
  Seek(static_cast<LONG>(std::min(position, newLength)), begin);
}

void CFile::Flush() { CheckOpen(); }

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  HFILE file = m_hFile;
  // Cleared before _lclose, so that if this throws the object already counts as closed and the
  // destructor does not close the handle again.
  m_hFile = hFileNull;
  path_.Empty();
  if (_lclose(file) == HFILE_ERROR) ThrowLastError(CFileException::generic);
}

void CFile::Abort() {
  if (m_hFile == hFileNull) return;
  _lclose(m_hFile);
  m_hFile = hFileNull;
  path_.Empty();
}

CString CFile::GetFileName() const {
  // Ends as the index of the last separator: 6 in "C:\ORV\ORVCFG.DAT", so Mid(7) gives
  // "ORVCFG.DAT". With no separator it stays -1 and Mid(0) gives the whole path.
  int cut = -1;
  for (int i = 0; i < path_.GetLength(); ++i) {
    char c = path_[i];
    if (c == '\\' || c == '/' || c == ':') cut = i;
  }
  return path_.Mid(cut + 1);
}
