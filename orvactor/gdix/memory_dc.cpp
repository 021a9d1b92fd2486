/*
 * Wraps the screen DC and memory DCs so that they clean up after themselves. In CMemoryDC the
 * typed selections pass through Select, which notes the object first replaced in each of four
 * slots. RestoreObjects puts those back, and Release does so before deleting the DC, because GDI
 * does not delete a bitmap that is still selected. A bitmap the DC made is owned until it is
 * selected out or detached.
 */
#include "orvactor/gdix/memory_dc.h"

#include <cassert>

IMPLEMENT_DYNAMIC(CScreenDC, CDC)
IMPLEMENT_DYNAMIC(CMemoryDC, CDC)

CScreenDC::CScreenDC() { Attach(::GetDC(nullptr)); }

CScreenDC::~CScreenDC() {
  // Detached first, so that the base destructor finds no handle and does not delete a DC that must
  // be released.
  HDC dc = Detach();
  if (dc) ::ReleaseDC(nullptr, dc);
}

CMemoryDC::CMemoryDC(CBitmap* bitmap) {
  CreateCompatibleDC(nullptr);
  if (bitmap != nullptr) SelectBitmap(bitmap);
}

CMemoryDC::CMemoryDC(CDC* dc, CBitmap* bitmap) {
  assert(dc != nullptr);
  CreateCompatibleDC(dc);
  if (bitmap != nullptr) SelectBitmap(bitmap);
}

CMemoryDC::CMemoryDC(CDC* dc, CSize size, BOOL color) {
  assert(dc != nullptr);
  CreateCompatibleDC(dc);
  auto bitmap = std::make_unique<CBitmap>();
  BOOL made = FALSE;
  if (color) {
    // The new memory DC still holds a monochrome bitmap, so the colour format is taken from the
    // screen.
    CScreenDC screen;
    made = bitmap->CreateCompatibleBitmap(&screen, size.cx, size.cy);
  } else {
    made = bitmap->CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  }
  if (made) {
    SelectBitmap(bitmap.get());
    owned_bitmap_ = std::move(bitmap);
  }
}

// Has to run here: the owned bitmap is destroyed before the base class deletes the DC, and would
// still be selected.
CMemoryDC::~CMemoryDC() { CMemoryDC::Release(); }

HGDIOBJ CMemoryDC::Select(HGDIOBJ object, HGDIOBJ& saved) {
  HGDIOBJ previous = ::SelectObject(m_hDC, object);
  // Selecting A and then B over the default D saves D once; a later restore brings back D, not A.
  if (!saved) saved = previous;
  return previous;
}

CBitmap* CMemoryDC::SelectBitmap(CBitmap* bitmap) {
  if (bitmap == nullptr) return nullptr;
  HGDIOBJ previous = Select(bitmap->m_hObject, saved_bitmap_);
  // Selecting the owned bitmap again keeps the ownership. When another replaces it, the caller
  // must delete the answer.
  if (owned_bitmap_ && owned_bitmap_.get() != bitmap && previous == owned_bitmap_->m_hObject)
    return owned_bitmap_.release();
  return CBitmap::FromHandle(HBITMAP(previous));
}

CGdiObject* CMemoryDC::SelectObject(CGdiObject* object) {
  if (object == nullptr) return nullptr;
  // IsKindOf accepts derived classes too, so a CDitherBrush is tracked as a brush.
  if (object->IsKindOf(RUNTIME_CLASS(CPen))) return SelectPen(static_cast<CPen*>(object));
  if (object->IsKindOf(RUNTIME_CLASS(CBrush))) return SelectBrush(static_cast<CBrush*>(object));
  if (object->IsKindOf(RUNTIME_CLASS(CFont))) return SelectFont(static_cast<CFont*>(object));
  if (object->IsKindOf(RUNTIME_CLASS(CBitmap))) return SelectBitmap(static_cast<CBitmap*>(object));
  return CDC::SelectObject(object);
}

CBrush* CMemoryDC::SelectBrush(CBrush* brush) {
  if (brush == nullptr) return nullptr;
  return CBrush::FromHandle(HBRUSH(Select(brush->m_hObject, saved_brush_)));
}

CPen* CMemoryDC::SelectPen(CPen* pen) {
  if (pen == nullptr) return nullptr;
  return CPen::FromHandle(HPEN(Select(pen->m_hObject, saved_pen_)));
}

CFont* CMemoryDC::SelectFont(CFont* font) {
  if (font == nullptr) return nullptr;
  return CFont::FromHandle(HFONT(Select(font->m_hObject, saved_font_)));
}

CGdiObject* CMemoryDC::SelectStockObject(int index) {
  HGDIOBJ* saved = nullptr;
  if (index >= 0 && index <= 5) {
    saved = &saved_brush_;
  } else if (index >= 6 && index <= 8) {
    saved = &saved_pen_;
  } else if ((index >= 10 && index <= 14) || index == 16) {
    saved = &saved_font_;
  }
  assert(saved != nullptr && "not a brush, pen or font stock object");
  if (saved == nullptr) return nullptr;
  return CGdiObject::FromHandle(Select(::GetStockObject(index), *saved));
}

void CMemoryDC::RestoreObjects() {
  if (!m_hDC) return;
  if (saved_pen_) ::SelectObject(m_hDC, saved_pen_);
  if (saved_brush_) ::SelectObject(m_hDC, saved_brush_);
  if (saved_font_) ::SelectObject(m_hDC, saved_font_);
  if (saved_bitmap_) ::SelectObject(m_hDC, saved_bitmap_);
  // Emptied slots let the next selection save afresh, so the DC stays usable after a restore.
  saved_pen_ = saved_brush_ = saved_font_ = saved_bitmap_ = HGDIOBJ();
  owned_bitmap_.reset();
}

CBitmap* CMemoryDC::DetachBitmap() {
  if (!saved_bitmap_ || !m_hDC) return nullptr;
  HGDIOBJ selected = ::SelectObject(m_hDC, saved_bitmap_);
  // Cleared so that a later restore does not select it again.
  saved_bitmap_ = HGDIOBJ();
  if (owned_bitmap_ && owned_bitmap_->m_hObject == selected) return owned_bitmap_.release();
  return CBitmap::FromHandle(HBITMAP(selected));
}

void CMemoryDC::Release() {
  if (m_hDC) {
    RestoreObjects();
    DeleteDC();
  }
  // Covers the case without a DC, where RestoreObjects was not called; after a normal release it
  // changes nothing.
  saved_pen_ = saved_brush_ = saved_font_ = saved_bitmap_ = HGDIOBJ();
  owned_bitmap_.reset();
}
