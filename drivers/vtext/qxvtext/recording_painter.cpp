// The recording painter: keeps what it is asked to draw, and the metrics of a 40 by 24 cell
// page centred in the window.
#include "drivers/vtext/qxvtext/tt_painter.h"

#include <algorithm>
#include <cstring>

#include "platform/user/user.h"

namespace qxvtext {

// Nobody may read the log for a long time: it keeps the newest records.
void RecordingPainter::Keep(const TtPaintRecord& record) {
  constexpr std::size_t kKept = 4096;
  if (log.size() >= kKept) log.erase(log.begin(), log.begin() + kKept / 2);
  log.push_back(record);
}

WORD RecordingPainter::DisplayPage(HWND window, const BYTE* page, const char* header, WORD attributes, WORD mode) {
  RECT client{};
  GetClientRect(window, &client);
  metrics_.rowHeight = client.bottom / 24;
  metrics_.charWidth = metrics_.rowHeight / 2;
  TtPaintRecord record{};
  if (mode & kDrawCentre) {
    metrics_.left = std::max(0, static_cast<int>((client.right - 40 * metrics_.charWidth) / 2));
    metrics_.top = std::max(0, static_cast<int>((client.bottom - 24 * metrics_.rowHeight) / 2));
    record.kind = TtPaintRecord::Centre;
    Keep(record);
    return kDrawnPlain;
  }
  record.kind = (mode & kDrawRowZero) ? TtPaintRecord::RowZero : TtPaintRecord::Page;
  record.attributes = attributes;
  std::memcpy(record.header, header, sizeof record.header);
  std::memcpy(record.row0, page, sizeof record.row0);
  std::memcpy(record.row1, page + 40, sizeof record.row1);
  Keep(record);
  // A flash code anywhere on the page.
  return std::find(page, page + 960, BYTE{8}) != page + 960 ? kDrawnWithFlash : kDrawnPlain;
}

void RecordingPainter::DrawLogo(HWND) {
  TtPaintRecord record{};
  record.kind = TtPaintRecord::Logo;
  Keep(record);
}

void RecordingPainter::Highlight(HWND, const RECT& cells, bool on) {
  TtPaintRecord record{};
  record.kind = on ? TtPaintRecord::HighlightOn : TtPaintRecord::HighlightOff;
  record.cells = cells;
  Keep(record);
}

}  // namespace qxvtext
