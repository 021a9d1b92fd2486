// The look of the actor library's panels: graphite metal slabs with bevelled edges, dark glass
// displays for the light list and panel texts, a pale screen in the framed display for its navy
// text, raised keys with light symbols, amber for the part the user has lit, and an ice-blue rim
// round the element that has the focus. Every face is drawn from these pieces, so that all
// elements look of one make.
#pragma once

#include <utility>
#include <vector>

#include "art/toolkit/canvas.h"
#include "art/toolkit/colour.h"
#include "art/toolkit/palette.h"
#include "art/toolkit/shape.h"

namespace orv::art::actor {

// The one palette of every actor bitmap (the colour table of bitmap 155). Besides exact white,
// the transparent colour, it holds the texts' and fills' colours exactly: grey 192, light grey
// 224, dark red (128, 0, 0), navy (0, 0, 128) and cyan (0, 255, 255).
const Palette& ActorPalette();

// A new, fully transparent face on that palette.
Canvas NewFace(int width, int height);

namespace colour {
// Texts the library draws over the faces.
constexpr Rgb kSelection{192, 192, 192};    // `selcolor`, unhighlighted texts
constexpr Rgb kSelectionHi{255, 255, 255};  // `selcolorhi`, highlighted texts
constexpr Rgb kFrameText{0, 0, 128};        // the framed display's pen and text
constexpr Rgb kEditText{224, 224, 224};
constexpr Rgb kEditBack{128, 0, 0};

constexpr Rgb kEdge{14, 16, 22};
constexpr Rgb kBodyTop{92, 100, 118};
constexpr Rgb kBodyBottom{50, 56, 70};
constexpr Rgb kBodyHiTop{118, 130, 154};
constexpr Rgb kBodyHiBottom{66, 75, 96};
constexpr Rgb kBevelLight{184, 192, 210};
constexpr Rgb kBevelShade{20, 23, 30};
constexpr Rgb kRim{110, 190, 255};

constexpr Rgb kWellTop{6, 10, 30};
constexpr Rgb kWellBottom{18, 30, 70};
constexpr Rgb kWellHiTop{10, 18, 46};
constexpr Rgb kWellHiBottom{26, 42, 92};
constexpr Rgb kStripe{28, 50, 108};
constexpr Rgb kStripeEdge{90, 150, 230};

constexpr Rgb kScreenTop{236, 242, 250};
constexpr Rgb kScreenBottom{198, 210, 228};

constexpr Rgb kKeyTop{120, 130, 152};
constexpr Rgb kKeyBottom{66, 74, 92};
constexpr Rgb kKeyHiTop{146, 158, 184};
constexpr Rgb kKeyHiBottom{82, 92, 114};
constexpr Rgb kGlyph{232, 238, 248};
constexpr Rgb kGlyphHi{250, 252, 255};
constexpr Rgb kGlyphShadow{16, 20, 28};

constexpr Rgb kLitTop{255, 224, 134};
constexpr Rgb kLitBottom{244, 158, 36};
constexpr Rgb kLitGlyph{56, 30, 0};
constexpr Rgb kLitGlow{255, 244, 200};

constexpr Rgb kIce{60, 150, 255};
constexpr Rgb kIceDeep{40, 110, 200};
constexpr Rgb kIceDark{10, 40, 90};
constexpr Rgb kIcePale{215, 238, 255};

constexpr Rgb kRed{230, 40, 40};
constexpr Rgb kRedBright{255, 90, 80};
constexpr Rgb kRedDark{120, 10, 10};
constexpr Rgb kGreen{40, 200, 80};
constexpr Rgb kGreenBright{120, 255, 140};
constexpr Rgb kGreenDark{10, 100, 30};
}  // namespace colour

// The state a piece is drawn in: its element highlighted or not, and a key lit (the part the
// user is on) or pressed.
enum class Key { kNormal, kHighlight, kLit, kPressed };
inline Key KeyFor(bool highlight) { return highlight ? Key::kHighlight : Key::kNormal; }

// The element's body. Its outline is the face's silhouette: draw it first.
void Slab(Canvas& canvas, const Shape& shape, bool highlight);
// A recessed dark display for light text.
void Well(Canvas& canvas, const Shape& shape, bool highlight);
// The stripe in a well that marks the current row.
void Stripe(Canvas& canvas, const Box& box, bool highlight);
// A recessed pale screen for navy text.
void PaleScreen(Canvas& canvas, const Shape& shape, bool highlight);
// A raised key.
void Button(Canvas& canvas, const Shape& shape, Key state);
// A symbol on a key, in the key's symbol colour.
void Glyph(Canvas& canvas, const Shape& shape, Key state);
// A symbol in its own colour (record red, play green), brighter while highlighted or lit.
void ColouredGlyph(Canvas& canvas, const Shape& shape, Rgb colour, Key state);
// A round key: a cap in a dark bezel ring that glows while the element is highlighted.
void RoundKey(Canvas& canvas, const Box& bezel, const Box& cap, bool highlight);
// A short bar that joins an element to its left neighbour, centred on `y`.
void Stem(Canvas& canvas, double left, double right, double y, bool highlight);
// Scale marks beside a bar: `count` ticks from top to bottom, every fifth one longer.
void Ticks(Canvas& canvas, double left, double right, double top, double bottom, int count,
           bool highlight);
// The trough a level bar runs in: a well two pixels round `bar`, eleven scale marks on either
// side (from x `left_marks.first` to `left_marks.second`, and so on), and the wedge the element
// hit-tests the bar by, faint in the empty trough.
void Trough(Canvas& canvas, const Box& bar, std::pair<double, double> left_marks,
            std::pair<double, double> right_marks, const std::vector<Point>& wedge, bool highlight);
// A stand-alone symbol for an overlay bitmap: `fill` edged dark, so that it reads on light and
// dark keys alike.
void Emblem(Canvas& canvas, const Shape& shape, Rgb fill);

}  // namespace orv::art::actor
