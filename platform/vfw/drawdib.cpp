// DrawDib: drawing DIBs stretched onto a DC through the GDI's DIB stretching, with the palette
// that DrawDibSetPalette gave realised into the DC for the draw.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/vfw/avi_format.h"
#include "platform/vfw/vfw.h"

namespace {

// Keeps one state per open handle in a map keyed by the handle's 16-bit id and guarded by one
// mutex. DrawDibBegin stores a copy of the header and colours there, and DrawDibDraw falls back on
// that copy when its caller passes no format. DrawDibEnd drops the copy but keeps the entry and
// its palette; DrawDibClose removes the entry. A handle not in the map makes these calls return
// FALSE.
struct DrawDibState {
  std::vector<std::uint8_t> format;  // the last begin's header and colours
  int dest_width = 0;
  int dest_height = 0;
  int source_width = 0;
  int source_height = 0;
  HPALETTE palette;
};

std::mutex g_mutex;
std::map<WORD, DrawDibState> g_drawdibs;
WORD g_next = 1;

// The caller must hold g_mutex for as long as it uses the pointer, since a DrawDibClose on another
// thread erases the entry.
DrawDibState* Find(HDRAWDIB drawdib) {
  auto it = g_drawdibs.find(drawdib.value());
  return it == g_drawdibs.end() ? nullptr : &it->second;
}

std::vector<std::uint8_t> CopyFormat(const BITMAPINFOHEADER& header) {
  // The colour table follows the header directly: a 40-byte header with 256 entries gives 40 + 256
  // * 4 = 1064 bytes.
  const std::size_t size = header.biSize + orv::vfw::DibColorEntries(header) * sizeof(RGBQUAD);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&header);
  return {bytes, bytes + size};
}

}  // namespace

HDRAWDIB WINAPI DrawDibOpen() {
  std::lock_guard lock(g_mutex);
  // Ids run from 1 to 0xFFFF and wrap past 0, so this many tries visit each id once; with all of
  // them taken the result is null.
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    const WORD id = g_next++;
    if (g_next == 0) g_next = 1;
    if (id != 0 && !g_drawdibs.contains(id)) {
      g_drawdibs.emplace(id, DrawDibState{});
      return HDRAWDIB(id);
    }
  }
  return nullptr;
}

BOOL WINAPI DrawDibClose(HDRAWDIB drawdib) {
  std::lock_guard lock(g_mutex);
  return g_drawdibs.erase(drawdib.value()) != 0;
}

BOOL WINAPI DrawDibBegin(HDRAWDIB drawdib, HDC, int dest_width, int dest_height, const BITMAPINFOHEADER* format,
                         int source_width, int source_height, UINT) {
  std::lock_guard lock(g_mutex);
  DrawDibState* state = Find(drawdib);
  if (state == nullptr || format == nullptr || format->biSize < sizeof(BITMAPINFOHEADER)) return FALSE;
  // Checked before anything is stored, so a refused begin leaves the earlier format in place.
  if (format->biCompression != BI_RGB || orv::vfw::DibImageSize(*format) == 0) return FALSE;
  state->format = CopyFormat(*format);
  state->dest_width = dest_width;
  state->dest_height = dest_height;
  state->source_width = source_width;
  state->source_height = source_height;
  return TRUE;
}

BOOL WINAPI DrawDibDraw(HDRAWDIB drawdib, HDC dc, int x, int y, int dest_width, int dest_height,
                        const BITMAPINFOHEADER* format, const void* bits, int source_x, int source_y,
                        int source_width, int source_height, UINT flags) {
  // Copied under the lock, so the drawing below can run unlocked while another thread ends or
  // closes this DrawDib.
  std::vector<std::uint8_t> begun;
  HPALETTE palette;
  {
    std::lock_guard lock(g_mutex);
    DrawDibState* state = Find(drawdib);
    if (state == nullptr) return FALSE;
    if (format == nullptr) {
      if (state->format.empty()) return FALSE;
      begun = state->format;
    }
    palette = state->palette;
  }
  const auto* header = format != nullptr ? format : reinterpret_cast<const BITMAPINFOHEADER*>(begun.data());
  if (bits == nullptr || header->biCompression != BI_RGB) return FALSE;
  if ((flags & DDF_DONTDRAW) != 0) return TRUE;
  const int width = header->biWidth;
  const int height = std::abs(header->biHeight);
  // A source width of -1 takes the whole image and overrides the other source arguments. A
  // top-down DIB has a negative height, hence the absolute value above.
  if (source_width == -1) {
    source_x = 0;
    source_y = 0;
    source_width = width;
    source_height = height;
  }
  // Resolved after the source size, so -1 means unscaled: a whole 320 by 240 source is drawn at
  // 320 by 240.
  if (dest_width == -1) dest_width = source_width;
  if (dest_height == -1) dest_height = source_height;
  HPALETTE previous;
  if (palette != nullptr) {
    previous = SelectPalette(dc, palette, (flags & DDF_BACKGROUNDPAL) != 0);
    RealizePalette(dc);
  }
  const int lines = StretchDIBits(dc, x, y, dest_width, dest_height, source_x, source_y, source_width, source_height,
                                  bits, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
  // Puts the caller's palette back into the DC.
  if (palette != nullptr) SelectPalette(dc, previous, TRUE);
  return lines != 0 ? TRUE : FALSE;
}

BOOL WINAPI DrawDibEnd(HDRAWDIB drawdib) {
  std::lock_guard lock(g_mutex);
  DrawDibState* state = Find(drawdib);
  if (state == nullptr) return FALSE;
  state->format.clear();
  return TRUE;
}

BOOL WINAPI DrawDibSetPalette(HDRAWDIB drawdib, HPALETTE palette) {
  std::lock_guard lock(g_mutex);
  DrawDibState* state = Find(drawdib);
  if (state == nullptr) return FALSE;
  state->palette = palette;
  return TRUE;
}
