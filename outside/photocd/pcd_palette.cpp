// The palettes for palette-based output: a colour cube, or colours given as YCC triples.
#include <vector>

#include "outside/photocd/pcd_library.h"
#include "outside/photocd/ycc.h"
#include "platform/gdi/gdi.h"

namespace orv::photocd {

namespace {

// Scales a channel of `bits` bits to 0..255, rounding down: with 3 bits, 1 gives 255 / 7 = 36 and
// 7 gives 255. A channel of no bits has top 0 and yields 0, so nothing is divided by zero.
BYTE ChannelLevel(unsigned value, unsigned bits) {
  const unsigned top = (1u << bits) - 1;
  return static_cast<BYTE>(top == 0 ? 0 : value * 255 / top);
}

}  // namespace

WORD WINAPI PCDCREATEPALETTE(const BYTE* table, DWORD fromTable, WORD, WORD entries, WORD, WORD redBits,
                             WORD greenBits, WORD blueBits, WORD, WORD, WORD, HPALETTE* palette) {
  if (palette == nullptr || entries == 0 || entries > 256) return PCD_ERR_ARGUMENT;
  *palette = HPALETTE();
  std::vector<PALETTEENTRY> colours;
  if (fromTable != 0) {
    if (table == nullptr) return PCD_ERR_ARGUMENT;
    for (WORD i = 0; i < entries; ++i) {
      const Rgb rgb = YccToRgb({table[i * 3], table[i * 3 + 1], table[i * 3 + 2]});
      colours.push_back({rgb.r, rgb.g, rgb.b, 0});
    }
  } else {
    // Each entry needs its own cube colour: 3 + 3 + 2 bits make 256, enough for 256 entries, while
    // 2 + 2 + 2 make 64 and refuse 65. Testing the sum first also bounds the shift.
    if (redBits + greenBits + blueBits > 8 || (1u << (redBits + greenBits + blueBits)) < entries) {
      return PCD_ERR_ARGUMENT;
    }
    for (unsigned i = 0; i < entries; ++i) {
      const unsigned blue = i & ((1u << blueBits) - 1);
      const unsigned green = (i >> blueBits) & ((1u << greenBits) - 1);
      // Red needs no mask, since i stays below 2 to the total bits. With 3, 3, 2 bits, 0xE0 gives
      // red 7, green 0, blue 0.
      const unsigned red = i >> (blueBits + greenBits);
      colours.push_back({ChannelLevel(red, redBits), ChannelLevel(green, greenBits), ChannelLevel(blue, blueBits), 0});
    }
  }
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours.size());
  auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = entries;
  for (WORD i = 0; i < entries; ++i) logical->palPalEntry[i] = colours[i];
  *palette = CreatePalette(logical);
  return *palette ? PCD_OK : PCD_ERR_MEMORY;
}

WORD WINAPI PCDFREEPALETTE(HPALETTE palette) {
  // With no buffer and a count of 0, GetPaletteEntries answers the palette's size, so 0 marks a
  // handle that is no palette.
  if (!palette || GetPaletteEntries(palette, 0, 0, nullptr) == 0) return PCD_ERR_HANDLE;
  DeleteObject(palette);
  return PCD_OK;
}

}  // namespace orv::photocd
