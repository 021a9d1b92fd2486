// The page as text for the clipboard and the teletext file.
#include "drivers/vtext/qxvtext/text/page_to_text.h"

#include <cstring>

#include "drivers/vtext/qxvtext/text/national.h"

namespace qxvtext {
namespace {

constexpr int kRows = 24;
constexpr int kColumns = 40;
constexpr BYTE kDoubleHeight = 0x0D;

BYTE ToOem(BYTE b) {
  switch (b) {
    case 0xC4: return 0x8E;  // Ä
    case 0xD6: return 0x99;  // Ö
    case 0xDC: return 0x9A;  // Ü
    case 0xDF: return 0xE1;  // ß
    case 0xE4: return 0x84;  // ä
    case 0xF6: return 0x94;  // ö
    case 0xFC: return 0x81;  // ü
    default: return b;
  }
}

}  // namespace

void TT_PageToText(const BYTE* page, bool oem, char* text) {
  const int option = NationalOption(page);
  char* out = text;
  auto endLine = [&out] {
    *out++ = '\r';
    *out++ = '\n';
  };
  for (int row = 0; row < kRows; ++row) {
    const BYTE* data = page + row * kColumns;
    bool mosaic = false;
    bool doubleRow = false;
    for (int column = 0; column < kColumns; ++column) {
      const BYTE b = data[column];
      if (b >= 1 && b <= 7) mosaic = false;
      if (b >= 17 && b <= 23) mosaic = true;
      if (b == kDoubleHeight) doubleRow = true;
      BYTE shown = ' ';
      if (b >= 0x20 && b <= 0x7E && !mosaic && !(row == 0 && column < 8)) {
        shown = NationalChar(option, b);
        if (oem) shown = ToOem(shown);
      }
      *out++ = static_cast<char>(shown);
    }
    endLine();
    // The lower half of a double row stands in for the next row; after the last row there is none.
    if (doubleRow && row + 1 < kRows) {
      std::memset(out, ' ', kColumns);
      out += kColumns;
      endLine();
      ++row;
    }
  }
  *out++ = '\0';
  *out = '\0';
}

}  // namespace qxvtext
