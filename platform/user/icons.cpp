// Icons and cursors: the system ones (drawn here), those of modules' resources, those made from
// bits, and DrawIcon.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/blit.h"
#include "platform/gdi/engine/pixel_format.h"
#include "platform/gdi/font_objects.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/session.h"
#include "platform/user/icon.h"

namespace orv::user {

namespace {

constexpr int kSize = 32;  // SM_CXICON, SM_CXCURSOR

// ---- Pictures drawn by code ----------------------------------------------------------------

// One character per pixel: '.' shows the screen, 'X' black, 'o' white, '#' inverts the screen;
// other letters are colours of the icon's palette.
using Art = std::vector<std::string>;

// An entry overrides the built-in meaning of its key, so {'X', navy} draws black art in navy.
struct Paint {
  char key;
  gfx::Pixel color;
};

constexpr gfx::Pixel kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Pixel kWhite = gfx::Rgb(255, 255, 255);

// A blank 32x32 picture: every pixel shows the screen.
std::unique_ptr<Icon> BlankIcon(bool cursor) {
  // Mask 1 keeps the screen and a black image XORs nothing into it, so whatever is not drawn later
  // stays see-through. The shared flag makes AddIcon hand the picture to SharedIcons.
  auto icon = std::make_unique<Icon>();
  icon->image = gfx::Surface(kSize, kSize, gfx::Format::Rgb32, kBlack);
  icon->mask = gfx::Surface(kSize, kSize, gfx::Format::Mono, 1);
  icon->cursor = cursor;
  icon->shared = true;
  return icon;
}

void Put(Icon& icon, int x, int y, char key, std::span<const Paint> palette) {
  // Clips to the 32x32 square. '.' and ' ' leave the pixel as it was, so one art can be laid over
  // another.
  if (x < 0 || y < 0 || x >= kSize || y >= kSize || key == '.' || key == ' ') return;
  if (key == '#') {
    // Mask 1 keeps the screen and XOR with white then inverts it.
    icon.mask.set(x, y, 1);
    icon.image.set(x, y, kWhite);
    return;
  }
  // A letter that is neither 'o' nor in the palette comes out black; if a key occurs twice, the
  // last entry wins.
  gfx::Pixel color = key == 'o' ? kWhite : kBlack;
  for (const Paint& paint : palette) {
    if (paint.key == key) color = paint.color;
  }
  icon.mask.set(x, y, 0);
  icon.image.set(x, y, color);
}

// Each character becomes a block of scale by scale pixels. With left 10, top 7 and scale 2, the
// character in column 3 of row 1 covers x 16 to 17 and y 9 to 10.
void DrawArt(Icon& icon, const Art& art, int left, int top, int scale = 1,
             std::span<const Paint> palette = {}) {
  for (int y = 0; y < static_cast<int>(art.size()); ++y) {
    for (int x = 0; x < static_cast<int>(art[y].size()); ++x) {
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx)
          Put(icon, left + x * scale + dx, top + y * scale + dy, art[y][x], palette);
      }
    }
  }
}

// Rows may differ in length: the longest sets the height of the result, and cells missing from
// shorter rows stay '.'.
Art Transposed(const Art& art) {
  std::size_t width = 0;
  for (const std::string& row : art) width = std::max(width, row.size());
  Art result(width, std::string(art.size(), '.'));
  for (std::size_t y = 0; y < art.size(); ++y) {
    for (std::size_t x = 0; x < art[y].size(); ++x) result[x][y] = art[y][x];
  }
  return result;
}

// Reverses each row by itself, so the rows must be equally long for the columns to stay aligned.
Art Mirrored(Art art) {
  for (std::string& row : art) std::reverse(row.begin(), row.end());
  return art;
}

// clang-format off
const Art kArrow = {
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooXXXXX",
    "XooXooX",
    "XoX.XooX",
    "XX..XooX",
    "X....XooX",
    ".....XooX",
    "......XooX",
    "......XooX",
    ".......XX",
};
// clang-format on

// clang-format off
const Art kIBeam = {
    "###.###",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "...#...",
    "###.###",
};
// clang-format on

// clang-format off
const Art kHourglass = {
    "XXXXXXXXXXXXXXX",
    "XoooooooooooooX",
    "XXXXXXXXXXXXXXX",
    ".XoooooooooooX.",
    ".XoXoXoXoXoXoX.",
    ".XooXoXoXoXooX.",
    "..XooXoXoXooX..",
    "...XooXoXooX...",
    "....XooXooX....",
    ".....XoooX.....",
    "......XoX......",
    "......XoX......",
    ".....XoooX.....",
    "....XoooooX....",
    "...XoooXoooX...",
    "..XoooXoXoooX..",
    ".XoooXoXoXoooX.",
    ".XooXoXoXoXooX.",
    ".XoXoXoXoXoXoX.",
    "XXXXXXXXXXXXXXX",
    "XoooooooooooooX",
    "XXXXXXXXXXXXXXX",
};
// clang-format on

// clang-format off
const Art kUpArrow = {
    "....X....",
    "...XoX...",
    "..XoooX..",
    ".XoooooX.",
    "XoooooooX",
    "XXXoooXXX",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XXXXX..",
};
// clang-format on

// clang-format off
const Art kSizeWE = {
    "....X.............X....",
    "...XX.............XX...",
    "..XoX.............XoX..",
    ".XooXXXXXXXXXXXXXXXooX.",
    "XoooooooooooooooooooooX",
    ".XooXXXXXXXXXXXXXXXooX.",
    "..XoX.............XoX..",
    "...XX.............XX...",
    "....X.............X....",
};
// clang-format on

// clang-format off
const Art kIconFrame = {
    "XXXXXXXXXXXXXXXX",
    "XooooooooooooooX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "Xo............oX",
    "XooooooooooooooX",
    "XXXXXXXXXXXXXXXX",
};
// clang-format on

// A double arrow from the top left to the bottom right corner of a 17-pixel square.
Art DiagonalArrow() {
  constexpr int n = 17;
  constexpr int head = 6;
  Art art(n, std::string(n, '.'));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      int far_x = n - 1 - x;
      int far_y = n - 1 - y;
      char& pixel = art[y][x];
      // The two heads are corner triangles, tested before the shaft so that their black outline
      // closes over it: (3, 3) adds up to 6 and is black, while (4, 4) belongs to the white shaft.
      if (x + y <= head) {
        pixel = (x == 0 || y == 0 || x + y == head) ? 'X' : 'o';
      } else if (far_x + far_y <= head) {
        pixel = (far_x == 0 || far_y == 0 || far_x + far_y == head) ? 'X' : 'o';
      } else if (x == y) {
        pixel = 'o';
      } else if (std::abs(x - y) == 1) {
        pixel = 'X';
      }
    }
  }
  return art;
}

// A cross of one-pixel black lines edged in white, 21 pixels across.
Art Cross() {
  constexpr int n = 21;
  constexpr int mid = n / 2;
  Art art(n, std::string(n, '.'));
  for (int i = 0; i < n; ++i) {
    art[mid][i] = 'X';
    art[i][mid] = 'X';
    for (int edge : {mid - 1, mid + 1}) {
      // Black cells drawn already are kept. An arm cell turned white before its turn is made black
      // again when i reaches it, since the arms are set without a test.
      if (art[edge][i] == '.') art[edge][i] = 'o';
      if (art[i][edge] == '.') art[i][edge] = 'o';
    }
  }
  // The centre stays open so that the pixel under the hot spot can be seen.
  art[mid][mid] = '.';
  return art;
}

// The art placed so that its point (x, y) is the cursor's hot spot at (x, y) + (left, top).
std::unique_ptr<Icon> CursorOf(const Art& art, int left, int top, int hot_x, int hot_y) {
  std::unique_ptr<Icon> cursor = BlankIcon(true);
  DrawArt(*cursor, art, left, top);
  // The hot spot moves with the art: the I-beam's (3, 8), placed at (12, 8), becomes (15, 16).
  cursor->hot_spot = {left + hot_x, top + hot_y};
  return cursor;
}

// Draws a new picture on every call; SharedIcon sees to it that one is kept per id. An unknown id
// gives null, which AddIcon turns into handle 0.
std::unique_ptr<Icon> SystemCursor(WORD id) {
  switch (id) {
    case 32512:
      return CursorOf(kArrow, 0, 0, 0, 0);  // IDC_ARROW
    case 32513:
      return CursorOf(kIBeam, 12, 8, 3, 8);  // IDC_IBEAM
    case 32514:
      return CursorOf(kHourglass, 8, 5, 7, 11);  // IDC_WAIT
    case 32515:
      return CursorOf(Cross(), 5, 5, 10, 10);  // IDC_CROSS
    case 32516:
      return CursorOf(kUpArrow, 12, 4, 4, 0);  // IDC_UPARROW
    case 32640: {                              // IDC_SIZE
      // The upright arrow is 9 wide and 23 high, the level one the reverse. Placed at (12, 4) and
      // (5, 11), both have their centre at (16, 15), which is also the hot spot.
      std::unique_ptr<Icon> cursor = CursorOf(Transposed(kSizeWE), 12, 4, 4, 11);
      DrawArt(*cursor, kSizeWE, 5, 11);
      return cursor;
    }
    case 32641:
      return CursorOf(kIconFrame, 8, 8, 8, 8);  // IDC_ICON
    case 32642:
      return CursorOf(DiagonalArrow(), 8, 8, 8, 8);  // IDC_SIZENWSE
    case 32643:
      // Mirroring 17 columns leaves the middle one, 8, in place, so the hot spot is the same as
      // for the other diagonal.
      return CursorOf(Mirrored(DiagonalArrow()), 8, 8, 8, 8);  // IDC_SIZENESW
    case 32644:
      return CursorOf(kSizeWE, 5, 12, 11, 4);  // IDC_SIZEWE
    case 32645:
      // Transposing swaps the hot spot's coordinates too: (11, 4) turns into (4, 11).
      return CursorOf(Transposed(kSizeWE), 12, 5, 4, 11);  // IDC_SIZENS
    default:
      return nullptr;
  }
}

// The centre (cx, cy) is a corner between pixels, not a pixel, so a disc around (16, 16) lies
// evenly in the 32x32 square.
void FillDisc(Icon& icon, int cx, int cy, int radius, gfx::Pixel fill, gfx::Pixel edge) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres at +0.5, in doubled coordinates to stay integral.
      int dx = 2 * x + 1 - 2 * cx;
      int dy = 2 * y + 1 - 2 * cy;
      int d2 = dx * dx + dy * dy;
      // Doubled distances make the squared radius 4 * radius * radius. For radius 15 around (16,
      // 16), the pixel (31, 16) gives 962, more than 900, and is left out.
      if (d2 > 4 * radius * radius) continue;
      icon.mask.set(x, y, 0);
      // The ring between the two radii is the edge: with radius 15, (30, 16) gives 842, above 784,
      // and takes the edge colour; (29, 16) gives 730 and is filled.
      icon.image.set(x, y, d2 > 4 * (radius - 1) * (radius - 1) ? edge : fill);
    }
  }
}

// clang-format off
const Art kQuestionMark = {
    ".XXXX.",
    "XX..XX",
    "....XX",
    "...XX.",
    "..XX..",
    "..XX..",
    "......",
    "..XX..",
    "..XX..",
};
// clang-format on
// clang-format off
const Art kExclamationMark = {
    "XX",
    "XX",
    "XX",
    "XX",
    "XX",
    "XX",
    "..",
    "XX",
    "XX",
};
// clang-format on
// clang-format off
const Art kLetterI = {
    ".XX.",
    ".XX.",
    "....",
    "XXX.",
    ".XX.",
    ".XX.",
    ".XX.",
    ".XX.",
    "XXXX",
};
// clang-format on

std::unique_ptr<Icon> SystemIcon(WORD id) {
  // Every case draws over a see-through square, so the order of the drawing calls decides what
  // ends up on top. An unknown id drops the blank picture and returns null.
  std::unique_ptr<Icon> icon = BlankIcon(false);
  const gfx::Pixel navy = gfx::Rgb(0, 0, 128);
  switch (id) {
    case 32512: {  // IDI_APPLICATION: an empty window
      const Paint title[] = {{'B', navy}};
      Art window(26, std::string(28, 'o'));
      for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 28; ++x) {
          // The frame and the line under the title (row 5) are tested first, which leaves rows 1
          // to 4 for the title colour; the rest keeps the white it was filled with.
          if (x == 0 || y == 0 || x == 27 || y == 25 || y == 5)
            window[y][x] = 'X';
          else if (y < 5)
            window[y][x] = 'B';
        }
      }
      DrawArt(*icon, window, 2, 3, 1, title);
      break;
    }
    case 32513: {  // IDI_HAND: a red stop sign with a white cross
      FillDisc(*icon, 16, 16, 15, gfx::Rgb(255, 0, 0), kBlack);
      // Two diagonal strokes, three pixels high in each column: at i = 9 they cover rows 8 to 10
      // and 21 to 23. Setting the image alone is enough, because the disc has already cleared the
      // mask there.
      for (int i = 9; i < 23; ++i) {
        for (int w = -1; w <= 1; ++w) {
          icon->image.set(i, std::clamp(i + w, 0, kSize - 1), kWhite);
          icon->image.set(i, std::clamp(kSize - 1 - i + w, 0, kSize - 1), kWhite);
        }
      }
      break;
    }
    case 32514: {  // IDI_QUESTION
      FillDisc(*icon, 16, 16, 15, kWhite, kBlack);
      const Paint blue[] = {{'X', navy}};
      // At scale 2 the 6x9 mark measures 12x18, so (10, 7) centres it on the disc.
      DrawArt(*icon, kQuestionMark, 10, 7, 2, blue);
      break;
    }
    case 32515: {  // IDI_EXCLAMATION: a black mark on a yellow triangle
      for (int y = 2; y < 30; ++y) {
        // The triangle widens by one pixel on each side every second row: row 2 spans x 15 to 16,
        // row 29 spans 2 to 29.
        int half = (y - 2) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x) {
          bool edge = x == 16 - half || x == 15 + half || y == 29;
          icon->mask.set(x, y, 0);
          icon->image.set(x, y, edge ? kBlack : gfx::Rgb(255, 255, 0));
        }
      }
      DrawArt(*icon, kExclamationMark, 14, 9, 2);
      break;
    }
    case 32516: {  // IDI_ASTERISK: information
      FillDisc(*icon, 16, 16, 15, kWhite, kBlack);
      const Paint blue[] = {{'X', gfx::Rgb(0, 0, 255)}};
      DrawArt(*icon, kLetterI, 12, 7, 2, blue);
      break;
    }
    default:
      return nullptr;
  }
  return icon;
}

// ---- The session's shared icons and cursors ------------------------------------------------

struct SharedIcons {
  std::map<WORD, WORD> system_cursors;  // by IDC_ id
  std::map<WORD, WORD> system_icons;    // by IDI_ id
  // The key is an address, not a name, so loading the same group twice finds the same handle as
  // long as its bytes stay where they are.
  std::map<const void*, WORD> loaded;   // by the group resource's bytes
  // Every shared handle is listed here, and this list alone decides what the destructor frees; the
  // maps above are just for lookup.
  std::vector<WORD> handles;

  ~SharedIcons() {
    HandleSpace& space = Session::Get().handles();
    for (WORD value : handles) {
      // The object must be looked up while the handle is still valid; after Release there would be
      // no way to reach it.
      Icon* icon = FindIcon(HICON(value));
      space.Release(value);
      delete icon;
    }
  }
};

std::unique_ptr<SharedIcons> g_shared;

SharedIcons& Shared() {
  if (!g_shared) {
    g_shared = std::make_unique<SharedIcons>();
    // The destructor works on the session's handle table, so it is tied to the session's end. The
    // pointer is then null again, and a later call builds a fresh set and registers anew.
    Session::Get().OnEnd([] { g_shared.reset(); });
  }
  return *g_shared;
}

// Takes ownership. The handle table stores a bare pointer, so the unique_ptr lets go only once a
// handle exists; if none can be allocated, the picture is freed here and the result is 0.
WORD AddIcon(std::unique_ptr<Icon> icon) {
  if (!icon) return 0;
  WORD value = Session::Get().handles().Allocate(icon->handle_type(), icon.get());
  if (value == 0) return 0;
  // Read before release(), after which `icon` is null.
  bool shared = icon->shared;
  icon.release();
  if (shared) Shared().handles.push_back(value);
  return value;
}

// The picture is made on first request and its handle reused from then on. A failure is not
// stored, so the next request tries again.
WORD SharedIcon(std::map<WORD, WORD>& table, WORD id, std::unique_ptr<Icon> (*make)(WORD)) {
  auto found = table.find(id);
  if (found != table.end()) return found->second;
  WORD value = AddIcon(make(id));
  if (value != 0) table[id] = value;
  return value;
}

// ---- Icons and cursors of resources --------------------------------------------------------

WORD ReadWord(std::span<const std::byte> bytes, std::size_t at) {
  // Low byte first, as Windows files store words. There is no range check here: callers make sure
  // that at + 1 lies inside the bytes.
  return static_cast<WORD>(std::to_integer<unsigned>(bytes[at]) |
                           std::to_integer<unsigned>(bytes[at + 1]) << 8);
}

std::span<const std::uint8_t> AsBytes(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// One image of an icon or cursor resource: a DIB twice as high as the picture, XOR bits, then
// AND bits.
std::unique_ptr<Icon> ReadImage(std::span<const std::byte> bytes, bool cursor) {
  gfx::Point hot_spot;
  // A cursor's image begins with its hot spot as two words, x then y; an icon's begins directly
  // with the DIB header.
  if (cursor) {
    if (bytes.size() < 4) return nullptr;
    hot_spot = {ReadWord(bytes, 0), ReadWord(bytes, 2)};
    bytes = bytes.subspan(4);
  }
  if (bytes.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header;
  // Copied out rather than cast, since resource bytes need not be aligned for the structure.
  std::memcpy(&header, bytes.data(), sizeof header);
  // Longer headers are accepted: the colour table is looked for at biSize, not at a fixed 40
  // bytes.
  if (header.biSize < sizeof header || header.biSize > bytes.size() ||
      header.biCompression != BI_RGB)
    return nullptr;
  // The height counts both the XOR and the AND part, so it must be even; a 32-pixel picture says
  // 64.
  if (header.biHeight <= 0 || header.biHeight % 2 != 0) return nullptr;
  int bit_count = header.biBitCount;
  // A count of 0 means the full table for the depth, 16 entries at 4 bits. Above 8 bits any stated
  // table is ignored.
  std::size_t colors =
      header.biClrUsed != 0 ? header.biClrUsed : (bit_count <= 8 ? std::size_t{1} << bit_count : 0);
  if (bit_count > 8) colors = 0;
  if (colors > 256) return nullptr;
  std::size_t at = header.biSize;
  // biSize was checked against the size above, so this subtraction cannot wrap.
  if (bytes.size() - at < colors * sizeof(gfx::RgbQuad)) return nullptr;
  std::vector<gfx::RgbQuad> table(colors);
  if (colors > 0) std::memcpy(table.data(), bytes.data() + at, colors * sizeof(gfx::RgbQuad));
  at += colors * sizeof(gfx::RgbQuad);

  gfx::DibFormat image{header.biWidth, header.biHeight / 2, bit_count, table};
  const gfx::RgbQuad mono_table[] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // The AND mask has the same size at 1 bit per pixel and no table of its own in the data, so a
  // black and white one is supplied.
  gfx::DibFormat mask{header.biWidth, header.biHeight / 2, 1, mono_table};
  std::optional<std::size_t> image_bytes = gfx::DibImageBytes(image);
  std::optional<std::size_t> mask_bytes = gfx::DibImageBytes(mask);
  // Both parts must be there in full. A 32x32 image at 4 bits with a full table takes 40 + 64 +
  // 512 + 128 = 744 bytes.
  if (!image_bytes || !mask_bytes || bytes.size() - at < *image_bytes + *mask_bytes) return nullptr;
  std::span<const std::uint8_t> bits = AsBytes(bytes.subspan(at));
  std::optional<gfx::Surface> xor_image = gfx::DibToSurface(image, bits.first(*image_bytes));
  std::optional<gfx::Surface> and_mask =
      gfx::DibToSurface(mask, bits.subspan(*image_bytes, *mask_bytes), gfx::Format::Mono);
  if (!xor_image || !and_mask) return nullptr;

  auto icon = std::make_unique<Icon>();
  icon->image = std::move(*xor_image);
  icon->mask = std::move(*and_mask);
  icon->hot_spot = hot_spot;
  icon->cursor = cursor;
  // Shared is the default for resources; IconFromImage clears it for icons the caller is to own.
  icon->shared = true;
  return icon;
}

// A group resource's image to use: the 32x32 one with the most colours, else the one nearest
// that size. 0 when the group is damaged or empty.
WORD PickImage(std::span<const std::byte> group, bool cursor) {
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kEntry = 14;
  // The second word tells the kind of group, 1 for icons and 2 for cursors; a group of the other
  // kind is refused.
  if (group.size() < kHeader || ReadWord(group, 2) != (cursor ? 2 : 1)) return 0;
  std::size_t count = ReadWord(group, 4);
  if (group.size() < kHeader + count * kEntry) return 0;
  WORD best = 0;
  int best_distance = 0;
  int best_bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = kHeader + i * kEntry;
    // Cursor entries store width and height as words, icon entries as single bytes, where 0 stands
    // for 256.
    int width = cursor ? ReadWord(group, at) : std::to_integer<int>(group[at]);
    int height = cursor ? ReadWord(group, at + 2) : std::to_integer<int>(group[at + 1]);
    if (!cursor && width == 0) width = 256;
    if (!cursor && height == 0) height = 256;
    int bits = ReadWord(group, at + 6);
    int distance = std::abs(width - kSize) + std::abs(height - kSize);
    // For icons, 16x16 and 48x48 are both at distance 32, so the deeper one wins; 32x32 at
    // distance 0 beats either whatever its depth. On a full tie the earlier entry stays.
    if (best == 0 || distance < best_distance || (distance == best_distance && bits > best_bits)) {
      best = ReadWord(group, at + 12);
      best_distance = distance;
      best_bits = bits;
    }
  }
  return best;
}

// Works in two steps: the group resource lists the sizes on offer, and the id picked from it names
// the resource that holds the pixels.
WORD LoadFromResources(HINSTANCE instance, LPCSTR name, bool cursor) {
  std::span<const std::byte> group =
      ResourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  if (group.empty()) return 0;
  SharedIcons& shared = Shared();
  auto found = shared.loaded.find(group.data());
  // A remembered handle is used only while it still leads to an icon; otherwise the image is
  // loaded again and the entry replaced.
  if (found != shared.loaded.end() && FindIcon(HICON(found->second)) != nullptr)
    return found->second;
  WORD id = PickImage(group, cursor);
  if (id == 0) return 0;
  std::span<const std::byte> image =
      ResourceBytes(instance, MAKEINTRESOURCE(id), cursor ? RT_CURSOR : RT_ICON);
  WORD value = AddIcon(ReadImage(image, cursor));
  if (value != 0) shared.loaded[group.data()] = value;
  return value;
}

// Meaningful only for names that pass IS_INTRESOURCE, where the pointer's value is the id itself;
// both callers test that first.
WORD IdOf(LPCSTR name) { return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)); }

// ---- Icons from bits -----------------------------------------------------------------------

// Win16 device-dependent bits: mono rows padded to 16 bits; colour rows as GetBitmapBits gives.
std::optional<gfx::Surface> ImportBits(const void* bits, int width, int height,
                                       gfx::Format format) {
  if (bits == nullptr || width <= 0 || height <= 0 || width > 256 || height > 256)
    return std::nullopt;
  gfx::Surface surface(width, height, format);
  // The size follows from the format, not from the caller, so `bits` must point to at least this
  // many bytes. A mono row of 20 pixels takes 4.
  std::size_t size = gfx::BitmapBitsRowBytes(width, format) * static_cast<std::size_t>(height);
  gfx::ImportBitmapBits(surface, {static_cast<const std::uint8_t*>(bits), size});
  return surface;
}

// DrawIcon XORs the image as colours, so 1 bits have to become white, which inverts or paints
// white, and 0 bits black.
gfx::Surface ToColor(const gfx::Surface& mono) {
  gfx::Surface color(mono.width(), mono.height());
  for (int y = 0; y < mono.height(); ++y) {
    for (int x = 0; x < mono.width(); ++x) color.set(x, y, mono.at(x, y) != 0 ? kWhite : kBlack);
  }
  return color;
}

// The mask is mono at every depth, while the image is brought to a colour surface by one of three
// ways. If either part fails, the result is 0 and no handle is used up.
WORD CreateFromBits(bool cursor, gfx::Point hot_spot, int width, int height, int color_bits,
                    const void* and_bits, const void* xor_bits) {
  std::optional<gfx::Surface> mask = ImportBits(and_bits, width, height, gfx::Format::Mono);
  std::optional<gfx::Surface> image;
  if (color_bits == 1) {
    std::optional<gfx::Surface> mono = ImportBits(xor_bits, width, height, gfx::Format::Mono);
    if (mono) image = ToColor(*mono);
  } else if (color_bits == 32) {
    image = ImportBits(xor_bits, width, height, gfx::Format::Rgb32);
  } else if (xor_bits != nullptr && width > 0 && height > 0 && width <= 256 && height <= 256) {
    // The other depths are read as a device bitmap of that depth reads them (palette indices
    // of the system palette at 8 bits).
    HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(color_bits), xor_bits);
    // The surface is taken over before the helper bitmap is deleted. If no bitmap came about,
    // `image` stays empty and the function returns 0.
    if (const gdi::Bitmap* read = gdi::FindObject<gdi::Bitmap>(bitmap)) image = read->surface;
    DeleteObject(bitmap);
  }
  if (!mask || !image) return 0;
  auto icon = std::make_unique<Icon>();
  icon->image = std::move(*image);
  icon->mask = std::move(*mask);
  icon->hot_spot = hot_spot;
  icon->cursor = cursor;
  // The shared flag is left false, so the picture belongs to the caller until DestroyIcon or
  // DestroyCursor.
  return AddIcon(std::move(icon));
}

BOOL Destroy(HICON handle) {
  Icon* icon = FindIcon(handle);
  if (icon == nullptr) return FALSE;
  // Reports success though the picture stays: other users may hold the same handle, and
  // SharedIcons frees it at the session's end.
  if (icon->shared) return TRUE;
  Session::Get().handles().Release(handle.value());
  delete icon;
  return TRUE;
}

}  // namespace

HICON IconFromImage(std::span<const std::byte> image) {
  std::unique_ptr<Icon> icon = ReadImage(image, false);
  // Must come before AddIcon, which would otherwise list the handle among the shared ones.
  if (icon) icon->shared = false;
  return HICON(AddIcon(std::move(icon)));
}

// The table keeps icons and cursors as separate types, so both are tried; this lets DrawIcon and
// CopyIcon accept a cursor.
Icon* FindIcon(HICON handle) {
  HandleSpace& space = Session::Get().handles();
  if (Icon* icon = space.Get<Icon>(handle.value(), HandleType::Icon)) return icon;
  return space.Get<Icon>(handle.value(), HandleType::Cursor);
}

}  // namespace orv::user

using namespace orv;
using namespace orv::user;

HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  // Without an instance the name must be a system icon's id; a string name gives null.
  if (!instance)
    return IS_INTRESOURCE(name) ? HICON(SharedIcon(Shared().system_icons, IdOf(name), SystemIcon))
                                : nullptr;
  return HICON(LoadFromResources(instance, name, false));
}

HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  if (!instance) {
    // System cursors have a table apart from the icons because the ids overlap: 32512 is the arrow
    // here and the application icon in LoadIcon.
    return IS_INTRESOURCE(name)
               ? HCURSOR(SharedIcon(Shared().system_cursors, IdOf(name), SystemCursor))
               : nullptr;
  }
  return HCURSOR(LoadFromResources(instance, name, true));
}

HICON WINAPI CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel,
                        const void* andBits, const void* xorBits) {
  // Planes times bits per pixel gives the depth, so 4 planes of 1 bit are treated as 4 bits.
  return HICON(CreateFromBits(false, {}, width, height, planes * bitsPixel, andBits, xorBits));
}

HCURSOR WINAPI CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height,
                            const void* andBits, const void* xorBits) {
  return HCURSOR(CreateFromBits(true, {hotX, hotY}, width, height, 1, andBits, xorBits));
}

BOOL WINAPI DestroyIcon(HICON icon) { return Destroy(icon); }

BOOL WINAPI DestroyCursor(HCURSOR cursor) { return Destroy(cursor); }

HICON WINAPI CopyIcon(HINSTANCE, HICON handle) {
  Icon* icon = FindIcon(handle);
  if (icon == nullptr) return nullptr;
  auto copy = std::make_unique<Icon>(*icon);
  // A copy of a shared icon belongs to the caller, who can destroy it without touching the
  // original. A copied cursor stays a cursor.
  copy->shared = false;
  WORD value = Session::Get().handles().Allocate(copy->handle_type(), copy.get());
  if (value == 0) return nullptr;
  // Ownership passes to the handle table only now; the return above still frees the copy.
  copy.release();
  return HICON(value);
}

BOOL WINAPI DrawIcon(HDC handle, int x, int y, HICON icon_handle) {
  gdi::DeviceContext* dc = gdi::FindDC(handle);
  Icon* icon = FindIcon(icon_handle);
  if (dc == nullptr || icon == nullptr) return FALSE;
  // With no surface to draw on, the call counts as done.
  if (dc->surface == nullptr) return TRUE;
  gfx::Point at = dc->ToDevice(x, y);
  // The position is converted from logical units and moved by the DC's origin, but the size stays
  // in the icon's own pixels, so mapping modes do not stretch it.
  gfx::Rect dest = gfx::Rect::FromSize(at.x + dc->origin.x, at.y + dc->origin.y,
                                       icon->image.width(), icon->image.height());
  gfx::Region clip = gdi::DrawableRegionOf(*dc);
  // Black and white as the mask's colours, whatever the DC's text and background colours are.
  gfx::BlitColors colors;
  // AND must precede XOR. Where the mask is 0, this blackens the screen and the XOR then leaves
  // the image's colour; where it is 1, the screen stays and a white image pixel inverts it.
  gfx::Blit(*dc->surface, dest, &icon->mask, {0, 0}, nullptr, {}, gfx::rop::kSrcAnd, colors, &clip);
  gfx::Blit(*dc->surface, dest, &icon->image, {0, 0}, nullptr, {}, gfx::rop::kSrcInvert, colors,
            &clip);
  // Only the part left after clipping is reported as changed.
  gdi::Drawn(*dc, clip.Intersect(dest).bounds());
  return TRUE;
}
