// CArchive: a buffered stream of values and objects over a CFile, in the byte format of the
// Win16 class library (little-endian; every object's class named once, then referred to by
// index). Errors throw CArchiveException, or the file's CFileException.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/classlib/cfile.h"
#include "platform/classlib/cstring.h"
#include "platform/classlib/exception.h"
#include "platform/classlib/object.h"

class ORV_API CArchive {
public:
  enum Mode : UINT { store = 0, load = 1 };

  // bufSize bytes are read from or written to the file at a time.
  CArchive(CFile* file, UINT mode, int bufSize = 512);
  // Closes the archive unless an exception is leaving the scope it was made in; errors of that
  // close are not reported, so call Close to see them.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return loading_; }
  BOOL IsStoring() const { return !loading_; }
  CFile* GetFile() const { return file_; }

  // Answers the number of bytes read, fewer than count at the end of the file.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Storing: writes out what is buffered. Loading: puts the file's position back to just after
  // what the archive has read and drops the read-ahead.
  void Flush();
  // Flushes; the archive can do nothing more after it.
  void Close();

  // int and LONG are one type on this platform and travel as 4 bytes; 16-bit values (BOOL, and
  // the ints of 16-bit code) go as short.
  CArchive& operator<<(BYTE value);
  CArchive& operator<<(WORD value);
  CArchive& operator<<(short value);
  CArchive& operator<<(LONG value);
  CArchive& operator<<(DWORD value);
  CArchive& operator>>(BYTE& value);
  CArchive& operator>>(WORD& value);
  CArchive& operator>>(short& value);
  CArchive& operator>>(LONG& value);
  CArchive& operator>>(DWORD& value);

  void WriteObject(const CObject* object);
  // A null expected class takes any class; otherwise the object must be of a class derived from
  // it (badClass). The caller owns what it answers.
  CObject* ReadObject(const CRuntimeClass* expected);
  void WriteClass(const CRuntimeClass* runtimeClass);
  CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, UINT* schema = nullptr);
  // Counts travel as one WORD: a larger one throws generic.
  void WriteCount(DWORD count);
  WORD ReadCount();

  // Class records and objects of one archive together; the index after the last is refused.
  static constexpr WORD kMaxIndex = 0x3FFD;

private:
  enum class Loaded : BYTE { None, Class, Object };
  struct LoadedEntry {
    Loaded kind = Loaded::None;
    CRuntimeClass* runtimeClass = nullptr;
    CObject* object = nullptr;
  };

  void CheckStoring() const;
  void CheckLoading() const;
  void Put(const void* data, std::size_t size);
  void PutWord(WORD value);
  std::size_t Take(void* data, std::size_t size);
  void TakeExact(void* data, std::size_t size);
  WORD TakeWord();
  WORD NextStoreIndex();
  WORD AddLoaded(const LoadedEntry& entry);
  CRuntimeClass* ReadClassOfTag(WORD tag);

  CFile* file_;
  bool loading_;
  bool closed_ = false;
  int uncaught_at_start_;
  std::vector<BYTE> buffer_;
  std::size_t cursor_ = 0;  // loading: next byte to hand out; storing: bytes held
  std::size_t filled_ = 0;  // loading: bytes in the buffer

  std::unordered_map<const CRuntimeClass*, WORD> stored_classes_;
  std::unordered_map<const CObject*, WORD> stored_objects_;
  WORD next_index_ = 1;
  std::vector<LoadedEntry> loaded_;  // by index; 0 is never used
};

// A CString: a BYTE length below 255, else 0xFF and a WORD length; then the characters.
ORV_API CArchive& operator<<(CArchive& ar, const CString& text);
ORV_API CArchive& operator>>(CArchive& ar, CString& text);
ORV_API CArchive& operator<<(CArchive& ar, const CObject* object);
ORV_API CArchive& operator>>(CArchive& ar, CObject*& object);
