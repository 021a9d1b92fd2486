// TT_DisplayPage: the 24 rows of 40 cells with their control codes, colours, national letters,
// double height, flash, concealed text and mosaics, drawn in runs of one TextOut each.
#include <algorithm>
#include <array>
#include <cstring>

#include "drivers/vtext/qxvtext/text/national.h"
#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF CodeColour(BYTE code) {
  return RGB((code & 1) ? 255 : 0, (code & 2) ? 255 : 0, (code & 4) ? 255 : 0);
}

HFONT MakeFont(const char* face, int height, int width) {
  LOGFONT logfont{};
  logfont.lfHeight = static_cast<std::int16_t>(height);
  logfont.lfWidth = static_cast<std::int16_t>(width);
  logfont.lfWeight = FW_NORMAL;
  logfont.lfCharSet = SYMBOL_CHARSET;
  logfont.lfQuality = DRAFT_QUALITY;
  logfont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  std::strncpy(logfont.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&logfont);
}

// The four fonts of one drawing, freed with it.
struct PageFonts {
  HFONT text = nullptr;
  HFONT mosaic = nullptr;
  HFONT textDouble = nullptr;
  HFONT mosaicDouble = nullptr;
  PageFonts() = default;
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;
  ~PageFonts() {
    for (HFONT font : {text, mosaic, textDouble, mosaicDouble}) {
      if (font) DeleteObject(font);
    }
  }
  HFONT Of(bool mosaicMode, bool doubleHeight) const {
    if (mosaicMode) return doubleHeight ? mosaicDouble : mosaic;
    return doubleHeight ? textDouble : text;
  }
};

// What the drawing of one page knows.
struct Canvas {
  HDC dc;
  const PageFonts& fonts;
  int left;
  int top;
  int charWidth;
  int rowHeight;
  bool print;
  WORD attributes;
  int option;
  COLORREF ink;   // text colour at a row's start
  COLORREF base;  // base background

  // One run: its cells filled with the background and the glyphs drawn within them, so that no
  // glyph reaches into a cell drawn before (a double-height font's cells are two rows high).
  void Text(HFONT font, int column, int row, COLORREF colour, COLORREF background, const char* text, int count,
            int rows = 1) const {
    if (count <= 0) return;
    SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkColor(dc, background);
    const int x = left + column * charWidth;
    const int y = top + row * rowHeight;
    RECT cells{};
    SetRect(&cells, x, y, x + count * charWidth, y + rows * rowHeight);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cells, text, static_cast<UINT>(count), nullptr);
  }
  void Spaces(int column, int row, COLORREF background, int count) const {
    static const char kSpaces[] = "                                         ";
    Text(fonts.text, column, row, ink, background, kSpaces, std::min<int>(count, sizeof kSpaces - 1));
  }
};

// How each cell of a row was drawn, for the lower half of a double row.
struct RowCells {
  std::array<bool, kPageColumns> doubleHeight{};
  std::array<COLORREF, kPageColumns> background{};
};

// One row's walk over its codes.
class RowWalk {
public:
  RowWalk(const Canvas& canvas, int row) : c_(canvas), row_(row), ink_(canvas.ink), background_(canvas.base) {}

  // Draws the 40 bytes of `data`; true when the row holds a flash code.
  bool Draw(const BYTE* data, RowCells* cells) {
    data_ = data;
    cells_ = cells;
    const bool steady = (c_.attributes & kAttrSteadyFlash) != 0;
    for (int column = 0; column < kPageColumns; ++column) {
      const BYTE b = data[column];
      if (b >= 32) continue;
      if ((b >= 1 && b <= 7) || (b >= 17 && b <= 23)) {
        Flush(column + 1);
        mosaic_ = b >= 17;
        ink_ = c_.print ? kBlack : CodeColour(b);
        continue;
      }
      switch (b) {
        case 8:
          flash_ = true;
          if (!steady) {
            Flush(column);
            flashing_ = true;
          }
          break;
        case 9:
          if (!steady) {
            Flush(column);
            flashing_ = false;
          }
          break;
        case 12:
          Flush(column);
          double_ = false;
          break;
        case 13:
          Flush(column + 1);
          double_ = true;
          doubleRow_ = true;
          break;
        case 24:
          if (c_.attributes & kAttrConceal) {
            Flush(column);
            concealed_ = true;
          }
          break;
        case 25:
        case 26:
          if (mosaic_) {
            Flush(column + 1);
            separated_ = b == 26;
          }
          break;
        case 28:
          Flush(column);
          background_ = c_.base;
          break;
        case 29:
          Flush(column);
          background_ = (c_.print || (c_.attributes & kAttrKeyBackground)) ? c_.base : ink_;
          break;
        case 30:
          Flush(column);
          hold_ = true;
          break;
        case 31:
          Flush(column + 1);
          hold_ = false;
          break;
        default:
          break;
      }
    }
    Flush(kPageColumns);
    c_.Spaces(kPageColumns, row_, c_.base, 1);
    return flash_;
  }
  bool DoubleRow() const { return doubleRow_; }

private:
  // Draws the cells from the run's start up to `end` with the settings in force.
  void Flush(int end) {
    if (end <= start_) return;
    char text[kPageColumns];
    int count = 0;
    const bool blank = flashing_ || concealed_;
    for (int column = start_; column < end; ++column) {
      text[count++] = static_cast<char>(blank ? ' ' : Shown(data_[column]));
      cells_->doubleHeight[static_cast<std::size_t>(column)] = double_;
      cells_->background[static_cast<std::size_t>(column)] = background_;
    }
    c_.Text(c_.fonts.Of(mosaic_, double_), start_, row_, ink_, background_, text, count,
            double_ && row_ + 1 < kPageRows ? 2 : 1);
    start_ = end;
  }

  BYTE Shown(BYTE b) {
    if (b < 32) return hold_ ? held_ : ' ';
    if (!mosaic_) return NationalChar(c_.option, b);
    if (separated_) {
      // The separated glyphs lie 100 above the contiguous ones; only those have them.
      if (b > 0x7F) return ' ';
      held_ = static_cast<BYTE>(b + 100);
    } else {
      held_ = b;
    }
    return held_;
  }

  const Canvas& c_;
  int row_;
  const BYTE* data_ = nullptr;
  RowCells* cells_ = nullptr;
  int start_ = 0;
  bool mosaic_ = false;
  bool double_ = false;
  bool doubleRow_ = false;
  bool flashing_ = false;
  bool concealed_ = false;
  bool separated_ = false;
  bool hold_ = false;
  bool flash_ = false;
  BYTE held_ = ' ';
  COLORREF ink_;
  COLORREF background_;
};

// The lower half of a double row: the single-height cells as spaces in their background.
void DrawLowerHalf(const Canvas& canvas, int row, const RowCells& cells) {
  int column = 0;
  while (column < kPageColumns) {
    if (cells.doubleHeight[static_cast<std::size_t>(column)]) {
      ++column;
      continue;
    }
    const COLORREF background = canvas.print ? canvas.base : cells.background[static_cast<std::size_t>(column)];
    int end = column + 1;
    while (end < kPageColumns && !cells.doubleHeight[static_cast<std::size_t>(end)] &&
           (canvas.print || cells.background[static_cast<std::size_t>(end)] == background)) {
      ++end;
    }
    canvas.Spaces(column, row, background, end - column);
    column = end;
  }
  canvas.Spaces(kPageColumns, row, canvas.base, 1);
}

}  // namespace

WORD TtPainter::DisplayPage(HWND window, HDC dc, const BYTE* page, const char* header, WORD attributes, WORD mode,
                            COLORREF windowColour) {
  const bool print = (mode & kDrawPrint) != 0;
  const bool centre = (mode & kDrawCentre) != 0;
  const COLORREF ink = print ? kBlack : kWhite;
  COLORREF base = (attributes & kAttrKeyBackground) ? windowColour : kBlack;
  if (print) base = kWhite;

  RECT client{};
  GetClientRect(window, &client);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  if (print) {
    width = GetDeviceCaps(dc, HORZRES);
    height = std::min(width, GetDeviceCaps(dc, VERTRES)) * 9 / 10;
  }
  // Under one pixel a row there is nothing to draw, and the metrics stay as they were.
  const int fontHeight = height / kPageRows;
  if (fontHeight < 1) return kDrawnPlain;

  PageFonts fonts;
  fonts.text = MakeFont(kTextFace, fontHeight, 0);
  fonts.mosaic = MakeFont(kMosaicFace, fontHeight, 0);
  if (!fonts.text || !fonts.mosaic) return kDrawFontFailed;
  const HGDIOBJ oldFont = SelectObject(dc, fonts.text);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const TtMetrics screen = metrics_;
  metrics_.rowHeight = tm.tmHeight;
  metrics_.charWidth = tm.tmAveCharWidth;
  fonts.textDouble = MakeFont(kTextFace, 2 * metrics_.rowHeight, metrics_.charWidth);
  fonts.mosaicDouble = MakeFont(kMosaicFace, 2 * metrics_.rowHeight, metrics_.charWidth);
  if (!fonts.textDouble || !fonts.mosaicDouble) {
    SelectObject(dc, oldFont);
    metrics_ = screen;
    return kDrawFontFailed;
  }

  TtPaintRecord record{};
  record.attributes = attributes;
  std::memcpy(record.header, header, sizeof record.header);
  std::memcpy(record.row0, page, sizeof record.row0);
  std::memcpy(record.row1, page + kPageColumns, sizeof record.row1);
  if (centre) {
    Trace("TT_DisplayPage: Try to center page in window.");
    metrics_.left = std::max(0, (width - kPageColumns * metrics_.charWidth) / 2);
    metrics_.top = std::max(0, (height - kPageRows * metrics_.rowHeight) / 2);
    SelectObject(dc, oldFont);
    record.kind = TtPaintRecord::Centre;
    Keep(record);
    return kDrawnPlain;
  }

  const bool noOffsets = print || (mode & kDrawNoOffsets) != 0;
  const Canvas canvas{dc,
                      fonts,
                      noOffsets ? 0 : metrics_.left,
                      noOffsets ? 0 : metrics_.top,
                      metrics_.charWidth,
                      metrics_.rowHeight,
                      print,
                      attributes,
                      NationalOption(page),
                      ink,
                      base};
  const COLORREF oldText = GetTextColor(dc);
  const COLORREF oldBack = GetBkColor(dc);
  const int oldMode = SetBkMode(dc, OPAQUE);

  bool flash = false;
  const bool rowZeroOnly = (mode & kDrawRowZero) != 0;
  for (int row = 0; row < kPageRows; ++row) {
    BYTE data[kPageColumns];
    std::memcpy(data, page + row * kPageColumns, kPageColumns);
    if (row == 0) std::memcpy(data, header, 8);
    RowCells cells;
    RowWalk walk(canvas, row);
    flash = walk.Draw(data, &cells) || flash;
    if (rowZeroOnly) break;
    if (walk.DoubleRow() && row + 1 < kPageRows) {
      DrawLowerHalf(canvas, row + 1, cells);
      ++row;
    }
  }
  if (!rowZeroOnly) canvas.Spaces(0, kPageRows, base, kPageColumns + 1);

  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldFont);
  // The page on paper leaves the window's metrics to the window.
  if (print) metrics_ = screen;
  record.kind = rowZeroOnly ? TtPaintRecord::RowZero : TtPaintRecord::Page;
  Keep(record);
  return flash ? kDrawnWithFlash : kDrawnPlain;
}

// Nobody may read the log for a long time: it keeps the newest records.
void TtPainter::Keep(const TtPaintRecord& record) {
  constexpr std::size_t kKept = 4096;
  if (log.size() >= kKept) log.erase(log.begin(), log.begin() + kKept / 2);
  log.push_back(record);
}

}  // namespace qxvtext
