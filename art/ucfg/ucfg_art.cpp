/*
 * Draws the configuration program's logo and its slider thumbs, chosen by picture id. Pixels are
 * set one by one as palette indices, without softened edges, so colours stay exact. The thumb
 * image and its mask come from the same function and outline test, which keeps them matching pixel
 * for pixel.
 */
#include "art/ucfg/ucfg_art.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orv::art::ucfg {

namespace {

// The transparent colour of the logo, but an ordinary visible one on the thumb.
constexpr Rgb kGrey{192, 192, 192};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kNavy{0, 0, 96};
constexpr Rgb kFocus{0, 0, 160};

constexpr std::array<Picture, 3> kPictures = {{
    {kLogo, 48, 40},
    {kThumbImage, 6 * kThumbWidth, kThumbHeight},
    {kThumbMask, 6 * kThumbWidth, kThumbHeight},
}};

// The hues of the logo's ring and the few colours around them; the grey is the one the sheet
// leaves transparent.
const Palette& LogoPalette() {
  static const Palette palette = [] {
    // Logo() counts on these five entries: the hues start at index 5, and a colour added here
    // would shift the ring.
    std::vector<Rgb> entries = {kGrey, kBlack, kWhite, kNavy, kShadow};
    for (int i = 0; i < 36; ++i) {
      // Six sections of six steps each, with one channel rising or falling in a section. Step 9 is
      // hue 1.5, so q is 128 and the colour {128, 255, 0}.
      const double hue = i / 36.0 * 6.0;
      const double f = hue - std::floor(hue);
      const int q = static_cast<int>(std::lround(255 * (1 - f))), t = static_cast<int>(std::lround(255 * f));
      switch (static_cast<int>(hue)) {
        case 0: entries.push_back({255, t, 0}); break;
        case 1: entries.push_back({q, 255, 0}); break;
        case 2: entries.push_back({0, 255, t}); break;
        case 3: entries.push_back({0, q, 255}); break;
        case 4: entries.push_back({t, 0, 255}); break;
        default: entries.push_back({255, 0, q}); break;
      }
    }
    return Palette(entries, kGrey);
  }();
  return palette;
}

const Palette& ThumbPalette() {
  // Black is transparent here and white in the mask: the mask's white keeps the background, and
  // the image's black adds nothing to it.
  static const Palette palette({kBlack, kWhite, kGrey, kShadow, kFocus, {224, 224, 224}}, kBlack);
  return palette;
}

const Palette& MaskPalette() {
  static const Palette palette({kBlack, kWhite}, kWhite);
  return palette;
}

// A ring of hues around a dark core with a light spot: the program's mark.
Canvas Logo(const Picture& picture) {
  const Palette& palette = LogoPalette();
  Canvas canvas(picture.width, picture.height, palette);
  const double cx = picture.width / 2.0, cy = picture.height / 2.0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Measured from the pixel's middle, so that the ring is symmetrical in a picture of even
      // size.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r = std::hypot(dx, dy);
      // Pixels outside the ring keep the canvas's starting colour.
      if (r > 19.5) continue;
      if (r > 18.5) {
        canvas.set(x, y, static_cast<std::uint8_t>(palette.Find(kBlack)));
      } else if (r > 9.5) {
        double angle = std::atan2(dy, dx) / (2 * std::numbers::pi);
        if (angle < 0) angle += 1;
        // A quarter turn gives 0.25 * 36 = 9, so index 14. The remainder catches an angle rounded
        // up to exactly 1, which would otherwise run past the last hue.
        canvas.set(x, y, static_cast<std::uint8_t>(5 + static_cast<int>(angle * 36) % 36));
      } else if (r > 8.5) {
        canvas.set(x, y, static_cast<std::uint8_t>(palette.Find(kBlack)));
      } else {
        const bool spot = std::hypot(dx + 3, dy + 3) < 2.5;
        canvas.set(x, y, static_cast<std::uint8_t>(palette.Find(spot ? kWhite : kNavy)));
      }
    }
  }
  return canvas;
}

// Whether (x, y) of an 8 x 20 thumb lies inside it: a bar whose last three rows narrow to a
// point, so the thumb points at the ticks below the groove.
bool InThumb(int x, int y) {
  // Above the last four rows x is not looked at, so a column beyond the thumb counts as inside
  // too; callers must check it themselves.
  if (y < kThumbHeight - 4) return true;
  // Row 16 is still full width; rows 17, 18 and 19 keep columns 1 to 6, 2 to 5 and 3 to 4. Row 20
  // has none.
  const int inset = y - (kThumbHeight - 4) + 1;
  return x >= inset - 1 && x <= kThumbWidth - inset;
}

Canvas Thumb(const Picture& picture, bool mask) {
  const Palette& palette = mask ? MaskPalette() : ThumbPalette();
  Canvas canvas(picture.width, picture.height, palette);
  auto index = [&palette](Rgb colour) { return static_cast<std::uint8_t>(palette.Find(colour)); };
  for (int state = 0; state < 6; ++state) {
    // The fifth thumb of the strip alone gets the focus stripe.
    const bool focused = state == 4;
    for (int y = 0; y < kThumbHeight; ++y) {
      for (int x = 0; x < kThumbWidth; ++x) {
        const int px = state * kThumbWidth + x;
        if (!InThumb(x, y)) continue;
        if (mask) {
          canvas.set(px, y, index(kBlack));
          continue;
        }
        // The column test is needed because InThumb() does not bound x in the straight part.
        const bool right_edge = !InThumb(x + 1, y) || x == kThumbWidth - 1;
        const bool bottom_edge = !InThumb(x, y + 1) || y == kThumbHeight - 1;
        Rgb colour = kGrey;
        // Later lines win. At (7, 5) the shadow gives way to the light grey of the last column,
        // while the slanted edges keep theirs.
        if (x == 0 || y == 0) colour = kWhite;
        if (right_edge || bottom_edge) colour = kShadow;
        if (x == kThumbWidth - 1 || (bottom_edge && y == kThumbHeight - 1)) colour = {224, 224, 224};
        if (focused && x >= 3 && x <= 4 && y >= 3 && y <= 13) colour = kFocus;
        canvas.set(px, y, index(colour));
      }
    }
  }
  // The image's outside is black, so that OR leaves the background the mask kept.
  return canvas;
}

}  // namespace

std::span<const Picture> Pictures() { return kPictures; }

Canvas Draw(const Picture& picture) {
  switch (picture.id) {
    case kLogo: return Logo(picture);
    case kThumbImage: return Thumb(picture, false);
    case kThumbMask: return Thumb(picture, true);
    default: throw std::logic_error("no configuration picture " + std::to_string(picture.id));
  }
}

}  // namespace orv::art::ucfg
