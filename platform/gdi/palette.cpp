// Palettes on a display that is true colour inside: logical palettes, the system palette that
// realizing fills, and the messages that follow a change, kept as a 256-colour display of the
// time showed them to programs.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/gdi/dc.h"
#include "platform/gdi/engine/dither.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/session.h"

namespace orv::gdi {

namespace {

// Keeps one session-wide table of 256 system slots and the logical palettes that are mapped into
// it. RealizePalette rebuilds the table for a foreground palette, or fills leftover slots for a
// background one, and tells the hook when colours moved. A palette's version links the two sides:
// SetPaletteEntries raises it so that the next realization maps again, while AnimatePalette writes
// through the stored map and leaves it alone. Drawing takes another path: ResolveColor and
// DitheredBrush read the DC's logical palette and not the system table, so their colours do not
// depend on realization.
constexpr int kSystemSize = 256;

// The colours a palette display keeps for itself: ten at each end of the system palette.
constexpr PaletteEntry kStaticLow[10] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
};
// These fill slots 246 to 255, so black is at 0 and white at 255; in the stock palette they follow
// directly as entries 10 to 19.
constexpr PaletteEntry kStaticHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0}, {255, 255, 255, 0},
};

bool SameColor(const PaletteEntry& a, const PaletteEntry& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct SystemPalette {
  std::vector<PaletteEntry> entries = std::vector<PaletteEntry>(kSystemSize, PaletteEntry{0, 0, 0, 0});
  std::vector<bool> taken = std::vector<bool>(kSystemSize, false);
  UINT use = SYSPAL_STATIC;
  HPALETTE foreground;
  unsigned foreground_version = 0;
  std::vector<int> foreground_map;  // system index of each entry of the foreground palette

  SystemPalette() { Reset(); }

  bool IsStatic(int index) const {
    // Slots 0 to 9 and 246 to 255, which leaves 236 to claim; without the static colours only
    // black at 0 and white at 255 stay, leaving 254.
    if (use == SYSPAL_STATIC) return index < 10 || index >= kSystemSize - 10;
    return index == 0 || index == kSystemSize - 1;
  }
  // Only the static colours, every other slot free.
  void Reset() {
    for (int i = 0; i < kSystemSize; ++i) {
      entries[i] = {0, 0, 0, 0};
      taken[i] = false;
    }
    if (use == SYSPAL_STATIC) {
      std::copy(std::begin(kStaticLow), std::end(kStaticLow), entries.begin());
      std::copy(std::begin(kStaticHigh), std::end(kStaticHigh), entries.end() - 10);
    } else {
      entries[kSystemSize - 1] = {255, 255, 255, 0};
    }
    for (int i = 0; i < kSystemSize; ++i) taken[i] = IsStatic(i);
    // Forgetting the foreground palette makes its next realization map afresh, even when its
    // version has not moved.
    foreground = nullptr;
    foreground_map.clear();
  }
  int FindExact(const PaletteEntry& entry) const {
    for (int i = 0; i < kSystemSize; ++i) {
      if (taken[i] && SameColor(entries[i], entry)) return i;
    }
    return -1;
  }
  int FindNearest(const PaletteEntry& entry) const {
    long best = -1;
    int found = 0;
    for (int i = 0; i < kSystemSize; ++i) {
      if (!taken[i]) continue;
      long dr = entries[i].red - entry.red, dg = entries[i].green - entry.green, db = entries[i].blue - entry.blue;
      long distance = dr * dr + dg * dg + db * db;
      // The strict comparison gives ties to the lower slot. The static slots are taken after every
      // Reset, so there is always a candidate.
      if (best < 0 || distance < best) {
        best = distance;
        found = i;
      }
    }
    return found;
  }
  int Take(const PaletteEntry& entry) {
    // The lowest free slot goes first: 10 when the static colours are in place and nothing is
    // claimed yet.
    for (int i = 0; i < kSystemSize; ++i) {
      if (!taken[i]) {
        taken[i] = true;
        entries[i] = {entry.red, entry.green, entry.blue, 0};
        return i;
      }
    }
    return -1;
  }
  // Maps one logical entry; `may_take` says whether it may claim a free slot.
  int Map(const PaletteEntry& entry, bool foreground_realize) {
    // The red and green bytes form a 16-bit slot number, taken modulo 256: red 5 and green 1 give
    // 261, which is slot 5. No slot is claimed.
    if (entry.flags & PC_EXPLICIT) return (entry.red | (entry.green << 8)) % kSystemSize;
    // A reserved entry needs a slot to itself, since AnimatePalette rewrites it and would recolour
    // every entry sharing it. On a fresh table plain red lands on static slot 249, but reserved
    // red claims slot 10.
    bool own_slot = (entry.flags & (PC_RESERVED | PC_NOCOLLAPSE)) != 0 && foreground_realize;
    if (!own_slot) {
      int exact = FindExact(entry);
      if (exact >= 0) return exact;
    }
    int slot = Take(entry);
    // With the table full, even an entry that wanted its own slot shares the nearest colour.
    return slot >= 0 ? slot : FindNearest(entry);
  }
};

std::unique_ptr<SystemPalette> g_system;
std::unique_ptr<Palette> g_default_palette;
void (*g_changed_hook)(HWND) = nullptr;
bool (*g_foreground_query)(HWND) = nullptr;
int g_broadcast_depth = 0;

SystemPalette& System() {
  if (!g_system) {
    g_system = std::make_unique<SystemPalette>();
    Session::Get().OnEnd([] { g_system.reset(); });
  }
  return *g_system;
}

}  // namespace

std::vector<PaletteEntry> StaticColors() {
  std::vector<PaletteEntry> colors(std::begin(kStaticLow), std::end(kStaticLow));
  colors.insert(colors.end(), std::begin(kStaticHigh), std::end(kStaticHigh));
  return colors;
}

std::vector<gfx::RgbQuad> QuadsOf(const std::vector<PaletteEntry>& entries) {
  std::vector<gfx::RgbQuad> table;
  table.reserve(entries.size());
  // RgbQuad stores blue first. The order of entries is kept, so an index found in the result is
  // valid for the palette too.
  for (const PaletteEntry& entry : entries) table.push_back({entry.blue, entry.green, entry.red, 0});
  return table;
}

namespace {

void TellPaletteChanged(HWND window) {
  // A window answering WM_PALETTECHANGED realizes its own palette; what that changes is not
  // broadcast again, or two windows would hand the palette back and forth for ever.
  if (g_changed_hook == nullptr || g_broadcast_depth > 0) return;
  ++g_broadcast_depth;
  g_changed_hook(window);
  --g_broadcast_depth;
}

}  // namespace

const Palette& PaletteOf(HPALETTE handle) {
  if (const Palette* palette = FindObject<Palette>(handle)) return *palette;
  if (const Palette* stock = FindObject<Palette>(GetStockObject(DEFAULT_PALETTE))) return *stock;
  // Reached when the stock palette has no handle, as when the handle space is full, so callers get
  // a palette in any case.
  if (!g_default_palette) {
    g_default_palette = std::make_unique<Palette>();
    g_default_palette->entries = StaticColors();
    Session::Get().OnEnd([] { g_default_palette.reset(); });
  }
  return *g_default_palette;
}

std::unique_ptr<Palette> MakeDefaultPalette() {
  auto palette = std::make_unique<Palette>();
  palette->entries = StaticColors();
  // The flag makes DeleteObject, SetPaletteEntries and RealizePalette leave this palette as it is.
  palette->stock = true;
  return palette;
}

const std::vector<PaletteEntry>& SystemPaletteEntries() { return System().entries; }

std::vector<gfx::RgbQuad> DeviceColorTable(int bit_count) {
  static constexpr gfx::RgbQuad kVga[16] = {
      {0, 0, 0, 0},     {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0}, {128, 0, 0, 0},   {128, 0, 128, 0},
      {128, 128, 0, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},   {0, 255, 255, 0},
      {255, 0, 0, 0},   {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
  };
  switch (bit_count) {
    case 1: return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    case 4: return {std::begin(kVga), std::end(kVga)};
    case 8: return QuadsOf(System().entries);
    default: return {};
  }
}

void SetPaletteChangedHook(void (*hook)(HWND)) { g_changed_hook = hook; }
void SetForegroundQuery(bool (*query)(HWND)) { g_foreground_query = query; }

namespace {

gfx::Pixel ResolveExactColor(const DeviceContext& dc, COLORREF color) {
  // The top byte selects the reading: 1 takes the low word as a palette index, 2 asks for the
  // palette's nearest colour, and others use the RGB value directly. With the default palette
  // 0x01000003 is entry 3, (128, 128, 0).
  switch (color >> 24) {
    case 1: {
      const std::vector<PaletteEntry>& entries = PaletteOf(dc.state.palette).entries;
      std::size_t index = color & 0xFFFF;
      if (entries.empty()) return 0;
      const PaletteEntry& entry = index < entries.size() ? entries[index] : entries[0];
      return gfx::Rgb(entry.red, entry.green, entry.blue);
    }
    case 2: {
      const std::vector<PaletteEntry>& entries = PaletteOf(dc.state.palette).entries;
      int index = gfx::NearestColorIndex(QuadsOf(entries), ToPixel(color & 0x00FFFFFF));
      if (index < 0) return ToPixel(color & 0x00FFFFFF);
      const PaletteEntry& entry = entries[static_cast<std::size_t>(index)];
      return gfx::Rgb(entry.red, entry.green, entry.blue);
    }
    default:
      return ToPixel(color & 0x00FFFFFF);
  }
}

}  // namespace

bool DrawsInVgaColors(const DeviceContext& dc) { return dc.is_screen && ScreenBitsPerPixel() == 4; }

gfx::Pixel ResolveColor(const DeviceContext& dc, COLORREF color) {
  const gfx::Pixel exact = ResolveExactColor(dc, color);
  if (!DrawsInVgaColors(dc)) return exact;
  // Pens and text on a 16-colour display take the nearest of its colours.
  const std::vector<gfx::RgbQuad> vga = DeviceColorTable(4);
  return gfx::QuadToPixel(vga[static_cast<std::size_t>(gfx::NearestColorIndex(vga, exact))]);
}

std::optional<gfx::Pattern> DitheredBrush(const DeviceContext& dc, COLORREF color) {
  if (!DrawsInVgaColors(dc)) return std::nullopt;
  const gfx::Pixel exact = ResolveExactColor(dc, color);
  // The tiles of the colours in use are kept; a program uses few.
  static std::map<gfx::Pixel, gfx::Surface> tiles;
  // Keyed by the resolved colour, so changing a palette cannot leave a stale tile: the tile
  // depends on that colour and the fixed sixteen alone.
  auto found = tiles.find(exact);
  if (found == tiles.end()) {
    if (tiles.size() >= 4096) tiles.clear();
    found = tiles.emplace(exact, gfx::DitherTile(DeviceColorTable(4), exact)).first;
  }
  return gfx::Pattern::FromSurface(found->second);
}

}  // namespace orv::gdi

using namespace orv::gdi;

HPALETTE WINAPI CreatePalette(const LOGPALETTE* logical) {
  if (logical == nullptr || logical->palVersion != 0x300 || logical->palNumEntries == 0) return nullptr;
  auto palette = std::make_unique<Palette>();
  const PALETTEENTRY* in = logical->palPalEntry;
  palette->entries.reserve(logical->palNumEntries);
  for (WORD i = 0; i < logical->palNumEntries; ++i) {
    palette->entries.push_back({in[i].peRed, in[i].peGreen, in[i].peBlue, in[i].peFlags});
  }
  return HPALETTE(AddObject(std::move(palette)));
}

HPALETTE WINAPI SelectPalette(HDC handle, HPALETTE palette, BOOL background) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || FindObject<Palette>(palette) == nullptr) return nullptr;
  // An empty slot is reported as the stock palette, so the caller has a handle to select back
  // later.
  HPALETTE old = dc->state.palette ? dc->state.palette : HPALETTE(GetStockObject(DEFAULT_PALETTE));
  Retain(palette);
  dc->state.palette = palette;
  dc->palette_background = background != FALSE;
  Release(old);
  return old;
}

UINT WINAPI RealizePalette(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  Palette* palette = FindObject<Palette>(dc->state.palette);
  // The default palette holds only the static colours: it never changes the system palette.
  if (palette == nullptr || palette->stock) return 0;
  // A display without a palette has nothing to realize into.
  if (ScreenBitsPerPixel() != 8) return 0;
  SystemPalette& system = System();
  bool foreground = !dc->palette_background;
  // A window not entitled to the foreground is served as background rather than refused. A DC
  // without a window is not asked about.
  if (foreground && g_foreground_query != nullptr && dc->window && !g_foreground_query(dc->window)) {
    foreground = false;
  }
  std::vector<PaletteEntry> before = system.entries;
  UINT mapped = 0;
  if (foreground) {
    // The same palette at the same version is already mapped; a Reset here would throw away what
    // background palettes have claimed since.
    if (system.foreground == dc->state.palette && system.foreground_version == palette->version) return 0;
    system.Reset();
    system.foreground = dc->state.palette;
    system.foreground_version = palette->version;
    // Appended in entry order, so foreground_map[i] is the slot of entry i; AnimatePalette depends
    // on that.
    for (const PaletteEntry& entry : palette->entries) system.foreground_map.push_back(system.Map(entry, true));
    mapped = static_cast<UINT>(palette->entries.size());
  } else {
    for (const PaletteEntry& entry : palette->entries) {
      // A background palette takes free slots and displaces nothing. Only newly claimed slots
      // count, so once the table is full the answer is 0.
      if ((entry.flags & PC_EXPLICIT) == 0 && system.FindExact(entry) < 0 && system.Take(entry) >= 0) ++mapped;
    }
  }
  bool changed = false;
  // Compared by colour, so a rebuild that ends in the same table sends no message.
  for (int i = 0; i < 256 && !changed; ++i) changed = !SameColor(before[i], system.entries[i]);
  if (changed) TellPaletteChanged(dc->window);
  return mapped;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
  const Palette* palette = FindObject<Palette>(handle);
  if (palette == nullptr) return 0;
  int index = orv::gfx::NearestColorIndex(QuadsOf(palette->entries), ToPixel(color & 0x00FFFFFF));
  return index < 0 ? 0 : static_cast<UINT>(index);
}

UINT WINAPI GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
  const Palette* palette = FindObject<Palette>(handle);
  if (palette == nullptr) return 0;
  if (entries == nullptr) return static_cast<UINT>(palette->entries.size());
  if (start >= palette->entries.size()) return 0;
  UINT copied = std::min<UINT>(count, static_cast<UINT>(palette->entries.size() - start));
  for (UINT i = 0; i < copied; ++i) {
    const PaletteEntry& entry = palette->entries[start + i];
    entries[i] = {entry.red, entry.green, entry.blue, entry.flags};
  }
  return copied;
}

UINT WINAPI SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
  Palette* palette = FindObject<Palette>(handle);
  if (palette == nullptr || palette->stock || entries == nullptr || start >= palette->entries.size()) return 0;
  UINT changed = std::min<UINT>(count, static_cast<UINT>(palette->entries.size() - start));
  for (UINT i = 0; i < changed; ++i) {
    palette->entries[start + i] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue, entries[i].peFlags};
  }
  // The system table keeps the old colours until the next RealizePalette sees the new version.
  ++palette->version;
  return changed;
}

void WINAPI AnimatePalette(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
  Palette* palette = FindObject<Palette>(handle);
  if (palette == nullptr || entries == nullptr || start >= palette->entries.size()) return;
  SystemPalette& system = System();
  // If entries have changed since the mapping, the stored slots may not fit them, so only the
  // logical palette is updated.
  bool realized = system.foreground == handle && system.foreground_version == palette->version;
  // Capping count first keeps start + count from wrapping around; start is already below the
  // palette's size.
  UINT end = std::min<UINT>(static_cast<UINT>(palette->entries.size()), start + std::min<UINT>(count, 0xFFFF));
  for (UINT i = start; i < end; ++i) {
    PaletteEntry& entry = palette->entries[i];
    if ((entry.flags & PC_RESERVED) == 0) continue;
    const PALETTEENTRY& next = entries[i - start];
    entry = {next.peRed, next.peGreen, next.peBlue, next.peFlags};
    if (realized && i < system.foreground_map.size()) {
      // The version stays, so the palette still counts as realized and a later RealizePalette does
      // not map it again.
      system.entries[system.foreground_map[i]] = {next.peRed, next.peGreen, next.peBlue, 0};
    }
  }
}

UINT WINAPI GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries) {
  const std::vector<PaletteEntry>& system = System().entries;
  if (entries == nullptr) return static_cast<UINT>(system.size());
  if (start >= system.size()) return 0;
  UINT copied = std::min<UINT>(count, static_cast<UINT>(system.size() - start));
  for (UINT i = 0; i < copied; ++i) {
    const PaletteEntry& entry = system[start + i];
    entries[i] = {entry.red, entry.green, entry.blue, 0};
  }
  return copied;
}

UINT WINAPI GetSystemPaletteUse(HDC) { return System().use; }

UINT WINAPI SetSystemPaletteUse(HDC, UINT use) {
  if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC) return SYSPAL_ERROR;
  SystemPalette& system = System();
  UINT old = system.use;
  if (use != old) {
    // Set before Reset, which reads it to choose the colours to keep. Realized colours are dropped
    // until palettes are realized again.
    system.use = use;
    system.Reset();
  }
  return old;
}
