/*
 * Lists the tools' pictures and draws any of them by its file name. Pictures() and Draw() walk the
 * same family table and form names through DeviceFile(), so a listed device picture can be found
 * again. The painters share one palette, fill the whole canvas first and then lay shapes over each
 * other, so the order of the fills decides what shows.
 */
#include "art/tools/tools_art.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "art/toolkit/paint.h"
#include "art/toolkit/ramp.h"
#include "art/toolkit/shape.h"
#include "art/toolkit/stroke_font.h"
#include "art/toolkit/symbols.h"

namespace orv::art::tools {

namespace {

using symbol::Arrowhead;
using symbol::Direction;
using symbol::Speaker;
using symbol::SpeakerWaves;

constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kShadow{112, 112, 112};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kBoard{0, 110, 60};
constexpr Rgb kGold{214, 170, 40};
// The port pictures and the routing icon share these two colours, so source and target look alike
// in both.
constexpr Rgb kConnectedSource{0, 200, 0};
constexpr Rgb kConnectedTarget{240, 120, 0};
constexpr Rgb kPort{60, 60, 60};

// Built at the first call and shared afterwards. The ramps ask for 176 colours, which with the
// five fixed ones makes 181, below the 256 passed as the limit. They run from dark through a base
// colour to light, which serves the gradients and raised edges. Magenta is kept apart as the
// transparent colour.
const Palette& ToolsPalette() {
  static const Palette palette = [] {
    std::vector<Rgb> entries = {kFace, kBlack, kWhite, kShadow, kMagenta};
    AddColours(entries, Ramp({kBlack, kNavy, {90, 140, 255}, kWhite}, 40), kMagenta, 256);
    AddColours(entries, Ramp({{0, 40, 20}, kBoard, {150, 230, 170}}, 24), kMagenta, 256);
    AddColours(entries, Ramp({{80, 50, 0}, kGold, {255, 240, 180}}, 16), kMagenta, 256);
    AddColours(entries, Ramp({kBlack, kShadow, kFace, kWhite}, 48), kMagenta, 256);
    AddColours(entries, Ramp({{0, 60, 0}, kConnectedSource, {200, 255, 200}}, 16), kMagenta, 256);
    AddColours(entries, Ramp({{90, 40, 0}, kConnectedTarget, {255, 220, 170}}, 16), kMagenta, 256);
    AddColours(entries, Ramp({{90, 0, 0}, {230, 30, 30}, {255, 200, 200}}, 16), kMagenta, 256);
    return Palette(entries, kMagenta);
  }();
  return palette;
}

void Background(Canvas& canvas, Rgb colour) {
  Fill(canvas, Rectangle(0, 0, canvas.width(), canvas.height()), colour);
}

// The system's mark: a navy badge with a raised edge and a "V" over a rainbow stripe.
Canvas Logo(const Picture& picture) {
  Canvas canvas(picture.width, picture.height, ToolsPalette());
  Background(canvas, kFace);
  const Box badge{1, 1, picture.width - 1.0, picture.height - 1.0};
  Fill(canvas, RoundRect(badge, 5), Vertical(badge.top, {40, 70, 200}, badge.bottom, kNavy));
  Emboss(canvas, RoundRect(badge, 5), Bevel{2, kWhite, kBlack, 0.6});
  // The stripe and the letter are placed from the badge's bottom edge, so one drawing serves
  // several sizes. At 36 pixels high the badge ends at 35, the stripe starts at 28 and the V is 20
  // high; at 30 they are 29, 22 and 14.
  const double stripe = badge.bottom - 7;
  constexpr std::array<Rgb, 6> kHues = {
      {{230, 30, 30}, {255, 160, 0}, {240, 230, 0}, {0, 200, 0}, {0, 120, 255}, {160, 40, 220}}};
  // Four pixels stay free at either end of the stripe; a 48 pixel picture gives six fields of 38 /
  // 6, about 6.3 pixels each.
  const double step = (badge.width() - 8) / kHues.size();
  for (std::size_t i = 0; i < kHues.size(); ++i) {
    const double left = badge.left + 4 + step * static_cast<double>(i);
    Fill(canvas, Rectangle(left, stripe, left + step, stripe + 3), kHues[i]);
  }
  const TextStyle style{stripe - 8, 2.5, 1};
  Fill(canvas, CentredLettering("V", {badge.centre().x, (badge.top + stripe) / 2}, style), kWhite);
  return canvas;
}

// A package box with an arrow leaving it: what the de-installer takes away.
Canvas PackagePicture(const Picture& picture) {
  Canvas canvas(picture.width, picture.height, ToolsPalette());
  Background(canvas, kFace);
  // The coordinates are fixed, made for the 34 x 34 entry in Pictures(), and do not follow another
  // size.
  const Box box{4, 12, 26, 31};
  Fill(canvas, Rectangle(box), Vertical(box.top, kGold, box.bottom, {150, 110, 20}));
  Outline(canvas, Rectangle(box), 1, {80, 50, 0});
  // The lid comes after the outline and covers the part of it that falls within these four rows.
  // The arrow comes last, so that it passes in front of the box.
  Fill(canvas, Rectangle(box.left, box.top, box.right, box.top + 4), {255, 220, 120});
  Fill(canvas, Stroke({{15, 22}, {24, 6}}, 3), {230, 30, 30});
  // Facing up, the arrowhead is 11 wide and 6.6 high, centred in this box.
  Fill(canvas, Arrowhead(Box{21, 1, 32, 11}, Direction::kUp), {230, 30, 30});
  return canvas;
}

// A program icon: the badge of the logo with a mark of the program's own on magenta.
Canvas ProgramIcon(const Picture& picture, bool routing) {
  Canvas canvas(picture.width, picture.height, ToolsPalette());
  Background(canvas, kMagenta);
  const Box badge{2, 2, 30, 30};
  Fill(canvas, RoundRect(badge, 4), Vertical(2, {40, 70, 200}, 30, kNavy));
  Outline(canvas, RoundRect(badge, 4), 1, kBlack);
  if (routing) {
    // The discs end at x = 13 and begin again at 19; the link from 12 to 20 is drawn last and
    // overlaps both, so no gap shows.
    Fill(canvas, Circle({9, 16}, 4), kConnectedSource);
    Fill(canvas, Circle({23, 16}, 4), kConnectedTarget);
    Fill(canvas, Stroke({{12, 16}, {20, 16}}, 2), kWhite);
  } else {
    Fill(canvas, Rectangle(8, 13, 24, 26), kGold);
    Fill(canvas, Stroke({{16, 18}, {16, 7}}, 2.5), {230, 30, 30});
    Fill(canvas, Arrowhead(Box{11, 3, 21, 9}, Direction::kUp), {230, 30, 30});
  }
  return canvas;
}

// Chooses the drawing in DrawDevice() and the port's place in PortPlace(). A new kind needs a case
// in DrawDevice(), or its picture stays plain background.
enum class Kind { kCard, kDrive, kSpeaker, kHeadphones, kMicrophone, kMonitor, kRemote };

struct Family {
  std::string_view name;
  Kind kind;
  int ports;  // port pictures drawn, 0 for the families the default home names only whole
};

// The families of the device pictures; the default home's devices name the ports drawn here.
constexpr Family kFamilies[] = {
    {"CDROM", Kind::kDrive, 1},      {"HEAD", Kind::kHeadphones, 0}, {"MIC", Kind::kMicrophone, 1},
    {"SPEAK", Kind::kSpeaker, 1},    {"REM", Kind::kRemote, 0},      {"MON", Kind::kMonitor, 1},
    {"CMON", Kind::kMonitor, 0},     {"WSS", Kind::kCard, 4},        {"GVGA", Kind::kCard, 0},
    {"TLV1X", Kind::kCard, 0},       {"TLV2X", Kind::kCard, 3},      {"KITE", Kind::kCard, 0},
    {"FERN", Kind::kCard, 0},        {"BOLT", Kind::kCard, 0},       {"VHALO", Kind::kCard, 0},
    {"V2KITE", Kind::kCard, 0},
};

// Where port `n` of a device of this kind sits.
Point PortPlace(Kind kind, int n) {
  switch (kind) {
    // Ports stand 12 pixels apart: the four of a card are at x = 14, 26, 38 and 50, and discs of
    // radius 5 leave 2 pixels between them. The other kinds have one place whatever `n` is, so a
    // second port would cover the first.
    case Kind::kCard: return {14.0 + 12.0 * n, 11};
    case Kind::kDrive: return {80, 30};
    case Kind::kSpeaker: return {62, 40};
    case Kind::kMicrophone: return {48, 42};
    case Kind::kMonitor: return {70, 42};
    // Headphones and remotes end up here; with 0 ports in the table they are never asked for a
    // place.
    default: return {48, 24};
  }
}

void DrawDevice(Canvas& canvas, const Family& family) {
  switch (family.kind) {
    case Kind::kCard: {
      const Box board{4, 6, 92, 38};
      Fill(canvas, Rectangle(board), Vertical(board.top, {40, 150, 90}, board.bottom, kBoard));
      Outline(canvas, Rectangle(board), 1, {0, 40, 20});
      // Fourteen contacts, 2.5 wide with 2 between them, hang below the board from x = 24 to 85.
      for (int i = 0; i < 14; ++i) Fill(canvas, Rectangle(24 + 4.5 * i, 38, 26.5 + 4.5 * i, 44), kGold);
      // The bracket is drawn after the board so that it covers the left edge.
      Fill(canvas, Rectangle(4, 4, 8, 40), kFace);
      Outline(canvas, Rectangle(4, 4, 8, 40), 1, kShadow);
      Fill(canvas, Rectangle(52, 16, 78, 30), kBlack);
      Fill(canvas, Lettering(family.name, {54, 20}, TextStyle{6, 1, 1}), kWhite);
      break;
    }
    case Kind::kDrive: {
      const Box body{8, 10, 88, 40};
      Fill(canvas, Rectangle(body), Vertical(body.top, {225, 225, 225}, body.bottom, {150, 150, 150}));
      Emboss(canvas, Rectangle(body), Bevel{1.5, kWhite, kBlack, 0.6});
      Fill(canvas, Rectangle(16, 20, 70, 24), kBlack);
      Fill(canvas, Ellipse(Box{16, 26, 38, 36}), kShadow);
      break;
    }
    case Kind::kSpeaker:
      Fill(canvas, Speaker(Box{20, 6, 52, 42}), {50, 50, 50});
      // The waves get a box of their own to the right of the speaker's, not the same one, which
      // spreads the two across the wide picture.
      Fill(canvas, SpeakerWaves(Box{54, 8, 80, 40}, 2, 3), kNavy);
      break;
    case Kind::kHeadphones:
      // The upper half circle ends at (26, 30) and (70, 30), inside the two cups, which are drawn
      // afterwards and hide the ends.
      Fill(canvas, Stroke(ArcPoints({48, 30}, 22, 22, 180, 360, 24), 4), {50, 50, 50});
      Fill(canvas, RoundRect(Box{22, 26, 32, 44}, 3), kBlack);
      Fill(canvas, RoundRect(Box{64, 26, 74, 44}, 3), kBlack);
      break;
    case Kind::kMicrophone:
      // A radius of 8 is half the width of 16, so the ends are fully round.
      Fill(canvas, RoundRect(Box{40, 4, 56, 30}, 8), {70, 70, 70});
      Fill(canvas, Stroke({{48, 30}, {48, 40}}, 3), kBlack);
      Fill(canvas, Stroke(ArcPoints({48, 22}, 12, 12, 0, 180, 16), 2), kBlack);
      break;
    case Kind::kMonitor:
      Fill(canvas, Rectangle(18, 4, 78, 36), {60, 60, 60});
      Fill(canvas, Rectangle(22, 8, 74, 32), Vertical(8, {90, 140, 255}, 32, kNavy));
      Fill(canvas, Rectangle(38, 36, 58, 44), kShadow);
      break;
    case Kind::kRemote:
      Fill(canvas, RoundRect(Box{30, 4, 66, 44}, 5), {50, 50, 50});
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
          // The 38.0 and 16.0 make the sums doubles; whole numbers computed at run time may not be
          // narrowed inside braces.
          Fill(canvas, Circle({38.0 + 10 * col, 16.0 + 9 * row}, 2.5), kFace);
        }
      }
      break;
  }
}

// `suffix` 0: a plain picture; 'O' and 'I' mark the port as a connected source or target.
Canvas DevicePicture(const Family& family, int port, char suffix) {
  Canvas canvas(kDeviceWidth, kDeviceHeight, ToolsPalette());
  Background(canvas, kFace);
  DrawDevice(canvas, family);
  if (port >= 0) {
    // The port goes on top of the finished device. Its three forms differ in the disc's colour
    // alone, so exchanging one for another moves nothing in the picture.
    const Point place = PortPlace(family.kind, port);
    const Rgb colour = suffix == 'O' ? kConnectedSource : suffix == 'I' ? kConnectedTarget : kPort;
    Fill(canvas, Circle(place, 5), colour);
    Outline(canvas, Circle(place, 5), 1.5, kWhite);
  }
  return canvas;
}

Canvas UnknownDevice() {
  Canvas canvas(kDeviceWidth, kDeviceHeight, ToolsPalette());
  Background(canvas, kFace);
  const Box box{24, 6, 72, 42};
  Fill(canvas, Rectangle(box), {160, 160, 160});
  Emboss(canvas, Rectangle(box), Bevel{2, kWhite, kBlack, 0.7});
  // Needs a glyph for "?" in the font, since a character without one is left as a space.
  Fill(canvas, CentredLettering("?", box.centre(), TextStyle{20, 3, 1}), kNavy);
  return canvas;
}

// A negative port means the whole device: HEAD with -1 gives "HEAD_N.bmp", and WSS with port 0 and
// 'O' gives "WSS_0O.bmp".
std::string DeviceFile(std::string_view family, int port, char suffix) {
  std::string file(family);
  file += port < 0 ? std::string("_N") : "_" + std::to_string(port);
  if (suffix != 0) file += suffix;
  return file + ".bmp";
}

}  // namespace

std::vector<Picture> Pictures() {
  std::vector<Picture> pictures = {
      {"b100.bmp", 48, 36},       {"b300.bmp", 48, 30},      {"vexalogo.bmp", 48, 36},
      {"appbitmap.bmp", 34, 34},  {"i1100.bmp", 32, 32},     {"i1101.bmp", 32, 32},
      {"deficon.bmp", kDeviceWidth, kDeviceHeight},
  };
  for (const Family& family : kFamilies) {
    pictures.push_back({DeviceFile(family.name, -1, 0), kDeviceWidth, kDeviceHeight});
    for (int port = 0; port < family.ports; ++port) {
      // A port adds three pictures, so WSS with four ports gives 13 along with its whole device.
      for (char suffix : {'\0', 'O', 'I'}) {
        pictures.push_back({DeviceFile(family.name, port, suffix), kDeviceWidth, kDeviceHeight});
      }
    }
  }
  return pictures;
}

Canvas Draw(const Picture& picture) {
  // These three differ only in size, which Logo() takes from the picture.
  if (picture.file == "b100.bmp" || picture.file == "b300.bmp" || picture.file == "vexalogo.bmp") {
    return Logo(picture);
  }
  if (picture.file == "appbitmap.bmp") return PackagePicture(picture);
  if (picture.file == "i1100.bmp") return ProgramIcon(picture, true);
  if (picture.file == "i1101.bmp") return ProgramIcon(picture, false);
  if (picture.file == "deficon.bmp") return UnknownDevice();
  // Rebuilds the names in the order of Pictures() until one matches, so no name has to be taken
  // apart. Port -1 is the whole device.
  for (const Family& family : kFamilies) {
    for (int port = -1; port < family.ports; ++port) {
      for (char suffix : {'\0', 'O', 'I'}) {
        // A whole device has no connected forms.
        if (port < 0 && suffix != 0) continue;
        if (picture.file == DeviceFile(family.name, port, suffix)) return DevicePicture(family, port, suffix);
      }
    }
  }
  throw std::logic_error("no tools picture " + picture.file);
}

}  // namespace orv::art::tools
