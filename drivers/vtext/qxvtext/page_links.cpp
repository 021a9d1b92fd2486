// Page numbers on the shown page as links: the scan, the highlight, the link steps and the
// mouse.
#include <algorithm>

#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

constexpr int kRows = 24;
constexpr int kColumns = 40;

bool IsDigit(BYTE b) { return b >= '0' && b <= '9'; }

RECT CellsOf(const Link& link) {
  RECT cells{};
  cells.left = link.column;
  cells.right = link.column + 3;
  cells.top = link.row;
  cells.bottom = link.row + (link.doubleHeight ? 2 : 1);
  return cells;
}

}  // namespace

int ScanPageNumbers(const BYTE* page, WORD shown, Link* links, std::vector<WORD>* requests) {
  int count = 0;
  for (int row = 0; row < kRows && count < kMaxLinks; ++row) {
    const BYTE* data = page + row * kColumns;
    bool mosaic = false;
    bool doubleHeight = false;
    bool doubleRow = false;
    for (int c = 0; c < kColumns; ++c) {
      const BYTE b = data[c];
      if (b >= 1 && b <= 7) mosaic = false;
      if (b >= 17 && b <= 23) mosaic = true;
      if (b == 0x0D) doubleHeight = doubleRow = true;
      if (b == 0x0C) doubleHeight = false;
      if (c > 36 || mosaic) continue;
      const bool before = c == 0 || !IsDigit(b);
      const bool after = c == 36 || !IsDigit(data[c + 4]);
      if (!before || !IsDigit(data[c + 1]) || !IsDigit(data[c + 2]) || !IsDigit(data[c + 3]) || !after) continue;
      const int number = (data[c + 1] - '0') * 100 + (data[c + 2] - '0') * 10 + (data[c + 3] - '0');
      if (number >= kFirstPage && number <= kLastPage && number != shown) {
        links[count++] = {static_cast<WORD>(row), static_cast<WORD>(c + 1), static_cast<WORD>(number), doubleHeight};
        if (requests != nullptr) requests->push_back(static_cast<WORD>(number));
        if (count == kMaxLinks) break;
      }
      c += 3;  // the scan goes on after the number
    }
    if (doubleRow) ++row;
  }
  if (count == kMaxLinks) Trace("TT_GetPageNumbers: Array for pagenumbers is full!");
  links[count] = {};
  return count;
}

int TT_GetPageNumbers() {
  VtState& vt = State();
  if (vt.displayed == nullptr) return 0;
  std::vector<WORD> requests;
  vt.linkCount = ScanPageNumbers(vt.displayed, vt.pageInWindow, vt.links.data(), &requests);
  for (WORD page : requests) TT_RequestAhead(page, 1);
  vt.highlighted = -1;
  return vt.linkCount;
}

void ShowHighlight(int index) {
  VtState& vt = State();
  if (vt.highlightShown || index < 0 || index >= vt.linkCount) return;
  Painter().Highlight(vt.window, CellsOf(vt.links[static_cast<std::size_t>(index)]), true);
  vt.highlightShown = true;
  vt.highlightIndex = index;
}

void RemoveHighlight() {
  VtState& vt = State();
  if (!vt.highlightShown) return;
  if (vt.highlightIndex >= 0 && vt.highlightIndex < vt.linkCount) {
    Painter().Highlight(vt.window, CellsOf(vt.links[static_cast<std::size_t>(vt.highlightIndex)]), false);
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
  if (index != vt.highlightIndex || !vt.highlightShown) {
    RemoveHighlight();
    if (index >= 0) ShowHighlight(index);
  }
}

}  // namespace qxvtext
