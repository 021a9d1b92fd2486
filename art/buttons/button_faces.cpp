/*
 * Paints a popup button from its name alone. A face's name splits into a base, which picks the
 * symbol, and a final letter, which picks the raised or the pressed key. DrawFace takes the name
 * apart, paints the key over the whole canvas and then lays the symbol on top, so the symbol has
 * to come second. Faces() hands out the table of names and sizes that a caller walks to draw them.
 */
#include "art/buttons/button_faces.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "art/actor/look.h"
#include "art/toolkit/paint.h"
#include "art/toolkit/symbols.h"

namespace orv::art::buttons {
namespace {

using symbol::Direction;

constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kLight{248, 248, 248};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kEdge{0, 0, 0};
constexpr Rgb kSymbol{16, 16, 16};
// Serves for the stop square and for the cross beside the muted speaker.
constexpr Rgb kStop{128, 0, 0};
constexpr Rgb kPlay{10, 100, 30};

// clang-format off
constexpr std::array kFaces = {
  Face{"BMINS_U", 24, 24},  Face{"BMINS_D", 24, 24},
  Face{"BMUTE0_U", 44, 24}, Face{"BMUTE0_D", 44, 24},
  Face{"BMUTE1_U", 44, 24}, Face{"BMUTE1_D", 44, 24},
  Face{"BPLUS_U", 24, 24},  Face{"BPLUS_D", 24, 24},
  Face{"BDN_U", 24, 24},    Face{"BDN_D", 24, 24},
  Face{"BUP_U", 24, 24},    Face{"BUP_D", 24, 24},
  Face{"BRWD_U", 24, 24},   Face{"BRWD_D", 24, 24},
  Face{"BFFD_U", 24, 24},   Face{"BFFD_D", 24, 24},
  Face{"BFRWD_U", 24, 24},  Face{"BFRWD_D", 24, 24},
  Face{"BFFWD_U", 24, 24},  Face{"BFFWD_D", 24, 24},
  Face{"BPLAY_U", 44, 24},  Face{"BPLAY_D", 44, 24},
  Face{"BPAUS_U", 44, 24},  Face{"BPAUS_D", 44, 24},
  Face{"BSTOP_U", 24, 24},  Face{"BSTOP_D", 24, 24},
};
// clang-format on

void Line(Canvas& canvas, int left, int top, int right, int bottom, Rgb colour) {
  // Right and bottom are exclusive, so a strip from h - 1 to h is one pixel high; the same call
  // with 0, 0, w, h floods the face.
  Fill(canvas, Rectangle(left, top, right, bottom), colour);
}

// A key over the whole face: a black edge, lit at the top left while up, shaded there while
// pressed.
void Key(Canvas& canvas, bool pressed) {
  // Later strips paint over earlier ones: first the grey ground, then the black border, then the
  // bevel just inside it.
  const int w = canvas.width(), h = canvas.height();
  Line(canvas, 0, 0, w, h, kFace);
  Line(canvas, 0, 0, w, 1, kEdge);
  Line(canvas, 0, h - 1, w, h, kEdge);
  Line(canvas, 0, 0, 1, h, kEdge);
  Line(canvas, w - 1, 0, w, h, kEdge);
  // A pressed key gets one shaded strip at the top and one at the left, and nothing at the bottom
  // right.
  if (pressed) {
    Line(canvas, 1, 1, w - 1, 2, kShadow);
    Line(canvas, 1, 1, 2, h - 1, kShadow);
    return;
  }
  // The light is one pixel thick and the shade two. On a 24 x 24 key the light runs along row 1
  // and column 1, the shade along rows and columns 21 and 22.
  Line(canvas, 1, 1, w - 2, 2, kLight);
  Line(canvas, 1, 1, 2, h - 2, kLight);
  Line(canvas, 1, h - 2, w - 1, h - 1, kShadow);
  Line(canvas, w - 2, 1, w - 1, h - 1, kShadow);
  Line(canvas, 2, h - 3, w - 2, h - 2, kShadow);
  Line(canvas, w - 3, 2, w - 2, h - 2, kShadow);
}

void DrawSymbol(Canvas& canvas, std::string_view base, const Box& box) {
  if (base == "BMINS") return Fill(canvas, Rectangle(box.Inset(1, 5)), kSymbol);
  if (base == "BPLUS") return Fill(canvas, symbol::Plus(box, 2.4), kSymbol);
  if (base == "BDN") return Fill(canvas, symbol::Arrowhead(box, Direction::kDown), kSymbol);
  if (base == "BUP") return Fill(canvas, symbol::Arrowhead(box, Direction::kUp), kSymbol);
  if (base == "BRWD") return Fill(canvas, symbol::FastForward(box, Direction::kLeft), kSymbol);
  if (base == "BFFD") return Fill(canvas, symbol::FastForward(box, Direction::kRight), kSymbol);
  if (base == "BFRWD") return Fill(canvas, symbol::Skip(box, Direction::kLeft), kSymbol);
  if (base == "BFFWD") return Fill(canvas, symbol::Skip(box, Direction::kRight), kSymbol);
  if (base == "BPLAY") return Fill(canvas, symbol::Play(box), kPlay);
  if (base == "BPAUS") return Fill(canvas, symbol::Pause(box), kSymbol);
  if (base == "BSTOP") return Fill(canvas, symbol::Stop(box.Inset(1, 1)), kStop);
  if (base == "BMUTE0" || base == "BMUTE1") {
    // Only the box's centre counts here. The picture reaches from 13 left of it to 11 right of it,
    // which needs the 44-wide face.
    const Point centre = box.centre();
    // The waves share the speaker's square.
    const Box speaker{centre.x - 13, centre.y - 9, centre.x + 5, centre.y + 9};
    Fill(canvas, symbol::Speaker(speaker), kSymbol);
    if (base == "BMUTE0") {
      Fill(canvas, symbol::SpeakerWaves(speaker, 1.6, 3), kSymbol);
    } else {
      Fill(canvas, symbol::Cross({centre.x + 1, centre.y - 5, centre.x + 11, centre.y + 5}, 2.2),
           kStop);
    }
    return;
  }
  throw std::logic_error("not a button face: " + std::string(base));
}

}  // namespace

std::span<const Face> Faces() { return kFaces; }

Canvas DrawFace(const Face& face) {
  const std::string_view name = face.name;
  // The length is tested first, because size() - 2 is unsigned and would wrap round for a shorter
  // name.
  if (name.size() < 3 || name[name.size() - 2] != '_') {
    throw std::logic_error("not a button face: " + std::string(name));
  }
  const bool pressed = name.back() == 'D';
  Canvas canvas = actor::NewFace(face.width, face.height);
  Key(canvas, pressed);
  const double shift = pressed ? 1 : 0;
  // On a 24 x 24 face the symbol's box is {5, 6, 19, 18} while up and {6, 7, 20, 19} while
  // pressed, so the symbol sinks with the key.
  const double cx = face.width / 2.0 + shift, cy = face.height / 2.0 + shift;
  DrawSymbol(canvas, name.substr(0, name.size() - 2), {cx - 7, cy - 6, cx + 7, cy + 6});
  return canvas;
}

}  // namespace orv::art::buttons
