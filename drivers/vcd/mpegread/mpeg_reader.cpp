// Opening a reader for a path, and the library-wide reader error.
#include "drivers/vcd/mpegread/mpeg_reader.h"

#include <cstring>

#include "drivers/vcd/mpegread/mpeg_cd_reader.h"
#include "drivers/vcd/mpegread/mpeg_file_reader.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dos.h"
#include "platform/kernel/file.h"

namespace {

int g_reader_error = 0;

constexpr char kCdiName[] = "MRCDI.GRB";
constexpr std::size_t kFullPathSize = 260;

bool NamesCdiDisc(const char* path) {
  const std::size_t length = std::strlen(path);
  const std::size_t name = sizeof(kCdiName) - 1;
  return length >= name && std::strcmp(path + length - name, kCdiName) == 0;
}

// INT 2Fh 150Bh: whether the CD-ROM extensions serve the drive of a full path.
bool IsCdRomDrive(char letter) {
  if (letter < 'A' || letter > 'Z') return false;
  REGS regs{};
  regs.x.ax = orv::dos::kCdDriveCheck;
  regs.x.cx = static_cast<WORD>(letter - 'A');
  int86(0x2F, &regs, &regs);
  return regs.x.cflag == 0 && regs.x.bx == 0xADAD && regs.x.ax != 0;
}

}  // namespace

MpegReader::~MpegReader() = default;

int MpegReaderError() { return g_reader_error; }
void SetMpegReaderError(int error) { g_reader_error = error; }

std::unique_ptr<MpegReader> OpenMpegReader(const char* path, bool writable) {
  using orv::mpeg::kReaderTag;
  if (path == nullptr || *path == '\0') {
    orv::mpeg::TraceLine(kReaderTag, "Open()", "ERROR: Invalid path entry");
    return nullptr;
  }
  char full[kFullPathSize];
  if (_fullpath(full, path, sizeof full) == nullptr) {
    orv::mpeg::TraceLine(kReaderTag, "Open()", "ERROR: No full path entry");
    return nullptr;
  }
  // The CD reader takes the CD-i disc behind "MRCDI.GRB" and every file on a CD-ROM drive.
  if (NamesCdiDisc(path)) {
    auto reader = std::make_unique<MpegCdReader>();
    if (!reader->OpenCdi()) return nullptr;
    return reader;
  }
  if (IsCdRomDrive(full[0])) {
    auto reader = std::make_unique<MpegCdReader>();
    if (!reader->OpenFile(static_cast<WORD>(full[0] - 'A'), full + 2)) return nullptr;
    return reader;
  }
  auto reader = std::make_unique<MpegFileReader>();
  if (!reader->Open(full, writable)) return nullptr;
  return reader;
}
