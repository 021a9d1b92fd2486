#include "art/toolkit/bmp_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace orv::art {
namespace {

void U16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void U32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  U16(out, value & 0xFFFF);
  U16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas) {
  constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40;
  const auto width = static_cast<std::uint32_t>(canvas.width());
  const auto height = static_cast<std::uint32_t>(canvas.height());
  const auto colours = static_cast<std::uint32_t>(canvas.palette().size());
  const std::uint32_t stride = (width + 3) & ~3u;
  const std::uint32_t bits_at = kFileHeader + kInfoHeader + colours * 4;
  const std::uint32_t image = stride * height;

  std::vector<std::uint8_t> out;
  out.reserve(bits_at + image);
  out.push_back('B');
  out.push_back('M');
  U32(out, bits_at + image);
  U32(out, 0);
  U32(out, bits_at);
  U32(out, kInfoHeader);
  U32(out, width);
  U32(out, height);  // positive: bottom-up
  U16(out, 1);       // planes
  U16(out, 8);       // bits per pixel
  U32(out, 0);       // BI_RGB
  U32(out, image);
  U32(out, 2835);  // 72 dots per inch
  U32(out, 2835);
  U32(out, colours);
  U32(out, 0);
  for (const Rgb& c : canvas.palette().entries()) {
    out.push_back(static_cast<std::uint8_t>(c.b));
    out.push_back(static_cast<std::uint8_t>(c.g));
    out.push_back(static_cast<std::uint8_t>(c.r));
    out.push_back(0);
  }
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.at(x, y));
    for (std::uint32_t pad = width; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

Written WriteFileIfChanged(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes, bool always) {
  if (!always) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      if (old == bytes) return Written::kUnchanged;
    }
  }
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return Written::kFailed;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return error ? Written::kFailed : Written::kWritten;
}

}  // namespace orv::art
