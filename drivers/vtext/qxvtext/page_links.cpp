// Page numbers on the shown page as links: the scan, the highlight, the link steps and the
// mouse.
#include <algorithm>

#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

// The column and row edges are half-open, so right and bottom name the first cell outside the
// link. A link at column 10, row 5 covers columns 10 to 12 and gives left 10, right 13, top 5,
// bottom 6, or bottom 7 at double height. LinkAt tests the same three columns; change both
// together.
RECT CellsOf(const Link& link) {
  RECT cells{};
  cells.left = link.column;
  cells.right = link.column + 3;
  cells.top = link.row;
  cells.bottom = link.row + (link.doubleHeight ? 2 : 1);
  return cells;
}

}  // namespace

// Rescans the displayed page and overwrites the link table, so link indexes from before the call
// lose their meaning. That is why the stepped choice goes back to -1. With no page buffer it
// returns 0 and leaves the old table as it was.
int TT_GetPageNumbers() {
  VtState& vt = State();
  if (vt.displayed == nullptr) return 0;
  std::vector<WORD> requests;
  vt.linkCount = ScanPageNumbers(vt.displayed, vt.pageInWindow, vt.links.data(), &requests);
  if (vt.linkCount == kMaxLinks) Trace("TT_GetPageNumbers: Array for pagenumbers is full!");
  for (WORD page : requests) TT_RequestAhead(page, 1);
  vt.highlighted = -1;
  return vt.linkCount;
}

// Draws one highlight at a time: while one is shown the call does nothing, so a caller that wants
// to move it must call RemoveHighlight first, as LinkStep and OnMouse do.
void ShowHighlight(int index) {
  VtState& vt = State();
  if (vt.highlightShown || index < 0 || index >= vt.linkCount) return;
  Painter().Highlight(vt.window, nullptr, CellsOf(vt.links[static_cast<std::size_t>(index)]), true);
  vt.highlightShown = true;
  vt.highlightIndex = index;
}

void RepaintHighlight(HDC dc, int rowsDrawn) {
  VtState& vt = State();
  if (!vt.highlightShown || vt.highlightIndex < 0 || vt.highlightIndex >= vt.linkCount) return;
  Painter().Highlight(vt.window, dc, CellsOf(vt.links[static_cast<std::size_t>(vt.highlightIndex)]), true, rowsDrawn);
}

void RemoveHighlight() {
  VtState& vt = State();
  if (!vt.highlightShown) return;
  // A rescan may have left fewer links than the drawn index. Then there is nothing to look up in
  // the table, but the flags below are still cleared so that ShowHighlight can draw again.
  if (vt.highlightIndex >= 0 && vt.highlightIndex < vt.linkCount) {
    Painter().Highlight(vt.window, nullptr, CellsOf(vt.links[static_cast<std::size_t>(vt.highlightIndex)]), false);
  }
  vt.highlightShown = false;
  vt.highlightIndex = -1;
}

void LinkStep(int step) {
  VtState& vt = State();
  if (vt.linkCount == 0) return;
  int index = vt.highlighted;
  if (index < 0) {
    index = step > 0 ? 0 : vt.linkCount - 1;
  } else {
    // Adding linkCount keeps the sum from going negative on a step back. With 5 links, index 0 and
    // step -1 give (0 - 1 + 5) % 5 = 4; index 4 and step 1 give 10 % 5 = 0. The early return for
    // no links also prevents a division by zero here.
    index = (index + step + vt.linkCount) % vt.linkCount;
  }
  RemoveHighlight();
  vt.highlighted = index;
  const Link& link = vt.links[static_cast<std::size_t>(index)];
  Trace("TT_PageSelect: page=%d row=%d col=%d", link.page, link.row, link.column);
  ShowHighlight(index);
}

void SelectHighlighted() {
  VtState& vt = State();
  if (vt.highlighted < 0 || vt.highlighted >= vt.linkCount) return;
  const int index = vt.highlighted;
  if (SelectPage(vt.links[static_cast<std::size_t>(index)].page) == QX_OK) {
    ShowHighlight(index);
    vt.highlighted = -1;
  }
}

namespace {

// The first link under the point; -1 for none (also before the first drawing set the metrics).
int LinkAt(int x, int y) {
  const VtState& vt = State();
  const TtMetrics& metrics = Painter().Metrics();
  if (metrics.charWidth <= 0 || metrics.rowHeight <= 0) return -1;
  // Division truncates toward zero, so without this test a point just outside the page would count
  // as column or row 0: with left 10 and charWidth 8, x = 5 gives -5 / 8 = 0.
  if (x < metrics.left || y < metrics.top) return -1;
  const int column = (x - metrics.left) / metrics.charWidth;
  const int row = (y - metrics.top) / metrics.rowHeight;
  for (int i = 0; i < vt.linkCount; ++i) {
    const Link& link = vt.links[static_cast<std::size_t>(i)];
    const bool rowMatches = link.row == row || (link.doubleHeight && link.row + 1 == row);
    if (rowMatches && column >= link.column && column <= link.column + 2) return i;
  }
  return -1;
}

}  // namespace

void OnMouse(UINT message, int x, int y) {
  VtState& vt = State();
  const int index = LinkAt(x, y);
  if (message == WM_LBUTTONUP) {
    if (index >= 0 && vt.pageInWindow != 0) {
      TT_CancelSearch();
      if (SelectPage(vt.links[static_cast<std::size_t>(index)].page) != QX_OK) ShowHighlight(index);
    } else {
      RemoveHighlight();
    }
    return;
  }
  // A drag within the link already drawn changes nothing, which avoids erasing and redrawing it on
  // each mouse move.
  if (index != vt.highlightIndex || !vt.highlightShown) {
    RemoveHighlight();
    if (index >= 0) ShowHighlight(index);
  }
}

}  // namespace qxvtext
