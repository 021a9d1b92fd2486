/*
 * Keeps a file's contents in a vector, with one position that reads, writes and seeks share. Read
 * and Write copy at that position and advance it, while Seek moves it without touching the bytes.
 * Writing past the end and setting the length both go through Reserve before resizing, so growth
 * is decided in one place.
 */
#include "platform/classlib/memfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : grow_bytes_(growBytes > 0 ? growBytes : 1024) {}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* error) {
  if (error != nullptr) *error = CFileException(CFileException::generic);
  return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Seek can leave the position past the end, where the subtraction below would wrap to a huge
  // count.
  if (position_ >= data_.size()) return 0;
  std::size_t got = std::min<std::size_t>(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, got);
  position_ += static_cast<DWORD>(got);
  return static_cast<UINT>(got);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  // Summed in 64 bits: position 0xFFFFFFFF plus 2 would wrap to 1 in 32 bits and pass the limit
  // check.
  const std::uint64_t stop = std::uint64_t{position_} + count;
  if (stop > 0xFFFFFFFFu) throw CFileException(CFileException::diskFull);
  if (stop > data_.size()) {
    Reserve(static_cast<std::size_t>(stop));
    data_.resize(static_cast<std::size_t>(stop));
  }
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = static_cast<DWORD>(stop);
}

LONG CMemFile::Seek(LONG offset, UINT from) {
  std::int64_t base = 0;
  if (from == current) {
    base = position_;
  } else if (from == end) {
    base = static_cast<std::int64_t>(data_.size());
  } else if (from != begin) {
    throw CFileException(CFileException::badSeek);
  }
  const std::int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) throw CFileException(CFileException::badSeek);
  position_ = static_cast<DWORD>(target);
  return static_cast<LONG>(target);
}

void CMemFile::SetLength(DWORD newLength) {
  Reserve(newLength);
  data_.resize(newLength);
  position_ = std::min(position_, newLength);
}

void CMemFile::Close() {
  data_ = {};
  position_ = 0;
}

void CMemFile::Abort() { Close(); }

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> contents = std::move(data_);
  data_ = {};
  position_ = 0;
  return contents;
}

void CMemFile::Reserve(std::size_t size) {
  if (size <= data_.capacity()) return;
  // Whole steps of growBytes, and at least doubling so that many small writes stay linear.
  std::size_t steps = (size + grow_bytes_ - 1) / grow_bytes_;
  // With steps of 1024 and a capacity of 2048, asking for 2049 gives three steps, 3072, so the
  // doubled 4096 wins.
  data_.reserve(std::max(steps * grow_bytes_, data_.capacity() * 2));
}
