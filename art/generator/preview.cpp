/*
 * Puts sample panels together from the catalogue's own drawings. Panels() is the one table behind
 * both public functions: the first adds up the heights so that a caller can reserve room before it
 * has a canvas, the second paints. Each element is painted as face, overlays, texts, in that
 * order, since each covers what lies below it. Overlay and text positions count from the face's
 * top left corner and are moved to the sheet only when drawn.
 */
#include "art/generator/preview.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "art/actor/catalogue.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/stroke_font.h"

namespace orv::art {
namespace {

// Follows every panel, the last one too, in the measuring as well as in the drawing.
constexpr int kPanelGap = 24;

// Across the box only; up and down, a text is always centred.
enum class Align { kLeft, kCentre, kRight };

struct Text {
  Box box;
  std::string text;
  Rgb colour;
  Align align = Align::kCentre;
  double height = 15;
};

// An overlay at its place in the element; `cut`, in the element's coordinates, limits it (the
// level bar's fill).
struct Overlay {
  int id;
  int x;
  int y;
  std::optional<Box> cut{};
};

struct Element {
  // A catalogue id, as in Overlay. It must exist there, because the drawing code dereferences
  // FindEntry's answer directly.
  int face;
  std::vector<Overlay> overlays;
  std::vector<Text> texts;
};

using Panel = std::vector<Element>;

const Rgb kGrey = actor::colour::kSelection;
const Rgb kWhiteText{250, 250, 250};  // white is the transparent colour on the sheet
const Rgb kNavy = actor::colour::kFrameText;

// Puts the picture's top at the level and cuts off what would hang below the bar. For the bar {46,
// 33, 81, 163} and position 84 the picture starts at y 79 and shows within {46, 79, 81, 163}.
Overlay LevelFill(int bar_id, const Box& bar, int position) {
  return {bar_id, static_cast<int>(bar.left), static_cast<int>(bar.bottom) - position,
          Box{bar.left, bar.bottom - position, bar.right, bar.bottom}};
}

std::vector<Panel> Panels() {
  // Shared by the two elements with a level fill, 246 and 150.
  const Box level_bar{46, 33, 81, 163};
  return {
      // A player: controller, framed display, transport, stop and record, sound level, selector.
      {{197, {}, {}},
       {136,
        {},
        {{{15, 14, 166, 45}, "TRACK 3", kNavy, Align::kCentre, 16},
         {{15, 48, 166, 80}, "04:12", kNavy, Align::kCentre, 12}}},
       {154, {{205, 53, 68}}, {}},
       {238, {}, {}},
       {257, {}, {}},
       {246, {LevelFill(142, level_bar, 84), {234, 50, 138}}, {}},
       {168, {{164, 22, 6}}, {}},
       {199, {}, {}}},
      // The TV station list with its picture level and a three-button selector; the list has
      // the focus and its scan lamp is lit.
      {{197, {}, {}},
       {247,
        {{248, 249, 90}},
        {{{6, 37, 277, 68}, "NEWS 1", kWhiteText},
         {{6, 68, 277, 99}, "CITY TV", kWhiteText},
         {{6, 99, 277, 130}, "MOVIES", kGrey, Align::kCentre, 18},
         {{6, 130, 277, 161}, "SPORT", kWhiteText},
         {{6, 161, 277, 192}, "MUSIC", kWhiteText}}},
       {150, {LevelFill(142, level_bar, 60), {227, 50, 138}}, {}},
       {173, {{165, 22, 6}, {164, 22, 51}, {163, 22, 96}}, {}},
       {199, {}, {}}},
      // The phone: pad with a lit key, the phone book, the hook button.
      {{197, {}, {}},
       {219, {{306, 118, 131}}, {{{45, 11, 236, 49}, "0301234", kWhiteText, Align::kCentre, 20}}},
       {215,
        {},
        {{{43, 40, 242, 65}, "HOME", kGrey, Align::kLeft, 12},
         {{43, 65, 242, 90}, "0301234", kGrey, Align::kRight, 12},
         {{43, 88, 242, 113}, "OFFICE", kGrey, Align::kLeft, 15},
         {{43, 113, 242, 138}, "0409876", kGrey, Align::kRight, 15},
         {{43, 136, 242, 161}, "TAXI", kGrey, Align::kLeft, 12},
         {{43, 161, 242, 186}, "123123", kGrey, Align::kRight, 12}}},
       {208, {}, {}},
       {370, {{372, 28, 70}}, {}},
       {199, {}, {}}},
  };
}

// The tallest face decides; overlays and texts do not count.
int PanelHeight(const Panel& panel) {
  int height = 0;
  for (const Element& element : panel) {
    height = std::max(height, actor::FindEntry(element.face)->height);
  }
  return height;
}

void DrawOverlay(Canvas& sheet, const Overlay& overlay, int x, int y) {
  std::optional<Box> cut;
  // The cut has to move by the element's place, not the overlay's, as it is given in the element's
  // coordinates.
  if (overlay.cut) cut = overlay.cut->Moved(x, y);
  sheet.Draw(actor::DrawEntry(*actor::FindEntry(overlay.id)), x + overlay.x, y + overlay.y, cut);
}

void DrawText(Canvas& sheet, const Text& text, int x, int y) {
  if (text.text.empty()) return;
  // The second value grows with the lettering: 2 for a height of 16, 1.5 for 12.
  const TextStyle style{text.height, text.height / 8, 1.2};
  const Box box = text.box.Moved(x, y);
  // Right and centred texts need the width before they can be placed. In a box from 15 to 166, a
  // centred text 100 wide starts at 40.5. Nothing clips a text that is wider than its box.
  const double width = LetteringWidth(text.text, style);
  const double left = text.align == Align::kLeft    ? box.left
                      : text.align == Align::kRight ? box.right - width
                                                    : box.centre().x - width / 2;
  Fill(sheet, Lettering(text.text, {left, box.centre().y - text.height / 2}, style), text.colour);
}

}  // namespace

// Has to add up the same heights and gaps as DrawPanelPreviews, or whatever is placed below the
// panels would overlap them or leave a hole.
int PanelPreviewsHeight() {
  int height = 0;
  for (const Panel& panel : Panels()) height += PanelHeight(panel) + kPanelGap;
  return height;
}

int DrawPanelPreviews(Canvas& sheet, int x, int y) {
  const int top = y;
  for (const Panel& panel : Panels()) {
    const int height = PanelHeight(panel);
    int left = x;
    for (const Element& element : panel) {
      const actor::Entry& entry = *actor::FindEntry(element.face);
      // A face 150 high in a panel 190 high starts 20 down; an odd remainder is rounded down.
      const int ey = y + (height - entry.height) / 2;
      sheet.Draw(actor::DrawEntry(entry), left, ey);
      for (const Overlay& overlay : element.overlays) DrawOverlay(sheet, overlay, left, ey);
      for (const Text& text : element.texts) DrawText(sheet, text, left, ey);
      // Neighbouring faces touch, with no gap between them.
      left += entry.width;
    }
    y += height + kPanelGap;
  }
  return y - top;
}

}  // namespace orv::art
