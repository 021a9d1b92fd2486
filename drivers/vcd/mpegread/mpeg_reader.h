// The byte source under every MPEG search: an abstract reader over a stream of bytes, with the
// bit buffer of the bit reader and a base position below which no seek goes.
//
// Slot order is fixed (the copy library and the driver both link this library): destroy, close,
// read, write, tell, seek, an operation answering -1, size, four that do nothing. The CD reader
// adds its drive check behind them.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/kernel/wintypes.h"

enum : WORD {
  MPEG_READER_FILE = 1,
  MPEG_READER_DESTROYED = 2,
  MPEG_READER_CD = 3,
};

enum : int { MPEG_SEEK_SET = 0, MPEG_SEEK_CUR = 1, MPEG_SEEK_END = 2 };

class MpegReader {
public:
  static constexpr std::size_t kBufferSize = 2352;  // one raw CD sector

  MpegReader() = default;
  virtual ~MpegReader();
  MpegReader(const MpegReader&) = delete;
  MpegReader& operator=(const MpegReader&) = delete;

  virtual void Close() = 0;
  // Bytes read, 0 at the end of the stream.
  virtual LONG Read(void* buffer, LONG count) = 0;
  virtual LONG Write(const void* buffer, LONG count) = 0;
  virtual LONG Tell() = 0;
  // whence MPEG_SEEK_SET, _CUR or _END; a target before the base position ends at the base.
  // Answers the new position, -1 on failure. Any seek drops the bit buffer.
  virtual LONG Seek(LONG offset, int whence) = 0;
  virtual LONG Unsupported() { return -1; }
  virtual LONG Size() = 0;
  virtual void Spare1() {}
  virtual void Spare2() {}
  virtual void Spare3() {}
  virtual void Spare4() {}

  WORD kind() const { return kind_; }
  LONG base_position() const { return base_position_; }
  void SetBasePosition(LONG position) { base_position_ = position < 0 ? 0 : position; }

  // The next byte, -1 at the end: straight from the buffer while it holds one.
  int NextByte() {
    if (offset_ < fill_) return buffer_[offset_++];
    BYTE next = 0;
    return Read(&next, 1) == 1 ? next : -1;
  }

  // The bit reader's state: bits of last_byte not yet handed out.
  int bits_left = 0;
  BYTE last_byte = 0;

protected:
  LONG ClampToBase(LONG target) const { return target < base_position_ ? base_position_ : target; }

  WORD kind_ = MPEG_READER_DESTROYED;
  BYTE buffer_[kBufferSize] = {};
  LONG fill_ = 0;    // bytes in buffer_
  LONG offset_ = 0;  // next byte of buffer_ to hand out
  LONG size_ = 0;

private:
  LONG base_position_ = 0;
};

// The reader for a path: null for an empty path or one without a full DOS form, or when the
// open fails (MpegReaderError() then tells why). The renumbering pass asks for a writable one.
std::unique_ptr<MpegReader> OpenMpegReader(const char* path, bool writable = false);

// The error of the last reader operation, library-wide: a DOS error of the file reader.
int MpegReaderError();
void SetMpegReaderError(int error);
