// Which font file draws a Windows face name. The Windows faces map onto the fonts Debian ships
// (Liberation for the metric-compatible core faces, DejaVu for the system fonts), found by their
// file names in a few folders; fontconfig is deliberately not used, so the result depends only
// on which files exist.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::gfx {

// One size of a Windows raster face as a VGA screen has it (96 dots per inch): its cell, its
// baseline from the cell's top and its internal leading, and the em in pixels at which the
// stand-in typeface draws it so that its widths come out as the raster face's.
struct RasterSize {
  int height;
  int ascent;
  int internal_leading;
  int em;
};

// The Windows font families (the FF_ values), which decide the fallback order.
enum class FontFamily : std::uint8_t { Roman, Swiss, Modern, System, Fixed };

// One font file that can draw a request, and what must be synthesised because the file lacks it.
struct FontChoice {
  std::string path;          // empty: no font file at all
  std::string typeface;      // "Liberation Serif"
  std::string windows_face;  // the face name the font answers to ("Times New Roman")
  FontFamily family = FontFamily::System;
  bool embolden = false;  // bold asked for, the file is not bold
  bool slant = false;     // italic asked for, the file is upright
};

// Faces added from a program's own font files (AddFontResource). An added face draws from its file
// before any catalogue file; each change counts one generation, so that cached fonts are made anew.
ORV_API void AddFaceFile(const std::string& face, const std::string& path);
ORV_API void RemoveFaceFile(const std::string& face);
ORV_API std::optional<std::string> AddedFaceFile(std::string_view face);
ORV_API std::vector<std::string> AddedFaces();
ORV_API unsigned AddedFacesGeneration();

class ORV_API FontCatalog {
public:
  // Scans `folders` (earlier ones win) for the known file names.
  explicit FontCatalog(std::vector<std::string> folders);
  // $ORVANTA_FONT_DIR when set, then the Debian folders.
  static std::vector<std::string> DefaultFolders();
  // The catalogue of the default folders, scanned once.
  static const FontCatalog& Default();

  // Every file that could draw the request, best first: the face's own typeface in the nearest
  // style, then the other typefaces along the family's fallback chain. Empty if no font exists.
  std::vector<FontChoice> Candidates(std::string_view face, int weight, bool italic) const;
  // The first candidate, or a choice with an empty path.
  FontChoice Resolve(std::string_view face, int weight, bool italic) const;

  bool HasFonts() const { return !files_.empty(); }
  const std::vector<std::string>& folders() const { return folders_; }
  // One line per known face and style: "Times New Roman bold -> /usr/.../LiberationSerif-Bold.ttf",
  // marking fallbacks and synthesised styles; says so when no font was found.
  std::string Describe() const;

  static FontFamily FamilyOf(std::string_view face);
  // The size of a raster face (System, MS Sans Serif) that a LOGFONT height picks, as Windows
  // picks among the face's sizes: the largest whose character height (cell less internal
  // leading, for a negative height) or cell (for a positive one; 0 asks for a 16-pixel cell) is
  // no more than asked, else the smallest. None for the other faces, and for requests beyond the
  // largest size, which the stand-in scales to like an outline face.
  static std::optional<RasterSize> PickRasterSize(std::string_view face, int height);
  // System is a bold font: requests for it never come out lighter.
  static int EffectiveWeight(std::string_view face, int weight);

private:
  struct File {
    int typeface;  // index into the typeface table
    int style;     // 0 regular, 1 bold, 2 italic, 3 bold italic
    std::string path;
  };
  const File* Find(int typeface, int style) const;

  std::vector<std::string> folders_;
  std::vector<File> files_;
};

}  // namespace orv::gfx
