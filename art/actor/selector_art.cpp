// The selector (CActorSelector): a column of one to three keys on a slab, joined to its left
// neighbour by a stem, and the icons the selector draws on its keys.
#include <stdexcept>

#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

// The keys inside the rectangles the selector hit-tests; its icons go at (22, 6), 45 lower for
// each next one.
constexpr Box kKeys[3] = {{21, 4, 67, 46}, {21, 48, 67, 95}, {21, 97, 67, 139}};

Canvas DrawFace(int buttons, bool highlight, int lit) {
  const int height = buttons == 3 ? 145 : buttons == 2 ? 96 : 57;
  Canvas canvas = NewFace(77, height);
  Stem(canvas, 0, 20, height / 2.0, highlight);
  Slab(canvas, RoundRect({16, 0, 74, static_cast<double>(height)}, 9), highlight);
  for (int i = 0; i < buttons; ++i) {
    Button(canvas, RoundRect(kKeys[i].Inset(0.5), 5), lit == i + 1 ? Key::kLit : KeyFor(highlight));
  }
  if (buttons == 1) {
    // A lamp under the single key shows the element has the focus.
    const Shape lamp = RoundRect({36, 49, 52, 53}, 2);
    Fill(canvas, lamp, highlight ? colour::kIce : Rgb{24, 34, 56});
    Outline(canvas, lamp, 1, colour::kEdge, 0.8);
  }
  return canvas;
}

// Icons are drawn over the keys: the glyph centred on a key, light with a dark edge so that it
// reads on the plain and on the lit key.
Canvas DrawIcon(int width, int height, const Shape& shape) {
  Canvas canvas = NewFace(width, height);
  Emblem(canvas, shape, colour::kGlyph);
  return canvas;
}

}  // namespace

Canvas DrawSelector(int id) {
  struct Face {
    int id;
    int buttons;
    bool highlight;
    int lit;
  };
  static constexpr Face kFaces[] = {
      {166, 1, true, 0}, {167, 1, true, 1}, {168, 1, false, 0}, {156, 2, true, 0},
      {159, 2, true, 1}, {160, 2, true, 2}, {161, 2, false, 0}, {169, 3, true, 0},
      {170, 3, true, 1}, {171, 3, true, 2}, {172, 3, true, 3},  {173, 3, false, 0},
  };
  const Face& face = FaceOf(kFaces, id, "not a selector bitmap");
  return DrawFace(face.buttons, face.highlight, face.lit);
}

Canvas DrawSelectorIcon(int id) {
  // The key's centre in the icon's own coordinates.
  const Box box{8, 6, 36, 32};
  switch (id) {
    case 162:
      return DrawIcon(46, 42, symbol::ListLines(box.Inset(1, 2), 3));
    case 163: {
      Canvas canvas = DrawIcon(46, 42, symbol::Screen(box, 3));
      // Colour bars on the screen.
      const Rgb bars[4] = {{240, 60, 50}, {60, 200, 80}, {60, 110, 255}, {250, 210, 40}};
      for (int i = 0; i < 4; ++i) {
        Fill(canvas, Rectangle(13.5 + i * 4.3, 10.5, 17.3 + i * 4.3, 22.5), bars[i]);
      }
      return canvas;
    }
    case 164:
      return DrawIcon(46, 42, symbol::Speaker(box) | symbol::SpeakerWaves(box, 2.6, 2));
    case 165:
      return DrawIcon(46, 42, symbol::Magnifier(box.Inset(1), 3.2));
    case 373:
      return DrawIcon(46, 42, symbol::Envelope(box.Inset(0, 3), 2.8));
    case 374:
      return DrawIcon(46, 42, symbol::Microphone(box.Inset(0, 0), 2.6));
    case 384:
      return DrawIcon(38, 35, symbol::Camera({9, 8, 35, 30}));
    case 385:
      return DrawIcon(38, 35, symbol::Film({9, 8, 35, 30}));
  }
  throw std::logic_error("not a selector icon");
}

}  // namespace orv::art::actor
