// The reader over raw CD sectors, through the DOS CD-ROM extensions: the MPEG file of a CD-i disc
// ("MRCDI.GRB") or an XA file on a CD-ROM drive. Every sector is read raw, one device request
// each, and handed on with its first 24 and last 4 bytes zeroed: positions count 2352 bytes a
// sector from the file's first sector.
#pragma once

#include "drivers/vcd/mpegread/mpeg_reader.h"

enum : int {
  MPEG_CD_ERROR_NOMEMORY = 12,
  MPEG_CD_ERROR_NOTXA = -10,
  MPEG_CD_ERROR_NOFILE = -11,  // no such file, no CD-i disc, or a damaged directory
  MPEG_CD_ERROR_READ = -12,
};

// The disc type check of the volume descriptor.
enum : int { MPEG_DISC_XA = 1, MPEG_DISC_CDI = 2, MPEG_DISC_OTHER = 3 };

class MpegCdReader final : public MpegReader {
public:
  MpegCdReader() = default;
  ~MpegCdReader() override;

  // The first .rtf or .DAT file of the CD-i disc in the first CD-ROM drive, found from the root
  // and inside "MPEGAV". False with MpegReaderError() set when it cannot be opened.
  bool OpenCdi();
  // A file on CD-ROM drive `drive` (0 = A) by its path on the disc ("\MPEGAV\AVSEQ01.DAT"); it
  // must be an XA file.
  bool OpenFile(WORD drive, const char* path);

  void Close() override;
  LONG Read(void* buffer, LONG count) override;
  LONG Write(const void* buffer, LONG count) override;
  LONG Tell() override;
  LONG Seek(LONG offset, int whence) override;
  LONG Size() override { return size_; }
  // Slot 13: the type of the disc in the reader's drive, MPEG_DISC_*; 0 when it cannot be read.
  virtual int DiscType();

  DWORD start_sector() const { return start_; }
  DWORD sector_count() const { return sectors_; }

private:
  bool AllocateBuffer();
  // A raw sector of the file into buffer_, its header and tail zeroed.
  bool Load(DWORD sector);
  // Reads one block of the disc, cooked, into out (2048 bytes).
  bool ReadBlock(DWORD block, BYTE* out);
  bool Request(WORD function, WORD bx, WORD dx, WORD cx, WORD si = 0, WORD di = 0, WORD* ax = nullptr);

  WORD drive_ = 0;
  DWORD dos_block_ = 0;  // the 2379-byte buffer below 1 MB: request header, then the sector
  BYTE* dos_bytes_ = nullptr;
  DWORD start_ = 0;
  DWORD sectors_ = 0;
  DWORD sector_ = 0;  // the sector in buffer_, or the next to load while it is empty
};
