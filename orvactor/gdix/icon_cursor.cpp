/*
 * Turns bitmaps into icon and cursor handles and copies held ones back out as bitmaps. The From
 * methods of both classes lead to Prepare, which stretches the image, finds the mask and blackens
 * the masked pixels; MakeIcon or MakeCursor then passes the raw bits of both to the system. An
 * object owns at most one handle, so the old one is destroyed before Attach takes the new one.
 * Failures travel up as null bitmaps or handles, which Attach turns into FALSE.
 */
#include "orvactor/gdix/icon_cursor.h"

#include <cassert>
#include <memory>
#include <vector>

#include "common/dib/dib.h"
#include "orvactor/gdix/bitmap_ops.h"
#include "orvactor/gdix/memory_dc.h"
#include "platform/user/icon.h"

IMPLEMENT_DYNAMIC(CIcon, CObject)
IMPLEMENT_DYNAMIC(CCursor, CObject)

namespace {

// D & ~S: a set mask bit arrives as white and clears the pixel to black, a clear bit arrives as
// black and keeps it.
constexpr DWORD kClearWhereMaskSet = 0x00220326;  // DSna

// Copies the bits with the bitmap's own row width, padding included: a 32 by 32 monochrome bitmap
// has 4 bytes a row and gives 128 bytes.
std::vector<BYTE> BitsOf(CBitmap* bitmap) {
  BITMAP info{};
  bitmap->GetBitmap(&info);
  std::vector<BYTE> bits(static_cast<std::size_t>(info.bmWidthBytes) *
                         static_cast<std::size_t>(info.bmHeight) * info.bmPlanes);
  bitmap->GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
  return bits;
}

// The image and mask at the system's size, the image black where the mask lets the screen
// through (an XOR image that is not black there would show).
struct IconParts {
  std::unique_ptr<CBitmap> image;
  std::unique_ptr<CBitmap> mask;
};

// A failure leaves image or mask null, so callers must test both. The transparent colour counts
// only when no mask is given.
IconParts Prepare(CBitmap* image, CBitmap* mask, COLORREF transparent, bool cursor, int cx,
                  int cy) {
  IconParts parts;
  parts.image.reset(StretchBitmap(image, CSize(cx, cy)));
  if (parts.image == nullptr) return parts;
  if (mask != nullptr) {
    std::unique_ptr<CBitmap> scaled(StretchBitmap(mask, CSize(cx, cy)));
    if (scaled != nullptr) parts.mask.reset(ToMonoBitmap(scaled.get()));
  } else {
    // Made from the stretched image, so both have the same size, and before the blackening below,
    // which wipes out the transparent colour.
    parts.mask.reset(MakeMask(parts.image.get(), transparent));
  }
  if (parts.mask == nullptr) return parts;
  {
    // The block ends both DCs before the image is converted and replaced, since a bitmap still
    // selected in a DC cannot be deleted.
    CMemoryDC target(parts.image.get());
    CMemoryDC source(parts.mask.get());
    target.BitBlt(0, 0, cx, cy, &source, 0, 0, kClearWhereMaskSet);
  }
  // A cursor's two planes have one bit a pixel. The copy is finished before reset deletes the
  // coloured image.
  if (cursor) parts.image.reset(ToMonoBitmap(parts.image.get()));
  return parts;
}

HICON MakeIcon(CBitmap* image, CBitmap* mask, COLORREF transparent) {
  int cx = ::GetSystemMetrics(SM_CXICON);
  int cy = ::GetSystemMetrics(SM_CYICON);
  IconParts parts = Prepare(image, mask, transparent, false, cx, cy);
  if (parts.image == nullptr || parts.mask == nullptr) return nullptr;
  // The stretched image keeps the source's colour format, so the system must be told its planes
  // and bits to read the XOR bits.
  BITMAP info{};
  parts.image->GetBitmap(&info);
  std::vector<BYTE> and_bits = BitsOf(parts.mask.get());
  std::vector<BYTE> xor_bits = BitsOf(parts.image.get());
  return ::CreateIcon(AfxGetInstanceHandle(), cx, cy, info.bmPlanes, info.bmBitsPixel,
                      and_bits.data(), xor_bits.data());
}

// The hot spot is not scaled with the image; it counts in pixels of the finished cursor. If a
// 64-pixel image becomes a 32-pixel cursor, its centre is 16, not 32.
HCURSOR MakeCursor(CBitmap* image, CBitmap* mask, COLORREF transparent, POINT hot_spot) {
  int cx = ::GetSystemMetrics(SM_CXCURSOR);
  int cy = ::GetSystemMetrics(SM_CYCURSOR);
  IconParts parts = Prepare(image, mask, transparent, true, cx, cy);
  if (parts.image == nullptr || parts.mask == nullptr) return nullptr;
  std::vector<BYTE> and_bits = BitsOf(parts.mask.get());
  std::vector<BYTE> xor_bits = BitsOf(parts.image.get());
  return ::CreateCursor(AfxGetInstanceHandle(), hot_spot.x, hot_spot.y, cx, cy, and_bits.data(),
                        xor_bits.data());
}

// The window manager keeps icons as surfaces; these copy one out into a new bitmap.
CBitmap* FromSurface(const orv::gfx::Surface& surface, bool mono) {
  auto bitmap = std::make_unique<CBitmap>();
  BOOL made = FALSE;
  if (mono) {
    made = bitmap->CreateBitmap(surface.width(), surface.height(), 1, 1, nullptr);
  } else {
    CScreenDC screen;
    // Compatible with the screen and not with a memory DC, which starts with a monochrome bitmap
    // and would give a monochrome result.
    made = bitmap->CreateCompatibleBitmap(&screen, surface.width(), surface.height());
  }
  if (!made) return nullptr;
  CMemoryDC dc(bitmap.get());
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      orv::gfx::Pixel p = surface.at(x, y);
      // A mask pixel other than 0 becomes white, which a monochrome bitmap stores as 1.
      COLORREF color = mono ? (p != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0))
                            : RGB(orv::gfx::Red(p), orv::gfx::Green(p), orv::gfx::Blue(p));
      dc.SetPixel(x, y, color);
    }
  }
  dc.Release();
  return bitmap.release();
}

HINSTANCE ResourceInstance(HINSTANCE instance) {
  return instance ? instance : AfxGetResourceHandle();
}

}  // namespace

CIcon::CIcon(LPCSTR name, HINSTANCE instance) {
  Attach(::LoadIcon(ResourceInstance(instance), name));
}

// On TRUE the object owns the handle and its destructor destroys it; a refused handle stays with
// the caller. A second handle trips the assert in debug builds and answers FALSE in release
// builds.
BOOL CIcon::Attach(HICON icon) {
  assert(!m_hIcon);
  if (m_hIcon || !icon) return FALSE;
  m_hIcon = icon;
  return TRUE;
}

// The caller must destroy the returned handle from here on.
HICON CIcon::Detach() {
  HICON icon = m_hIcon;
  m_hIcon = HICON();
  return icon;
}

void CIcon::Destroy() {
  if (m_hIcon) ::DestroyIcon(m_hIcon);
  m_hIcon = HICON();
}

BOOL CIcon::Draw(CDC* dc, int x, int y) const {
  assert(dc != nullptr);
  return m_hIcon ? dc->DrawIcon(x, y, m_hIcon) : FALSE;
}

BOOL CIcon::FromDib(const CDib* dib, COLORREF transparent) {
  assert(dib != nullptr);
  // When this conversion fails, FromBitmap is not reached and the icon held so far stays.
  std::unique_ptr<CBitmap> bitmap(dib->CreateBitmap(nullptr, nullptr));
  return bitmap != nullptr && FromBitmap(bitmap.get(), transparent);
}

BOOL CIcon::FromBitmap(CBitmap* bitmap, COLORREF transparent) {
  assert(bitmap != nullptr);
  // The old icon goes before the new one is made, so a failure leaves the object empty.
  Destroy();
  return Attach(MakeIcon(bitmap, nullptr, transparent));
}

BOOL CIcon::FromBitmaps(CBitmap* image, CBitmap* mask) {
  assert(image != nullptr && mask != nullptr);
  Destroy();
  // The 0 is a filler: with a mask given, Prepare ignores the colour.
  return Attach(MakeIcon(image, mask, 0));
}

CBitmap* CIcon::GetImage() const {
  const orv::user::Icon* icon = orv::user::FindIcon(m_hIcon);
  return icon != nullptr ? FromSurface(icon->image, false) : nullptr;
}

CBitmap* CIcon::GetMask() const {
  const orv::user::Icon* icon = orv::user::FindIcon(m_hIcon);
  return icon != nullptr ? FromSurface(icon->mask, true) : nullptr;
}

void CIcon::AssertValid() const { assert(m_hIcon); }

void CIcon::Dump() const { TRACE("CIcon m_hIcon = %u\n", static_cast<unsigned>(m_hIcon.value())); }

CCursor::CCursor(LPCSTR name, HINSTANCE instance) {
  Attach(::LoadCursor(ResourceInstance(instance), name));
}

// Same ownership rule as CIcon::Attach.
BOOL CCursor::Attach(HCURSOR cursor) {
  assert(!m_hCursor);
  if (m_hCursor || !cursor) return FALSE;
  m_hCursor = cursor;
  return TRUE;
}

HCURSOR CCursor::Detach() {
  HCURSOR cursor = m_hCursor;
  m_hCursor = HCURSOR();
  return cursor;
}

void CCursor::Destroy() {
  if (m_hCursor) ::DestroyCursor(m_hCursor);
  m_hCursor = HCURSOR();
}

BOOL CCursor::Draw(CDC* dc, int x, int y) const {
  assert(dc != nullptr);
  // Cursors are drawn and looked up through the icon functions, as both kinds of handle are
  // interchangeable there.
  return m_hCursor ? dc->DrawIcon(x, y, m_hCursor) : FALSE;
}

BOOL CCursor::FromDib(const CDib* dib, COLORREF transparent, POINT hotSpot) {
  assert(dib != nullptr);
  std::unique_ptr<CBitmap> bitmap(dib->CreateBitmap(nullptr, nullptr));
  return bitmap != nullptr && FromBitmap(bitmap.get(), transparent, hotSpot);
}

BOOL CCursor::FromBitmap(CBitmap* bitmap, COLORREF transparent, POINT hotSpot) {
  assert(bitmap != nullptr);
  // As with icons, a failure after this leaves no cursor held.
  Destroy();
  return Attach(MakeCursor(bitmap, nullptr, transparent, hotSpot));
}

BOOL CCursor::FromBitmaps(CBitmap* image, CBitmap* mask, POINT hotSpot) {
  assert(image != nullptr && mask != nullptr);
  Destroy();
  return Attach(MakeCursor(image, mask, 0, hotSpot));
}

CBitmap* CCursor::GetImage() const {
  const orv::user::Icon* icon = orv::user::FindIcon(m_hCursor);
  return icon != nullptr ? FromSurface(icon->image, false) : nullptr;
}

CBitmap* CCursor::GetMask() const {
  const orv::user::Icon* icon = orv::user::FindIcon(m_hCursor);
  return icon != nullptr ? FromSurface(icon->mask, true) : nullptr;
}

POINT CCursor::GetHotSpot() const {
  const orv::user::Icon* icon = orv::user::FindIcon(m_hCursor);
  if (icon == nullptr) return {0, 0};
  // The narrowing keeps the low 16 bits with their sign, so a stored 65535 comes back as -1.
  return {static_cast<std::int16_t>(icon->hot_spot.x), static_cast<std::int16_t>(icon->hot_spot.y)};
}

void CCursor::AssertValid() const { assert(m_hCursor); }

void CCursor::Dump() const {
  TRACE("CCursor m_hCursor = %u\n", static_cast<unsigned>(m_hCursor.value()));
}
