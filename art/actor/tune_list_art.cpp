// The tune list (CActorTuneList) in its three styles: the default station list with its scan
// key, the recordings list (243) without a right-hand key, and the message list (244) whose
// right-hand key plays. The indicator is the lamp in the right-hand key; the list blinks it by
// drawing the lamp lit and dark over the face.
#include "art/actor/faces.h"
#include "art/actor/list_frame.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

enum class Style { kStations, kRecordings, kMessages };

// The current row's stripe in the display.
constexpr Box kCurrentRow{44, 99, 240, 130};
// Where the lamp sits in the right-hand key, and the indicator's place on the face.
constexpr Point kLamp{262.5, 101};
constexpr double kLampRadius = 5;
constexpr int kIndicatorX = 249;
constexpr int kIndicatorY = 90;

Shape RightKeyGlyph(Style style) {
  const Box box{252, 112, 273, 136};
  return style == Style::kMessages ? symbol::Play(box.Inset(3, 2)) : symbol::Magnifier(box, 2.6);
}

void DrawLamp(Canvas& canvas, Point centre, Rgb colour, bool on) {
  Fill(canvas, Circle(centre, kLampRadius + 1.5), colour::kEdge);
  if (on) {
    Fill(
        canvas, Circle(centre, kLampRadius),
        Radial({centre.x - 1.5, centre.y - 1.5}, kLampRadius * 1.6, Lighter(colour, 0.75), colour));
  } else {
    Fill(canvas, Circle(centre, kLampRadius),
         Radial({centre.x - 1.5, centre.y - 1.5}, kLampRadius * 1.6, Darker(colour, 0.35),
                Darker(colour, 0.75)));
  }
}

Rgb LampColour(Style style) { return style == Style::kMessages ? colour::kGreen : colour::kRed; }

Canvas DrawFace(Style style, bool highlight, ListPart lit) {
  const bool right_key = style != Style::kRecordings;
  Canvas canvas =
      DrawTuneListFace(highlight, lit, kCurrentRow, right_key ? RightKeyGlyph(style) : Shape());
  if (right_key) DrawLamp(canvas, kLamp, LampColour(style), false);
  return canvas;
}

Canvas DrawIndicator(Style style, bool on) {
  Canvas canvas = NewFace(28, 53);
  DrawLamp(canvas, {kLamp.x - kIndicatorX, kLamp.y - kIndicatorY}, LampColour(style), on);
  return canvas;
}

Canvas DrawMarker() {
  Canvas canvas = NewFace(24, 24);
  Emblem(canvas, symbol::Envelope({3, 5, 21, 19}, 2), colour::kLitTop);
  return canvas;
}

}  // namespace

Canvas DrawTuneList(int id) {
  struct Face {
    int id;
    Style style;
    bool highlight;
    ListPart lit;
  };
  using enum ListPart;
  static constexpr Face kFaces[] = {
      {247, Style::kStations, true, kNone},     {250, Style::kStations, false, kNone},
      {155, Style::kStations, true, kUp},       {157, Style::kStations, true, kDown},
      {249, Style::kStations, true, kDelete},   {251, Style::kStations, true, kRight},
      {345, Style::kRecordings, true, kNone},   {346, Style::kRecordings, false, kNone},
      {347, Style::kRecordings, true, kUp},     {348, Style::kRecordings, true, kDown},
      {349, Style::kRecordings, true, kDelete}, {375, Style::kMessages, true, kNone},
      {376, Style::kMessages, false, kNone},    {377, Style::kMessages, true, kUp},
      {378, Style::kMessages, true, kDown},     {379, Style::kMessages, true, kDelete},
      {380, Style::kMessages, true, kRight},
  };
  switch (id) {
    case 248:
      return DrawIndicator(Style::kStations, true);
    case 252:
      return DrawIndicator(Style::kStations, false);
    case 381:
      return DrawIndicator(Style::kMessages, false);
    case 382:
      return DrawIndicator(Style::kMessages, true);
    case 383:
      return DrawMarker();
  }
  const Face& face = FaceOf(kFaces, id, "not a tune list bitmap");
  return DrawFace(face.style, face.highlight, face.lit);
}

}  // namespace orv::art::actor
