// Drawing objects: handles, stock objects, creation and deletion.
#include "platform/gdi/objects.h"

#include <memory>

#include "platform/gdi/dc.h"
#include "platform/kernel/session.h"

namespace orv::gdi {

namespace {

constexpr HandleType kObjectTypes[] = {HandleType::Brush, HandleType::Pen, HandleType::Bitmap, HandleType::Font,
                                       HandleType::Palette, HandleType::Region};

// The stock objects of the running session: made on first use, freed when the session ends.
struct StockObjects {
  HGDIOBJ objects[DEFAULT_PALETTE + 1];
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
      pen->color = pen_colors[i - WHITE_PEN];
      pen->style = i == NULL_PEN ? 5 : 0;  // PS_NULL, PS_SOLID
      objects[i] = AddObject(std::move(pen));
    }
    objects[9] = nullptr;
  }
  ~StockObjects() {
    for (HGDIOBJ object : objects) {
      if (object) RemoveObject(object);
    }
  }
};

std::unique_ptr<StockObjects> g_stock;

StockObjects& Stock() {
  if (!g_stock) {
    g_stock = std::make_unique<StockObjects>();
    Session::Get().OnEnd([] { g_stock.reset(); });
  }
  return *g_stock;
}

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
  Session::Get().handles().Release(handle.value());
  delete object;
}

Brush* FindBrush(HBRUSH brush) { return FindObject<Brush>(brush); }

}  // namespace orv::gdi

using namespace orv::gdi;

HGDIOBJ WINAPI GetStockObject(int object) {
  if (object < 0 || object > DEFAULT_PALETTE) return nullptr;
  return Stock().objects[object];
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
    object->delete_pending = true;
    return TRUE;
  }
  RemoveObject(handle);
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return nullptr;
  if (Brush* brush = FindBrush(HBRUSH(object))) {
    HBRUSH old = dc->state.brush;
    ++brush->selections;
    if (Brush* previous = FindBrush(old)) {
      if (--previous->selections == 0 && previous->delete_pending) RemoveObject(old);
    }
    dc->state.brush = HBRUSH(object);
    return old;
  }
  return nullptr;
}
