/*
 * Turns an uncompressed bitmap file into one global block holding a 40-byte info header, the
 * colour table and the pixel rows, with no gaps between them. Both headers are checked and all
 * sizes worked out before the caller's block is touched. After that the block is regrown and
 * filled, so a later read error returns false with `block` already resized and partly written. The
 * file handle stays open.
 */
#include "drivers/cd/qxpcd/bitmap_file.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi_types.h"
#include "platform/kernel/file.h"
#include "platform/kernel/global.h"

namespace qxpcd {

namespace {

constexpr UINT kPiece = 32 * 1024;
// No picture the window shows needs more than the global heap's 16 MB.
constexpr std::uint64_t kMostBytes = 16u << 20;

bool ReadAll(HFILE file, void* into, UINT bytes) { return _lread(file, into, bytes) == bytes; }

}  // namespace

bool LoadBitmapFile(HFILE file, HGLOBAL& block) {
  const LONG file_size = _llseek(file, 0, 2);
  if (file_size <= 0 || _llseek(file, 0, 0) != 0) return false;
  BITMAPFILEHEADER file_header{};
  BITMAPINFOHEADER header{};
  if (!ReadAll(file, &file_header, sizeof file_header) || file_header.bfType != 0x4D42) return false;
  // Longer headers pass, but only their first 40 bytes are used.
  if (!ReadAll(file, &header, sizeof header) || header.biSize < sizeof header) return false;
  const WORD bits = header.biBitCount;
  const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (!depth || header.biPlanes != 1 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0) {
    return false;
  }
  // The standard rule: the used colours, else the depth's up to 8 bits, none above.
  const DWORD colours = header.biClrUsed != 0 ? header.biClrUsed : bits <= 8 ? DWORD{1} << bits : 0;
  // The cap also keeps the table, at 4 bytes a colour, within 1024 bytes.
  if (colours > 256) return false;
  // A negative height means rows stored top-down; it is widened before the sign is changed, as the
  // lowest LONG has no positive counterpart.
  const std::uint64_t rows = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, stored as 16 bytes.
  const std::uint64_t image = (static_cast<std::uint64_t>(header.biWidth) * bits + 31) / 32 * 4 * rows;
  const std::uint64_t table_end = sizeof file_header + std::uint64_t{header.biSize} + colours * 4;
  const std::uint64_t bits_start = file_header.bfOffBits != 0 ? file_header.bfOffBits : table_end;
  if (bits_start < table_end || bits_start + image > static_cast<std::uint64_t>(file_size)) return false;
  const std::uint64_t total = sizeof header + colours * 4 + image;
  if (total > kMostBytes) return false;
  // The size must match what is written, because readers look for the colour table right after
  // biSize bytes.
  header.biSize = sizeof header;
  header.biClrUsed = colours;
  header.biSizeImage = static_cast<DWORD>(image);

  const HGLOBAL grown = GlobalReAlloc(block, static_cast<DWORD>(total), GMEM_MOVEABLE);
  if (!grown) return false;
  block = grown;
  auto* out = static_cast<BYTE*>(GlobalLock(block));
  if (out == nullptr) return false;
  std::memcpy(out, &header, sizeof header);
  // The table starts after the file's own header length, 14 + 40 = 54 for the plain one.
  bool ok = _llseek(file, static_cast<LONG>(table_end - colours * 4), 0) == static_cast<LONG>(table_end - colours * 4) &&
            ReadAll(file, out + sizeof header, colours * 4) &&
            _llseek(file, static_cast<LONG>(bits_start), 0) == static_cast<LONG>(bits_start);
  BYTE* to = out + sizeof header + colours * 4;
  for (std::uint64_t left = image; ok && left > 0;) {
    const UINT piece = static_cast<UINT>(left < kPiece ? left : kPiece);
    ok = ReadAll(file, to, piece);
    to += piece;
    left -= piece;
  }
  GlobalUnlock(block);
  return ok;
}

}  // namespace qxpcd
