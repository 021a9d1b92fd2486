// PNG files through libpng. libpng reports errors by longjmp to the setjmp of the call that
// started the work, so each setjmp sits in a function that creates no C++ object after it, and
// everything that owns memory lives in the caller, where a jump never skips its destructor.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/trace.h"
#include "platform/present/presenter.h"

namespace orv::present {
namespace {

using gfx::Format;
using gfx::Pixel;
using gfx::Surface;

// Limits on what a damaged or hostile file can make us allocate.
constexpr png_uint_32 kMaxSide = 16384;
// This is 67,108,864 pixels, a quarter of what two sides of kMaxSide would give, so both limits
// are needed.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

// libpng requires that its error handler never returns. The jump lands in the setjmp of Decode or
// Encode, which then return false; a long message is cut to fit the buffer.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  char line[160];
  std::snprintf(line, sizeof line, "png: %s\r\n", message != nullptr ? message : "error");
  OutputDebugString(line);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Frees whatever was created so far: libpng accepts null pointers here, so ReadPng can return
// after either create call fails.
struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteStructs() { png_destroy_write_struct(&png, &info); }
};

// Borrows the bytes; ReadPng keeps the vector alive until decoding is over.
struct MemoryInput {
  const png_byte* data;
  std::size_t size;
  std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to the offset, which could wrap. The offset never
  // passes the size, so the subtraction cannot.
  if (length > input->size - input->offset) png_error(png, "file ends early");
  std::memcpy(out, input->data + input->offset, length);
  input->offset += length;
}

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<dos::AtomicFile*>(png_get_io_ptr(png));
  // png_error does not return, so a failed write ends the whole encoding and Encode reports false.
  if (!file->Write(data, length)) png_error(png, "write failed");
}

// Given explicitly because libpng would otherwise install its own flush, which treats the I/O
// pointer as a FILE.
void FlushNothing(png_structp) {}

// The size is checked before anything is allocated, and a read that yields fewer bytes than that
// size counts as a failure.
bool ReadWholeFile(const std::string& path, std::vector<png_byte>& bytes) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > kMaxFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<std::size_t>(in.gcount()) == bytes.size();
}

// 8-bit RGB rows of the image, whatever it held: palettes and grey expanded, 16 bits cut to 8,
// alpha dropped.
struct Decoded {
  // The entries of rows point into rgb, so rgb must not be resized once they are set.
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<png_byte> rgb;
  std::vector<png_bytep> rows;
};

bool Decode(png_structp png, png_infop info, Decoded& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Has to come before png_read_info, which checks the header's width and height against these
  // limits.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  // Expanding also turns a palette's transparency into an alpha channel, which the alpha strip
  // below removes again. All these requests must precede png_read_update_info, which works out the
  // resulting row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  // The row pointers and ReadPng's loop rely on exactly three bytes per pixel without padding, so
  // any other outcome is an error.
  if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8 ||
      row_bytes != std::size_t{out.width} * 3) {
    png_error(png, "unexpected pixel layout");
  }
  if (std::uint64_t{out.width} * out.height > kMaxPixels) png_error(png, "image too large");
  out.rgb.resize(row_bytes * out.height);
  out.rows.resize(out.height);
  for (png_uint_32 y = 0; y < out.height; ++y) out.rows[y] = out.rgb.data() + row_bytes * y;
  // Takes pointers to all rows at once because an interlaced image is filled in over several
  // passes.
  png_read_image(png, out.rows.data());
  // Reads on to the end chunk, so a file cut off after its image data is refused too.
  png_read_end(png, nullptr);
  return true;
}

bool Encode(png_structp png, png_infop info, int width, int height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const Surface& surface, const std::string& path) {
  if (surface.empty()) return false;
  const std::size_t width = static_cast<std::size_t>(surface.width());
  std::vector<png_byte> rgb(width * static_cast<std::size_t>(surface.height()) * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(surface.height()));
  const bool mono = surface.format() == Format::Mono;
  for (int y = 0; y < surface.height(); ++y) {
    png_bytep out = rgb.data() + width * 3 * static_cast<std::size_t>(y);
    rows[static_cast<std::size_t>(y)] = out;
    const Pixel* in = surface.row(y);
    for (std::size_t x = 0; x < width; ++x, out += 3) {
      // A mono surface holds 0 or non-zero instead of colours; any non-zero value becomes white.
      const Pixel p = mono ? (in[x] != 0 ? 0xFFFFFFu : 0u) : in[x];
      out[0] = static_cast<png_byte>(gfx::Red(p));
      out[1] = static_cast<png_byte>(gfx::Green(p));
      out[2] = static_cast<png_byte>(gfx::Blue(p));
    }
  }

  // The new file replaces the old one only once complete.
  dos::AtomicFile file{std::filesystem::path(path)};
  if (!file.ok()) return false;
  // Declared after the file and the rows, so libpng's structures are destroyed before the objects
  // they point to.
  WriteStructs structs;
  structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (structs.png == nullptr) return false;
  structs.info = png_create_info_struct(structs.png);
  if (structs.info == nullptr) return false;
  png_set_write_fn(structs.png, &file, WriteToFile, FlushNothing);
  if (!Encode(structs.png, structs.info, surface.width(), surface.height(), rows.data())) {
    return false;
  }
  return file.Commit();
}

Surface ReadPng(const std::string& path) {
  std::vector<png_byte> bytes;
  if (!ReadWholeFile(path, bytes)) return {};
  ReadStructs structs;
  structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (structs.png == nullptr) return {};
  structs.info = png_create_info_struct(structs.png);
  if (structs.info == nullptr) return {};
  MemoryInput input{bytes.data(), bytes.size()};
  png_set_read_fn(structs.png, &input, ReadFromMemory);
  Decoded decoded;
  if (!Decode(structs.png, structs.info, decoded)) return {};

  // The casts to int cannot overflow, since Decode lets neither side exceed 16384.
  Surface surface(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
  for (int y = 0; y < surface.height(); ++y) {
    const png_byte* in = decoded.rows[static_cast<std::size_t>(y)];
    Pixel* out = surface.row(y);
    for (int x = 0; x < surface.width(); ++x, in += 3) out[x] = gfx::Rgb(in[0], in[1], in[2]);
  }
  return surface;
}

}  // namespace orv::present
