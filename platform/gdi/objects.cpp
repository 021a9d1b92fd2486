// Drawing objects: handles, stock objects, selection into DCs, GetObject and deletion.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_objects.h"
#include "platform/kernel/session.h"

namespace orv::gdi {

namespace {

// Selects, describes and deletes drawing objects, all reached through the session's handle table.
// Lifetime rests on each object's selections count: Retain raises it when a DC takes the object,
// Release lowers it, and DeleteObject on a selected object only marks it, leaving the last Release
// to free it. SelectObject therefore retains the new object before releasing the old. Stock
// objects sit in one set per session and are exempt from DeleteObject. A handle type missing from
// this table is invisible to FindAnyObject, and so to all of that counting.
constexpr HandleType kObjectTypes[] = {HandleType::Brush, HandleType::Pen, HandleType::Bitmap, HandleType::Font,
                                       HandleType::Palette, HandleType::Region};
constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;

// DEFAULT_PALETTE lies between DEVICE_DEFAULT_FONT and SYSTEM_FIXED_FONT, so one range cannot
// cover the fonts.
bool IsStockFontId(int id) { return (id >= OEM_FIXED_FONT && id <= DEVICE_DEFAULT_FONT) || id == SYSTEM_FIXED_FONT; }

// The stock objects of the running session: made on first use, freed when the session ends.
// Fonts are made when first asked for, so a session that draws no text loads no font.
struct StockObjects {
  HGDIOBJ objects[kStockCount];
  HBITMAP default_bitmap;
  StockObjects() {
    const COLORREF brush_colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                     RGB(64, 64, 64), RGB(0, 0, 0), 0};
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
      auto brush = std::make_unique<Brush>();
      brush->stock = true;
      brush->color = brush_colors[i];
      brush->style = i == NULL_BRUSH ? Brush::Style::Hollow : Brush::Style::Solid;
      objects[i] = AddObject(std::move(brush));
    }
    const COLORREF pen_colors[] = {RGB(255, 255, 255), RGB(0, 0, 0), 0};
    for (int i = WHITE_PEN; i <= NULL_PEN; ++i) {
      auto pen = std::make_unique<Pen>();
      pen->stock = true;
      // Stock ids index the objects array directly, but pens do not start at 0 as the brushes do,
      // so their colour table is offset.
      pen->color = pen_colors[i - WHITE_PEN];
      pen->style = i == NULL_PEN ? PS_NULL : PS_SOLID;
      objects[i] = AddObject(std::move(pen));
    }
    objects[DEFAULT_PALETTE] = AddObject(MakeDefaultPalette());
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->stock = true;
    bitmap->surface = gfx::Surface(1, 1, gfx::Format::Mono, 1);
    bitmap->bits_pixel = 1;
    default_bitmap = HBITMAP(AddObject(std::move(bitmap)));
  }
  ~StockObjects() {
    for (HGDIOBJ object : objects) {
      // The device default font's slot repeats the system font's handle; the second call relies on
      // a released handle no longer leading to an object.
      if (object) RemoveObject(object);
    }
    if (default_bitmap) RemoveObject(default_bitmap);
  }
};

std::unique_ptr<StockObjects> g_stock;

StockObjects& Stock() {
  if (!g_stock) {
    g_stock = std::make_unique<StockObjects>();
    // The destructor goes through the handle table, so this has to run while the table still
    // exists. It is registered anew each time the set is made, which lets a later session build
    // its own.
    Session::Get().OnEnd([] { g_stock.reset(); });
  }
  return *g_stock;
}

// Copies what fits of a record; GetObject answers the bytes copied.
template <class T>
int CopyRecord(const T& record, int size, void* buffer) {
  if (buffer == nullptr) return static_cast<int>(sizeof(T));
  // A short buffer gets the leading bytes: size 1 for a palette's two-byte count copies one byte
  // and answers 1.
  int copied = std::clamp(size, 0, static_cast<int>(sizeof(T)));
  std::memcpy(buffer, &record, static_cast<std::size_t>(copied));
  return copied;
}

// The handle a DC shows for an empty slot: what it holds without having been given anything.
HGDIOBJ OrStock(HGDIOBJ handle, int stock) { return handle ? handle : GetStockObject(stock); }

}  // namespace

Object* FindAnyObject(HGDIOBJ handle) {
  HandleSpace& handles = Session::Get().handles();
  for (HandleType type : kObjectTypes) {
    if (handles.TypeOf(handle.value()) == type) return handles.Get<Object>(handle.value(), type);
  }
  return nullptr;
}

void RemoveObject(HGDIOBJ handle) {
  Object* object = FindAnyObject(handle);
  if (object == nullptr) return;
  // The handle goes first, so no lookup can reach the object while it is destroyed. Neither the
  // stock flag nor the count is looked at here; callers decide.
  Session::Get().handles().Release(handle.value());
  delete object;
}

void Retain(HGDIOBJ handle) {
  if (Object* object = FindAnyObject(handle)) ++object->selections;
}

void Release(HGDIOBJ handle) {
  Object* object = FindAnyObject(handle);
  // The zero test keeps the count from going negative for an object shown but never retained, such
  // as the default palette that SelectPalette reports for an empty slot.
  if (object == nullptr || object->selections == 0) return;
  // A deleted brush held by two DCs goes from 2 to 1 and stays, then from 1 to 0 and is freed.
  if (--object->selections == 0 && object->delete_pending) RemoveObject(handle);
}

HBITMAP DefaultBitmap() { return Stock().default_bitmap; }

Brush* FindBrush(HBRUSH brush) { return FindObject<Brush>(brush); }

}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

HGDIOBJ WINAPI GetStockObject(int object) {
  if (object < 0 || object >= kStockCount) return nullptr;
  StockObjects& stock = Stock();
  if (!stock.objects[object] && IsStockFontId(object)) {
    // DEVICE_DEFAULT_FONT is the system font on the display.
    int which = object == DEVICE_DEFAULT_FONT ? SYSTEM_FONT : object;
    if (object == DEVICE_DEFAULT_FONT) {
      stock.objects[object] = GetStockObject(SYSTEM_FONT);
    } else {
      stock.objects[object] = CreateStockFont(which);
    }
  }
  return stock.objects[object];
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->color = color;
  return HBRUSH(AddObject(std::move(brush)));
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  Object* object = FindAnyObject(handle);
  if (object == nullptr) return FALSE;
  if (object->stock) return TRUE;
  // An object still selected into a DC goes when it is deselected.
  if (object->selections > 0) {
    // The handle keeps working until the last holder lets go.
    object->delete_pending = true;
    return TRUE;
  }
  RemoveObject(handle);
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || !object) return nullptr;
  auto swap = [](auto& slot, HGDIOBJ next, HGDIOBJ shown) -> HGDIOBJ {
    // Retaining first matters when an object marked for deletion is selected again into the same
    // slot: the count goes 1, 2, 1 and not through 0, which would free it.
    Retain(next);
    HGDIOBJ old = slot;
    slot = std::remove_reference_t<decltype(slot)>(next);
    Release(old);
    return shown;
  };
  if (FindObject<Brush>(object) != nullptr) {
    return swap(dc->state.brush, object, OrStock(dc->state.brush, WHITE_BRUSH));
  }
  if (FindObject<Pen>(object) != nullptr) {
    return swap(dc->state.pen, object, OrStock(dc->state.pen, BLACK_PEN));
  }
  if (FindObject<Font>(object) != nullptr) {
    return swap(dc->state.font, object, OrStock(dc->state.font, SYSTEM_FONT));
  }
  if (RegionObject* region = FindObject<RegionObject>(object)) {
    (void)region;
    // A region goes to the clip and fills no slot here; the handle returned carries
    // SelectClipRgn's result code, not a previous object.
    return HGDIOBJ(static_cast<WORD>(SelectClipRgn(handle, HRGN(object))));
  }
  if (Bitmap* bitmap = FindObject<Bitmap>(object)) {
    if (!dc->is_memory) return nullptr;
    // Without this early answer the test below would refuse a bitmap that this very DC holds.
    if (object == dc->bitmap) return object;
    // A bitmap draws for one DC at a time; only the shared 1x1 default sits in many.
    if (!bitmap->stock && bitmap->selected_into) return nullptr;
    HBITMAP old = dc->bitmap;
    Retain(object);
    if (!bitmap->stock) bitmap->selected_into = handle;
    dc->bitmap = HBITMAP(object);
    // Points into the bitmap object, so the object has to outlive the selection; the count taken
    // above ensures that.
    dc->surface = &bitmap->surface;
    dc->visible = gfx::Region(bitmap->surface.bounds());
    if (Bitmap* previous = FindObject<Bitmap>(old)) {
      if (previous->selected_into == handle) previous->selected_into = nullptr;
    }
    Release(old);
    return old;
  }
  // Palettes end here as well: they are selected through SelectPalette.
  return nullptr;
}

int WINAPI GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  if (size < 0) return 0;
  if (const Bitmap* bitmap = FindObject<Bitmap>(handle)) {
    BITMAP record{};
    record.bmType = 0;
    record.bmWidth = static_cast<std::int16_t>(bitmap->surface.width());
    record.bmHeight = static_cast<std::int16_t>(bitmap->surface.height());
    record.bmWidthBytes = static_cast<std::int16_t>(BitmapRowBytes(*bitmap));
    record.bmPlanes = static_cast<BYTE>(bitmap->planes);
    record.bmBitsPixel = static_cast<BYTE>(bitmap->bits_pixel);
    record.bmBits = nullptr;
    return CopyRecord(record, size, buffer);
  }
  if (const Pen* pen = FindObject<Pen>(handle)) {
    LOGPEN record{};
    record.lopnStyle = static_cast<UINT>(pen->style);
    record.lopnWidth = {static_cast<std::int16_t>(pen->width), 0};
    record.lopnColor = pen->color;
    return CopyRecord(record, size, buffer);
  }
  if (const Brush* brush = FindObject<Brush>(handle)) {
    LOGBRUSH record{};
    switch (brush->style) {
      case Brush::Style::Solid: record.lbStyle = BS_SOLID; break;
      case Brush::Style::Hollow: record.lbStyle = BS_HOLLOW; break;
      case Brush::Style::Hatched: record.lbStyle = BS_HATCHED; break;
      case Brush::Style::Pattern: record.lbStyle = BS_PATTERN; break;
    }
    record.lbColor = brush->color;
    record.lbHatch = static_cast<std::int16_t>(brush->hatch);
    return CopyRecord(record, size, buffer);
  }
  if (const Font* font = FindObject<Font>(handle)) {
    LOGFONT record = font->logfont;
    if (record.lfFaceName[0] == '\0') {
      // The name is cut to LF_FACESIZE - 1 characters to leave room for the terminator.
      std::size_t length = std::min(font->face_name.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
      std::memcpy(record.lfFaceName, font->face_name.data(), length);
      record.lfFaceName[length] = '\0';
    }
    return CopyRecord(record, size, buffer);
  }
  if (const Palette* palette = FindObject<Palette>(handle)) {
    WORD count = static_cast<WORD>(palette->entries.size());
    return CopyRecord(count, size, buffer);
  }
  return 0;
}

BOOL WINAPI UnrealizeObject(HGDIOBJ handle) {
  // Brushes follow the DC's brush origin at every draw; a palette maps again when next realized.
  if (Palette* palette = FindObject<Palette>(handle)) {
    // RealizePalette compares this with the version it last mapped, so the next foreground call
    // maps again.
    ++palette->version;
    return TRUE;
  }
  return FindAnyObject(handle) != nullptr ? TRUE : FALSE;
}
