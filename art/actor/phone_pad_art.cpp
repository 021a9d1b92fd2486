// The phone pad (CActorPhonePad): a display for the number, twelve round keys in the familiar
// three by four, a delete key beside the display and a key at the left edge that switches to the
// phone book. Each key's lit bitmap is that key drawn lit, laid over the face at the key's place.
#include <array>
#include <stdexcept>
#include <string>

#include "art/actor/faces.h"
#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/stroke_font.h"
#include "art/toolkit/symbols.h"

namespace orv::art::actor {
namespace {

struct PadKey {
  int number;  // as the pad numbers its keys
  Box box;     // where the element hit-tests it and lays its lit bitmap
  bool round;
  const char* label;
  const char* letters;
};

// Keys 0 to 9, 10 (star) and 12 (hash) are round, in 48-pixel circles; 11 (delete) and 13
// (phone book) are oblong. A lit bitmap is the size of its key's box plus one pixel for the
// round keys (49 by 49).
const std::array<PadKey, 14> kKeys = {{
    {1, {50, 66, 98, 114}, true, "1", ""},
    {2, {118, 66, 166, 114}, true, "2", "ABC"},
    {3, {186, 66, 234, 114}, true, "3", "DEF"},
    {4, {50, 131, 98, 179}, true, "4", "GHI"},
    {5, {118, 131, 166, 179}, true, "5", "JKL"},
    {6, {186, 131, 234, 179}, true, "6", "MNO"},
    {7, {50, 193, 98, 241}, true, "7", "PQRS"},
    {8, {118, 193, 166, 241}, true, "8", "TUV"},
    {9, {186, 193, 234, 241}, true, "9", "WXYZ"},
    {10, {50, 254, 98, 302}, true, "*", ""},
    {0, {118, 254, 166, 302}, true, "0", "+"},
    {12, {186, 254, 234, 302}, true, "#", ""},
    {11, {20, 8, 40, 51}, false, "C", ""},
    {13, {8, 128, 36, 183}, false, "", ""},
}};

const PadKey& KeyNumbered(int number) {
  for (const PadKey& key : kKeys) {
    if (key.number == number) return key;
  }
  throw std::logic_error("no such pad key");
}

void DrawPadKey(Canvas& canvas, const PadKey& key, double dx, double dy, Key state) {
  const Box box = key.box.Moved(dx, dy);
  const Point c = box.centre();
  if (!key.round) {
    Button(canvas, RoundRect(box, 5), state);
    if (key.number == 13) {
      Glyph(canvas, symbol::Book(box.Inset(5, 14), 2), state);
    } else {
      Glyph(canvas, CentredLettering(key.label, c, {14, 2.6, 1}), state);
    }
    return;
  }
  Button(canvas, Ellipse(box), state);
  const std::string label = key.label;
  const bool sign = label == "*" || label == "#";
  const bool lettered = key.letters[0] != '\0';
  const double digit_y = lettered ? c.y - 4 : c.y;
  Glyph(canvas, CentredLettering(label, {c.x, digit_y}, {sign ? 17.0 : 19.0, 2.8, 1}), state);
  if (lettered) {
    Glyph(canvas, CentredLettering(key.letters, {c.x, c.y + 12.5}, {6.5, 1.2, 1.4}), state);
  }
}

Canvas DrawFace(bool highlight) {
  Canvas canvas = NewFace(247, 314);
  Slab(canvas, RoundRect({0, 0, 247, 314}, 12), highlight);
  // The number appears in (45, 11, 236, 49).
  Well(canvas, RoundRect({42, 7, 240, 53}, 5), highlight);
  // The plate the twelve keys sit on.
  const Shape plate = RoundRect({44, 60, 241, 308}, 12);
  Fill(canvas, plate,
       Vertical(60, colour::kBodyBottom, 308, Mix(colour::kBodyBottom, colour::kBodyTop, 0.4)));
  Engrave(canvas, plate, {2, colour::kBevelLight, colour::kBevelShade, 0.7});
  for (const PadKey& key : kKeys) DrawPadKey(canvas, key, 0, 0, KeyFor(highlight));
  return canvas;
}

Canvas DrawLitKey(int number) {
  const PadKey& key = KeyNumbered(number);
  const int width = static_cast<int>(key.box.width()) + (key.round ? 1 : 0);
  const int height = static_cast<int>(key.box.height()) + (key.round ? 1 : 0);
  Canvas canvas = NewFace(width, height);
  DrawPadKey(canvas, key, -key.box.left, -key.box.top, Key::kLit);
  return canvas;
}

}  // namespace

Canvas DrawPhonePad(int id) {
  switch (id) {
    case 219:
      return DrawFace(true);
    case 220:
      return DrawFace(false);
    case 298:
      return DrawLitKey(11);
    case 299:
      return DrawLitKey(12);
    case 300:
      return DrawLitKey(10);
    case 301:
      return DrawLitKey(0);
    case 344:
      return DrawLitKey(13);
  }
  if (id >= 302 && id <= 310) return DrawLitKey(id - 301);
  throw std::logic_error("not a phone pad bitmap");
}

}  // namespace orv::art::actor
