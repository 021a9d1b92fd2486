/*
 * Lays out the whole sheet before painting any of it, because the canvas needs its final size when
 * it is made. The wanted entries are gathered into groups, each group is arranged as a block of
 * its own, and the blocks are set side by side on shelves that wrap. Painting then adds a group's
 * place to the tile's place inside it.
 */
#include "art/generator/sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "art/actor/look.h"
#include "art/generator/preview.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/stroke_font.h"

namespace orv::art {
namespace {

constexpr int kMargin = 16;
constexpr int kGap = 14;
constexpr int kTitleHeight = 22;
constexpr int kLabelHeight = 16;
constexpr Rgb kDark{36, 40, 48};
constexpr Rgb kLight{52, 56, 66};

struct Tile {
  // Points into the catalogue, so the entries must stay where they are until the sheet is painted.
  const actor::Entry* entry;
  int x = 0;
  int y = 0;
};

struct Group {
  const char* element;
  std::vector<Tile> tiles;  // placed relative to the group's block
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

// Lays a group's tiles out in rows under its title, wrapping at `width`.
void Arrange(Group& group, int width) {
  int x = 0, y = kTitleHeight, row_height = 0;
  for (Tile& tile : group.tiles) {
    // Without the test on x, a tile wider than the row would wrap from an empty row and leave a
    // blank one.
    if (x + tile.entry->width > width && x > 0) {
      x = 0;
      y += row_height + kLabelHeight + kGap;
      row_height = 0;
    }
    tile.x = x;
    tile.y = y;
    // Counts a narrow picture as 30 wide to leave room for its id: after one 24 wide, the next
    // tile starts 44 further on.
    x += std::max(tile.entry->width, 30) + kGap;
    row_height = std::max(row_height, tile.entry->height);
    // Takes off the gap after the row's last tile; the widest row sets the block's width.
    group.width = std::max(group.width, x - kGap);
  }
  group.height = y + row_height + kLabelHeight;
}

}  // namespace

Canvas DrawSheet(const std::function<bool(int id)>& wanted, int width, bool panels) {
  // Groups in the order their first bitmap appears.
  std::vector<Group> groups;
  for (const actor::Entry& entry : actor::Catalogue()) {
    if (!wanted(entry.id)) continue;
    // Compares the text, since == on two const char pointers would compare addresses.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return std::string(g.element) == entry.element;
    });
    if (group == groups.end()) {
      groups.push_back({entry.element, {}});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      group = groups.end() - 1;
    }
    group->tiles.push_back({&entry});
  }
  for (const Group& group : groups) {
    // Widens the sheet before anything is arranged, so that the widest picture fits between the
    // margins.
    for (const Tile& tile : group.tiles) width = std::max(width, tile.entry->width + 2 * kMargin);
  }
  // Sample panels first, then the groups' blocks on shelves across the sheet.
  const int preview_top = kMargin + kTitleHeight;
  int x = kMargin, y = panels ? preview_top + PanelPreviewsHeight() + kGap : kMargin;
  int shelf_height = 0;
  for (Group& group : groups) {
    Arrange(group, width - 2 * kMargin);
    // Allows 8 pixels for each letter of the title, so that a long title over few tiles keeps
    // clear of the next block. Arrange must run first, as it sets the width.
    group.width = std::max(group.width, static_cast<int>(std::string(group.element).size()) * 8);
    if (x + group.width > width - kMargin && x > kMargin) {
      x = kMargin;
      y += shelf_height + 2 * kGap;
      shelf_height = 0;
    }
    group.x = x;
    group.y = y;
    x += group.width + 3 * kGap;
    shelf_height = std::max(shelf_height, group.height);
  }
  // Comes after the blocks are placed, so it only adds room at the right.
  if (panels) width = std::max(width, 1900);
  const int height = y + shelf_height + kMargin;

  Canvas sheet(width, height, actor::ActorPalette());
  // The palette is searched once for each colour here, not for every pixel.
  const std::uint8_t dark = sheet.palette().Nearest(kDark);
  const std::uint8_t light = sheet.palette().Nearest(kLight);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      sheet.set(column, row, ((row / 8) + (column / 8)) % 2 != 0 ? light : dark);
    }
  }
  const TextStyle title{10, 1.5, 1.2};
  const TextStyle label{9, 1.4, 1.2};
  if (panels) {
    Fill(sheet, Lettering("panels put together", {kMargin, kMargin + 4.0}, title),
         actor::colour::kIcePale);
    DrawPanelPreviews(sheet, kMargin, preview_top);
  }
  for (const Group& group : groups) {
    Fill(sheet, Lettering(group.element, {group.x + 0.0, group.y + 4.0}, title),
         actor::colour::kIcePale);
    for (const Tile& tile : group.tiles) {
      const int tx = group.x + tile.x, ty = group.y + tile.y;
      sheet.Draw(actor::DrawEntry(*tile.entry), tx, ty);
      // The id hangs 4 below its own picture, not below the row's tallest one.
      Fill(sheet,
           Lettering(std::to_string(tile.entry->id),
                     {static_cast<double>(tx), ty + tile.entry->height + 4.0}, label),
           Rgb{230, 230, 230});
    }
  }
  return sheet;
}

}  // namespace orv::art
