// Writes the teletext driver's two TrueType fonts: vexacur.ttf ("VexaCurrier", the text face,
// its letters taken from a monospace font whose licence allows a renamed derivative) and
// vexaline.ttf ("VexaCurrierLineDraw", the 2 x 3 block graphics, contiguous and separated, with
// the capitals between them). Both have a symbol cmap: byte b is the character 0xF000 + b.
//   ttfont SOURCE.ttf OUTPUT_DIRECTORY
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps the low 16 bits, high byte first as TrueType stores numbers. Negative values come out in
// two's complement: -240 becomes FF 10. Callers keep their values within 16 bits.
void Put16(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, static_cast<int>(value >> 16));
  Put16(out, static_cast<int>(value & 0xFFFF));
}
void Pad4(Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

struct Point {
  int x;
  int y;
  bool on;
};
using Contour = std::vector<Point>;
struct Glyph {
  std::vector<Contour> contours;
};

// The numbers the two faces share, in font units.
struct Design {
  int units = 2048;
  int advance = 0;
  int ascent = 0;   // win ascent
  int descent = 0;  // win descent, positive
  int underlinePosition = 0;
  int underlineThickness = 0;
};

// Glyph 1 + (b - 0x20) draws byte b, for every b from 0x20 to 0xFF.
constexpr int kFirstCode = 0x20;

// The Unicode character the text face shows at byte b; 0: a blank.
char32_t TextCharacter(int b) {
  // The switch has to come before the range test: all its bytes but 0x7F lie in 0x80-0x9F and
  // would otherwise come out blank. Bytes outside both map to themselves, 0xE9 to U+00E9.
  switch (b) {
    case 0x7F: return 0x016F;  // ů
    case 0x80: return 0x010D;  // č
    case 0x81: return 0x0165;  // ť
    case 0x8D: return 0x017E;  // ž
    case 0x8E: return 0x0159;  // ř
    case 0x8F: return 0x011B;  // ě
    case 0x9A: return 0x0161;  // š
    default: break;
  }
  if (b >= 0x80 && b < 0xA0) return 0;
  return static_cast<char32_t>(b);
}

// Copies the outline out of the face's glyph slot, which the next load overwrites. A character the
// font lacks or cannot load gives an empty glyph, not an error, so its byte still keeps its place
// and advance.
Glyph SourceGlyph(FT_Face face, char32_t character) {
  Glyph glyph;
  if (character == 0) return glyph;
  const FT_UInt index = FT_Get_Char_Index(face, character);
  // Index 0 means the font has no such character. Without scaling the points stay in font units,
  // the units of Design and of the written tables.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return glyph;
  const FT_Outline& outline = face->glyph->outline;
  int start = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    Contour contour;
    // contours[c] is the index of the contour's last point, inclusive: ends of 3 and 7 give the
    // points 0-3 and 4-7.
    for (int p = start; p <= outline.contours[c]; ++p) {
      const bool on = FT_CURVE_TAG(outline.tags[p]) == FT_CURVE_TAG_ON;
      contour.push_back({static_cast<int>(outline.points[p].x), static_cast<int>(outline.points[p].y), on});
    }
    start = outline.contours[c] + 1;
    if (contour.size() >= 2) glyph.contours.push_back(contour);
  }
  return glyph;
}

// A clockwise rectangle (y up).
Contour Box(int x0, int y0, int x1, int y1) { return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}; }

// The block graphic of byte b: bits 0, 1 top, 2, 3 middle, 4, 6 bottom; separated blocks stand
// apart by a gap.
Glyph Mosaic(int b, bool separated, const Design& d) {
  // In block order, left to right and top to bottom, so the index yields column and row. Bit 0x20
  // is set in every graphics byte and draws nothing: 0x61 shows the top left and bottom right
  // blocks.
  static const int kBits[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40};
  Glyph glyph;
  const int height = d.ascent + d.descent;
  const int xs[3] = {0, d.advance / 2, d.advance};
  // Neighbouring blocks share these lines and so meet without a seam; the last is -descent itself,
  // so the bottom row takes up the rounding. Ascent 1000 and descent 240 give 1000, 587, 174 and
  // -240: rows of 413, 413 and 414 units.
  const int ys[4] = {d.ascent, d.ascent - height / 3, d.ascent - 2 * height / 3, -d.descent};
  const int gapX = separated ? d.advance / 8 : 0;
  const int gapY = separated ? height / 16 : 0;
  for (int block = 0; block < 6; ++block) {
    if ((b & kBits[block]) == 0) continue;
    const int column = block % 2;
    const int row = block / 2;
    // Cutting the gap from the left and bottom edges alone parts a block from its neighbours in
    // the next cell too. With an advance of 1200 the right column runs from 750 to 1200.
    glyph.contours.push_back(Box(xs[column] + gapX, ys[row + 1] + gapY, xs[column + 1], ys[row]));
  }
  return glyph;
}

struct Bounds {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

Bounds BoundsOf(const Glyph& glyph) {
  Bounds b;
  bool first = true;
  for (const Contour& contour : glyph.contours) {
    for (const Point& p : contour) {
      // The first point seeds the box; starting from the zeros would stretch a glyph spanning 100
      // to 900 down to 0.
      if (first) {
        b = {p.x, p.y, p.x, p.y};
        first = false;
      }
      b.xMin = std::min(b.xMin, p.x);
      b.yMin = std::min(b.yMin, p.y);
      b.xMax = std::max(b.xMax, p.x);
      b.yMax = std::max(b.yMax, p.y);
    }
  }
  return b;
}

// A simple glyph's 'glyf' record: every point with a flag byte and 16-bit deltas.
Bytes GlyphRecord(const Glyph& glyph) {
  Bytes out;
  // An empty glyph has no record at all: WriteFont then stores two equal loca offsets, TrueType's
  // mark for a glyph without an outline.
  if (glyph.contours.empty()) return out;
  const Bounds b = BoundsOf(glyph);
  Put16(out, static_cast<int>(glyph.contours.size()));
  Put16(out, b.xMin);
  Put16(out, b.yMin);
  Put16(out, b.xMax);
  Put16(out, b.yMax);
  // The format wants the index of each contour's last point, counted through the whole glyph: two
  // boxes give 3 and 7.
  int last = -1;
  for (const Contour& contour : glyph.contours) {
    last += static_cast<int>(contour.size());
    Put16(out, last);
  }
  Put16(out, 0);  // no instructions
  for (const Contour& contour : glyph.contours) {
    // Only the on-curve bit is used. With the short and repeat bits clear every delta takes two
    // bytes, so a single box needs 14 + 4 + 16 = 34 bytes.
    for (const Point& p : contour) out.push_back(p.on ? 1 : 0);
  }
  // x is not reset between contours, because the deltas chain through all points of the glyph. All
  // x deltas come before the first y delta, hence two passes.
  int x = 0;
  for (const Contour& contour : glyph.contours) {
    for (const Point& p : contour) {
      Put16(out, p.x - x);
      x = p.x;
    }
  }
  int y = 0;
  for (const Contour& contour : glyph.contours) {
    for (const Point& p : contour) {
      Put16(out, p.y - y);
      y = p.y;
    }
  }
  return out;
}

// Adds big-endian 32-bit words modulo 2^32. Bytes past the end count as zero, so an unpadded table
// gets the sum of its padded form: 00 00 00 01 80 gives 0x80000001.
std::uint32_t Checksum(const Bytes& table) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
    sum += word;
  }
  return sum;
}

Bytes NameTable(const std::string& family) {
  struct Record {
    int id;
    std::string text;
  };
  const std::vector<Record> records = {
      {1, family}, {2, "Regular"}, {3, family + " Regular"}, {4, family}, {5, "Version 1.0"}, {6, family}};
  Bytes strings;
  Bytes out;
  // Macintosh Roman, then Windows symbol and Windows Unicode, each sorted by name id.
  struct Encoding {
    int platform, encoding, language;
    bool wide;
  };
  const Encoding encodings[] = {{1, 0, 0, false}, {3, 0, 0x409, true}, {3, 1, 0x409, true}};
  Put16(out, 0);
  Put16(out, static_cast<int>(records.size() * 3));
  // The strings start after 6 header bytes and 18 records of 12 bytes, at 222; the offsets in the
  // records count from there.
  Put16(out, static_cast<int>(6 + records.size() * 3 * 12));
  for (const Encoding& e : encodings) {
    for (const Record& r : records) {
      Bytes text;
      for (char c : r.text) {
        // A zero before each ASCII byte makes big-endian UTF-16, so "VexaCurrier" takes 22 bytes
        // here and 11 in the Macintosh records.
        if (e.wide) text.push_back(0);
        text.push_back(static_cast<std::uint8_t>(c));
      }
      Put16(out, e.platform);
      Put16(out, e.encoding);
      Put16(out, e.language);
      Put16(out, r.id);
      Put16(out, static_cast<int>(text.size()));
      Put16(out, static_cast<int>(strings.size()));
      strings.insert(strings.end(), text.begin(), text.end());
    }
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

// cmap: one Windows symbol subtable of format 4, 0xF020-0xF0FF onto glyphs 1-224.
Bytes CmapTable() {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 3);
  Put16(out, 0);
  Put32(out, 12);
  const int segments = 2;
  Put16(out, 4);
  Put16(out, 16 + segments * 8);
  Put16(out, 0);
  Put16(out, segments * 2);
  Put16(out, 4);  // searchRange: 2 * 2^floor(log2(2))
  Put16(out, 1);
  Put16(out, 0);
  Put16(out, 0xF0FF);  // end codes
  Put16(out, 0xFFFF);
  Put16(out, 0);
  Put16(out, 0xF000 + kFirstCode);  // start codes
  Put16(out, 0xFFFF);
  // The delta is added modulo 65536: 1 - 0xF020 is 0x0FE1, which takes 0xF020 to glyph 1 and
  // 0xF0FF to glyph 224.
  Put16(out, (1 - (0xF000 + kFirstCode)) & 0xFFFF);  // deltas
  Put16(out, 1);
  Put16(out, 0);  // range offsets
  Put16(out, 0);
  return out;
}

// Builds every table in memory, joins them behind the table directory, patches the file checksum
// into head and writes the result in one go. The glyphs must be in the order glyph 0, then bytes
// 0x20 to 0xFF, because CmapTable fixes that mapping without seeing the vector.
bool WriteFont(const std::string& path, const std::string& family, const std::vector<Glyph>& glyphs, const Design& d) {
  const int count = static_cast<int>(glyphs.size());
  Bytes glyf;
  Bytes loca;
  Bytes hmtx;
  Bounds all{0, -d.descent, d.advance, d.ascent};
  int maxPoints = 0;
  int maxContours = 0;
  for (const Glyph& glyph : glyphs) {
    // Taken before the record is appended, so it is the glyph's start. The extra entry after the
    // loop ends the last glyph: 225 glyphs need 226 offsets.
    Put32(loca, static_cast<std::uint32_t>(glyf.size()));
    Bytes record = GlyphRecord(glyph);
    glyf.insert(glyf.end(), record.begin(), record.end());
    Pad4(glyf);
    const Bounds b = BoundsOf(glyph);
    Put16(hmtx, d.advance);
    Put16(hmtx, b.xMin);
    int points = 0;
    for (const Contour& contour : glyph.contours) points += static_cast<int>(contour.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, static_cast<int>(glyph.contours.size()));
    if (!glyph.contours.empty()) {
      all.xMin = std::min(all.xMin, b.xMin);
      all.yMin = std::min(all.yMin, b.yMin);
      all.xMax = std::max(all.xMax, b.xMax);
      all.yMax = std::max(all.yMax, b.yMax);
    }
  }
  Put32(loca, static_cast<std::uint32_t>(glyf.size()));

  Bytes head;
  Put32(head, 0x00010000);
  Put32(head, 0x00010000);
  Put32(head, 0);  // checkSumAdjustment, set below
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);
  Put16(head, d.units);
  for (int i = 0; i < 4; ++i) Put32(head, 0);  // created, modified
  Put16(head, all.xMin);
  Put16(head, all.yMin);
  Put16(head, all.xMax);
  Put16(head, all.yMax);
  Put16(head, 0);
  Put16(head, 8);
  Put16(head, 2);
  Put16(head, 1);  // long offsets
  Put16(head, 0);

  Bytes hhea;
  Put32(hhea, 0x00010000);
  Put16(hhea, d.ascent);
  Put16(hhea, -d.descent);
  Put16(hhea, 0);
  Put16(hhea, d.advance);
  Put16(hhea, all.xMin);
  // All glyphs share one advance, so the largest xMax gives the smallest right bearing, zero when
  // nothing passes the cell's right edge.
  Put16(hhea, d.advance - all.xMax);
  Put16(hhea, all.xMax);
  Put16(hhea, 1);
  Put16(hhea, 0);
  Put16(hhea, 0);
  for (int i = 0; i < 4; ++i) Put16(hhea, 0);
  Put16(hhea, 0);
  Put16(hhea, count);

  Bytes maxp;
  Put32(maxp, 0x00010000);
  Put16(maxp, count);
  Put16(maxp, maxPoints);
  Put16(maxp, maxContours);
  Put16(maxp, 0);
  Put16(maxp, 0);
  Put16(maxp, 2);
  for (int i = 0; i < 8; ++i) Put16(maxp, 0);

  Bytes post;
  Put32(post, 0x00030000);
  Put32(post, 0);
  Put16(post, d.underlinePosition);
  Put16(post, d.underlineThickness);
  Put32(post, 1);  // fixed pitch
  for (int i = 0; i < 4; ++i) Put32(post, 0);

  Bytes os2;
  Put16(os2, 1);
  Put16(os2, d.advance);
  Put16(os2, 400);
  Put16(os2, 5);
  Put16(os2, 0);
  const int em = d.units;
  for (int v : {em * 65 / 100, em * 60 / 100, 0, em * 14 / 100, em * 65 / 100, em * 60 / 100, 0, em * 48 / 100,
                d.underlineThickness, em * 26 / 100}) {
    Put16(os2, v);
  }
  Put16(os2, 0);
  const std::uint8_t panose[10] = {2, 11, 6, 9, 3, 8, 4, 2, 2, 4};  // monospaced
  os2.insert(os2.end(), panose, panose + 10);
  for (int i = 0; i < 4; ++i) Put32(os2, 0);
  for (char c : std::string("VEXA")) os2.push_back(static_cast<std::uint8_t>(c));
  Put16(os2, 0x40);  // regular
  Put16(os2, 0xF000 + kFirstCode);
  Put16(os2, 0xF0FF);
  // The typographic descent is a signed height below the baseline, the win descent a positive
  // distance, hence the opposite signs.
  Put16(os2, d.ascent);
  Put16(os2, -d.descent);
  Put16(os2, 0);
  Put16(os2, d.ascent);
  Put16(os2, d.descent);
  Put32(os2, 0x80000000u);  // symbol character set
  Put32(os2, 0);

  // The table directory must be in ascending tag order; the map's byte-wise order provides it,
  // with the capitals of OS/2 first.
  std::map<std::string, Bytes> tables = {{"OS/2", os2}, {"cmap", CmapTable()}, {"glyf", glyf}, {"head", head},
                                         {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp},
                                         {"name", NameTable(family)}, {"post", post}};
  const int numTables = static_cast<int>(tables.size());
  Bytes file;
  Put32(file, 0x00010000);
  Put16(file, numTables);
  int power = 1;
  int selector = 0;
  while (power * 2 <= numTables) {
    power *= 2;
    ++selector;
  }
  Put16(file, power * 16);
  Put16(file, selector);
  Put16(file, numTables * 16 - power * 16);
  // Header and directory take 12 + 10 * 16 = 172 bytes, a multiple of four, so padding the body is
  // enough to align each table in the file.
  std::uint32_t offset = static_cast<std::uint32_t>(12 + numTables * 16);
  std::size_t headOffset = 0;
  Bytes body;
  for (const auto& [tag, table] : tables) {
    for (char c : tag) file.push_back(static_cast<std::uint8_t>(c));
    Put32(file, Checksum(table));
    Put32(file, offset + static_cast<std::uint32_t>(body.size()));
    Put32(file, static_cast<std::uint32_t>(table.size()));
    if (tag == "head") headOffset = offset + body.size();
    body.insert(body.end(), table.begin(), table.end());
    Pad4(body);
  }
  file.insert(file.end(), body.begin(), body.end());
  // The sum has to be taken while checkSumAdjustment is still zero; with the adjustment in place
  // the whole file adds up to 0xB1B0AFBA. The field lies 8 bytes into head, behind two 32-bit
  // numbers.
  const std::uint32_t adjustment = 0xB1B0AFBAu - Checksum(file);
  for (int k = 0; k < 4; ++k) file[headOffset + 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(adjustment >> (24 - 8 * k));

  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files again as a source for the set-up helper: kTeletextFonts[] of name, bytes and size.
bool WriteSource(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& files) {
  std::ofstream out(path);
  out << "// Made by ttfont: the teletext driver's fonts and their licence.\n#include <cstddef>\n\n"
         "namespace orv::setup {\n\nstruct EmbeddedFile {\n  const char* name;\n  const unsigned char* bytes;\n"
         "  std::size_t size;\n};\n\nnamespace {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "const unsigned char kFile" << i << "[] = {";
    for (std::size_t k = 0; k < files[i].second.size(); ++k) {
      // Without the cast the stream would print the byte as a character instead of a decimal
      // number.
      out << (k % 24 == 0 ? "\n" : "") << static_cast<int>(files[i].second[k]) << ',';
    }
    out << "};\n";
  }
  // A const object at namespace scope is local to its source file unless declared extern, so both
  // definitions say so to be linkable.
  out << "}  // namespace\n\nextern const EmbeddedFile kTeletextFonts[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {\"" << files[i].first << "\", kFile" << i << ", sizeof kFile" << i << "},\n";
  }
  out << "};\nextern const std::size_t kTeletextFontCount = " << files.size() << ";\n\n}  // namespace orv::setup\n";
  return static_cast<bool>(out);
}

}  // namespace

// ttfont SOURCE.ttf OUTPUT_DIRECTORY [LICENCE SOURCE.cpp]
int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: ttfont SOURCE.ttf OUTPUT_DIRECTORY [LICENCE SOURCE.cpp]\n");
    return 2;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // One advance serves the whole font, so a proportional source is refused. The tests stop at the
  // first failure, so face is examined only after it was opened.
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 || !FT_IS_FIXED_WIDTH(face)) {
    std::fprintf(stderr, "ttfont: %s is no monospace font\n", argv[1]);
    return 1;
  }
  Design d;
  d.units = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  d.ascent = os2 != nullptr ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline; Design keeps the distance positive.
  d.descent = os2 != nullptr ? os2->usWinDescent : -face->descender;
  d.advance = static_cast<int>(face->max_advance_width);
  d.underlinePosition = face->underline_position;
  d.underlineThickness = face->underline_thickness;

  // Both fonts start with an empty glyph 0, and each turn of the loop must add exactly one glyph
  // to each: byte 0x41 lands at 1 + 33 = 34.
  std::vector<Glyph> text(1);
  std::vector<Glyph> line(1);
  for (int b = kFirstCode; b < 0x100; ++b) {
    text.push_back(SourceGlyph(face, TextCharacter(b)));
    // Block graphics at 0x20-0x3F and 0x60-0x7F, the capitals between them; each again 100 above,
    // the graphics separated.
    const int base = b >= 0x84 && b <= 0xE3 ? b - 100 : b;
    // The shift is decimal: 0x84 (132) gives 0x20 and 0xE3 (227) gives 0x7F. Mosaic needs base,
    // whose bits hold the pattern: 0x85 becomes 0x21, the top left block. 0x80-0x83 and 0xE4-0xFF
    // stay blank.
    const bool separated = base != b;
    if (base >= 0x40 && base <= 0x5F) {
      line.push_back(SourceGlyph(face, static_cast<char32_t>(base)));
    } else if (base >= 0x20 && base <= 0x7F) {
      line.push_back(Mosaic(base, separated, d));
    } else {
      line.push_back(Glyph{});
    }
  }
  const std::string directory = argv[2];
  const bool ok = WriteFont(directory + "/vexacur.ttf", "VexaCurrier", text, d) &&
                  WriteFont(directory + "/vexaline.ttf", "VexaCurrierLineDraw", line, d);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) {
    std::fprintf(stderr, "ttfont: cannot write into %s\n", directory.c_str());
    return 1;
  }
  if (argc == 5) {
    const Bytes licence = ReadAll(argv[3]);
    // ReadAll gives no bytes for a file it cannot open, so a missing licence ends here like an
    // empty one. The fonts are read back from disk after WriteFont has closed them.
    if (licence.empty() || !WriteSource(argv[4], {{"vexacur.ttf", ReadAll(directory + "/vexacur.ttf")},
                                                  {"vexaline.ttf", ReadAll(directory + "/vexaline.ttf")},
                                                  {"vexafont.txt", licence}})) {
      std::fprintf(stderr, "ttfont: cannot write %s\n", argv[4]);
      return 1;
    }
  }
  return 0;
}
