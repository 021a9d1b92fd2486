// CDib and the GDI: bitmaps and palettes made of it, drawing, and the clipboard.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/dib/dib.h"
#include "common/dib/dib_layout.h"
#include "orvactor/gdix/bitmap_ops.h"
#include "orvactor/gdix/memory_dc.h"
#include "platform/kernel/global.h"

namespace {

constexpr DWORD kClearWhereMaskSet = 0x00220326;  // DSna
constexpr DWORD kKeepWhereMaskSet = 0x008800C6;   // DSa
constexpr DWORD kAddImage = 0x00EE0086;           // DSo

// The GDI calls take a Windows header; a core header is widened for them.
class GdiInfo {
public:
  // A Windows header is used in place, so the DIB's block has to stay locked while this object is
  // in use. A core header is rebuilt in widened_ with a 40-byte header and four-byte table
  // entries, and get() then answers that copy.
  GdiInfo(const BITMAPINFO* info, DWORD colors, bool core) : info_(info) {
    if (!core) return;
    BITMAPCOREHEADER header;
    std::memcpy(&header, info, sizeof header);
    widened_.assign(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD), 0);
    // The zeroed fields leave biCompression at BI_RGB and biSizeImage at 0, which GDI accepts for
    // uncompressed bits.
    BITMAPINFOHEADER wide{};
    wide.biSize = sizeof wide;
    wide.biWidth = header.bcWidth;
    wide.biHeight = header.bcHeight;
    wide.biPlanes = 1;
    wide.biBitCount = header.bcBitCount;
    wide.biClrUsed = colors;
    std::memcpy(widened_.data(), &wide, sizeof wide);
    const BYTE* in = reinterpret_cast<const BYTE*>(info) + sizeof header;
    for (DWORD i = 0; i < colors; ++i) {
      // Both entry forms run blue, green, red, so the bytes keep their order and only gain a zero.
      // Entry 1 moves from offset 15 of a core DIB to offset 44.
      RGBQUAD quad{in[i * 3], in[i * 3 + 1], in[i * 3 + 2], 0};
      std::memcpy(widened_.data() + sizeof wide + i * sizeof quad, &quad, sizeof quad);
    }
    info_ = reinterpret_cast<const BITMAPINFO*>(widened_.data());
  }
  const BITMAPINFO* get() const { return info_; }
  const BITMAPINFOHEADER* header() const { return &info_->bmiHeader; }

private:
  const BITMAPINFO* info_;
  std::vector<BYTE> widened_;
};

// Selects a palette as a background palette for as long as it lives.
class PaletteSelection {
public:
  PaletteSelection(HDC dc, CPalette* palette) : dc_(dc) {
    // Without a palette nothing is selected, and selected_ stays false so that the destructor
    // leaves the DC alone. previous_ has a meaning only while selected_ is true.
    if (palette == nullptr || !palette->GetSafeHandle()) return;
    previous_ = ::SelectPalette(dc_, *palette, TRUE);
    ::RealizePalette(dc_);
    selected_ = true;
  }
  // The DC must still exist here, so callers declare it before the selection.
  ~PaletteSelection() {
    if (selected_) ::SelectPalette(dc_, previous_, TRUE);
  }
  PaletteSelection(const PaletteSelection&) = delete;
  PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
  HDC dc_;
  HPALETTE previous_;
  bool selected_ = false;
};

// The ordered-dither thresholds, by x mod 8 then y mod 8.
constexpr BYTE kDither[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},     {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},     {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},    {63, 31, 55, 23, 61, 29, 53, 21},
};

}  // namespace

// The old block goes first, so a refused bitmap leaves the CDib empty. The bitmap must not be
// selected into a DC, because GetDIBits requires that.
BOOL CDib::FromBitmap(CBitmap* bitmap, CPalette* palette) {
  Free();
  if (bitmap == nullptr || !bitmap->GetSafeHandle()) return FALSE;
  BITMAP info{};
  if (bitmap->GetBitmap(&info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return FALSE;
  // A palette decides the depth ahead of the bitmap's own format: with 256 entries even a
  // true-colour bitmap becomes an 8-bit DIB.
  DWORD colors = palette != nullptr && palette->GetSafeHandle()
                     ? static_cast<DWORD>(palette->GetEntryCount())
                     : orv::dib::ColorsForBits(static_cast<DWORD>(info.bmPlanes) * info.bmBitsPixel);
  WORD bits = orv::dib::BitsForColors(colors);
  if (bits == 0) {
    // Colour counts without a depth of their own (true colour, odd palettes) keep every
    // colour in 24 bits.
    bits = 24;
    colors = 0;
  }
  // Rows are padded to four bytes: 10 pixels at 4 bits need 5 bytes and take 8, so 5 rows make an
  // image of 40.
  DWORD row = *orv::dib::RowBytes(static_cast<DWORD>(info.bmWidth), bits);
  DWORD image = row * static_cast<DWORD>(info.bmHeight);
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + image, 0);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = info.bmWidth;
  header.biHeight = info.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biSizeImage = image;
  header.biClrUsed = colors;
  std::memcpy(block.data(), &header, sizeof header);
  // The header has to be adopted before the pixels are fetched, since GetDIBits writes through the
  // members that Adopt sets. It fills in the colour table as well as the bits, with the palette
  // selected for the colours.
  Adopt(block.data(), static_cast<DWORD>(block.size()));
  CScreenDC screen;
  PaletteSelection selection(screen, palette);
  ::GetDIBits(screen, *bitmap, 0, m_nHeight, m_lpBits, m_lpbi, DIB_RGB_COLORS);
  return TRUE;
}

// In DIB_PAL_COLORS mode the table holds palette indices and no colours, so there is nothing to
// build from.
CPalette* CDib::CreatePalette() const {
  if (m_lpbi == nullptr || m_NumClrs == 0 || m_nMode == DIB_PAL_COLORS) return nullptr;
  // A LOGPALETTE is two WORDs followed by its entries, which makes 1028 bytes for 256 colours.
  std::vector<BYTE> bytes(2 * sizeof(WORD) + m_NumClrs * sizeof(PALETTEENTRY), 0);
  auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(m_NumClrs);
  for (DWORD i = 0; i < m_NumClrs; ++i) {
    const BYTE* entry = Table() + i * EntrySize();
    // The table stores blue first and PALETTEENTRY red first, so the outer bytes swap.
    PALETTEENTRY out{entry[2], entry[1], entry[0], 0};
    std::memcpy(bytes.data() + 2 * sizeof(WORD) + i * sizeof out, &out, sizeof out);
  }
  auto palette = std::make_unique<CPalette>();
  if (!palette->CreatePalette(logical)) return nullptr;
  return palette.release();
}

CBitmap* CDib::CreateBitmap(CDC* dc, CPalette* palette) const {
  if (m_lpbi == nullptr) return nullptr;
  // Declared outside the branch so that the screen DC outlives the palette selection made on it.
  std::unique_ptr<CScreenDC> screen;
  if (dc == nullptr) {
    screen = std::make_unique<CScreenDC>();
    dc = screen.get();
  }
  GdiInfo info(m_lpbi, m_NumClrs, m_bCore != 0);
  // The palette must be selected before the conversion, because DIB_PAL_COLORS indices are looked
  // up in the palette of the DC.
  PaletteSelection selection(*dc, palette);
  HBITMAP made = ::CreateDIBitmap(*dc, info.header(), CBM_INIT, m_lpBits, info.get(), m_nMode);
  if (!made) return nullptr;
  auto bitmap = std::make_unique<CBitmap>();
  bitmap->Attach(made);
  return bitmap.release();
}

// Dithers 16- and 256-colour pictures to black and white: each pixel's brightness is compared with
// a threshold from an 8 by 8 pattern, and the result goes through a two-colour DIB into a one-bit
// bitmap.
CBitmap* CDib::CreateMonoBitmap(CDC* dc, CPalette* palette) const {
  if (m_lpbi == nullptr) return nullptr;
  // The loop below reads only 4- and 8-bit indices, so DIBs with two colours or no table go to
  // CreateBitmap.
  if (m_NumClrs < 3) return CreateBitmap(dc, palette);
  CDib mono(m_nWidth, m_nHeight, 2, DIB_RGB_COLORS);
  mono.SetColor(0, RGB(0, 0, 0));
  mono.SetColor(1, RGB(255, 255, 255));
  std::vector<PALETTEENTRY> entries;
  if (m_nMode == DIB_PAL_COLORS && palette != nullptr && palette->GetSafeHandle()) {
    entries.resize(static_cast<std::size_t>(std::max(palette->GetEntryCount(), 0)));
    // Cut to the entries really fetched; an index beyond them counts as black.
    entries.resize(palette->GetPaletteEntries(0, static_cast<UINT>(entries.size()), entries.data()));
  }
  auto brightness = [&](BYTE index) -> int {
    if (m_nMode == DIB_PAL_COLORS) {
      WORD entry = GetPaletteIndex(index);
      if (entry >= entries.size()) return 0;
      return (entries[entry].peRed + entries[entry].peGreen + entries[entry].peBlue) / 12;
    }
    COLORREF color = GetColor(index);
    // The sum of three channels is at most 765, so dividing by 12 gives 0 to 63, the range of the
    // thresholds.
    return (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 12;
  };
  const DWORD row = *orv::dib::RowBytes(m_nWidth, m_NumClrs == 16 ? 4 : 8);
  const DWORD mono_row = *orv::dib::RowBytes(m_nWidth, 1);
  // Both DIBs are stored bottom-up, so row y of one matches row y of the other without flipping.
  for (DWORD y = 0; y < m_nHeight; ++y) {
    const BYTE* in = m_lpBits + y * row;
    BYTE* out = mono.GetBits() + y * mono_row;
    for (DWORD x = 0; x < m_nWidth; ++x) {
      // The left pixel of a pair sits in the high four bits: byte 0x3A holds index 3 for even x
      // and 10 for odd x.
      BYTE index = m_NumClrs == 16 ? static_cast<BYTE>(x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 0x0F)
                                   : in[x];
      // The new DIB starts zeroed, that is black, so only bright pixels set a bit. Grey 128 has
      // brightness 32 and passes the 32 thresholds below it, half of the pattern. Pixel x = 10 is
      // bit 0x20 of byte 1.
      if (kDither[x % 8][y % 8] < brightness(index)) out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr)) return nullptr;
  CScreenDC screen;
  if (::SetDIBits(dc != nullptr ? HDC(*dc) : HDC(screen), *bitmap, 0, m_nHeight, mono.GetBits(),
                  mono.GetInfo(), DIB_RGB_COLORS) == 0)
    return nullptr;
  return bitmap.release();
}

int CDib::Draw(CDC* dc, const CRect* dest, const CRect* src, CPalette* palette) const {
  if (m_lpbi == nullptr || dc == nullptr || dest == nullptr) return 0;
  // Callers give the rectangle from the top. In a picture 100 high, a source with top 10 and
  // height 20 starts at row 70 from the bottom.
  CRect source = src != nullptr ? *src : CRect(0, 0, m_nWidth, m_nHeight);
  GdiInfo info(m_lpbi, m_NumClrs, m_bCore != 0);
  PaletteSelection selection(*dc, palette);
  // COLORONCOLOR drops surplus rows and columns without blending them; the caller's mode is put
  // back before returning.
  int old_mode = dc->SetStretchBltMode(COLORONCOLOR);
  // DIB coordinates count rows from the bottom.
  int bottom_y = m_nHeight - source.top - source.Height();
  int lines = 0;
  // Equal sizes need no scaling and go out through SetDIBitsToDevice, which is told that the
  // buffer holds all m_nHeight scan lines.
  if (dest->Width() == source.Width() && dest->Height() == source.Height()) {
    lines = ::SetDIBitsToDevice(*dc, dest->left, dest->top, source.Width(), source.Height(),
                                source.left, bottom_y, 0, m_nHeight, m_lpBits, info.get(), m_nMode);
  } else {
    lines = ::StretchDIBits(*dc, dest->left, dest->top, dest->Width(), dest->Height(), source.left,
                            bottom_y, source.Width(), source.Height(), m_lpBits, info.get(),
                            m_nMode, SRCCOPY);
  }
  dc->SetStretchBltMode(old_mode);
  return lines;
}

BOOL CDib::DrawTransparent(CDC* dc, const CRect* dest, COLORREF transparent, const CRect* src,
                           CPalette* palette) const {
  if (m_lpbi == nullptr || dc == nullptr || dest == nullptr) return FALSE;
  std::unique_ptr<CBitmap> copy(CreateBitmap(dc, palette));
  if (copy == nullptr) return FALSE;
  CRect source = src != nullptr ? *src : CRect(0, 0, m_nWidth, m_nHeight);
  // The mask covers just the source rectangle, so it is read from 0, 0 while the image is read
  // from the source corner.
  std::unique_ptr<CBitmap> mask(MakeMask(copy.get(), transparent, &source));
  if (mask == nullptr) return FALSE;
  CMemoryDC work(dc, CSize(source.Width(), source.Height()), TRUE);
  CMemoryDC image(dc, copy.get());
  CMemoryDC stencil(dc, mask.get());
  // A set mask bit stands for a transparent pixel. There the image turns to 0, the background is
  // kept, and OR gives the background; elsewhere the background turns to 0 and OR gives the image.
  // Both must be cleared before kAddImage, or their colours would mix.
  image.BitBlt(source.left, source.top, source.Width(), source.Height(), &stencil, 0, 0,
               kClearWhereMaskSet);
  work.BitBlt(0, 0, source.Width(), source.Height(), dc, dest->left, dest->top, SRCCOPY);
  work.BitBlt(0, 0, source.Width(), source.Height(), &stencil, 0, 0, kKeepWhereMaskSet);
  work.BitBlt(0, 0, source.Width(), source.Height(), &image, source.left, source.top, kAddImage);
  // Nothing is stretched: a 32 by 32 source in a 40 by 30 destination draws 32 by 30.
  int width = std::min(dest->Width(), source.Width());
  int height = std::min(dest->Height(), source.Height());
  // The finished picture reaches the target in one copy, so the half-made steps do not show.
  dc->BitBlt(dest->left, dest->top, width, height, &work, 0, 0, SRCCOPY);
  return TRUE;
}

BOOL CDib::DrawTiled(CDC* dc, const CRect* area, const CRect* src, CPalette* palette) const {
  if (m_lpbi == nullptr || dc == nullptr || area == nullptr) return FALSE;
  std::unique_ptr<CBitmap> copy(CreateBitmap(dc, palette));
  if (copy == nullptr) return FALSE;
  CRect source = src != nullptr ? *src : CRect(0, 0, m_nWidth, m_nHeight);
  // A tile without width or height would keep the loops below from advancing.
  if (source.Width() <= 0 || source.Height() <= 0) return FALSE;
  CMemoryDC image(dc, copy.get());
  for (int y = area->top; y < area->bottom; y += source.Height()) {
    int height = std::min(source.Height(), area->bottom - y);
    // The last tile is cut at the edge: from 3 to 40 with tiles 16 wide, x is 3, 19 and 35 and the
    // widths are 16, 16 and 5.
    for (int x = area->left; x < area->right; x += source.Width()) {
      int width = std::min(source.Width(), area->right - x);
      dc->BitBlt(x, y, width, height, &image, source.left, source.top, SRCCOPY);
    }
  }
  return TRUE;
}

BOOL CDib::CopyToClipboard(CWnd* wnd) {
  if (m_lpbi == nullptr) return FALSE;
  if (!::OpenClipboard(wnd != nullptr ? wnd->GetSafeHwnd() : HWND())) return FALSE;
  ::EmptyClipboard();
  ::GlobalUnlock(m_hDib);
  // The block was unlocked first because the clipboard takes an unlocked handle. Once this
  // succeeds the system owns it, so Clear forgets it without freeing.
  BOOL given = ::SetClipboardData(CF_DIB, HANDLE(m_hDib)) ? TRUE : FALSE;
  ::CloseClipboard();
  if (!given) {
    // The block is still ours but unlocked, so it is locked again and the pointers into it are
    // derived anew.
    InitInfo();
    return FALSE;
  }
  Clear();
  return TRUE;
}

// The current picture is dropped first, so any failure leaves the CDib empty.
BOOL CDib::PasteFromClipboard(CWnd* wnd) {
  Free();
  if (!::OpenClipboard(wnd != nullptr ? wnd->GetSafeHwnd() : HWND())) return FALSE;
  HGLOBAL data(::GetClipboardData(CF_DIB));
  // The handle belongs to the clipboard, so its contents have to be copied before CloseClipboard.
  if (data) CopyHandle(data);
  ::CloseClipboard();
  return IsValid();
}
