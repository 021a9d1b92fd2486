// The reader over an ordinary file: reads below one buffer's worth go through the 2352-byte
// buffer, longer ones straight to the file. Opened read-only unless asked to write.
#pragma once

#include "drivers/vcd/mpegread/mpeg_reader.h"

class MpegFileReader final : public MpegReader {
public:
  MpegFileReader() = default;
  ~MpegFileReader() override;

  // False when the file cannot be opened; MpegReaderError() holds the DOS error.
  bool Open(const char* path, bool writable);

  void Close() override;
  LONG Read(void* buffer, LONG count) override;
  LONG Write(const void* buffer, LONG count) override;
  LONG Tell() override;
  LONG Seek(LONG offset, int whence) override;
  LONG Size() override { return size_; }

private:
  void EmptyBuffer();
  HFILE file_ = HFILE_ERROR;
  LONG file_position_ = 0;  // where the file's own pointer stands, behind the buffered bytes
};
