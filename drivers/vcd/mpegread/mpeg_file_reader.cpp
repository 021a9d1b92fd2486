/*
 * Keeps a 2352-byte window of the file in memory for short reads. The buffer holds the fill_ bytes
 * that end at file_position_, and offset_ marks how many of them have been handed out. Read
 * refills the window when it is used up, while Write, and Seek when its target lies outside, drop
 * it and move the file's own pointer. Open must succeed first: on a closed reader Read and Write
 * answer 0 and Seek answers -1.
 */
#include "drivers/vcd/mpegread/mpeg_file_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/file.h"

MpegFileReader::~MpegFileReader() { Close(); }

bool MpegFileReader::Open(const char* path, bool writable) {
  Close();
  file_ = _lopen(path, (writable ? OF_READWRITE : OF_READ) | OF_SHARE_DENY_NONE);
  if (file_ == HFILE_ERROR) {
    SetMpegReaderError(static_cast<int>(DosLastError()));
    return false;
  }
  // The size is where a seek to the end lands, so the pointer must go back to 0 before the first
  // read.
  const LONG end = _llseek(file_, 0, 2);
  size_ = end < 0 ? 0 : end;
  _llseek(file_, 0, 0);
  file_position_ = 0;
  EmptyBuffer();
  kind_ = MPEG_READER_FILE;
  SetMpegReaderError(0);
  return true;
}

void MpegFileReader::Close() {
  if (file_ != HFILE_ERROR) _lclose(file_);
  file_ = HFILE_ERROR;
  kind_ = MPEG_READER_DESTROYED;
  EmptyBuffer();
}

void MpegFileReader::EmptyBuffer() {
  fill_ = 0;
  offset_ = 0;
  bits_left = 0;
}

LONG MpegFileReader::Read(void* buffer, LONG count) {
  if (file_ == HFILE_ERROR || buffer == nullptr || count <= 0) return 0;
  auto* out = static_cast<BYTE*>(buffer);
  LONG done = 0;
  if (count < static_cast<LONG>(kBufferSize)) {
    while (done < count) {
      if (offset_ == fill_) {
        const long got = _hread(file_, buffer_, static_cast<long>(kBufferSize));
        // End of file and a read error both stop the loop, and the caller gets the bytes copied so
        // far.
        if (got <= 0) break;
        file_position_ += static_cast<LONG>(got);
        fill_ = static_cast<LONG>(got);
        offset_ = 0;
      }
      const LONG part = std::min(count - done, fill_ - offset_);
      std::memcpy(out + done, buffer_ + offset_, static_cast<std::size_t>(part));
      offset_ += part;
      done += part;
    }
    return done;
  }
  // A long read takes what is buffered, then goes to the file.
  const LONG buffered = fill_ - offset_;
  // This fits in out: at most 2352 bytes are buffered and count is at least that. With 352
  // buffered, a read of 5000 copies 352 and asks the file for 4648.
  std::memcpy(out, buffer_ + offset_, static_cast<std::size_t>(buffered));
  done = buffered;
  EmptyBuffer();
  const long got = _hread(file_, out + done, static_cast<long>(count - done));
  if (got > 0) {
    file_position_ += static_cast<LONG>(got);
    done += static_cast<LONG>(got);
  }
  return done;
}

LONG MpegFileReader::Write(const void* buffer, LONG count) {
  if (file_ == HFILE_ERROR || buffer == nullptr || count <= 0) return 0;
  // The file pointer goes where the reader stands, behind the bytes handed out.
  const LONG position = Tell();
  EmptyBuffer();
  file_position_ = _llseek(file_, position, 0);
  const long written = _hwrite(file_, buffer, count);
  if (written < 0) {
    SetMpegReaderError(static_cast<int>(DosLastError()));
    return 0;
  }
  file_position_ += static_cast<LONG>(written);
  size_ = std::max(size_, file_position_);
  return static_cast<LONG>(written);
}

// After a first read of 4 bytes from a long file, file_position_ is 2352 and 2348 bytes are still
// buffered, so this gives 4.
LONG MpegFileReader::Tell() { return file_position_ - (fill_ - offset_); }

LONG MpegFileReader::Seek(LONG offset, int whence) {
  if (file_ == HFILE_ERROR) return -1;
  bits_left = 0;
  const LONG here = Tell();
  long long target = 0;
  switch (whence) {
    case MPEG_SEEK_SET: target = offset; break;
    case MPEG_SEEK_CUR: target = static_cast<long long>(here) + offset; break;
    case MPEG_SEEK_END: target = static_cast<long long>(size_) + offset; break;
    default: return -1;
  }
  // The sum is made in 64 bits and cut to the LONG range before the cast, so a large offset cannot
  // wrap to a negative position.
  target = std::clamp<long long>(target, 0, 0x7FFFFFFF);
  const LONG position = ClampToBase(static_cast<LONG>(target));
  // A relative seek inside the buffered bytes only moves in the buffer.
  const LONG buffer_start = file_position_ - fill_;
  // With bytes 2352 to 4703 buffered, a relative seek to 3000 just sets offset_ to 648. A target
  // equal to file_position_ also counts: the buffer is then used up and the next short read
  // refills it.
  if (whence == MPEG_SEEK_CUR && fill_ > 0 && position >= buffer_start && position <= file_position_) {
    offset_ = position - buffer_start;
    return position;
  }
  EmptyBuffer();
  const LONG moved = _llseek(file_, position, 0);
  if (moved < 0) return -1;
  file_position_ = moved;
  return moved;
}
