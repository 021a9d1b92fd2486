// Writing an AVI file from a series of DIBs: one file at a time, uncompressed key frames, closed
// on its first failure.
#include <cstring>
#include <vector>

#include "drivers/cd/qxavigen/entries.h"
#include "platform/kernel/lstr.h"
#include "platform/vfw/avi_format.h"

namespace {

// Writes a video stream frame by frame through one global writer. Begin opens the file, creates
// the stream and its compressed wrapper and sets the format; append adds one frame per call; end
// releases everything and returns the frame count. A failing step closes the writer, so later
// appends return 0 until the next begin.
constexpr char kCaption[] = "MakeAVI Error";

struct Writer {
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  PAVISTREAM compressed = nullptr;
  BITMAPINFOHEADER header{};
  LONG frames = 0;
  DWORD image_size = 0;  // the header's image size, or computed from its width, height and depth
  WORD show_errors = 0;
};

Writer g_writer;

// Shown only when the caller asked for error boxes with exactly 1.
void ShowStepError(int step) {
  if (g_writer.show_errors != 1) return;
  char text[128];
  wsprintf(text, "\nAn error occurred trying to write the AVI-file. (%ld)\n", static_cast<long>(step));
  MessageBox(MainWindow(), text, kCaption, MB_OK);
}

// The box comes first because DLL_AVI_END clears show_errors. The 0 is the failure result that
// begin and append pass on.
LONG Fail(int step) {
  ShowStepError(step);
  DLL_AVI_END();
  return 0;
}

}  // namespace

LONG WINAPI DLL_AVI_BEGIN(LPCSTR name, const BITMAPINFOHEADER* header, DWORD rate, const AVICOMPRESSOPTIONS* options,
                          WORD show_errors) {
  // A writer left open by its caller is closed with what it holds.
  if (g_writer.file != nullptr) DLL_AVI_END();
  // Stored after the old writer is closed, which would reset it, and before the first step that
  // can fail.
  g_writer.show_errors = show_errors;
  if (header == nullptr || name == nullptr) return Fail(1);
  std::memcpy(&g_writer.header, header, sizeof g_writer.header);
  g_writer.frames = 0;
  g_writer.image_size = static_cast<DWORD>(orv::vfw::DibImageSize(*header));

  AVISTREAMINFO info{};
  info.fccType = streamtypeVIDEO;
  info.fccHandler = 0;
  // With a scale of 1 the rate is frames per second: 15 means 15 frames each second.
  info.dwScale = 1;
  info.dwRate = rate;
  info.dwSuggestedBufferSize = g_writer.image_size;
  SetRect(&info.rcFrame, 0, 0, header->biWidth, header->biHeight);

  if (AVIFileOpen(&g_writer.file, name, OF_CREATE | OF_WRITE, nullptr) != AVIERR_OK) return Fail(1);
  if (AVIFileCreateStream(g_writer.file, &g_writer.stream, &info) != AVIERR_OK) return Fail(2);
  if (AVIMakeCompressedStream(&g_writer.compressed, g_writer.stream, options, nullptr) != AVIERR_OK) return Fail(3);
  // The colour table counts as part of the format, so it must follow the header in memory: 256
  // entries make 40 + 256 * 4 = 1064 bytes.
  const std::size_t format_size = sizeof(BITMAPINFOHEADER) + orv::vfw::DibColorEntries(*header) * sizeof(RGBQUAD);
  if (AVIStreamSetFormat(g_writer.compressed, 0, header, static_cast<LONG>(format_size)) != AVIERR_OK) return Fail(4);
  return 1;
}

LONG WINAPI DLL_AVI_APPEND_DIB(const BITMAPINFOHEADER* header, const void* bits) {
  if (g_writer.compressed == nullptr) return 0;
  // Each frame must match the size and depth given to begin, as the stream format is set only
  // once. This box appears whatever show_errors says.
  if (header == nullptr || header->biWidth != g_writer.header.biWidth || header->biHeight != g_writer.header.biHeight ||
      header->biBitCount != g_writer.header.biBitCount) {
    MessageBox(MainWindow(), "Wrong FileFormat", kCaption, MB_OK);
    DLL_AVI_END();
    return 0;
  }
  // The frame count doubles as the stream position, and bits must hold image_size bytes as worked
  // out in begin.
  if (bits == nullptr || AVIStreamWrite(g_writer.compressed, g_writer.frames, 1, bits,
                                        static_cast<LONG>(g_writer.image_size), AVIIF_KEYFRAME, nullptr,
                                        nullptr) != AVIERR_OK) {
    return Fail(5);
  }
  ++g_writer.frames;
  return 1;
}

// Releases in reverse order of creation and skips null handles, so it also serves a begin that
// stopped halfway. The count is read before the reset clears it.
LONG WINAPI DLL_AVI_END() {
  if (g_writer.compressed != nullptr) AVIStreamRelease(g_writer.compressed);
  if (g_writer.stream != nullptr) AVIStreamRelease(g_writer.stream);
  if (g_writer.file != nullptr) AVIFileRelease(g_writer.file);
  const LONG frames = g_writer.frames;
  g_writer = Writer{};
  return frames;
}
