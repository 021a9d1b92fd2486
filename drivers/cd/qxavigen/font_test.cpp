// The glyph test: whether every character of a text has an outline in the test font.
#include "drivers/cd/qxavigen/entries.h"
#include "platform/kernel/global.h"
#include "platform/kernel/muldiv.h"

namespace {

constexpr DWORD kOutlineBufferSize = 163800;

HFONT CreateTestFont(HDC dc) {
  const int height = MulDiv(-24, GetDeviceCaps(dc, LOGPIXELSY), 72);
  return CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, 1, 2, 1, 26, "Arial");
}

}  // namespace

LONG WINAPI DLL_FONT_TEST(DWORD dc_value, DWORD_PTR text_value) {
  const auto* text = reinterpret_cast<const char*>(text_value);
  if (text == nullptr || *text == '\0') return 0;
  const HDC dc(LOWORD(dc_value));
  const HFONT font = CreateTestFont(dc);
  if (font == nullptr) return 0;
  const HGDIOBJ previous = SelectObject(dc, font);
  LONG result = 0;
  if (HGLOBAL memory = GlobalAlloc(GMEM_FIXED, kOutlineBufferSize); memory != nullptr) {
    void* buffer = GlobalLock(memory);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    result = 1;
    for (const char* c = text; *c != '\0'; ++c) {
      GLYPHMETRICS metrics;
      // The buffer's size goes with it, so that no outline can run past its end.
      const DWORD size = GetGlyphOutline(dc, static_cast<std::uint8_t>(*c), GGO_NATIVE, &metrics, kOutlineBufferSize,
                                         buffer, &identity);
      if (size == 0 || size == GDI_ERROR) {
        result = 0;
        break;
      }
    }
    GlobalUnlock(memory);
    GlobalFree(memory);
  }
  SelectObject(dc, previous);
  DeleteObject(font);
  return result;
}
