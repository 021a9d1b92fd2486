// Drawing objects: brushes (solid so far) and the stock objects.
#include <memory>

#include "platform/gdi/dc.h"
#include "platform/kernel/session.h"

namespace {

using orv::gdi::Brush;

HBRUSH NewBrush(const Brush& brush) {
  auto owned = std::make_unique<Brush>(brush);
  WORD value = orv::Session::Get().handles().Allocate(orv::HandleType::Brush, owned.get());
  if (value == 0) return nullptr;
  owned.release();
  return HBRUSH(value);
}

// The stock objects of the running session: made on first use, freed when the session ends.
struct StockObjects {
  HBRUSH brushes[NULL_BRUSH + 1];
  StockObjects() {
    const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                               RGB(64, 64, 64), RGB(0, 0, 0), 0};
    for (int i = 0; i <= NULL_BRUSH; ++i) brushes[i] = NewBrush({colors[i], i == NULL_BRUSH, true});
  }
  ~StockObjects() {
    for (HBRUSH brush : brushes) {
      Brush* object = orv::gdi::FindBrush(brush);
      orv::Session::Get().handles().Release(brush.value());
      delete object;
    }
  }
};

std::unique_ptr<StockObjects> g_stock;

StockObjects& Stock() {
  if (!g_stock) {
    g_stock = std::make_unique<StockObjects>();
    orv::Session::Get().OnEnd([] { g_stock.reset(); });
  }
  return *g_stock;
}

}  // namespace

HGDIOBJ WINAPI GetStockObject(int object) {
  if (object >= WHITE_BRUSH && object <= NULL_BRUSH) return Stock().brushes[object];
  return nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return NewBrush({color, false, false}); }

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  Brush* brush = orv::Session::Get().handles().Get<Brush>(object.value(), orv::HandleType::Brush);
  if (brush == nullptr || brush->stock) return brush != nullptr;
  orv::Session::Get().handles().Release(object.value());
  delete brush;
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  if (dc == nullptr) return nullptr;
  if (orv::gdi::FindBrush(HBRUSH(object)) != nullptr) {
    HBRUSH old = dc->brush;
    dc->brush = HBRUSH(object);
    return old;
  }
  return nullptr;
}
