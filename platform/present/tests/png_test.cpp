/*
 * Tests WritePng and ReadPng against each other and against files built byte by byte. Encode
 * assembles a file from a PngFile description with PutChunk, Crc32 and Stored, and checks nothing,
 * so it can also produce invalid files. Each test works in a TempFolder of its own, which
 * disappears with it. Together they cover colours kept over a round trip, the colour types,
 * refusal of damaged input and the old file surviving a failed write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/present/presenter.h"

namespace orv::present {
namespace {

using gfx::Format;
using gfx::Pixel;
using gfx::Surface;
using Bytes = std::vector<std::uint8_t>;

// Removes the folder in its destructor, so it is cleaned up even when a failed ASSERT leaves the
// test early.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp replaces the six X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "orv_png_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  // An empty name gives the folder itself, which some tests use on purpose.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A minimal PNG writer of the test's own, so files of every colour type can be made without the
// library under test: chunks with their CRC, image data as stored (uncompressed) deflate blocks.
std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied only when that bit was set.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out, start));
}

// Wraps the bytes as a zlib stream: a two-byte header, the stored blocks, then an Adler-32
// checksum of the raw bytes. The loop runs at least once, so empty input still gets its final
// block.
Bytes Stored(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t offset = 0;
  do {
    // A stored block keeps its length in 16 bits, so longer data is split into several blocks.
    const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    // The format repeats the length with its bits inverted, low byte first, as a check.
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
               raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
    offset += length;
  } while (offset < raw.size());
  // The checksum's two running sums: the single byte 1 gives a = 2 and b = 2, stored as
  // 0x00020002.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

struct PngFile {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t bit_depth;
  std::uint8_t colour_type;
  Bytes scanlines;  // each row with its filter byte
  Bytes palette = {};
  Bytes transparency = {};
};

Bytes Encode(const PngFile& file) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig32(header, file.width);
  PutBig32(header, file.height);
  // The three zeros are the compression, filter and interlace methods; zero for the last means not
  // interlaced.
  header.insert(header.end(), {file.bit_depth, file.colour_type, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  // The order matters: the palette must precede the transparency, and both must precede the image
  // data.
  if (!file.palette.empty()) PutChunk(out, "PLTE", file.palette);
  if (!file.transparency.empty()) PutChunk(out, "tRNS", file.transparency);
  PutChunk(out, "IDAT", Stored(file.scanlines));
  PutChunk(out, "IEND", {});
  return out;
}

std::vector<Pixel> PixelsOf(const Surface& surface) { return surface.pixels(); }

TEST(PngTest, RoundTripKeepsColours) {
  TempFolder folder;
  // Every size writes to the same path, so the later rounds also replace an existing file.
  for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {17, 5}, {2, 40}}) {
    Surface surface(width, height);
    std::uint32_t seed = 12345;
    for (Pixel& p : surface.pixels()) {
      seed = seed * 1103515245u + 12345u;
      p = seed;  // the top byte is not a colour and must not matter
    }
    const std::string path = folder.File("round.png");
    ASSERT_TRUE(WritePng(surface, path));
    const Surface back = ReadPng(path);
    ASSERT_EQ(back.width(), width);
    ASSERT_EQ(back.height(), height);
    EXPECT_EQ(back.format(), Format::Rgb32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(back.at(x, y), surface.at(x, y) & 0xFFFFFFu) << x << "," << y;
      }
    }
  }
}

TEST(PngTest, MonoIsWrittenBlackAndWhite) {
  TempFolder folder;
  // Only the middle pixel is set; the outer two rely on a new surface starting at zero.
  Surface mono(3, 1, Format::Mono);
  mono.set(1, 0, 1);
  const std::string path = folder.File("mono.png");
  ASSERT_TRUE(WritePng(mono, path));
  EXPECT_EQ(PixelsOf(ReadPng(path)), (std::vector<Pixel>{0x000000, 0xFFFFFF, 0x000000}));
}

TEST(PngTest, ReadsEveryColourType) {
  struct Case {
    const char* name;
    PngFile file;
    std::vector<Pixel> want;
  };
  // In the scanlines the first byte of each row is its filter. For "grey 1" the bits 1, 0, 1, 1, 0
  // are the five pixels; for "palette 2" the byte 0b00011011 holds the indexes 0, 1, 2, 3. In
  // "filtered rows" the second row adds the pixel to the left, 5 and 5 + 5 = 10, and the third
  // adds the row above, 1 + 5 = 6 and 1 + 10 = 11. Transparency and alpha must leave the colours
  // as they are.
  const Case cases[] = {
      {"grey 8",
       {2, 2, 8, 0, {0, 0x00, 0x40, 0, 0x80, 0xFF}},
       {0x000000, 0x404040, 0x808080, 0xFFFFFF}},
      {"grey 1", {5, 1, 1, 0, {0, 0b10110000}}, {0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
      {"grey 16", {1, 1, 16, 0, {0, 0xAB, 0xCD}}, {0xABABAB}},
      {"palette 2 with transparency",
       {4,
        1,
        2,
        3,
        {0, 0b00011011},
        {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xFF, 0, 0, 0, 0, 0xFF},
        {0x00, 0x80}},
       {0x102030, 0x405060, 0xFF0000, 0x0000FF}},
      {"rgb 8", {2, 1, 8, 2, {0, 1, 2, 3, 0xFD, 0xFE, 0xFF}}, {0x010203, 0xFDFEFF}},
      {"rgb 16", {1, 1, 16, 2, {0, 0x12, 0xFF, 0x34, 0x00, 0x56, 0x80}}, {0x123456}},
      {"grey alpha", {2, 1, 8, 4, {0, 0x20, 0x00, 0xE0, 0xFF}}, {0x202020, 0xE0E0E0}},
      {"rgba", {2, 1, 8, 6, {0, 1, 2, 3, 0, 4, 5, 6, 0x7F}}, {0x010203, 0x040506}},
      // Filters other than "none" on the second row: sub, then up.
      {"filtered rows",
       {2, 3, 8, 0, {0, 10, 20, 1, 5, 5, 2, 1, 1}},
       {0x0A0A0A, 0x141414, 0x050505, 0x0A0A0A, 0x060606, 0x0B0B0B}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.File("in.png");
    WriteBytes(path, Encode(c.file));
    const Surface surface = ReadPng(path);
    EXPECT_EQ(surface.width(), static_cast<int>(c.file.width)) << c.name;
    // Grey and palette files also come back as 32-bit colour, since the reader expands everything
    // to RGB.
    EXPECT_EQ(surface.format(), Format::Rgb32) << c.name;
    EXPECT_EQ(PixelsOf(surface), c.want) << c.name;
  }
}

TEST(PngTest, DamagedFilesAreRefused) {
  TempFolder folder;
  Surface surface(20, 10);
  for (std::size_t i = 0; i < surface.pixels().size(); ++i) {
    surface.pixels()[i] = static_cast<Pixel>(i * 0x010307);
  }
  const std::string good = folder.File("good.png");
  ASSERT_TRUE(WritePng(surface, good));
  const Bytes bytes = ReadBytes(good);
  // Makes sure that the cuts at 8 and 20 bytes and at half the length really shorten the file.
  ASSERT_GT(bytes.size(), 60u);

  Bytes flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x5A;  // inside the image data: its CRC no longer matches
  Bytes bad_signature = bytes;
  bad_signature[1] = 'Q';
  // A side of 100000 is over the reader's limit of 16384, so the header alone is enough to refuse
  // it.
  const Bytes huge = Encode({100000, 100000, 8, 2, {0, 0, 0, 0}});
  const Bytes bad_depth = Encode({1, 1, 7, 2, {0, 0, 0, 0}});
  // A four by four RGB image needs 4 * (1 + 12) = 52 bytes of scanlines; this one has four.
  const Bytes short_data = Encode({4, 4, 8, 2, {0, 1, 2, 3}});
  const Bytes no_palette = Encode({1, 1, 8, 3, {0, 0}});

  struct Case {
    const char* name;
    Bytes contents;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"signature only", Bytes(bytes.begin(), bytes.begin() + 8)},
      {"cut in the header", Bytes(bytes.begin(), bytes.begin() + 20)},
      {"cut in the data",
       Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))},
      {"flipped byte", flipped},
      {"bad signature", bad_signature},
      {"huge size", huge},
      {"bad bit depth", bad_depth},
      {"too little data", short_data},
      {"palette image without palette", no_palette},
  };
  // Reading must return an empty surface each time, including where the error strikes after some
  // rows were decoded.
  for (const Case& c : cases) {
    const std::string path = folder.File("bad.png");
    WriteBytes(path, c.contents);
    EXPECT_TRUE(ReadPng(path).empty()) << c.name;
  }
  EXPECT_TRUE(ReadPng(folder.File("missing.png")).empty());
  EXPECT_TRUE(ReadPng(folder.File("")).empty());  // the folder itself
}

TEST(PngTest, FailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File("shot.png");
  Surface first(8, 8, Format::Rgb32, 0x336699);
  ASSERT_TRUE(WritePng(first, path));
  const Bytes before = ReadBytes(path);

  // The result is kept in a variable so that the setting is put back before any check is made.
  dos::testing::FailWritesAfter(40);
  const bool written = WritePng(Surface(64, 64, Format::Rgb32, 0x112233), path);
  dos::testing::FailWritesAfter(-1);
  EXPECT_FALSE(written);
  // The old picture must still be there byte for byte, not merely as a readable file.
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  // An empty surface is refused before a file is opened, so none may appear; a missing folder
  // makes the write fail.
  EXPECT_FALSE(WritePng(Surface(), folder.File("empty.png")));
  EXPECT_FALSE(WritePng(first, folder.File("no/such/folder/x.png")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("empty.png")));
}

}  // namespace
}  // namespace orv::present
