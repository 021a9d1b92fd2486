// The GDI's drawing objects as the library keeps them behind their handles.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/engine/font.h"
#include "platform/gdi/engine/pattern.h"
#include "platform/gdi/engine/pixel_format.h"
#include "platform/gdi/engine/region.h"
#include "platform/gdi/engine/surface.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/session.h"
#include "platform/user/wintypes_user.h"

namespace orv::gdi {

struct PaletteEntry {
  BYTE red, green, blue, flags;
};

// Each kind has its own handle type, so a handle of one kind is never taken for another.
struct Object {
  virtual ~Object() = default;
  bool stock = false;       // stock objects are never deleted
  int selections = 0;       // DCs it is selected into
  bool delete_pending = false;
};

struct Brush : Object {
  static constexpr HandleType kHandleType = HandleType::Brush;
  enum class Style : BYTE { Solid, Hollow, Hatched, Pattern };
  Style style = Style::Solid;
  COLORREF color = 0;
  int hatch = 0;                                 // HS_ style
  std::shared_ptr<const gfx::Surface> pattern;   // BS_PATTERN: the bitmap, copied at creation
  bool hollow() const { return style == Style::Hollow; }
};

struct Pen : Object {
  static constexpr HandleType kHandleType = HandleType::Pen;
  int style = 0;  // PS_ style
  int width = 1;
  COLORREF color = 0;
};

struct Bitmap : Object {
  static constexpr HandleType kHandleType = HandleType::Bitmap;
  gfx::Surface surface;     // Rgb32 for colour bitmaps, Mono for 1 bit per pixel
  int bits_pixel = 32;      // as created (1, 4, 8, 24, 32): what GetObject answers
  int planes = 1;
  HDC selected_into;        // a bitmap sits in at most one memory DC
};

struct Font : Object {
  static constexpr HandleType kHandleType = HandleType::Font;
  gfx::FontSpec request;
  std::shared_ptr<const gfx::Font> face;  // from gfx::Font::Get(request)
  int charset = 0;                        // of the font drawn: OEM_CHARSET for Terminal
  int pitch_and_family = 0;
  std::string face_name;
  LOGFONT logfont{};                      // as asked for: what GetObject answers
};

struct Palette : Object {
  static constexpr HandleType kHandleType = HandleType::Palette;
  std::vector<PaletteEntry> entries;
  unsigned version = 0;  // moves on with SetPaletteEntries, so a realized palette maps again
};

struct RegionObject : Object {
  static constexpr HandleType kHandleType = HandleType::Region;
  gfx::Region region;
};

// The object behind a handle, when it is of that kind.
template <class T>
T* FindObject(HGDIOBJ handle) {
  return Session::Get().handles().Get<T>(handle.value(), T::kHandleType);
}
// Any drawing object behind a handle.
ORV_API Object* FindAnyObject(HGDIOBJ handle);
// A new handle for an object; null when the handle space is full (the object is then freed).
template <class T>
HGDIOBJ AddObject(std::unique_ptr<T> object) {
  WORD value = Session::Get().handles().Allocate(T::kHandleType, object.get());
  if (value == 0) return nullptr;
  object.release();
  return HGDIOBJ(value);
}
// Frees the object and its handle.
ORV_API void RemoveObject(HGDIOBJ handle);

// A DC (or a saved state of one) holding an object: a deleted object goes with its last holder.
ORV_API void Retain(HGDIOBJ handle);
ORV_API void Release(HGDIOBJ handle);
// What a new memory DC holds: one 1x1 mono bitmap that any number of DCs share.
ORV_API HBITMAP DefaultBitmap();

// Bytes of a row of the bitmap's GetBitmapBits layout: rows of its depth padded to 16 bits.
ORV_API int BitmapRowBytes(const Bitmap& bitmap);

// Palettes (palette.cpp). The palette behind a handle, else the default palette.
ORV_API const Palette& PaletteOf(HPALETTE palette);
ORV_API const std::vector<PaletteEntry>& SystemPaletteEntries();
// Called with the window whose realization changed the system palette; the window manager
// broadcasts WM_PALETTECHANGED from it.
ORV_API void SetPaletteChangedHook(void (*hook)(HWND));
// Whether a window may realize in the foreground (it belongs to the active window); without
// it every foreground request is granted.
ORV_API void SetForegroundQuery(bool (*query)(HWND));

// The colour table that device-dependent bits of `bit_count` index: black and white, the 16
// VGA colours, or the system palette.
ORV_API std::vector<gfx::RgbQuad> DeviceColorTable(int bit_count);
// The twenty static colours, and the stock palette made of them.
std::vector<PaletteEntry> StaticColors();
std::unique_ptr<Palette> MakeDefaultPalette();

}  // namespace orv::gdi
