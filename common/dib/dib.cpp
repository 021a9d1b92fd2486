/*
 * Keeps one packed DIB in a global memory block of its own and edits its colour table in place.
 * Constructors and loaders bring their source into packed form and pass it to Adopt, which expands
 * RLE bits, replaces the old block and calls InitInfo to lock the new one and derive the cached
 * pointers and sizes. The lock is held until Free, so m_lpbi and m_lpBits stay usable in between.
 * m_nMode tells how the table is read, as RGB entries or as WORD palette indices; the colour
 * methods work only in the first mode, the index methods only in the second.
 */
#include "common/dib/dib.h"

#include <cassert>
#include <cstring>
#include <vector>

#include "common/dib/bmp_file.h"
#include "common/dib/dib_layout.h"
#include "platform/kernel/global.h"
#include "platform/kernel/resource.h"

IMPLEMENT_SERIAL(CDib, CObject, 1)

using orv::dib::MeasurePackedDib;

namespace {

bool IsBitmapType(LPCSTR type) {
  // Type 2 is RT_BITMAP. IS_INTRESOURCE has to hold first, since the address of a type name could
  // also have a low word of 2.
  return IS_INTRESOURCE(type) && LOWORD(reinterpret_cast<DWORD_PTR>(type)) == 2;
}

// Table entries are stored blue, green, red, while RGB takes red first.
COLORREF ToColorRef(const BYTE* entry) { return RGB(entry[2], entry[1], entry[0]); }

}  // namespace

CDib::CDib(HGLOBAL hDib) { CopyHandle(hDib); }

CDib::CDib(const BITMAPINFO* lpbi) { CopyInfo(lpbi); }

CDib::CDib(const CDib& other) : CObject() { CopyDib(other); }

CDib::CDib(int width, int height, int colors, int mode) {
  WORD bits = orv::dib::BitsForColors(static_cast<DWORD>(colors));
  // A size out of range, or a colour count without a matching bit depth, ends construction with no
  // DIB and no exception.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || bits == 0) return;
  DWORD row = *orv::dib::RowBytes(static_cast<DWORD>(width), bits);
  std::uint64_t image = std::uint64_t{row} * static_cast<DWORD>(height);
  if (image > orv::dib::kMaxImageBytes) AfxThrowMemoryException();
  // Sized for RGBQUADs in both modes, so MapToRGB has room later. With 16 colours the table has 64
  // bytes, of which palette indices fill the first 32.
  DWORD table = static_cast<DWORD>(colors) * sizeof(RGBQUAD);
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + table + image, 0);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(image);
  header.biClrUsed = static_cast<DWORD>(colors);
  std::memcpy(block.data(), &header, sizeof header);
  BYTE* entries = block.data() + sizeof header;
  if (mode == DIB_PAL_COLORS) {
    for (int i = 0; i < colors; ++i) {
      WORD index = static_cast<WORD>(i);
      std::memcpy(entries + i * sizeof index, &index, sizeof index);
    }
  } else {
    std::vector<PALETTEENTRY> system(static_cast<std::size_t>(colors));
    HDC screen = ::GetDC(nullptr);
    UINT got = ::GetSystemPaletteEntries(screen, 0, static_cast<UINT>(colors), system.data());
    ::ReleaseDC(nullptr, screen);
    // The call may return fewer entries than asked for, or 0; the remaining table entries stay
    // black from the zeroed block.
    for (UINT i = 0; i < got && i < system.size(); ++i) {
      RGBQUAD quad{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
      std::memcpy(entries + i * sizeof quad, &quad, sizeof quad);
    }
  }
  Adopt(block.data(), static_cast<DWORD>(block.size()));
  // Must follow Adopt, because InitInfo resets the mode to DIB_RGB_COLORS.
  if (mode == DIB_PAL_COLORS) m_nMode = DIB_PAL_COLORS;
}

CDib::CDib(UINT id, HINSTANCE instance) {
  LoadFromResource(MAKEINTRESOURCE(static_cast<WORD>(id)), instance, RT_BITMAP);
}

CDib::CDib(LPCSTR name, HINSTANCE instance) { LoadFromResource(name, instance, RT_BITMAP); }

CDib::CDib(CBitmap* bitmap, CPalette* palette) { FromBitmap(bitmap, palette); }

CDib::~CDib() { Free(); }

CDib& CDib::operator=(const CDib& other) {
  if (this != &other) CopyDib(other);
  return *this;
}

void CDib::Clear() {
  m_lpbi = nullptr;
  m_lpBits = nullptr;
  m_NumClrs = 0;
  m_nWidth = 0;
  m_nHeight = 0;
  m_nMode = DIB_RGB_COLORS;
  m_bCore = 0;
  m_bResource = 0;
  m_hDib = HGLOBAL();
}

void CDib::Free() {
  if (m_hDib) {
    // A set m_lpbi means that InitInfo's lock is still held, so it is released before the block is
    // freed.
    if (m_lpbi != nullptr) ::GlobalUnlock(m_hDib);
    ::GlobalFree(m_hDib);
  }
  Clear();
}

// Expects m_hDib to be set and unlocked. On success the block stays locked and the offset of the
// bits is returned; a block that cannot be locked or measured is freed and CException is thrown.
DWORD CDib::InitInfo() {
  auto* bytes = static_cast<BYTE*>(::GlobalLock(m_hDib));
  std::optional<orv::dib::PackedLayout> layout;
  if (bytes != nullptr) layout = MeasurePackedDib(bytes, ::GlobalSize(m_hDib));
  if (!layout) {
    // m_lpbi is not set yet, so Free would not release this lock.
    if (bytes != nullptr) ::GlobalUnlock(m_hDib);
    Free();
    throw CException();
  }
  m_lpbi = reinterpret_cast<LPBITMAPINFO>(bytes);
  m_bCore = layout->core ? 1 : 0;
  m_NumClrs = layout->colors;
  m_nWidth = layout->width;
  m_nHeight = layout->height;
  m_lpBits = bytes + layout->bits_offset;
  m_nMode = DIB_RGB_COLORS;
  return layout->bits_offset;
}

// Takes a copy of the bytes, so the caller keeps its own buffer. That buffer must not lie in this
// object's block, which is freed before the copy is made.
void CDib::Adopt(const void* bytes, DWORD size) {
  std::optional<orv::dib::PackedLayout> layout = MeasurePackedDib(bytes, size);
  if (layout && layout->compression != BI_RGB) {
    std::vector<BYTE> plain = orv::dib::DecompressPackedDib(
        {static_cast<const BYTE*>(bytes), size}, *layout);
    // The expanded DIB has compression BI_RGB, so this second call takes the plain path and the
    // recursion ends.
    Adopt(plain.data(), static_cast<DWORD>(plain.size()));
    return;
  }
  Free();
  HGLOBAL block = ::GlobalAlloc(GHND, size);
  if (!block) AfxThrowMemoryException();
  void* target = ::GlobalLock(block);
  if (target == nullptr) {
    ::GlobalFree(block);
    AfxThrowMemoryException();
  }
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(block);
  m_hDib = block;
  // Bytes that could not be measured get this far too; InitInfo then measures the block, frees it
  // and throws.
  InitInfo();
}

void CDib::CopyHandle(HGLOBAL hDib) {
  Free();
  if (!hDib) return;
  const void* bytes = ::GlobalLock(hDib);
  if (bytes == nullptr) return;
  std::optional<orv::dib::PackedLayout> layout = MeasurePackedDib(bytes, ::GlobalSize(hDib));
  // Copied before the source is unlocked: it may be this object's own block.
  std::vector<BYTE> copy;
  if (layout) {
    const auto* first = static_cast<const BYTE*>(bytes);
    // Only the measured length is copied, since GlobalSize may report more than was asked for.
    copy.assign(first, first + layout->total);
  }
  ::GlobalUnlock(hDib);
  if (layout) Adopt(copy.data(), layout->total);
}

void CDib::CopyInfo(const BITMAPINFO* lpbi) {
  if (lpbi == nullptr) {
    Free();
    return;
  }
  // The caller vouches for the memory; its size follows from the header, with an image size
  // of 0 in an uncompressed header standing for rows x row bytes.
  std::optional<orv::dib::PackedLayout> layout = MeasurePackedDib(lpbi, SIZE_MAX);
  if (!layout) {
    Free();
    return;
  }
  // The copy is made before Adopt frees the current block, so lpbi may point into this object's
  // own DIB.
  std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(lpbi),
                         reinterpret_cast<const BYTE*>(lpbi) + layout->total);
  Adopt(copy.data(), layout->total);
}

void CDib::CopyDib(const CDib& other) {
  if (&other == this) return;
  if (!other.IsValid()) {
    Free();
    return;
  }
  CopyHandle(other.m_hDib);
  // Adopt has left the mode at DIB_RGB_COLORS; without this line a copied table of palette indices
  // would be read as colours.
  m_nMode = other.m_nMode;
}

BOOL CDib::LoadFromResource(UINT id, HINSTANCE instance, LPCSTR type) {
  return LoadFromResource(MAKEINTRESOURCE(static_cast<WORD>(id)), instance, type);
}

// The old DIB is dropped first, so a FALSE result leaves the object empty. RT_BITMAP data is a
// packed DIB without a file header; data of other types must be a whole BMP file starting with
// 'BM'.
BOOL CDib::LoadFromResource(LPCSTR name, HINSTANCE instance, LPCSTR type) {
  Free();
  if (!instance) instance = AfxGetResourceHandle();
  HRSRC found = ::FindResource(instance, name, type);
  if (!found) return FALSE;
  HGLOBAL loaded = ::LoadResource(instance, found);
  if (!loaded) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(::LockResource(loaded));
  DWORD size = ::SizeofResource(instance, found);
  BOOL done = FALSE;
  // Resource bytes are read-only, and the colour-table operations write: the DIB always goes
  // into memory of its own.
  if (bytes != nullptr && IsBitmapType(type)) {
    std::optional<orv::dib::PackedLayout> layout = MeasurePackedDib(bytes, size);
    if (layout) {
      // Bytes of the resource after the measured DIB are left out.
      Adopt(bytes, layout->total);
      done = TRUE;
    }
  } else if (bytes != nullptr) {
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
      TRACE("Not a Windows 3.x bitmap resource\n");
    } else {
      orv::dib::BmpReadResult read = orv::dib::ReadBmpFile({bytes, size});
      if (read.error != nullptr) {
        TRACE("%s\n", read.error);
      } else {
        Adopt(read.dib.data(), static_cast<DWORD>(read.dib.size()));
        done = TRUE;
      }
    }
  }
  ::UnlockResource(loaded);
  ::FreeResource(loaded);
  return done;
}

DWORD CDib::GetImageSize() const {
  if (m_lpbi == nullptr) return 0;
  // Measured from the block on each call, because a core header has no image size field and other
  // headers may hold 0 there.
  std::optional<orv::dib::PackedLayout> layout = MeasurePackedDib(m_lpbi, ::GlobalSize(m_hDib));
  return layout ? layout->image_size : 0;
}

COLORREF CDib::GetColor(int index) const {
  if (m_lpbi == nullptr || m_nMode != DIB_RGB_COLORS || index < 0 ||
      static_cast<DWORD>(index) >= m_NumClrs)
    return 0;
  return ToColorRef(Table() + static_cast<DWORD>(index) * EntrySize());
}

void CDib::SetColor(int index, COLORREF color) {
  if (m_lpbi == nullptr || m_nMode != DIB_RGB_COLORS || index < 0 ||
      static_cast<DWORD>(index) >= m_NumClrs)
    return;
  BYTE* entry = Table() + static_cast<DWORD>(index) * EntrySize();
  entry[0] = GetBValue(color);
  entry[1] = GetGValue(color);
  entry[2] = GetRValue(color);
  // Core entries have 3 bytes; a fourth would overwrite the blue of the next entry, or the first
  // pixel byte after the last one.
  if (!m_bCore) entry[3] = 0;
}

int CDib::FindColor(COLORREF color) const {
  if (m_lpbi == nullptr || m_nMode != DIB_RGB_COLORS) return -1;
  // Table entries are plain RGB: a palette-relative or palette-index colour matches none.
  for (DWORD i = 0; i < m_NumClrs; ++i) {
    if (ToColorRef(Table() + i * EntrySize()) == color) return static_cast<int>(i);
  }
  return -1;
}

int CDib::ReplaceColor(COLORREF oldColor, COLORREF newColor, BOOL all) {
  if (m_lpbi == nullptr || m_nMode != DIB_RGB_COLORS) return 0;
  int replaced = 0;
  for (DWORD i = 0; i < m_NumClrs; ++i) {
    if (ToColorRef(Table() + i * EntrySize()) != oldColor) continue;
    // The loop moves on after each change, so it ends even if both colours are equal, and the
    // count then includes the entries that matched.
    SetColor(static_cast<int>(i), newColor);
    ++replaced;
    if (!all) break;
  }
  return replaced;
}

WORD CDib::GetPaletteIndex(int index) const {
  if (m_lpbi == nullptr || m_nMode != DIB_PAL_COLORS || index < 0 ||
      static_cast<DWORD>(index) >= m_NumClrs)
    return 0;
  WORD value = 0;
  // Indices are packed as WORDs from the start of the table whatever EntrySize gives: index 3 is
  // at bytes 6 and 7.
  std::memcpy(&value, Table() + static_cast<DWORD>(index) * sizeof(WORD), sizeof value);
  return value;
}

void CDib::SetPaletteIndex(int index, WORD value) {
  if (m_lpbi == nullptr || m_nMode != DIB_PAL_COLORS || index < 0 ||
      static_cast<DWORD>(index) >= m_NumClrs)
    return;
  std::memcpy(Table() + static_cast<DWORD>(index) * sizeof(WORD), &value, sizeof value);
}

int CDib::FindPaletteIndex(WORD value) const {
  if (m_lpbi == nullptr || m_nMode != DIB_PAL_COLORS) return -1;
  for (DWORD i = 0; i < m_NumClrs; ++i) {
    if (GetPaletteIndex(static_cast<int>(i)) == value) return static_cast<int>(i);
  }
  return -1;
}

int CDib::ReplacePaletteIndex(WORD oldIndex, WORD newIndex, BOOL all) {
  if (m_lpbi == nullptr || m_nMode != DIB_PAL_COLORS) return 0;
  int replaced = 0;
  for (DWORD i = 0; i < m_NumClrs; ++i) {
    if (GetPaletteIndex(static_cast<int>(i)) != oldIndex) continue;
    SetPaletteIndex(static_cast<int>(i), newIndex);
    ++replaced;
    if (!all) break;
  }
  return replaced;
}

namespace {

// Returns the entries the palette really delivered; a null palette, or one without a handle, gives
// an empty vector.
std::vector<PALETTEENTRY> EntriesOf(CPalette* palette) {
  std::vector<PALETTEENTRY> entries;
  if (palette == nullptr || !palette->GetSafeHandle()) return entries;
  int count = palette->GetEntryCount();
  if (count <= 0) return entries;
  entries.resize(static_cast<std::size_t>(count));
  UINT got = palette->GetPaletteEntries(0, static_cast<UINT>(count), entries.data());
  entries.resize(got);
  return entries;
}

}  // namespace

// Turns each RGB entry into the number of the first palette entry with exactly the same colour. A
// colour without a match keeps its own table position as index, so an empty palette gives 0, 1, 2
// and so on. The pixels are not touched.
BOOL CDib::MapToPalette(CPalette* palette) {
  if (m_lpbi == nullptr || m_nMode != DIB_RGB_COLORS) return FALSE;
  std::vector<PALETTEENTRY> entries = EntriesOf(palette);
  // Entry i's WORD lands inside the bytes of entries already read, never ahead of i (entries
  // are 3 or 4 bytes, indices 2).
  for (DWORD i = 0; i < m_NumClrs; ++i) {
    const BYTE* quad = Table() + i * EntrySize();
    WORD index = static_cast<WORD>(i);
    for (std::size_t p = 0; p < entries.size(); ++p) {
      if (entries[p].peRed == quad[2] && entries[p].peGreen == quad[1] &&
          entries[p].peBlue == quad[0]) {
        index = static_cast<WORD>(p);
        break;
      }
    }
    // With 4-byte entries, entry 5 is read from bytes 20 to 22 and its index is written to bytes
    // 10 and 11.
    std::memcpy(Table() + i * sizeof(WORD), &index, sizeof index);
  }
  m_nMode = DIB_PAL_COLORS;
  return TRUE;
}

BOOL CDib::MapToRGB(CPalette* palette) {
  // A core header's table has 3 bytes an entry: no room for the RGBQUADs, so it stays.
  if (m_lpbi == nullptr || m_nMode != DIB_PAL_COLORS) return FALSE;
  // Measures the real room between table and bits: 256 core entries have 768 bytes, but 256
  // RGBQUADs need 1024.
  if (static_cast<DWORD>(m_lpBits - Table()) < m_NumClrs * sizeof(RGBQUAD)) return FALSE;
  std::vector<PALETTEENTRY> entries = EntriesOf(palette);
  // From the last entry down, so that no index is overwritten before it is read.
  for (DWORD i = m_NumClrs; i-- > 0;) {
    WORD index = 0;
    std::memcpy(&index, Table() + i * sizeof(WORD), sizeof index);
    // An index beyond the palette falls back to its entry 0; with an empty palette the colour is
    // black.
    if (index >= entries.size()) index = 0;
    RGBQUAD quad{};
    if (!entries.empty()) {
      quad = {entries[index].peBlue, entries[index].peGreen, entries[index].peRed, 0};
    }
    // Entry 3 is written to bytes 12 to 15, while the indices still to be read end at byte 5.
    std::memcpy(Table() + i * sizeof quad, &quad, sizeof quad);
  }
  m_nMode = DIB_RGB_COLORS;
  return TRUE;
}

// Replaces standard button colours in the table by the current system colours, one flag bit for
// each pair: flags 0x03 handle black and light grey. Only the first matching entry of a colour
// changes. With a table of palette indices FindColor gives -1, so nothing happens.
void CDib::MapSysColors(WORD flags, const COLORREF* pMagenta) {
  struct Mapping {
    WORD flag;
    COLORREF standard;
    int system;
  };
  static constexpr Mapping kMappings[] = {
      {0x02, RGB(0, 0, 0), COLOR_BTNTEXT},
      {0x01, RGB(192, 192, 192), COLOR_BTNFACE},
      {0x04, RGB(128, 128, 128), COLOR_BTNSHADOW},
      {0x08, RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
      {0x10, RGB(0, 255, 255), COLOR_WINDOWFRAME},
  };
  for (const Mapping& mapping : kMappings) {
    if ((flags & mapping.flag) == 0) continue;
    int index = FindColor(mapping.standard);
    if (index >= 0) SetColor(index, ::GetSysColor(mapping.system));
  }
  // Magenta does not depend on the flags; a null pointer leaves it as it is.
  if (pMagenta != nullptr) {
    int index = FindColor(RGB(255, 0, 255));
    if (index >= 0) SetColor(index, *pMagenta);
  }
}

void CDib::AssertValid() const { assert(m_hDib); }

void CDib::Dump() const {
  TRACE("CDib m_hDib = %u, m_nWidth = %u, m_nHeight = %u, m_NumClrs = %lu, m_nMode = %s\n",
        static_cast<unsigned>(m_hDib.value()), static_cast<unsigned>(m_nWidth),
        static_cast<unsigned>(m_nHeight), static_cast<unsigned long>(m_NumClrs),
        m_nMode == DIB_PAL_COLORS ? "DIB_PAL_COLORS" : " DIB_RGB_COLORS");
}
