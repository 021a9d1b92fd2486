// CMemFile: a CFile over a growing block of memory, for building or reading data that never
// touches the disk (archives in tests, clipboard data).
#pragma once

#include <vector>

#include "platform/classlib/cfile.h"

class ORV_API CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  // The block grows in steps of at least growBytes.
  explicit CMemFile(UINT growBytes = 1024);

  // A memory file has no name to open.
  BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  // Past the end is allowed (a write there fills the gap with zeros); before the start is badSeek.
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetLength() const override { return static_cast<DWORD>(data_.size()); }
  DWORD GetPosition() const override { return position_; }
  void SetLength(DWORD newLength) override;
  void Flush() override {}
  // Both drop the contents.
  void Close() override;
  void Abort() override;

  // The contents, GetLength() bytes; valid until the next write.
  const BYTE* Data() const { return data_.data(); }
  // Hands the contents over and leaves the file empty.
  std::vector<BYTE> Detach();

private:
  void Reserve(std::size_t size);

  std::vector<BYTE> data_;
  DWORD position_ = 0;
  UINT grow_bytes_;
};
