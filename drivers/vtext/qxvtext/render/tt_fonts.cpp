// TT_InitFont and the font enumeration callback; the idle picture, the area around the page and
// the link highlight.
#include <algorithm>
#include <cstring>
#include <string>

#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

// One face's two files, named relative to the system directory. The .fot is generated from the
// .ttf, and it is the .fot that gets added and removed.
struct FontFiles {
  const char* ttf;
  const char* fot;
};
// InstallFonts undoes a half-finished pair by naming entry 0, which works because with two entries
// only the first can already be added when one fails.
constexpr FontFiles kFontFiles[] = {{"vexacur.ttf", "vexacur.fot"}, {"vexaline.ttf", "vexaline.fot"}};

// Returns the directory with a trailing backslash, or an empty string when the call fails or the
// path does not fit, since the length returned is then the size needed.
std::string SystemPath() {
  char directory[144] = {};
  const UINT length = GetSystemDirectory(directory, sizeof directory);
  if (length == 0 || length >= sizeof directory) return {};
  std::string path(directory, length);
  if (path.back() != '\\') path += '\\';
  return path;
}

bool Exists(const std::string& path) {
  // OF_EXIST closes the file again after opening it, so there is no handle to release.
  OFSTRUCT of{};
  return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

// What the enumeration of one face reports to.
struct FaceSearch {
  const TtPainter* painter;
  LOGFONT found;
  bool taken;
};

}  // namespace

int CALLBACK TT_ENUMFONTSPROC(const LOGFONT* logfont, const TEXTMETRIC* metrics, int type, LPARAM data) {
  auto* search = reinterpret_cast<FaceSearch*>(data);
  if (search == nullptr) return 0;
  // Traced before the filter, so rejected faces show up in the trace too.
  search->painter->TraceFace(*logfont);
  if ((type & TRUETYPE_FONTTYPE) == 0 || metrics->tmWeight != FW_NORMAL || metrics->tmItalic) return 1;
  search->found = *logfont;
  search->taken = true;
  return 0;
}

void TtPainter::TraceFace(const LOGFONT& logfont) const {
  Trace("TT_EnumFontsProc: %s (%dx%d, w=%d)", logfont.lfFaceName, logfont.lfHeight, logfont.lfWidth, logfont.lfWeight);
}

bool TtPainter::InstallFonts(HINSTANCE, HWND window) {
  if (fontsAdded_) return true;
  const std::string path = SystemPath();
  Trace("TT_InitFont: Path=%s", path.c_str());
  int added = 0;
  for (const FontFiles& files : kFontFiles) {
    const std::string ttf = path + files.ttf;
    const std::string fot = path + files.fot;
    // A resource file made by an earlier session serves again.
    if (!Exists(fot)) {
      Trace("TT_InitFont: Create=%s", fot.c_str());
      // The result is not tested here: without a usable .fot, AddFontResource below answers 0 and
      // the install fails there.
      CreateScalableFontResource(0, fot.c_str(), ttf.c_str(), nullptr);
    }
    Trace("TT_InitFont: Add=%s", fot.c_str());
    if (AddFontResource(fot.c_str()) == 0) {
      // What was added goes again: the faces come as a pair.
      if (added > 0) RemoveFontResource((path + kFontFiles[0].fot).c_str());
      return false;
    }
    ++added;
  }
  // Set only once both faces are in, so a failed install can be retried and RemoveFonts has
  // nothing to undo after it.
  fontsAdded_ = true;
  const HDC dc = GetDC(window);
  for (const char* face : {kTextFace, kMosaicFace}) {
    FaceSearch search{this, {}, false};
    EnumFonts(dc, face, TT_ENUMFONTSPROC, reinterpret_cast<LPARAM>(&search));
  }
  ReleaseDC(window, dc);
  return true;
}

void TtPainter::RemoveFonts() {
  if (!fontsAdded_) return;
  const std::string path = SystemPath();
  for (const FontFiles& files : kFontFiles) RemoveFontResource((path + files.fot).c_str());
  fontsAdded_ = false;
}

void TtPainter::DrawLogo(HWND window, HDC dc, HINSTANCE instance, const char* bitmapName) {
  Trace("TT_DrawLogo");
  const HBITMAP bitmap = LoadBitmap(instance, bitmapName);
  if (!bitmap) return;
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  RECT client{};
  GetClientRect(window, &client);
  // The picture covers rows 1 to 23 and leaves row 0 free. With 10 by 20 cells in a 640 by 500
  // client area it is 400 by 460, at x = 120 and y = 20 + (500 - 20 - 460) / 2 = 30.
  const int width = kPageColumns * metrics_.charWidth;
  const int height = (kPageRows - 1) * metrics_.rowHeight;
  const int x = (client.right - width) / 2;
  const int y = metrics_.rowHeight + (client.bottom - metrics_.rowHeight - height) / 2;
  const HDC source = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(source, bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
}

void TtPainter::WindowColor(HWND window, HDC dc, COLORREF colour, bool withPage) {
  Trace("TT_WindowColor");
  RECT client{};
  GetClientRect(window, &client);
  // Left empty without a page: the left, above and below areas then have no width, and the right
  // one spans the whole client area.
  RECT page{0, 0, 0, 0};
  if (withPage) {
    // One column wider than the page, because DisplayPage ends each row it draws with an extra
    // blank cell.
    SetRect(&page, metrics_.left, metrics_.top, metrics_.left + (kPageColumns + 1) * metrics_.charWidth,
            metrics_.top + kPageRows * metrics_.rowHeight);
  }
  const HBRUSH brush = CreateSolidBrush(colour);
  const RECT areas[] = {
      {client.left, client.top, page.left, client.bottom},     // left
      {page.right, client.top, client.right, client.bottom},   // right
      {page.left, client.top, page.right, page.top},           // above
      {page.left, page.bottom, page.right, client.bottom},     // below
  };
  for (const RECT& area : areas) {
    if (area.right > area.left && area.bottom > area.top) FillRect(dc, &area, brush);
  }
  DeleteObject(brush);
}

// Inverting twice restores the pixels, so `on` only chooses the record's kind; the caller must
// keep on and off calls paired.
void TtPainter::Highlight(HWND window, HDC dc, const RECT& cells, bool on, int rowsDrawn) {
  TtPaintRecord record{};
  record.kind = on ? TtPaintRecord::HighlightOn : TtPaintRecord::HighlightOff;
  record.cells = cells;
  Keep(record);
  // With rowsDrawn 1, a link on row 23 gives bottom 1 and nothing is inverted, though the request
  // is already logged.
  const int bottom = std::min<int>(cells.bottom, rowsDrawn);
  if (bottom <= cells.top || metrics_.charWidth == 0) return;
  RECT area{};
  SetRect(&area, metrics_.left + cells.left * metrics_.charWidth, metrics_.top + cells.top * metrics_.rowHeight,
          metrics_.left + cells.right * metrics_.charWidth, metrics_.top + bottom * metrics_.rowHeight);
  const HDC target = dc ? dc : GetDC(window);
  InvertRect(target, &area);
  if (!dc) ReleaseDC(window, target);
}

}  // namespace qxvtext
