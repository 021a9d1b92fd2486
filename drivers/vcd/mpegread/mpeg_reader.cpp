// Opening a reader for a path, and the library-wide reader error.
#include "drivers/vcd/mpegread/mpeg_reader.h"

#include <cstring>

#include "drivers/vcd/mpegread/mpeg_file_reader.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"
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
  // The CD reader (the CD-i disc behind "MRCDI.GRB", raw sectors of files on the CD drive)
  // takes these names; until it is there a CD-i disc cannot be read and files on the CD drive
  // are read as files.
  if (NamesCdiDisc(path)) {
    orv::mpeg::TraceLine(kReaderTag, "Open()", "ERROR: No CD reader for %s", path);
    return nullptr;
  }
  auto reader = std::make_unique<MpegFileReader>();
  if (!reader->Open(full, writable)) return nullptr;
  return reader;
}
