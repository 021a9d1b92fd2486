// The tune list's drag cursor: an arrow carrying a list entry. Black and white only, as Win16
// cursors are; magenta marks where the screen shows through.
#include "art/actor/catalogue.h"
#include "art/toolkit/paint.h"

namespace orv::art::actor {
namespace {

const Palette& CursorPalette() {
  static const Palette palette({kBlack, kWhite, {255, 0, 255}}, {255, 0, 255});
  return palette;
}

}  // namespace

Canvas DrawDragCursor() {
  const CursorEntry& entry = DragCursor();
  Canvas canvas(entry.width, entry.height, CursorPalette());
  // The arrow, its tip on the hot spot.
  const std::vector<Point> arrow = {{1, 1},       {1, 18},     {5.2, 14},   {8, 20.5},
                                    {10.6, 19.4}, {7.9, 13.2}, {13.5, 13.2}};
  Fill(canvas, Polygon(arrow).Grown(1), kBlack);
  Fill(canvas, Polygon(arrow).Grown(-0.4), kWhite);
  // The entry being carried.
  const Shape entry_box = Rectangle(12, 19, 30, 30);
  Fill(canvas, entry_box, kBlack);
  Fill(canvas, Rectangle(13, 20, 29, 29), kWhite);
  Fill(canvas, Rectangle(15, 22.5, 27, 23.5), kBlack);
  Fill(canvas, Rectangle(15, 25.5, 24, 26.5), kBlack);
  return canvas;
}

}  // namespace orv::art::actor
