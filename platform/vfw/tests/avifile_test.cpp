/*
 * Checks the AVI reader and writer on bytes in memory, then the AVIFile and DrawDib calls built
 * for programs. MakeClip describes a clip, WriteAvi turns it into file bytes, and the tests read
 * those back, damage them first, or store them on drive C for AVIFileOpen. Frames for writing go
 * into a stream's `written`, while reading gives `samples`, offsets and sizes within the file's
 * bytes. The tests of the calls also check reference counts, since a new file is written at its
 * last release.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/headless_session.h"
#include "platform/vfw/avi_format.h"
#include "platform/vfw/vfw.h"

namespace {

using orv::vfw::AviContents;
using orv::vfw::AviStream;

// A video stream of `frames` frames of width x height at `bits`, each frame filled with its
// number.
AviContents MakeClip(int width, int height, WORD bits, int frames) {
  // biSizeImage and biClrUsed stay 0, so the image size and the colour count follow from the
  // dimensions and the depth.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  AviStream stream;
  stream.info.fccType = streamtypeVIDEO;
  stream.info.dwScale = 1;
  stream.info.dwRate = 10;
  SetRect(&stream.info.rcFrame, 0, 0, width, height);
  const std::size_t colours = orv::vfw::DibColorEntries(header);
  // The format is the header with its colour table right behind it: at 8 bits 40 + 256 * 4 = 1064
  // bytes, at 24 bits just 40. The colours stay zero.
  stream.format.resize(sizeof header + colours * sizeof(RGBQUAD));
  std::memcpy(stream.format.data(), &header, sizeof header);
  for (int f = 0; f < frames; ++f) {
    // Numbers start at 1, so a frame's bytes differ from zero padding.
    stream.written.emplace_back(orv::vfw::DibImageSize(header), static_cast<std::uint8_t>(f + 1));
    stream.flags.push_back(AVIIF_KEYFRAME);
  }
  AviContents contents;
  contents.width = static_cast<DWORD>(width);
  contents.height = static_cast<DWORD>(height);
  contents.streams.push_back(std::move(stream));
  return contents;
}

// Overwrites four bytes in the machine's order, which must be little-endian to match RIFF. The
// caller keeps `at` + 4 within the vector.
void Write32(std::vector<std::uint8_t>& bytes, std::size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, 4); }

// Where a chunk id first occurs.
std::size_t Find(const std::vector<std::uint8_t>& bytes, const char* id) {
  // Adding to i, rather than taking 4 from the size, keeps the unsigned bound from wrapping for
  // fewer than four bytes. The scan goes byte by byte and knows nothing of chunk borders.
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (std::memcmp(bytes.data() + i, id, 4) == 0) return i;
  }
  // The test is marked failed but runs on, with 0 as the offset.
  ADD_FAILURE() << id << " not found";
  return 0;
}

TEST(AviFormat, WrittenFileReadsBackWithItsFramesAndIndex) {
  const std::vector<std::uint8_t> bytes = orv::vfw::WriteAvi(MakeClip(5, 3, 8, 3));
  AviContents read;
  ASSERT_EQ(orv::vfw::ReadAvi(bytes, read), AVIERR_OK);
  EXPECT_TRUE(read.has_index);
  EXPECT_EQ(read.width, 5u);
  EXPECT_EQ(read.height, 3u);
  ASSERT_EQ(read.streams.size(), 1u);
  const AviStream& stream = read.streams[0];
  EXPECT_EQ(stream.info.fccType, streamtypeVIDEO);
  EXPECT_EQ(stream.info.dwRate, 10u);
  // MakeClip sets no length, so this number comes from the frames themselves.
  EXPECT_EQ(stream.info.dwLength, 3u);
  EXPECT_EQ(stream.format.size(), 40u + 256 * 4);
  ASSERT_EQ(stream.samples.size(), 3u);
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(stream.samples[f].size, 8u * 3);  // rows of 5 bytes padded to 8
    // The offset counts from the start of the file, so it indexes `bytes` directly.
    EXPECT_EQ(bytes[stream.samples[f].offset], f + 1);
  }
}

// Damage that a reader must refuse rather than read past a chunk or the file.
TEST(AviFormat, DamagedFilesFailWithBadFormat) {
  // At 24 bits there is no colour table, so strf holds exactly the 40-byte header. The case that
  // splits this chunk relies on that.
  const std::vector<std::uint8_t> good = orv::vfw::WriteAvi(MakeClip(4, 2, 24, 2));
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // A chunk's size field follows its four-byte id and leaves out those 8 bytes. A RIFF size equal
  // to the whole file therefore claims 8 bytes too many.
  const std::vector<Case> cases = {
      {"cut short", [](auto& b) { b.resize(b.size() / 2); }},
      {"not RIFF", [](auto& b) { b[0] = 'X'; }},
      {"RIFF larger than the file", [](auto& b) { Write32(b, 4, static_cast<DWORD>(b.size())); }},
      {"header list past its parent", [](auto& b) { Write32(b, Find(b, "LIST") + 4, 0x7FFFFFF0); }},
      {"main header too short", [](auto& b) { Write32(b, Find(b, "avih") + 4, 8); }},
      {"stream format shorter than a bitmap header",
       [](auto& b) {
         // strf claims 12 bytes; the rest of its data becomes an unknown chunk of the list.
         const std::size_t at = Find(b, "strf");
         Write32(b, at + 4, 12);
         std::memcpy(b.data() + at + 8 + 12, "JUNK", 4);
         // 12 bytes of format, 8 of the new chunk's header and 20 of its data make up the old 40,
         // so the list still adds up and only the short format is wrong.
         Write32(b, at + 8 + 16, 40 - 12 - 8);
       }},
      {"bitmap header size past its format", [](auto& b) { Write32(b, Find(b, "strf") + 8, 400); }},
      {"frame chunk past the movie list", [](auto& b) { Write32(b, Find(b, "00db") + 4, 0x10000); }},
      {"index entry past the movie list",
       [](auto& b) {
         // The entries start 8 bytes after the id. Each has four fields of four bytes: id, flags,
         // offset and length. The length is thus at 12, and the offset, which the next case
         // changes, at 8.
         const std::size_t index = Find(b, "idx1");
         Write32(b, index + 8 + 12, 0x10000);  // the first entry's length
       }},
      {"index entry inside the list's own header", [](auto& b) { Write32(b, Find(b, "idx1") + 8 + 8, 2); }},
      {"no movie list", [](auto& b) { std::memcpy(b.data() + Find(b, "movi"), "mova", 4); }},
  };
  for (const Case& c : cases) {
    // Each case starts from an undamaged copy, so one case's damage can't hide another's.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    AviContents read;
    EXPECT_EQ(orv::vfw::ReadAvi(bytes, read), AVIERR_BADFORMAT) << c.what;
  }
}

TEST(AviFormat, ImageSizeComesFromTheHeaderOrItsDimensions) {
  BITMAPINFOHEADER header{};
  header.biWidth = 3;
  // A negative height means top-down rows; its magnitude counts. Three 24-bit pixels take 9 bytes,
  // padded to 12, and three 1-bit pixels take 4.
  header.biHeight = -2;
  header.biBitCount = 24;
  EXPECT_EQ(orv::vfw::DibImageSize(header), 12u * 2);
  header.biBitCount = 1;
  EXPECT_EQ(orv::vfw::DibImageSize(header), 4u * 2);
  // A size stated in the header wins over the one worked out from the dimensions.
  header.biSizeImage = 77;
  EXPECT_EQ(orv::vfw::DibImageSize(header), 77u);
  header.biSizeImage = 0;
  // The product is far too large for an image size, and the answer is 0 rather than a wrapped
  // number.
  header.biWidth = 0x7FFFFFFF;
  header.biHeight = 0x7FFFFFFF;
  header.biBitCount = 32;
  EXPECT_EQ(orv::vfw::DibImageSize(header), 0u);
  EXPECT_EQ(orv::vfw::DibColorEntries(header), 0u);
  header.biBitCount = 4;
  EXPECT_EQ(orv::vfw::DibColorEntries(header), 16u);
  // A stated colour count replaces the full 16 of a 4-bit image.
  header.biClrUsed = 3;
  EXPECT_EQ(orv::vfw::DibColorEntries(header), 3u);
}

class AviFileTest : public orv::testing::HeadlessSessionTest {
protected:
  // Puts bytes on the host where the session sees drive C. The stream closes on return, so the
  // file is complete before a test opens it.
  void WriteHost(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(home_.OnC(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(AviFileTest, StreamsWrittenThroughTheCallsReadBackFrameByFrame) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, "C:\\OUT.AVI", OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  AVISTREAMINFO info{};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 25;
  SetRect(&info.rcFrame, 0, 0, 2, 2);
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS options{};
  // There are no codecs, so a compressor's code gets an error and a null stream; 0 below asks for
  // uncompressed video.
  options.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
  PAVISTREAM compressed = nullptr;
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_NOCOMPRESSOR);
  EXPECT_EQ(compressed, nullptr);
  options.fccHandler = 0;
  ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &header, sizeof header), AVIERR_OK);
  const std::uint32_t frames[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  // The stream is still empty, so its next frame is 0. A write at 1 would leave a gap and is
  // refused.
  EXPECT_EQ(AVIStreamWrite(compressed, 1, 1, frames[0], 16, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_BADPARAM);
  for (LONG f = 0; f < 2; ++f) {
    LONG samples = 0, bytes = 0;
    ASSERT_EQ(AVIStreamWrite(compressed, f, 1, frames[f], 16, AVIIF_KEYFRAME, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, 16);
  }
  EXPECT_EQ(AVIStreamLength(compressed), 2);
  AVIStreamRelease(compressed);
  AVIStreamRelease(stream);
  // The streams hold references to the file, so they go first. A count of 0 shows this was the
  // last release, the one that writes the file read below.
  EXPECT_EQ(AVIFileRelease(file), 0u);

  // The name differs from the one created in case only and must find the same file.
  ASSERT_EQ(AVIFileOpen(&file, "c:\\out.avi", OF_READ, nullptr), AVIERR_OK);
  AVIFILEINFO file_info{};
  ASSERT_EQ(AVIFileInfo(file, &file_info, sizeof file_info), AVIERR_OK);
  EXPECT_EQ(file_info.dwWidth, 2u);
  EXPECT_EQ(file_info.dwHeight, 2u);
  EXPECT_EQ(file_info.dwLength, 2u);
  EXPECT_EQ(file_info.dwStreams, 1u);
  EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), AVIERR_NODATA);
  ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
  // At 25 frames a second a frame lasts 40 ms, so frame 5 is at 200 ms, and the way back gives 5
  // again.
  EXPECT_EQ(AVIStreamSampleToTime(stream, 5), 200);
  EXPECT_EQ(AVIStreamTimeToSample(stream, 200), 5);
  PGETFRAME reader = AVIStreamGetFrameOpen(stream, nullptr);
  ASSERT_NE(reader, nullptr);
  for (LONG f = 0; f < 2; ++f) {
    const auto* packed = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(reader, f));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->biWidth, 2);
    // The format was set with a biSizeImage of 0; the reader fills in 2 * 2 * 4 = 16.
    EXPECT_EQ(packed->biSizeImage, 16u);
    // A 32-bit DIB has no colour table here, so the bits follow the header at once.
    EXPECT_EQ(std::memcmp(packed + 1, frames[f], 16), 0);
  }
  EXPECT_EQ(AVIStreamGetFrame(reader, 2), nullptr);
  EXPECT_EQ(AVIStreamGetFrameClose(reader), AVIERR_OK);
  // Every stream reference holds the file: releasing the file first keeps the stream usable.
  AVIFileRelease(file);
  EXPECT_EQ(AVIStreamLength(stream), 2);
  AVIStreamRelease(stream);
  AVIFileExit();
}

TEST_F(AviFileTest, OpenFailsForMissingFilesAndForeignBytes) {
  // Starts from a pointer that isn't null, to show that a failed open clears it.
  PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
  EXPECT_EQ(AVIFileOpen(&file, "C:\\NONE.AVI", OF_READ, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(file, nullptr);
  // This file exists and begins as RIFF, but its form is WAVE, so the answer is a bad format and
  // not a failed open.
  home_.WriteFile("TEXT.AVI", "RIFF....WAVEfmt ");
  EXPECT_EQ(AVIFileOpen(&file, "C:\\TEXT.AVI", OF_READ, nullptr), AVIERR_BADFORMAT);
  // The missing directory is reported at the open, although the contents would be written only at
  // the last release.
  EXPECT_EQ(AVIFileOpen(&file, "C:\\NODIR\\NEW.AVI", OF_CREATE | OF_WRITE, nullptr), AVIERR_FILEOPEN);
}

TEST_F(AviFileTest, FrameReaderRefusesFramesShorterThanAnImageAndFormatsWithoutTheirColours) {
  AviContents clip = MakeClip(4, 4, 8, 2);
  // A 4x4 image at 8 bits needs 16 bytes. The file and the reader still open; just the frame with
  // 10 bytes is refused.
  clip.streams[0].written[1].resize(10);
  WriteHost("SHORT.AVI", orv::vfw::WriteAvi(clip));
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, "C:\\SHORT.AVI", OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &stream, 0, 0), AVIERR_OK);
  PGETFRAME reader = AVIStreamGetFrameOpen(stream, nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_NE(AVIStreamGetFrame(reader, 0), nullptr);
  EXPECT_EQ(AVIStreamGetFrame(reader, 1), nullptr);
  AVIStreamGetFrameClose(reader);
  AVIStreamRelease(stream);
  AVIFileRelease(file);

  clip = MakeClip(4, 4, 8, 1);
  // The 100 bytes after the header hold 25 entries of 4 bytes. No frame could be drawn with that
  // table, so here the reader itself is refused.
  clip.streams[0].format.resize(40 + 100);  // 256 colours promised, 25 there
  WriteHost("NOTABLE.AVI", orv::vfw::WriteAvi(clip));
  ASSERT_EQ(AVIFileOpen(&file, "C:\\NOTABLE.AVI", OF_READ, nullptr), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamGetFrameOpen(stream, nullptr), nullptr);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
}

TEST_F(AviFileTest, DrawDibStretchesLikeStretchDIBits) {
  HDC screen = GetDC(nullptr);
  HDC ours = CreateCompatibleDC(screen);
  HDC theirs = CreateCompatibleDC(screen);
  HBITMAP ours_bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HBITMAP theirs_bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  SelectObject(ours, ours_bitmap);
  SelectObject(theirs, theirs_bitmap);
  // The colour table must lie directly behind the header, where both drawing calls look for it.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } dib{};
  dib.header = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  // An RGBQUAD starts with blue, so entries 1, 2 and 3 are red, green and blue.
  dib.colours[1] = {0, 0, 255, 0};
  dib.colours[2] = {0, 255, 0, 0};
  dib.colours[3] = {255, 0, 0, 0};
  // Two pixels a row, padded to 4 bytes, with the lowest row first. Index 1, red, is thus the
  // lower right pixel and fills that corner after the stretch to 8x8.
  const std::uint8_t bits[8] = {0, 1, 0, 0, 2, 3, 0, 0};

  HDRAWDIB drawdib = DrawDibOpen();
  ASSERT_NE(drawdib, nullptr);
  EXPECT_TRUE(DrawDibBegin(drawdib, ours, 8, 8, &dib.header, 2, 2, 0));
  // The null format makes the draw use the header and colours given to DrawDibBegin.
  EXPECT_TRUE(DrawDibDraw(drawdib, ours, 0, 0, 8, 8, nullptr, bits, 0, 0, 2, 2, DDF_SAME_DRAW));
  StretchDIBits(theirs, 0, 0, 8, 8, 0, 0, 2, 2, bits, reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS,
                SRCCOPY);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(ours, x, y), GetPixel(theirs, x, y)) << x << "," << y;
  }
  EXPECT_EQ(GetPixel(ours, 7, 7), RGB(255, 0, 0));  // the bottom-up DIB's top right
  EXPECT_TRUE(DrawDibEnd(drawdib));
  // The end drops the format of the last begin, so a draw without its own has nothing to go by.
  EXPECT_FALSE(DrawDibDraw(drawdib, ours, 0, 0, 8, 8, nullptr, bits, 0, 0, 2, 2, 0));
  EXPECT_TRUE(DrawDibClose(drawdib));
  // A closed handle is no longer known: closing it again or beginning with it answers FALSE.
  EXPECT_FALSE(DrawDibClose(drawdib));
  EXPECT_FALSE(DrawDibBegin(drawdib, ours, 8, 8, &dib.header, 2, 2, 0));
  // The bitmaps are still selected into the DCs, so the DCs go first.
  DeleteDC(ours);
  DeleteDC(theirs);
  DeleteObject(ours_bitmap);
  DeleteObject(theirs_bitmap);
}

}  // namespace
