// Putting a high-colour or true-colour DIB on the clipboard, with the main window's palette.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drivers/cd/qxavigen/entries.h"
#include "platform/gdi/engine/pixel_format.h"
#include "platform/kernel/global.h"

namespace {

// A copy of a palette, or none.
HPALETTE CopyPalette(HPALETTE palette) {
  if (palette == nullptr) return nullptr;
  WORD count = 0;
  // For a palette, GetObject returns just the number of entries, as a WORD.
  if (GetObject(palette, sizeof count, &count) == 0 || count == 0) return nullptr;
  std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* copy = reinterpret_cast<LOGPALETTE*>(block.data());
  copy->palVersion = 0x300;
  copy->palNumEntries = count;
  GetPaletteEntries(palette, 0, count, copy->palPalEntry);
  return CreatePalette(copy);
}

}  // namespace

// Builds a packed DIB, the header directly followed by the rows, and hands it to the clipboard.
// Returns 1 once that is done, 0 when it gives up before.
LONG WINAPI DLL_DIB_TO_CLIPBOARD(const BITMAPINFOHEADER* header, const void* bits, DWORD stride) {
  if (header == nullptr || bits == nullptr || header->biBitCount <= 14) return 0;
  const std::optional<std::size_t> row = orv::gfx::DibRowBytes(header->biWidth, header->biBitCount);
  // The source stride may exceed the row size but not fall below it. With rows of 304 bytes and a
  // stride of 512, row 2 is read at 1024 and written at 40 + 608.
  if (!row || stride < *row) return 0;
  // A negative height marks a top-down DIB; widening first keeps the lowest LONG from overflowing.
  const std::size_t height = static_cast<std::size_t>(std::abs(static_cast<long long>(header->biHeight)));
  const std::size_t size = sizeof(BITMAPINFOHEADER) + height * *row;
  if (size > 0xFFFFFFFFu) return 0;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(size));
  if (memory == nullptr) return 0;
  auto* target = static_cast<std::uint8_t*>(GlobalLock(memory));
  std::memcpy(target, header, sizeof(BITMAPINFOHEADER));
  const auto* source = static_cast<const std::uint8_t*>(bits);
  for (std::size_t y = 0; y < height; ++y) {
    std::memcpy(target + sizeof(BITMAPINFOHEADER) + y * *row, source + y * stride, *row);
  }
  GlobalUnlock(memory);

  const HWND main = MainWindow();
  const HPALETTE palette(static_cast<int>(LOWORD(main != nullptr ? SendMessage(main, AVIGEN_WM_GETPALETTE, 0, 0) : 0)));
  if (!OpenClipboard(main)) {
    // The clipboard has not taken the block yet, so it is freed here.
    GlobalFree(memory);
    return 0;
  }
  EmptyClipboard();
  // The clipboard takes ownership of what it is given, so it gets a copy and the window keeps its
  // own palette.
  if (HPALETTE copy = CopyPalette(palette); copy != nullptr) SetClipboardData(CF_PALETTE, HANDLE(copy));
  SetClipboardData(CF_DIB, HANDLE(memory));
  CloseClipboard();
  return 1;
}
