// Reading one frame of an AVI file, and its size in pixels and frames.
#include <cstdlib>
#include <cstring>

#include "drivers/cd/qxavigen/entries.h"
#include "platform/gdi/engine/pixel_format.h"
#include "platform/vfw/avi_format.h"

namespace {

// The frame's header, colour table and bits into the caller's buffers; 0 or an error result.
LONG CopyFrame(const void* packed, BITMAPINFOHEADER* header, DWORD size, void* bits) {
  BITMAPINFOHEADER own;
  // Copying with memcpy puts no alignment demand on packed.
  std::memcpy(&own, packed, sizeof own);
  // The caller gets the header before the size check, so after AVIGEN_BUFFER_TOO_SMALL it can work
  // out how large its buffer has to be.
  std::memcpy(header, &own, sizeof own);
  // The frame's own header says how large its image is, whatever a caller's header held.
  const std::optional<std::size_t> row = orv::gfx::DibRowBytes(own.biWidth, own.biBitCount);
  if (!row) return AVIGEN_CANNOT_DECOMPRESS;
  // A top-down frame has a negative height; widening before abs keeps the lowest LONG from
  // overflowing. 160 x -120 at 24 bits is 480 * 120 = 57600 bytes.
  const std::size_t image = *row * static_cast<std::size_t>(std::abs(static_cast<long long>(own.biHeight)));
  if (size < image) return AVIGEN_BUFFER_TOO_SMALL;
  // The bits follow the header and the colour table: with a 40-byte header and 256 colours they
  // start at 40 + 1024 = 1064.
  const std::size_t table = orv::vfw::DibColorEntries(own) * sizeof(RGBQUAD);
  std::memcpy(bits, static_cast<const std::uint8_t*>(packed) + own.biSize + table, image);
  return 0;
}

}  // namespace

LONG WINAPI DLL_AVI_GET_DIB(LPCSTR name, DWORD frame, BITMAPINFOHEADER* header, DWORD size, void* bits) {
  if (bits == nullptr) return AVIGEN_NULL_BITS;
  if (header == nullptr) return AVIGEN_NULL_HEADER;
  PAVIFILE file = nullptr;
  if (AVIFileOpen(&file, name, OF_READ, nullptr) != AVIERR_OK) return AVIGEN_CANNOT_OPEN;
  PAVISTREAM stream = nullptr;
  LONG result = 0;
  if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) != AVIERR_OK) {
    result = AVIGEN_NO_VIDEO;
  } else if (PGETFRAME reader = AVIStreamGetFrameOpen(stream, nullptr); reader == nullptr) {
    result = AVIGEN_NO_FRAME_READER;
  } else {
    const void* packed = AVIStreamGetFrame(reader, static_cast<LONG>(frame));
    // The frame belongs to the reader, so it is copied out before the reader is closed.
    result = packed == nullptr ? AVIGEN_CANNOT_DECOMPRESS : CopyFrame(packed, header, size, bits);
    AVIStreamGetFrameClose(reader);
    // Success is reported as the stream's length in frames, not as 0.
    if (result == 0) result = AVIStreamLength(stream);
  }
  if (stream != nullptr) AVIStreamRelease(stream);
  AVIFileRelease(file);
  return result;
}

LONG WINAPI DLL_AVI_GET_INFO(LPCSTR name, BITMAPINFOHEADER* header) {
  if (header == nullptr) return AVIGEN_NULL_HEADER;
  // Set before the file is opened, so a file that fails to open reads as 0 x 0 with no frames. The
  // depth is 24 whatever the file holds.
  header->biWidth = 0;
  header->biHeight = 0;
  header->biBitCount = 24;
  PAVIFILE file = nullptr;
  if (AVIFileOpen(&file, name, OF_READ, nullptr) != AVIERR_OK) return 0;
  LONG frames = 0;
  AVIFILEINFO info{};
  if (AVIFileInfo(file, &info, sizeof info) == AVIERR_OK) {
    header->biWidth = static_cast<LONG>(info.dwWidth);
    header->biHeight = static_cast<LONG>(info.dwHeight);
    frames = static_cast<LONG>(info.dwLength);
  }
  AVIFileRelease(file);
  return frames;
}
