/*
 * Follows a font request from the choice of a file to the pixels on a surface: FontCatalog maps a
 * face, weight and slant to a file, Font turns that and a height into metrics and advances, and
 * Draw puts the text down. Catalogue tests build temporary folders with copies of installed fonts,
 * so that they control which files exist. Tests that need certain fonts skip themselves where
 * these are absent, so check the skips before relying on a passing run.
 */
#include "platform/gdi/engine/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "platform/gdi/engine/font_catalog.h"
#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/surface.h"

namespace orv::gfx {
namespace {

namespace fs = std::filesystem;

constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kBlack = 0x000000;
constexpr Pixel kRed = 0xFF0000;

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

// The installed file of one of the known names, or empty.
fs::path SystemFont(const std::string& name) {
  // Looks directly in each folder, not in subfolders, and the first folder that has the file wins.
  for (const std::string& folder : FontCatalog::DefaultFolders()) {
    fs::path candidate = fs::path(folder) / name;
    if (fs::is_regular_file(candidate)) return candidate;
  }
  return {};
}

// A folder of its own per test, holding copies of chosen font files.
class FontFolder {
public:
  // The process id keeps test programs running side by side apart, and the counter does so for
  // several folders within one process.
  FontFolder() {
    path_ = fs::temp_directory_path() /
            ("orv_fonts_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~FontFolder() {
    // The overload with an error code doesn't report a failed removal by throwing, which would end
    // the program if it left a destructor.
    std::error_code error;
    fs::remove_all(path_, error);
  }
  // A copy would remove the same folder when destroyed, while the other object still uses it.
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;

  // Copies an installed font under `as`; false when it is not installed.
  bool Add(const std::string& installed, const std::string& as) {
    // The two names may differ, which lets a test place one font's data under another font's file
    // name.
    fs::path source = SystemFont(installed);
    if (source.empty()) return false;
    fs::copy_file(source, path_ / as, fs::copy_options::overwrite_existing);
    return true;
  }
  std::string path() const { return path_.string(); }

private:
  // Shared between the instances, so two folders alive in one test get different paths.
  static inline int counter_ = 0;
  fs::path path_;
};

// Liberation fonts keep fixed metrics, so tests that pin numbers need exactly that file.
bool HasPinnedSerif() {
  // Asks the default catalogue instead of looking for the file, because the tests draw with
  // whatever font the catalogue picks.
  return FileName(FontCatalog::Default().Resolve("Times New Roman", 400, false).path) ==
         "LiberationSerif-Regular.ttf";
}

// These are macros because GTEST_SKIP returns from the function it stands in; inside a helper it
// would leave the test running. Put them first in a test.
#define REQUIRE_FONTS() \
  if (!FontCatalog::Default().HasFonts()) GTEST_SKIP() << "no fonts installed"
#define REQUIRE_PINNED_SERIF() \
  if (!HasPinnedSerif()) GTEST_SKIP() << "Liberation Serif is not installed"

// Ink that differs from the background, and whether any of it lies outside `inside`.
struct InkSummary {
  // Pixels of exactly the ink colour. `outside` and `bounds` look at these alone, so foreign
  // pixels don't widen the bounds.
  int count = 0;
  int outside = 0;
  int foreign = 0;  // pixels that are neither background nor the text colour
  Rect bounds;
};

// Sorts each pixel into background, ink or foreign by exact colour. A smoothed glyph edge would be
// a blend of the two colours and so count as foreign, which is how a test can tell that text is
// drawn without smoothing.
InkSummary Summarise(const Surface& surface, Pixel background, Pixel ink, const Rect& inside) {
  InkSummary summary;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      Pixel p = surface.at(x, y);
      if (p == background) continue;
      if (p != ink) {
        ++summary.foreign;
        continue;
      }
      ++summary.count;
      if (!inside.Contains(x, y)) ++summary.outside;
      // Right and bottom are exclusive: ink whose lowest row is 24 gives a bottom of 25.
      summary.bounds = summary.bounds.Union(Rect{x, y, x + 1, y + 1});
    }
  }
  return summary;
}

int InkIn(const Surface& surface, Pixel ink, const Rect& rect) {
  int count = 0;
  // Surface::at does no range check, so the rectangle has to be cut to the surface first.
  Rect area = rect.Intersect(surface.bounds());
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += surface.at(x, y) == ink ? 1 : 0;
  }
  return count;
}

// --- The catalogue -------------------------------------------------------------------------

struct FaceCase {
  // `face` is the name asked for and `windows_face` the name the choice answers to. They differ
  // when the case differs or when an unknown or empty name falls back to System.
  const char* face;
  int weight;
  bool italic;
  const char* file;
  const char* windows_face;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter.
void PrintTo(const FaceCase& c, std::ostream* out) {
  *out << (*c.face != '\0' ? c.face : "(default)") << ' ' << c.weight
       << (c.italic ? " italic" : "");
}

class FaceMapping : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceMapping, ResolvesToTheDebianFile) {
  const FaceCase& c = GetParam();
  FontCatalog catalog(FontCatalog::DefaultFolders());
  // Skips for each file on its own: without it the catalogue would pick a substitute, and the
  // checks below expect the exact file.
  if (SystemFont(c.file).empty()) GTEST_SKIP() << c.file << " is not installed";
  FontChoice choice = catalog.Resolve(c.face, c.weight, c.italic);
  EXPECT_EQ(FileName(choice.path), c.file) << c.face;
  EXPECT_EQ(choice.windows_face, c.windows_face);
  // The file already has the requested weight and slant, so nothing may be synthesised on top of
  // it.
  EXPECT_FALSE(choice.embolden);
  EXPECT_FALSE(choice.slant);
}

// The rows fix these rules: names match in any case ("helv" answers as "Helv"), weights of 600 and
// up choose the bold file, and 0 counts as regular. An empty or unknown face gets DejaVu Sans
// under the name System and still follows the weight, whereas asking for System by name gives bold
// at weight 400 too.
INSTANTIATE_TEST_SUITE_P(
    Faces, FaceMapping,
    ::testing::Values(
        FaceCase{"Times New Roman", 400, false, "LiberationSerif-Regular.ttf", "Times New Roman"},
        FaceCase{"times new roman", 700, false, "LiberationSerif-Bold.ttf", "Times New Roman"},
        FaceCase{"Tms Rmn", 400, true, "LiberationSerif-Italic.ttf", "Tms Rmn"},
        FaceCase{"Times", 600, true, "LiberationSerif-BoldItalic.ttf", "Times"},
        FaceCase{"Roman", 400, false, "LiberationSerif-Regular.ttf", "Roman"},
        FaceCase{"Arial", 400, false, "LiberationSans-Regular.ttf", "Arial"},
        FaceCase{"Helvetica", 800, false, "LiberationSans-Bold.ttf", "Helvetica"},
        FaceCase{"helv", 400, false, "LiberationSans-Regular.ttf", "Helv"},
        FaceCase{"MS Sans Serif", 400, false, "LiberationSans-Regular.ttf", "MS Sans Serif"},
        FaceCase{"Swiss", 400, true, "LiberationSans-Italic.ttf", "Swiss"},
        FaceCase{"Courier New", 400, false, "LiberationMono-Regular.ttf", "Courier New"},
        FaceCase{"Courier", 700, true, "LiberationMono-BoldItalic.ttf", "Courier"},
        FaceCase{"Modern", 400, false, "LiberationMono-Regular.ttf", "Modern"},
        // System is a bold font whatever the request says.
        FaceCase{"System", 400, false, "DejaVuSans-Bold.ttf", "System"},
        FaceCase{"", 400, false, "DejaVuSans.ttf", "System"},
        FaceCase{"", 0, false, "DejaVuSans.ttf", "System"},
        FaceCase{"No Such Face", 700, false, "DejaVuSans-Bold.ttf", "System"},
        FaceCase{"Fixedsys", 400, false, "DejaVuSansMono.ttf", "Fixedsys"},
        FaceCase{"Terminal", 400, true, "DejaVuSansMono-Oblique.ttf", "Terminal"}));

TEST(FontCatalog, MissingStylesAreSynthesisedFromTheNearestFile) {
  FontFolder folder;
  // Just the regular and bold files are copied, so there is no italic file to find and a slant has
  // to be synthesised.
  if (!folder.Add("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf") ||
      !folder.Add("LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf")) {
    GTEST_SKIP() << "Liberation Sans is not installed";
  }
  FontCatalog catalog({folder.path()});

  // The bold file is nearer than the regular one: taking it leaves the slant as the one thing to
  // synthesise.
  FontChoice bold_italic = catalog.Resolve("Arial", 700, true);
  EXPECT_EQ(FileName(bold_italic.path), "LiberationSans-Bold.ttf");
  EXPECT_FALSE(bold_italic.embolden);
  EXPECT_TRUE(bold_italic.slant);

  FontChoice italic = catalog.Resolve("Arial", 400, true);
  EXPECT_EQ(FileName(italic.path), "LiberationSans-Regular.ttf");
  EXPECT_TRUE(italic.slant);

  // Another family falls back along its chain to what exists, keeping the face it answers to.
  FontChoice serif = catalog.Resolve("Times New Roman", 400, false);
  // The folder has no serif file, so the choice reports the family it really uses and, separately,
  // the face that was requested.
  EXPECT_EQ(serif.typeface, "Liberation Sans");
  EXPECT_EQ(serif.windows_face, "Times New Roman");
  FontChoice system = catalog.Resolve("System", 400, false);
  EXPECT_EQ(FileName(system.path), "LiberationSans-Bold.ttf");

  std::string description = catalog.Describe();
  EXPECT_NE(description.find("Times New Roman regular -> " + folder.path()), std::string::npos)
      << description;
  // Arial's italic styles have no file of their own here, so the description must say that they
  // are slanted.
  EXPECT_NE(description.find("slanted"), std::string::npos) << description;
}

TEST(FontCatalog, EarlierFoldersWinAndTheEnvironmentFolderComesFirst) {
  FontFolder first;
  FontFolder second;
  // Both folders get a file of the same name, since the catalogue looks files up by name. The
  // first one holds DejaVu data, which makes no difference to the lookup; the checks compare the
  // folder of the chosen path.
  if (!first.Add("DejaVuSans.ttf", "LiberationSerif-Regular.ttf") ||
      !second.Add("LiberationSerif-Regular.ttf", "LiberationSerif-Regular.ttf")) {
    GTEST_SKIP() << "fonts are not installed";
  }
  FontCatalog catalog({first.path(), second.path()});
  EXPECT_EQ(fs::path(catalog.Resolve("Times New Roman", 400, false).path).parent_path(),
            fs::path(first.path()));

  const char* saved = std::getenv("ORVANTA_FONT_DIR");
  // Copied into a string, because the pointer from getenv may stop being valid once setenv changes
  // the variable.
  std::string saved_value = saved != nullptr ? saved : "";
  ::setenv("ORVANTA_FONT_DIR", second.path().c_str(), 1);
  std::vector<std::string> folders = FontCatalog::DefaultFolders();
  // Restored before the checks: a failing ASSERT returns at once and would leave the changed
  // variable to later tests. A variable that was unset before is removed again, not set to an
  // empty string.
  if (saved != nullptr) {
    ::setenv("ORVANTA_FONT_DIR", saved_value.c_str(), 1);
  } else {
    ::unsetenv("ORVANTA_FONT_DIR");
  }
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), second.path());
  EXPECT_EQ(fs::path(FontCatalog(folders).Resolve("Times", 400, false).path).parent_path(),
            fs::path(second.path()));
}

TEST(FontCatalog, WithoutFontFilesNothingIsDrawnButMetricsStayPlausible) {
  FontFolder empty;
  // The second folder doesn't exist. The catalogue has to treat it like an empty one and not fail.
  FontCatalog catalog({empty.path(), empty.path() + "/missing"});
  EXPECT_FALSE(catalog.HasFonts());
  EXPECT_TRUE(catalog.Candidates("Arial", 400, false).empty());
  EXPECT_TRUE(catalog.Resolve("Arial", 400, false).path.empty());
  EXPECT_NE(catalog.Describe().find("no font files"), std::string::npos);

  // Covers an em height, a cell height, the default of 0 and two very large em heights.
  for (int height : {-12, 16, 0, -300, -5000}) {
    Font font(FontSpec{"Arial", height}, catalog);
    const FontMetrics& m = font.metrics();
    EXPECT_FALSE(font.has_glyphs());
    EXPECT_EQ(m.ascent + m.descent, m.height) << height;
    EXPECT_GT(m.ascent, 0) << height;
    EXPECT_GT(m.average_char_width, 0) << height;
    if (height < 0) {
      // For negative heights the cell without its internal leading is the em, limited to 1024: -12
      // gives 12, -300 gives 300 and -5000 gives 1024.
      EXPECT_EQ(m.height - m.internal_leading, std::min(-height, 1024));
    } else {
      EXPECT_EQ(m.height, height == 0 ? 16 : height);
    }
    // With no glyphs to measure, each character takes the average width.
    EXPECT_EQ(font.TextWidth("abc"), 3 * m.average_char_width);
  }

  Font font(FontSpec{"Arial", -12}, catalog);
  Surface surface(60, 20, Format::Rgb32, kWhite);
  // Draw returns the advance of the text even when it leaves no ink, so a caller that places text
  // after text keeps working without fonts.
  EXPECT_EQ(font.Draw(surface, 2, 14, "Hello", TextPaint{kBlack}, surface.bounds()),
            font.TextWidth("Hello"));
  EXPECT_EQ(Summarise(surface, kWhite, kBlack, surface.bounds()).count, 0);
}

// --- Sizes and metrics ---------------------------------------------------------------------

struct MetricsCase {
  int height;
  int em, cell, ascent, descent;
};

void PrintTo(const MetricsCase& c, std::ostream* out) { *out << "height " << c.height; }

class SerifMetrics : public ::testing::TestWithParam<MetricsCase> {};

// Liberation Serif has 2048 units per em, a Windows ascent of 1825 and descent of 443: a cell
// of 1.107 em. -h asks for an em of h pixels, its cell the ascent and descent each rounded;
// +h asks for a cell of h pixels.
TEST_P(SerifMetrics, FollowTheWindowsSizeRule) {
  // The expected rows and columns belong to this one font file, so any substitute means a skip.
  REQUIRE_PINNED_SERIF();
  const MetricsCase& c = GetParam();
  Font font(FontSpec{"Times New Roman", c.height});
  const FontMetrics& m = font.metrics();
  EXPECT_EQ(font.em(), c.em);
  EXPECT_EQ(m.height, c.cell);
  EXPECT_EQ(m.ascent, c.ascent);
  EXPECT_EQ(m.descent, c.descent);
  EXPECT_EQ(m.ascent + m.descent, m.height);
  // Internal leading is what the cell has beyond the em: at -12 the cell of 14 leaves 2.
  EXPECT_EQ(m.height - m.internal_leading, font.em());
  EXPECT_GE(m.external_leading, 0);
  EXPECT_LE(m.external_leading, 2);
  // The width of 'x' stands for the average width.
  EXPECT_EQ(m.average_char_width, font.Advance('x'));
  EXPECT_GE(m.max_char_width, font.Advance('W'));
  EXPECT_FALSE(m.fixed_pitch);
  EXPECT_EQ(m.weight, 400);
  EXPECT_EQ(m.family, FontFamily::Roman);
  EXPECT_EQ(m.first_char, 0x20);
  EXPECT_EQ(m.last_char, 0xFF);
  EXPECT_EQ(m.break_char, ' ');
  EXPECT_GE(m.underline_offset, 1);
  // The underline begins below the baseline and has to end within the descent, or it would stick
  // out of the text cell.
  EXPECT_LE(m.underline_offset + m.underline_thickness, m.descent);
  // Offsets count downward from the baseline, so a line through the letters has a negative one
  // that stays smaller than the ascent.
  EXPECT_LT(m.strikeout_offset, 0);
  EXPECT_GT(-m.strikeout_offset, 0);
  EXPECT_LT(-m.strikeout_offset, m.ascent);
}

// At -12 the ascent is 1825 * 12 / 2048 = 10.7, rounded to 11, and the descent 443 * 12 / 2048 =
// 2.6, rounded to 3, so the cell is 14. At +16 the em is 16 / 1.107 = 14.45, cut to 14. That em
// alone would round to 12 and 3, one row short; the expected 13 and 3 fill the requested cell.
INSTANTIATE_TEST_SUITE_P(Sizes, SerifMetrics,
                         ::testing::Values(MetricsCase{-12, 12, 14, 11, 3},
                                           MetricsCase{-16, 16, 17, 14, 3},
                                           MetricsCase{16, 14, 16, 13, 3},
                                           // 0 is a cell of 16.
                                           MetricsCase{0, 14, 16, 13, 3},
                                           MetricsCase{-48, 48, 53, 43, 10}));

TEST(FontMetrics, GrowWithTheRequestedSize) {
  REQUIRE_FONTS();
  for (const char* face : {"Times New Roman", "Arial", "Courier New", "Fixedsys"}) {
    int previous_height = 0;
    int previous_width = 0;
    for (int height : {-8, -12, -16, -24, -36}) {
      Font font(FontSpec{face, height});
      const FontMetrics& m = font.metrics();
      EXPECT_EQ(font.em(), -height) << face;
      EXPECT_EQ(m.ascent + m.descent, m.height) << face << height;
      EXPECT_GE(m.height, -height) << face << height;
      // Integer arithmetic: for -8 the cell may be at most 8 * 3 / 2 = 12 rows.
      EXPECT_LE(m.height, -height * 3 / 2) << face << height;
      // The height has to grow at each step, while the average width may stay equal, since
      // rounding can give two sizes the same width.
      EXPECT_GT(m.height, previous_height) << face << height;
      EXPECT_GE(m.average_char_width, previous_width) << face << height;
      previous_height = m.height;
      previous_width = m.average_char_width;
    }
  }
}

// Arial at an em of 12 pixels has the cell Windows gives it, and keeps the widths of that em.
TEST(FontMetrics, ArialCellsRoundTheirAscentAndDescent) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -12});
  // REQUIRE_FONTS shows just that some font exists. Arial may have fallen back to another family,
  // for which these numbers don't hold.
  if (font.choice().typeface != "Liberation Sans") GTEST_SKIP() << "no Liberation Sans";
  EXPECT_EQ(font.metrics().height, 14);
  EXPECT_EQ(font.metrics().ascent, 11);
  EXPECT_EQ(font.metrics().descent, 3);
  EXPECT_EQ(font.em(), 12) << "the widths of an em of 12";
}

// The raster faces come in the sizes a VGA screen had; beyond the largest they scale.
TEST(FontMetrics, RasterFacesComeInTheirOwnSizes) {
  REQUIRE_FONTS();
  // The em of a raster size is its cell less the leading: 13 - 2 = 11 and 16 - 3 = 13 for MS Sans
  // Serif. A request of -12 lies between these and takes the smaller one, a cell of 13; -13
  // reaches the cell of 16. A request below the smallest size, such as -5, still gets the
  // smallest.
  struct Case {
    const char* face;
    int height;
    int cell, ascent, internal_leading;
  } cases[] = {
      {"System", 0, 16, 13, 3},         {"System", 16, 16, 13, 3},        {"System", -8, 16, 13, 3},
      {"System", -13, 16, 13, 3},       {"MS Sans Serif", -11, 13, 11, 2}, {"MS Sans Serif", -12, 13, 11, 2},
      {"MS Sans Serif", -13, 16, 13, 3}, {"Helv", 20, 20, 16, 4},          {"MS Sans Serif", -5, 13, 11, 2},
      {"MS Sans Serif", 37, 37, 30, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    Font font(FontSpec{c.face, c.height});
    EXPECT_EQ(font.metrics().height, c.cell);
    EXPECT_EQ(font.metrics().ascent, c.ascent);
    EXPECT_EQ(font.metrics().internal_leading, c.internal_leading);
  }
  // The system font of a VGA screen: 7 pixels wide on average.
  Font system(FontSpec{"System", 16, 0, 700});
  // The width of 7 belongs to the real bold DejaVu Sans file; another family or a synthesised bold
  // may measure differently.
  if (system.choice().typeface == "DejaVu Sans" && !system.choice().embolden) {
    EXPECT_EQ(system.metrics().average_char_width, 7);
  }
  // Past the largest raster size a negative height is an em again, so the cell has to be taller
  // than the number asked for.
  EXPECT_GT(Font(FontSpec{"System", -24}).metrics().height, 24);
  EXPECT_GT(Font(FontSpec{"MS Sans Serif", -40}).metrics().height, 40);
}

TEST(FontMetrics, StyleAndPitchComeFromTheChosenFile) {
  REQUIRE_FONTS();
  // After the height come the width (0 keeps the natural one), the weight, and the flags for
  // italic, underlined and struck out.
  Font bold(FontSpec{"Arial", -16, 0, 700, true, true, true});
  EXPECT_EQ(bold.metrics().weight, 700);
  EXPECT_TRUE(bold.metrics().italic);
  EXPECT_TRUE(bold.metrics().underlined);
  EXPECT_TRUE(bold.metrics().struck_out);
  EXPECT_EQ(bold.metrics().family, FontFamily::Swiss);

  // No weight is given, and the metrics still report bold, because they describe the file chosen
  // and not the request.
  Font system(FontSpec{"System", 0});
  EXPECT_GE(system.metrics().weight, 700);
  EXPECT_EQ(system.metrics().height, 16);

  Font mono(FontSpec{"Courier New", -13});
  EXPECT_TRUE(mono.metrics().fixed_pitch);
  // In a fixed pitch font the narrowest and the widest letters advance equally, so the maximum and
  // average widths must agree as well.
  EXPECT_EQ(mono.Advance('i'), mono.Advance('W'));
  EXPECT_EQ(mono.metrics().max_char_width, mono.metrics().average_char_width);
}

TEST(FontMetrics, AWidthScalesGlyphsToThatAverageWidth) {
  REQUIRE_FONTS();
  Font natural(FontSpec{"Arial", -20});
  for (int width : {4, 7, 20}) {
    Font scaled(FontSpec{"Arial", -20, width});
    // One pixel of tolerance, because scaled advances are rounded to whole pixels.
    EXPECT_NEAR(scaled.metrics().average_char_width, width, 1) << width;
    // The requested width stretches the glyphs sideways and must leave the cell height alone.
    EXPECT_EQ(scaled.metrics().height, natural.metrics().height) << width;
    // Whether the text gets narrower or wider depends on the font's natural average, so the
    // direction to expect is worked out from it here.
    if (width < natural.metrics().average_char_width) {
      EXPECT_LT(scaled.TextWidth("Hello world"), natural.TextWidth("Hello world"));
    } else {
      EXPECT_GT(scaled.TextWidth("Hello world"), natural.TextWidth("Hello world"));
    }
  }
}

TEST(FontMetrics, SynthesisedBoldIsOnePixelWiderPerGlyph) {
  FontFolder folder;
  // With the regular file alone in the folder, weight 700 can be met only by emboldening.
  if (!folder.Add("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf")) {
    GTEST_SKIP() << "Liberation Sans is not installed";
  }
  FontCatalog catalog({folder.path()});
  Font regular(FontSpec{"Arial", -16}, catalog);
  Font bold(FontSpec{"Arial", -16, 0, 700}, catalog);
  ASSERT_TRUE(bold.choice().embolden);
  // Narrow letters, a wide one and the space: the space gains a pixel as well, although it has no
  // ink to thicken.
  for (char c : std::string("il W")) {
    EXPECT_EQ(bold.Advance(static_cast<std::uint8_t>(c)),
              regular.Advance(static_cast<std::uint8_t>(c)) + 1)
        << c;
  }
  Surface thin(40, 24, Format::Rgb32, kWhite);
  Surface thick(40, 24, Format::Rgb32, kWhite);
  regular.Draw(thin, 2, 18, "lll", TextPaint{kBlack}, thin.bounds());
  bold.Draw(thick, 2, 18, "lll", TextPaint{kBlack}, thick.bounds());
  // The advances alone could grow without the strokes changing, so the ink is counted too.
  EXPECT_GT(Summarise(thick, kWhite, kBlack, thick.bounds()).count,
            Summarise(thin, kWhite, kBlack, thin.bounds()).count);
}

// --- Characters and extents ----------------------------------------------------------------

TEST(FontText, AnsiBytesMapToTheirWindows1252CodePoints) {
  struct Case {
    std::uint8_t byte;
    char32_t code_point;
  };
  // Bytes below 0x80 and from 0xA0 up keep their value as code point. Those between follow the
  // Windows-1252 table, for instance 0x80 for the euro sign; 0x81, which that table leaves
  // unassigned, maps to itself.
  for (Case c :
       {Case{0x41, U'A'}, Case{0x80, U'\u20AC'}, Case{0x82, U'\u201A'}, Case{0x85, U'\u2026'},
        Case{0x8A, U'\u0160'}, Case{0x93, U'\u201C'}, Case{0x96, U'\u2013'}, Case{0x99, U'\u2122'},
        Case{0x9F, U'\u0178'}, Case{0x81, U'\u0081'}, Case{0xA0, U'\u00A0'}, Case{0xE9, U'\u00E9'},
        Case{0xFF, U'\u00FF'}}) {
    // Converted to int because a std::uint8_t would be printed as a character.
    EXPECT_EQ(CodePointOfAnsi(c.byte), c.code_point) << static_cast<int>(c.byte);
  }
}

TEST(FontText, ExtentsAreSumsOfAdvances) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Times New Roman", -14});
  // A hex escape takes in as many hex digits as follow it, so each one here is followed by a
  // letter beyond f or a space.
  const std::string text = "Wir fahren \x84zur\x93 M\xFChle \x80 5 \x96 ok";
  std::vector<int> advances = font.Advances(text);
  // An ASSERT, since the loop below indexes `advances` by the positions in the text.
  ASSERT_EQ(advances.size(), text.size());
  int sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed; without the cast a byte such as 0xFC could turn into a negative
    // number.
    EXPECT_EQ(advances[i], font.Advance(static_cast<std::uint8_t>(text[i]))) << i;
    EXPECT_GT(advances[i], 0) << i;
    sum += advances[i];
  }
  EXPECT_EQ(font.TextWidth(text), sum);
  EXPECT_EQ(font.Extent(text), (TextExtent{sum, font.metrics().height}));
  // An empty text has no width but keeps the height of a line.
  EXPECT_EQ(font.Extent(""), (TextExtent{0, font.metrics().height}));
  // Cutting the text in two must not change its total width, so an advance can't depend on the
  // neighbouring character.
  EXPECT_EQ(font.TextWidth(text.substr(0, 5)) + font.TextWidth(text.substr(5)), sum);
}

// Renders one byte alone, for comparing glyph shapes.
std::vector<Pixel> Picture(const Font& font, std::string_view text) {
  // Size, position and colours are fixed, so two pictures can be compared pixel by pixel: equal
  // vectors mean equal glyphs.
  Surface surface(64, 40, Format::Rgb32, kWhite);
  font.Draw(surface, 4, 28, text, TextPaint{kBlack}, surface.bounds());
  return surface.pixels();
}

TEST(FontText, BytesWithoutAGlyphDrawTheDefaultCharacter) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -20});
  std::vector<Pixel> box =
      Picture(font, std::string(1, static_cast<char>(font.metrics().default_char)));
  // An unassigned byte, a control character and the tab all show the default character's shape.
  // The tab therefore isn't expanded to a tab stop at this level.
  EXPECT_EQ(Picture(font, "\x81"), box);
  EXPECT_EQ(Picture(font, "\x01"), box);
  EXPECT_EQ(Picture(font, "\t"), box);
  EXPECT_NE(Picture(font, "\x80"), box);
  EXPECT_NE(Picture(font, "\x99"), box);
  // Guards against an accented letter being replaced by its base letter.
  EXPECT_NE(Picture(font, "\xE9"), Picture(font, "e"));
}

// --- Rendering -----------------------------------------------------------------------------

TEST(FontDraw, InkIsTheTextColourInsideTheCell) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Times New Roman", -16});
  const FontMetrics& m = font.metrics();
  Surface surface(120, 40, Format::Rgb32, kWhite);
  const int x = 10;
  const int baseline = 25;
  int width = font.Draw(surface, x, baseline, "Hello", TextPaint{kRed}, surface.bounds());
  EXPECT_EQ(width, font.TextWidth("Hello"));
  // The text cell: from the ascent above the baseline to the descent below it, as wide as the
  // advance that Draw returned.
  Rect cell{x, baseline - m.ascent, x + width, baseline + m.descent};
  InkSummary ink = Summarise(surface, kWhite, kRed, cell);
  EXPECT_GT(ink.count, 40);
  EXPECT_EQ(ink.foreign, 0) << "glyphs must be monochrome";
  EXPECT_EQ(ink.outside, 0);
  // "H" stands on the baseline and reaches near the top of the em.
  EXPECT_EQ(ink.bounds.bottom, baseline);
  // For an em of 16 this is 25 - 9 = row 16: the capital must reach at least that high.
  EXPECT_LE(ink.bounds.top, baseline - font.em() * 6 / 10);

  // A second drawing comes from the glyph cache and must look the same.
  Surface again(120, 40, Format::Rgb32, kWhite);
  // The same call on a fresh surface, so any difference could come only from state kept in the
  // font.
  font.Draw(again, x, baseline, "Hello", TextPaint{kRed}, again.bounds());
  EXPECT_EQ(again.pixels(), surface.pixels());
}

TEST(FontDraw, NothingIsDrawnOutsideTheClip) {
  REQUIRE_FONTS();
  // Bold and underlined, so that the line below the text is held to the clip along with the
  // glyphs.
  Font font(FontSpec{"Arial", -18, 0, 700, false, true});
  struct Case {
    Rect clip;
    bool opaque;
  };
  // The clips lie inside the surface (with and without an opaque background), reach past its left
  // edge, lie wholly to its right, and match it exactly.
  for (Case c :
       {Case{{14, 5, 40, 22}, false}, Case{{14, 5, 40, 22}, true}, Case{{-20, -20, 12, 100}, true},
        Case{{200, 0, 300, 40}, true}, Case{{0, 0, 160, 40}, false}}) {
    Surface surface(160, 40, Format::Rgb32, kWhite);
    TextPaint paint{kBlack, c.opaque, kRed};
    // The text starts five pixels left of the surface, so its first glyph is cut by the surface
    // edge as well as by the clip.
    font.Draw(surface, -5, 20, "Clipped glyphs", paint, c.clip);
    Rect visible = c.clip.Intersect(surface.bounds());
    int changed = 0;
    for (int y = 0; y < surface.height(); ++y) {
      for (int x = 0; x < surface.width(); ++x) {
        if (surface.at(x, y) == kWhite) continue;
        ++changed;
        EXPECT_TRUE(visible.Contains(x, y)) << x << "," << y;
      }
    }
    // Compares two truths: something must be drawn exactly when the clip meets the surface. The
    // clip from column 200 has to leave the surface white, and the others may not.
    EXPECT_EQ(changed > 0, !visible.empty());
  }
}

TEST(FontDraw, RegionClipKeepsInkInsideItsRectangles) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -20});
  // The rectangles are 20 columns apart, and the second one starts ten rows lower, so drawing
  // within their common bounding box would be caught.
  Region clip = Region::FromRects({Rect{0, 0, 30, 40}, Rect{50, 10, 80, 30}});
  Surface surface(100, 40, Format::Rgb32, kWhite);
  font.Draw(surface, 2, 25, "MMMMMMM", TextPaint{kBlack, true, kRed}, clip);
  int inside = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.at(x, y) == kWhite) continue;
      EXPECT_TRUE(clip.Contains(x, y)) << x << "," << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 0);
  // This point lies in the second rectangle, which shows that drawing doesn't end with the first.
  // The opaque background makes it non-white whether or not a stroke passes there.
  EXPECT_NE(surface.at(60, 20), kWhite);
}

TEST(FontDraw, OpaqueFillsTheTextCellsWithTheBackground) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Arial", -16});
  const FontMetrics& m = font.metrics();
  Surface surface(100, 40, Format::Rgb32, kWhite);
  int width = font.Draw(surface, 8, 22, "Ab", TextPaint{kBlack, true, kRed}, surface.bounds());
  // Right and bottom are exclusive. Within this box each pixel is background or ink, the gaps
  // between letters included; one step outside it the surface must still be white.
  Rect cell{8, 22 - m.ascent, 8 + width, 22 + m.descent};
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      Pixel p = surface.at(x, y);
      if (cell.Contains(x, y)) {
        EXPECT_TRUE(p == kRed || p == kBlack) << x << "," << y;
      } else {
        EXPECT_EQ(p, kWhite) << x << "," << y;
      }
    }
  }
}

TEST(FontDraw, UnderlineAndStrikeOutSpanTheWholeText) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Times New Roman", -16, 0, 400, false, true, true});
  const FontMetrics& m = font.metrics();
  Surface surface(120, 40, Format::Rgb32, kWhite);
  // The two spaces have no ink, so lines drawn just under the letters would leave a hole here.
  int width = font.Draw(surface, 5, 24, "a  b", TextPaint{kBlack}, surface.bounds());
  for (int x = 5; x < 5 + width; ++x) {
    for (int t = 0; t < m.underline_thickness; ++t) {
      EXPECT_EQ(surface.at(x, 24 + m.underline_offset + t), kBlack) << x;
    }
    EXPECT_EQ(surface.at(x, 24 + m.strikeout_offset), kBlack) << x;
  }
  // The lines cover columns 5 to 5 + width - 1; the pixels just before and just after must stay
  // untouched.
  EXPECT_EQ(surface.at(5 + width, 24 + m.underline_offset), kWhite);
  EXPECT_EQ(surface.at(4, 24 + m.underline_offset), kWhite);
}

TEST(FontDraw, MonoSurfacesTakeZeroOrOne) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Courier New", -16});
  Surface surface(100, 30, Format::Mono, 0);
  // The ink is the 24-bit white 0xFFFFFF, which a mono surface has to store as 1, and the
  // background is 0. The sum of the pixels below is then the number of ink pixels.
  font.Draw(surface, 3, 20, "Mono", TextPaint{kWhite, true, 0}, surface.bounds());
  int ones = 0;
  for (Pixel p : surface.pixels()) {
    EXPECT_LE(p, 1u);
    ones += static_cast<int>(p);
  }
  EXPECT_GT(ones, 20);
}

TEST(FontDraw, GivenAdvancesPlaceEachCharacter) {
  REQUIRE_FONTS();
  Font font(FontSpec{"Courier New", -16});
  const int cell = font.Advance('l');
  Surface surface(200, 30, Format::Rgb32, kWhite);
  // Two advances for three characters, each 20 pixels wider than the font's own, to open gaps that
  // can be checked.
  std::vector<int> spacing = {cell + 20, cell + 20};
  int width = font.Draw(surface, 0, 20, "lll", TextPaint{kBlack}, surface.bounds(), spacing);
  // The third character has no given advance and takes its own.
  EXPECT_EQ(width, 2 * (cell + 20) + cell);
  for (int i = 0; i < 3; ++i) {
    // Character i starts at i * (cell + 20), and its ink is looked for within its own cell from
    // there.
    int left = i * (cell + 20);
    EXPECT_GT(InkIn(surface, kBlack, Rect{left, 0, left + cell, 30}), 0) << i;
  }
  // The gap after the first character runs from cell to cell + 20; two pixels at each end are left
  // out for strokes that lean over the edge of their cell.
  EXPECT_EQ(InkIn(surface, kBlack, Rect{cell + 2, 0, cell + 18, 30}), 0);
}

TEST(FontCache, SharesFontsOfTheSameRequest) {
  // Requests that mean the same share one Font object: face names compare without regard to case,
  // and weight 0 equals leaving the weight out. One pixel of height makes another font. No fonts
  // need to be installed, as the em behind the last check is kept without glyphs too.
  auto a = Font::Get(FontSpec{"Arial", -12});
  auto b = Font::Get(FontSpec{"ARIAL", -12});
  auto c = Font::Get(FontSpec{"Arial", -13});
  auto d = Font::Get(FontSpec{"Arial", -12, 0, 0});
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.get(), d.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(c->metrics().height - c->metrics().internal_leading, 13);
}

}  // namespace
}  // namespace orv::gfx
