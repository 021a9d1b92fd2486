/*
 * Turns a Windows face name, weight and italic flag into a ranked list of font files on disk. The
 * constructor looks for the known typefaces in its folders and records what it finds; lookups then
 * work from that record without touching the disk. Candidates maps the name to a family, walks
 * that family's chain of typefaces and their styles, and Resolve takes the head of the list.
 * Separately, a mutex-guarded, process-wide table holds faces registered at run time, which
 * Candidates reads on each call and puts first, so the same catalog can answer differently after a
 * registration.
 */
#include "platform/gdi/engine/font_catalog.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/kernel/ansi.h"

namespace orv::gfx {
namespace {

// Styles are bit sets, bold 1 and italic 2, so they combine with | and are tested with &. The same
// values index Typeface::files and the names in StyleName, so renumbering them means reordering
// both arrays.
constexpr int kRegular = 0;
constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kBoldItalic = 3;

struct Typeface {
  const char* name;
  std::array<const char*, 4> files;  // by style
};

// Liberation 1 and 2 use the same file names, so one entry finds either package.
constexpr std::array<Typeface, 6> kTypefaces = {{
    {"Liberation Serif",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Liberation Sans",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Mono",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"DejaVu Sans",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Sans Mono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"DejaVu Serif",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
      "DejaVuSerif-BoldItalic.ttf"}},
}};
// Positions in kTypefaces, which must follow its order: ChainOf hands them out, and Candidates
// uses them both to index the table and to match File::typeface.
constexpr int kLiberationSerif = 0;
constexpr int kLiberationSans = 1;
constexpr int kLiberationMono = 2;
constexpr int kDejaVuSans = 3;
constexpr int kDejaVuSansMono = 4;
constexpr int kDejaVuSerif = 5;

// Typefaces in the order they stand in for a family: the metric-compatible one first, then the
// closest in shape, then anything that exists.
constexpr std::array<int, 6> ChainOf(FontFamily family) {
  // Each chain names all six typefaces, so a family goes without a file only when the catalog
  // found none at all.
  switch (family) {
    case FontFamily::Roman:
      return {kLiberationSerif, kDejaVuSerif,    kLiberationSans,
              kDejaVuSans,      kLiberationMono, kDejaVuSansMono};
    case FontFamily::Swiss:
      return {kLiberationSans, kDejaVuSans,     kLiberationSerif,
              kDejaVuSerif,    kLiberationMono, kDejaVuSansMono};
    case FontFamily::Modern:
      return {kLiberationMono, kDejaVuSansMono,  kLiberationSans,
              kDejaVuSans,     kLiberationSerif, kDejaVuSerif};
    case FontFamily::Fixed:
      return {kDejaVuSansMono, kLiberationMono, kDejaVuSans,
              kLiberationSans, kDejaVuSerif,    kLiberationSerif};
    case FontFamily::System:
      break;
  }
  return {kDejaVuSans,      kLiberationSans, kDejaVuSerif,
          kLiberationSerif, kDejaVuSansMono, kLiberationMono};
}

// Styles to try for a wanted style, nearest first.
constexpr std::array<int, 4> StyleOrder(int style) {
  // A wanted bold tries regular before bold italic because Candidates can mark a missing weight or
  // slant to be added, but has no mark for removing an unwanted one.
  switch (style) {
    case kBold:
      return {kBold, kRegular, kBoldItalic, kItalic};
    case kItalic:
      return {kItalic, kRegular, kBoldItalic, kBold};
    case kBoldItalic:
      return {kBoldItalic, kBold, kItalic, kRegular};
    default:
      return {kRegular, kBold, kItalic, kBoldItalic};
  }
}

struct Alias {
  const char* face;
  FontFamily family;
};

// "System" is absent on purpose of the lookup: FamilyOf falls back to that family, and KnownFace
// tests the name separately. Lower the array size when removing an entry, or the leftover element
// has a null face that the searches would compare against.
constexpr std::array<Alias, 14> kAliases = {{
    {"Times New Roman", FontFamily::Roman},
    {"Times", FontFamily::Roman},
    {"Roman", FontFamily::Roman},
    {"Tms Rmn", FontFamily::Roman},
    {"Arial", FontFamily::Swiss},
    {"Helvetica", FontFamily::Swiss},
    {"Helv", FontFamily::Swiss},
    {"MS Sans Serif", FontFamily::Swiss},
    {"Swiss", FontFamily::Swiss},
    {"Courier New", FontFamily::Modern},
    {"Courier", FontFamily::Modern},
    {"Modern", FontFamily::Modern},
    {"Fixedsys", FontFamily::Fixed},
    {"Terminal", FontFamily::Fixed},
}};

// Callers come here only when KnownFace has failed. FamilyOf searches the same aliases, so it has
// then failed too and given System, which makes "System" the answer for an unknown face.
const char* CanonicalFace(FontFamily family) {
  switch (family) {
    case FontFamily::Roman:
      return "Times New Roman";
    case FontFamily::Swiss:
      return "Arial";
    case FontFamily::Modern:
      return "Courier New";
    case FontFamily::Fixed:
      return "Fixedsys";
    case FontFamily::System:
      break;
  }
  return "System";
}

// The spelling of a known face as the table has it, so that "ARIAL" answers "Arial".
const char* KnownFace(std::string_view face) {
  for (const Alias& alias : kAliases) {
    if (ansi::EqualNoCase(face, alias.face)) return alias.face;
  }
  if (ansi::EqualNoCase(face, "System")) return "System";
  return nullptr;
}

// Weights from 600 up count as bold. Weight 700 with italic gives 1 | 2 = 3, kBoldItalic.
int StyleFor(int weight, bool italic) {
  bool bold = weight >= 600;
  return (bold ? kBold : kRegular) | (italic ? kItalic : 0);
}

const char* StyleName(int style) {
  static constexpr std::array<const char*, 4> kNames = {"regular", "bold", "italic", "bold italic"};
  return kNames[static_cast<std::size_t>(style)];
}

}  // namespace

FontCatalog::FontCatalog(std::vector<std::string> folders) : folders_(std::move(folders)) {
  for (int typeface = 0; typeface < static_cast<int>(kTypefaces.size()); ++typeface) {
    for (int style = 0; style < 4; ++style) {
      const char* name =
          kTypefaces[static_cast<std::size_t>(typeface)].files[static_cast<std::size_t>(style)];
      // Folder order is priority: the first folder holding the file wins and the break stops the
      // search, so files_ has at most one entry for a typeface and style.
      for (const std::string& folder : folders_) {
        // The error_code overload keeps a missing or unreadable folder from throwing; the
        // candidate is just skipped.
        std::error_code error;
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(candidate, error)) {
          files_.push_back({typeface, style, candidate.string()});
          break;
        }
      }
    }
  }
}

std::vector<std::string> FontCatalog::DefaultFolders() {
  std::vector<std::string> folders;
  // Placed first, so its files win over the system folders. An empty value is ignored, since
  // joining a file name to an empty folder would search the working directory.
  if (const char* extra = std::getenv("ORVANTA_FONT_DIR"); extra != nullptr && *extra != '\0') {
    folders.emplace_back(extra);
  }
  folders.emplace_back("/usr/share/fonts/truetype/liberation2");
  folders.emplace_back("/usr/share/fonts/truetype/liberation");
  folders.emplace_back("/usr/share/fonts/truetype/dejavu");
  return folders;
}

const FontCatalog& FontCatalog::Default() {
  // Built once, on the first call, so later changes to the environment variable or the folders are
  // not noticed.
  static const FontCatalog catalog(DefaultFolders());
  return catalog;
}

// Picks the largest listed size that does not exceed the request. For "Helv", height 18 gives the
// 16-pixel cell, 5 gives the smallest, 13, and 38 gives none because the list ends at 37. Other
// faces have no list and give none.
std::optional<RasterSize> FontCatalog::PickRasterSize(std::string_view face, int height) {
  // The VGA system font: a 16-pixel cell with an average width of 7, drawn by DejaVu Sans Bold.
  static constexpr RasterSize kSystem[] = {{16, 13, 3, 12}};
  // MS Sans Serif at 8, 10, 12, 14, 18 and 24 points, drawn by Liberation Sans.
  static constexpr RasterSize kSansSerif[] = {
      {13, 11, 2, 10}, {16, 13, 3, 12}, {20, 16, 4, 15}, {24, 19, 5, 18}, {29, 23, 6, 22}, {37, 30, 8, 28},
  };
  std::span<const RasterSize> sizes;
  if (ansi::EqualNoCase(face, "System")) sizes = kSystem;
  if (ansi::EqualNoCase(face, "MS Sans Serif") || ansi::EqualNoCase(face, "Helv")) sizes = kSansSerif;
  if (sizes.empty()) return std::nullopt;
  if (height == 0) height = 16;
  // Widened before negation, because the most negative int has no positive counterpart in int.
  long long wanted = height < 0 ? -static_cast<long long>(height) : height;
  // A negative request is for an em, so it is compared with the cell less its internal leading; a
  // positive one is compared with the whole cell.
  auto measure = [height](const RasterSize& size) {
    return height < 0 ? size.height - size.internal_leading : size.height;
  };
  if (wanted > measure(sizes.back())) return std::nullopt;
  const RasterSize* picked = &sizes.front();
  // Relies on the sizes being in ascending order: the last one that fits is kept. If none fits,
  // the first size stays picked.
  for (const RasterSize& size : sizes) {
    if (measure(size) <= wanted) picked = &size;
  }
  return *picked;
}

FontFamily FontCatalog::FamilyOf(std::string_view face) {
  for (const Alias& alias : kAliases) {
    if (ansi::EqualNoCase(face, alias.face)) return alias.family;
  }
  return FontFamily::System;
}

// "System" is raised to at least 700, which StyleFor reads as bold: weight 0 becomes 400, then
// 700, while 900 stays.
int FontCatalog::EffectiveWeight(std::string_view face, int weight) {
  if (weight <= 0) weight = 400;
  if (ansi::EqualNoCase(face, "System")) weight = std::max(weight, 700);
  return weight;
}

// The result points into files_, so it holds only while the catalog lives and that vector is
// unchanged. Null means no folder had the file.
const FontCatalog::File* FontCatalog::Find(int typeface, int style) const {
  for (const File& file : files_) {
    if (file.typeface == typeface && file.style == style) return &file;
  }
  return nullptr;
}

namespace {

struct AddedFace {
  std::string face;
  std::string path;
};

// The mutex guards faces. The generation is atomic so that AddedFacesGeneration can read it
// without taking the lock.
struct AddedFaceTable {
  std::mutex mutex;
  std::vector<AddedFace> faces;
  std::atomic<unsigned> generation{0};
};

AddedFaceTable& Added() {
  static AddedFaceTable table;
  return table;
}

}  // namespace

// Replaces an entry of the same name, ignoring case, so a face has at most one file. The path is
// stored without checking that it exists or is a font.
void AddFaceFile(const std::string& face, const std::string& path) {
  AddedFaceTable& table = Added();
  std::lock_guard lock(table.mutex);
  std::erase_if(table.faces, [&](const AddedFace& added) { return ansi::EqualNoCase(added.face, face); });
  table.faces.push_back({face, path});
  ++table.generation;
}

void RemoveFaceFile(const std::string& face) {
  AddedFaceTable& table = Added();
  std::lock_guard lock(table.mutex);
  std::erase_if(table.faces, [&](const AddedFace& added) { return ansi::EqualNoCase(added.face, face); });
  // Counts up even when no entry matched, so a new generation means the table may have changed,
  // not that it did.
  ++table.generation;
}

// Returns a copy, because a reference into the table could dangle once the lock is released.
std::optional<std::string> AddedFaceFile(std::string_view face) {
  AddedFaceTable& table = Added();
  std::lock_guard lock(table.mutex);
  for (const AddedFace& added : table.faces) {
    if (ansi::EqualNoCase(added.face, face)) return added.path;
  }
  return std::nullopt;
}

std::vector<std::string> AddedFaces() {
  AddedFaceTable& table = Added();
  std::lock_guard lock(table.mutex);
  std::vector<std::string> names;
  for (const AddedFace& added : table.faces) names.push_back(added.face);
  return names;
}

// Compare with a remembered value for inequality: a difference means earlier Candidates or Resolve
// results may be stale.
unsigned AddedFacesGeneration() { return Added().generation.load(); }

std::vector<FontChoice> FontCatalog::Candidates(std::string_view face, int weight,
                                                bool italic) const {
  FontFamily family = FamilyOf(face);
  std::vector<FontChoice> added;
  // An added face matches by name alone. Weight and italic play no part in choosing its file, and
  // windows_face keeps the caller's spelling.
  if (std::optional<std::string> path = AddedFaceFile(face)) {
    FontChoice own;
    own.path = *path;
    own.typeface = std::string(face);
    own.windows_face = std::string(face);
    own.family = family;
    added.push_back(std::move(own));
  }
  const char* known = KnownFace(face);
  std::string windows_face = known != nullptr ? known : CanonicalFace(family);
  int wanted = StyleFor(EffectiveWeight(face, weight), italic);

  std::vector<FontChoice> choices;
  // Typeface outranks style. For bold Arial with only LiberationSans-Regular and DejaVuSans-Bold
  // present, the Liberation file comes first, marked embolden, and the true bold of DejaVu second.
  for (int typeface : ChainOf(family)) {
    for (int style : StyleOrder(wanted)) {
      const File* file = Find(typeface, style);
      if (file == nullptr) continue;
      FontChoice choice;
      choice.path = file->path;
      choice.typeface = kTypefaces[static_cast<std::size_t>(typeface)].name;
      choice.windows_face = windows_face;
      choice.family = family;
      choice.embolden = (wanted & kBold) != 0 && (style & kBold) == 0;
      choice.slant = (wanted & kItalic) != 0 && (style & kItalic) == 0;
      choices.push_back(std::move(choice));
    }
  }
  // Added faces go in front, with the catalog's files kept behind them as fallbacks.
  choices.insert(choices.begin(), added.begin(), added.end());
  return choices;
}

FontChoice FontCatalog::Resolve(std::string_view face, int weight, bool italic) const {
  std::vector<FontChoice> choices = Candidates(face, weight, italic);
  if (!choices.empty()) return std::move(choices.front());
  // With no file to offer, the family and Windows name are still filled in, so a caller can report
  // the face.
  FontChoice none;
  none.family = FamilyOf(face);
  const char* known = KnownFace(face);
  none.windows_face = known != nullptr ? known : CanonicalFace(none.family);
  return none;
}

std::string FontCatalog::Describe() const {
  std::string text;
  if (!HasFonts()) {
    text = "no font files found in:";
    for (const std::string& folder : folders_) text += " " + folder;
    text += " (text draws nothing)\n";
    return text;
  }
  static constexpr std::array<const char*, 6> kFaces = {
      "Times New Roman", "Arial", "Courier New", "System", "Fixedsys", ""};
  for (const char* face : kFaces) {
    for (int style = 0; style < 4; ++style) {
      // Turns the style bits back into a weight and flag that StyleFor maps to the same style.
      // "System" is the exception: EffectiveWeight lifts 400 to 700, so its regular row shows the
      // bold choice.
      FontChoice choice = Resolve(face, (style & kBold) != 0 ? 700 : 400, (style & kItalic) != 0);
      text += *face != '\0' ? face : "(default)";
      text += " ";
      text += StyleName(style);
      text += " -> " + choice.path + " (" + choice.typeface;
      if (choice.embolden) text += ", emboldened";
      if (choice.slant) text += ", slanted";
      text += ")\n";
    }
  }
  return text;
}

}  // namespace orv::gfx
