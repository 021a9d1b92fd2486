// Device contexts: window, memory and screen DCs, their saved states, coordinates, clipping and
// capabilities, and single pixels.
#include "platform/gdi/dc.h"
#include "platform/gdi/printing.h"

#include "platform/kernel/ansi.h"
#include "platform/kernel/session.h"

namespace orv::gdi {

namespace {

// Null until someone registers, in which case drawing goes on and nobody is told.
void (*g_screen_observer)(const gfx::Rect&) = nullptr;
// Borrowed, not owned: nothing here frees it, so whoever sets the display surface must keep it
// alive while DCs draw on it.
gfx::Surface* g_display = nullptr;

// Larger than any surface: what ExcludeClipRect starts from when a DC has no clip yet.
const gfx::Rect kEverywhere{-32768, -32768, 32767, 32767};

// Gives the DC its stock brush and pen, then registers it in the session's handle table. If no
// handle is left, the unique_ptr destroys the DC on return. Otherwise ownership passes to the raw
// pointer behind the handle, and FreeDC is what deletes it.
HDC AddDC(std::unique_ptr<DeviceContext> dc) {
  dc->state.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
  dc->state.pen = HPEN(GetStockObject(BLACK_PEN));
  WORD value = Session::Get().handles().Allocate(HandleType::Dc, dc.get());
  if (value == 0) return nullptr;
  dc->handle = HDC(value);
  return HDC(dc.release()->handle);
}

// Takes one reference for each object a state names, so that a saved copy keeps its own hold on
// them. It must cover the same four fields as ReleaseState, or the counts drift apart.
void RetainState(const DcState& state) {
  Retain(state.brush);
  Retain(state.pen);
  Retain(state.font);
  Retain(state.palette);
}

void ReleaseState(const DcState& state) {
  Release(state.brush);
  Release(state.pen);
  Release(state.font);
  Release(state.palette);
}

// Drops the references of the current state and of every state still saved, so a DC may be freed
// without matching RestoreDC calls. The handle leaves the table before the memory goes, so no
// lookup can return a deleted DC.
void FreeDC(DeviceContext* dc) {
  ReleaseState(dc->state);
  for (const DcState& saved : dc->saved) ReleaseState(saved);
  if (dc->is_memory) {
    if (Bitmap* bitmap = FindObject<Bitmap>(dc->bitmap)) {
      // The mark is cleared only if it names this DC, because a bitmap may be marked as selected
      // elsewhere. This comes before the Release below, which may give up the last reference.
      if (bitmap->selected_into == dc->handle) bitmap->selected_into = nullptr;
    }
    Release(dc->bitmap);
  }
  Session::Get().handles().Release(dc->handle.value());
  delete dc;
}

// The clip region in device coordinates that drawing obeys: the DC's clip within what it shows.
gfx::Region DeviceClip(const DeviceContext& dc) {
  return dc.DrawableRegion().Offset(-dc.origin.x, -dc.origin.y);
}

// The region type that the clipping calls return. It describes what can really be drawn on, so a
// DC whose visible region is empty gives NULLREGION whatever its own clip is.
int ClipType(const DeviceContext& dc) { return RegionType(dc.DrawableRegion()); }

// Puts swapped corners in order: (50, 10, 20, 40) becomes (20, 10, 50, 40).
gfx::Rect LogicalRect(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Packs x into the low word and y into the high word, keeping 16 bits of each. The point (-1, 2)
// becomes 0x0002FFFF, and the caller gets the sign back by reading each half as a signed 16-bit
// value.
DWORD PackPoint(gfx::Point point) {
  return MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// Where a logical point lies on the DC's surface.
gfx::Point ToSurface(const DeviceContext& dc, int x, int y) {
  gfx::Point device = dc.ToDevice(x, y);
  return {device.x + dc.origin.x, device.y + dc.origin.y};
}

// The bounds test is needed besides the region, since a visible region may reach past the surface
// and GetPixel and SetPixel access the pixel directly after this check. It also covers a DC
// without a surface.
bool Visible(const DeviceContext& dc, gfx::Point at) {
  return dc.surface != nullptr && dc.surface->bounds().Contains(at.x, at.y) &&
         dc.DrawableRegion().Contains(at.x, at.y);
}

}  // namespace

// The DC is left with deletable false, so DeleteDC refuses it and DeleteSurfaceDC is the way to
// free it. The surface is only borrowed.
HDC CreateSurfaceDC(gfx::Surface* surface, gfx::Point origin, const gfx::Region& visible, HWND window,
                    bool is_screen) {
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = surface;
  dc->origin = origin;
  dc->visible = visible;
  dc->window = window;
  dc->is_screen = is_screen;
  return AddDC(std::move(dc));
}

void DeleteSurfaceDC(HDC handle) {
  if (DeviceContext* dc = FindDC(handle)) FreeDC(dc);
}

// The lookup behind nearly every call here. The handle type is part of the request, and a null
// result is what the callers turn into their failure values.
DeviceContext* FindDC(HDC dc) { return Session::Get().handles().Get<DeviceContext>(dc.value(), HandleType::Dc); }

gfx::Pixel ToPixel(COLORREF color) { return gfx::Rgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

gfx::Rect ToDeviceRect(const DeviceContext& dc, const RECT& rect) {
  return dc.ToDevice(gfx::Rect{rect.left, rect.top, rect.right, rect.bottom});
}

COLORREF ToColorRef(gfx::Pixel pixel) { return RGB(gfx::Red(pixel), gfx::Green(pixel), gfx::Blue(pixel)); }

void SetScreenObserver(void (*observer)(const gfx::Rect&)) { g_screen_observer = observer; }

// Empty areas are dropped here, so callers may report the bounds of a drawing that was clipped
// away entirely.
void ScreenDrawn(const gfx::Rect& area) {
  if (g_screen_observer != nullptr && !area.empty()) g_screen_observer(area);
}

void SetDisplaySurface(gfx::Surface* surface) { g_display = surface; }

namespace {
int g_screen_bits = 8;
}

// Changes only the depth that is reported, and leaves the display surface as it is.
bool SetScreenBitsPerPixel(int bits) {
  if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  g_screen_bits = bits;
  return true;
}

int ScreenBitsPerPixel() { return g_screen_bits; }
gfx::Surface* DisplaySurface() { return g_display; }

// The empty test comes first so that an empty region is reported as NULLREGION and never as a
// rectangle.
int RegionType(const gfx::Region& region) {
  if (region.empty()) return NULLREGION;
  return region.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// Colours are resolved at the moment of drawing, so palette-relative ones follow the palette the
// DC has now and not the one it had when they were set.
gfx::BlitColors BlitColorsOf(const DeviceContext& dc) {
  gfx::BlitColors colors;
  colors.text = ResolveColor(dc, dc.state.text_color);
  colors.background = ResolveColor(dc, dc.state.background_color);
  colors.transparent_hatch = dc.state.background_mode == TRANSPARENT;
  return colors;
}

std::optional<gfx::Pattern> BrushPattern(const DeviceContext& dc, HBRUSH handle) {
  const Brush* brush = FindBrush(handle);
  if (brush == nullptr) return std::nullopt;
  switch (brush->style) {
    case Brush::Style::Solid:
      // Dithering is tried first and yields something only on a 16-colour display. Elsewhere the
      // brush becomes one flat resolved colour.
      if (auto dithered = DitheredBrush(dc, brush->color)) return dithered;
      return gfx::Pattern::Solid(ResolveColor(dc, brush->color));
    case Brush::Style::Hatched:
      // The range check protects the cast below, which would otherwise give the engine a hatch
      // style it does not have.
      if (brush->hatch < HS_HORIZONTAL || brush->hatch > HS_DIAGCROSS) return std::nullopt;
      return gfx::Pattern::Hatch(static_cast<gfx::HatchStyle>(brush->hatch), ResolveColor(dc, brush->color));
    case Brush::Style::Pattern:
      if (!brush->pattern) return std::nullopt;
      return gfx::Pattern::FromSurface(*brush->pattern);
    case Brush::Style::Hollow: break;
  }
  return std::nullopt;
}

// Window and viewport origins are left out on purpose of the sum: moving them shifts the drawing
// but not the pattern's anchor. A DC origin of 100 and a brush origin of 3 anchor the pattern at
// surface x 103.
gfx::Point BrushOrigin(const DeviceContext& dc) {
  return {dc.origin.x + dc.state.brush_origin.x, dc.origin.y + dc.state.brush_origin.y};
}

// An absent clip means no restriction, which differs from an empty clip that blocks all drawing.
// The clip is kept in device coordinates and moved by the origin here, because visible is already
// in surface coordinates.
gfx::Region DeviceContext::DrawableRegion() const {
  if (!state.clip) return visible;
  return visible.Intersect(state.clip->Offset(origin.x, origin.y));
}

// Drawing into memory bitmaps is not reported, since only screen DCs have someone showing them.
void Drawn(const DeviceContext& dc, const gfx::Rect& area) {
  if (dc.is_screen) ScreenDrawn(area);
}

void FillDC(DeviceContext& dc, const gfx::Rect& rect, gfx::Pixel color) {
  if (dc.surface == nullptr) return;
  // Cutting to the surface bounds keeps the direct Fill calls inside the pixels, even if the
  // visible region is larger than the surface.
  gfx::Rect target = rect.Offset(dc.origin.x, dc.origin.y).Intersect(dc.surface->bounds());
  if (target.empty()) return;
  // A mono surface holds bits and not colours, so the colour is first mapped to one, with the DC's
  // background colour as the reference.
  if (dc.surface->format() == gfx::Format::Mono) {
    color = gfx::BrushColorToMono(color, ResolveColor(dc, dc.state.background_color));
  }
  gfx::Region area = dc.DrawableRegion().Intersect(target);
  for (const gfx::Rect& part : area.rects()) dc.surface->Fill(part, color);
  // One bounding box is reported for all the parts, so it may include pixels between them that
  // were not touched.
  Drawn(dc, area.bounds());
}

bool FillWithBrush(DeviceContext& dc, const gfx::Rect& rect, HBRUSH handle) {
  Brush* brush = FindBrush(handle);
  if (brush == nullptr) return false;
  // Nothing to draw still counts as success. The result says only whether the handle was a brush.
  if (brush->hollow() || dc.surface == nullptr) return true;
  // A flat colour can be filled without building a pattern. On a 16-colour display it may need
  // dithering, so it takes the pattern path there.
  if (brush->style == Brush::Style::Solid && !DrawsInVgaColors(dc)) {
    FillDC(dc, rect, ResolveColor(dc, brush->color));
    return true;
  }
  std::optional<gfx::Pattern> pattern = BrushPattern(dc, handle);
  if (!pattern) return true;
  gfx::Rect target = rect.Offset(dc.origin.x, dc.origin.y).Intersect(dc.surface->bounds());
  if (target.empty()) return true;
  gfx::Region clip = dc.DrawableRegion();
  gfx::PatternBlit(*dc.surface, target, &*pattern, BrushOrigin(dc), gfx::rop::kPatCopy, BlitColorsOf(dc), &clip);
  Drawn(dc, clip.Intersect(target).bounds());
  return true;
}

}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

HDC WINAPI CreateCompatibleDC(HDC handle) {
  // A null handle is accepted, while one that names no DC fails. The given DC is only checked:
  // none of its colours, origins or objects are copied.
  if (handle && FindDC(handle) == nullptr) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->is_memory = true;
  dc->deletable = true;
  dc->bitmap = DefaultBitmap();
  Bitmap* bitmap = FindObject<Bitmap>(dc->bitmap);
  if (bitmap == nullptr) return nullptr;
  // The DC holds a reference on its bitmap, and FreeDC gives it back.
  Retain(dc->bitmap);
  dc->surface = &bitmap->surface;
  dc->visible = gfx::Region(bitmap->surface.bounds());
  HDC result = AddDC(std::move(dc));
  // When AddDC fails the DC is destroyed without passing through FreeDC, so its bitmap reference
  // has to be returned here. The local pointer was moved from, which is why the bitmap is asked
  // for again.
  if (!result) Release(DefaultBitmap());
  return result;
}

HDC WINAPI CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  // Only the display: the system prints nothing.
  if (driver == nullptr || !ansi::EqualNoCase(driver, "DISPLAY") || g_display == nullptr) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = g_display;
  dc->visible = gfx::Region(g_display->bounds());
  dc->is_screen = true;
  dc->deletable = true;
  return AddDC(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  // Window DCs go back with ReleaseDC.
  if (dc == nullptr || !dc->deletable) return FALSE;
  // The printing side forgets the handle while it still names this DC. Done after FreeDC, the
  // value could already be out of the table.
  ForgetPrinterDC(handle);
  FreeDC(dc);
  return TRUE;
}

// Returns the level to pass to RestoreDC, counted from 1. The selected bitmap is not part of the
// state, so saving and restoring leave it alone.
int WINAPI SaveDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  // The saved copy needs references of its own, because the current state may release its objects
  // while the copy still names them.
  RetainState(dc->state);
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC handle, int saved) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // Negative levels count back from the newest. With two states saved, -1 gives 2 + 1 - 1 = 2, the
  // latest, and -2 gives 1. Zero and levels outside the stack fail without changing anything.
  int level = saved < 0 ? depth + 1 + saved : saved;
  if (saved == 0 || level < 1 || level > depth) return FALSE;
  ReleaseState(dc->state);
  // The saved entry's references pass to the current state, so they are neither retained again nor
  // released. Only the newer entries, skipped over by this restore, are released in the loop
  // below.
  dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
  for (std::size_t i = static_cast<std::size_t>(level); i < dc->saved.size(); ++i) ReleaseState(dc->saved[i]);
  // Drops the restored level as well as those above it, so each level can be restored only once.
  // Restoring level 1 of 3 leaves the stack empty.
  dc->saved.resize(static_cast<std::size_t>(level - 1));
  // An object deleted while only a saved state held it is gone now: the DC takes the stock one.
  if (!FindObject<Brush>(dc->state.brush)) dc->state.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
  if (!FindObject<Pen>(dc->state.pen)) dc->state.pen = HPEN(GetStockObject(BLACK_PEN));
  if (dc->state.font && !FindObject<Font>(dc->state.font)) dc->state.font = nullptr;
  if (dc->state.palette && !FindObject<Palette>(dc->state.palette)) dc->state.palette = nullptr;
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  // A printer DC gets its own answers first. An empty result means the display values below apply.
  if (std::optional<int> printer = PrinterCaps(handle, index)) return *printer;
  // Memory DCs answer for the display they are compatible with.
  const gfx::Surface* screen = dc->is_screen && dc->surface != nullptr ? dc->surface : g_display;
  // Without a display surface the answers describe a 640 by 480 screen.
  int width = screen != nullptr ? screen->width() : 640;
  int height = screen != nullptr ? screen->height() : 480;
  constexpr int kDpi = 96;
  // Programs ask these to choose between palette and direct colour: the answers are those of a
  // display of the screen's depth (by default 256 colours, whose palette behaviour the system
  // keeps).
  int bits = ScreenBitsPerPixel();
  bool palette = bits == 8;
  switch (index) {
    case DRIVERVERSION: return 0x0300;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels at 25.4 to the inch, kept in integers by scaling both sides by ten:
    // 640 * 254 / 960 gives 169. The division rounds down.
    case HORZSIZE: return width * 254 / (kDpi * 10);
    case VERTSIZE: return height * 254 / (kDpi * 10);
    case HORZRES: return width;
    case VERTRES: return height;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return 100;
    case NUMFONTS: return 0;
    // At 8 bits the answer is the 20 reserved colours and not 256, which SIZEPALETTE gives. At 4
    // bits it is 16, and deeper screens answer -1.
    case NUMCOLORS: return palette ? 20 : bits == 4 ? 16 : -1;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the two aspects above: the square root of 36 * 36 + 36 * 36 is about 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDpi;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | (palette ? RC_PALETTE : 0) | RC_DIBTODEV |
             RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    // Capped at 24 because a 32-bit pixel still carries 24 bits of colour.
    case COLORRES: return palette ? 18 : std::min(bits, 24);
    default: return 0;
  }
}

// MM_TEXT is the only mapping mode kept, so there is no state to change: asking for it succeeds
// and any other mode returns 0. ToDevice relies on this by only shifting.
int WINAPI SetMapMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || mode != MM_TEXT) return 0;
  return MM_TEXT;
}

int WINAPI GetMapMode(HDC handle) { return FindDC(handle) != nullptr ? MM_TEXT : 0; }

// Returns the old origin packed into 16-bit halves, though the state keeps full integers. A bad
// handle gives 0, which is also the packed form of the origin (0, 0).
DWORD WINAPI SetWindowOrg(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  DWORD old = PackPoint(dc->state.window_origin);
  dc->state.window_origin = {x, y};
  return old;
}

DWORD WINAPI GetWindowOrg(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? PackPoint(dc->state.window_origin) : 0;
}

DWORD WINAPI SetViewportOrg(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  DWORD old = PackPoint(dc->state.viewport_origin);
  dc->state.viewport_origin = {x, y};
  return old;
}

DWORD WINAPI GetViewportOrg(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? PackPoint(dc->state.viewport_origin) : 0;
}

// Adding to the viewport origin moves later output right and down by that amount, while the same
// change to the window origin in OffsetWindowOrg moves it left and up.
DWORD WINAPI OffsetViewportOrg(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  DWORD old = PackPoint(dc->state.viewport_origin);
  dc->state.viewport_origin.x += x;
  dc->state.viewport_origin.y += y;
  return old;
}

DWORD WINAPI OffsetWindowOrg(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  DWORD old = PackPoint(dc->state.window_origin);
  dc->state.window_origin.x += x;
  dc->state.window_origin.y += y;
  return old;
}

BOOL WINAPI DPtoLP(HDC handle, LPPOINT points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || (points == nullptr && count > 0)) return FALSE;
  // The inverse of ToDevice. With window origin 10 and viewport origin 30 the shift is -20, so
  // device 50 gives logical 30, and LPtoDP turns 30 back into 50.
  int dx = dc->state.window_origin.x - dc->state.viewport_origin.x;
  int dy = dc->state.window_origin.y - dc->state.viewport_origin.y;
  for (int i = 0; i < count; ++i) {
    // Results are narrowed to signed 16 bits, so a value beyond that range wraps: 32768 becomes
    // -32768.
    points[i].x = static_cast<std::int16_t>(points[i].x + dx);
    points[i].y = static_cast<std::int16_t>(points[i].y + dy);
  }
  return TRUE;
}

BOOL WINAPI LPtoDP(HDC handle, LPPOINT points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || (points == nullptr && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    gfx::Point device = dc->ToDevice(points[i].x, points[i].y);
    points[i].x = static_cast<std::int16_t>(device.x);
    points[i].y = static_cast<std::int16_t>(device.y);
  }
  return TRUE;
}

// The origin is taken in device units and stored as given. It affects patterns drawn from now on,
// through BrushOrigin.
DWORD WINAPI SetBrushOrg(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  DWORD old = PackPoint(dc->state.brush_origin);
  dc->state.brush_origin = {x, y};
  return old;
}

DWORD WINAPI GetBrushOrg(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? PackPoint(dc->state.brush_origin) : 0;
}

int WINAPI SelectClipRgn(HDC handle, HRGN region) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return ERROR;
  if (!region) {
    // A null region removes the clip altogether, leaving only the visible region. Selecting an
    // empty region instead would stop all drawing.
    dc->state.clip.reset();
  } else {
    const RegionObject* object = FindObject<RegionObject>(region);
    if (object == nullptr) return ERROR;
    // The DC stores a region value of its own and takes no reference on the object, so the caller
    // remains responsible for the handle.
    dc->state.clip = object->region;
  }
  return ClipType(*dc);
}

// The rectangle is converted to device coordinates now, so later changes of the window or viewport
// origin do not move the clip. Without an earlier clip the rectangle itself becomes the clip.
int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return ERROR;
  gfx::Rect rect = dc->ToDevice(LogicalRect(left, top, right, bottom));
  dc->state.clip = dc->state.clip ? dc->state.clip->Intersect(rect) : gfx::Region(rect);
  return ClipType(*dc);
}

int WINAPI ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return ERROR;
  gfx::Rect rect = dc->ToDevice(LogicalRect(left, top, right, bottom));
  // No clip means no limit, but Subtract needs a region to cut from, so the widest one stands in
  // for it.
  gfx::Region base = dc->state.clip ? *dc->state.clip : gfx::Region(kEverywhere);
  dc->state.clip = base.Subtract(rect);
  return ClipType(*dc);
}

int WINAPI OffsetClipRgn(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return ERROR;
  // The offset applies to the DC's own clip only. Without one there is nothing to move, since the
  // visible region belongs to the window.
  if (dc->state.clip) dc->state.clip = dc->state.clip->Offset(x, y);
  return ClipType(*dc);
}

int WINAPI GetClipBox(HDC handle, LPRECT rect) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || rect == nullptr) return ERROR;
  gfx::Region clip = DeviceClip(*dc);
  gfx::Rect box = clip.bounds();
  // An empty clip gives an all-zero box, and the shift to logical coordinates is skipped so that
  // it stays zero.
  if (clip.empty()) box = {};
  int dx = dc->state.window_origin.x - dc->state.viewport_origin.x;
  int dy = dc->state.window_origin.y - dc->state.viewport_origin.y;
  if (!clip.empty()) box = box.Offset(dx, dy);
  *rect = {static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
           static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)};
  return RegionType(clip);
}

BOOL WINAPI PtVisible(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return FALSE;
  return Visible(*dc, ToSurface(*dc, x, y)) ? TRUE : FALSE;
}

BOOL WINAPI RectVisible(HDC handle, LPCRECT rect) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || rect == nullptr || dc->surface == nullptr) return FALSE;
  // Cutting to the surface first means that a rectangle wholly outside the bitmap or screen is not
  // visible, even if the region reaches that far.
  gfx::Rect area = ToDeviceRect(*dc, *rect).Offset(dc->origin.x, dc->origin.y).Intersect(dc->surface->bounds());
  return !area.empty() && dc->DrawableRegion().Intersects(area) ? TRUE : FALSE;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  gfx::Point at = ToSurface(*dc, x, y);
  // Pixels that are clipped away cannot be read either, and CLR_INVALID tells this apart from a
  // real colour.
  if (!Visible(*dc, at)) return CLR_INVALID;
  gfx::Pixel pixel = dc->surface->at(at.x, at.y);
  // A mono pixel is a bit and not a colour, so it is reported as plain white or black, whatever
  // the DC's text and background colours are.
  if (dc->surface->format() == gfx::Format::Mono) return pixel != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return ToColorRef(pixel);
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  gfx::Point at = ToSurface(*dc, x, y);
  if (!Visible(*dc, at)) return CLR_INVALID;
  gfx::Pixel pixel = ResolveColor(*dc, color);
  // The return value is the colour really stored, which may differ from the one asked for once it
  // is resolved or, below, reduced to a bit.
  COLORREF drawn = ToColorRef(pixel);
  if (dc->surface->format() == gfx::Format::Mono) {
    // Mono surfaces split at the middle of the brightness range: 128 and above sets the bit, 127
    // and below clears it. GetNearestColor uses the same limit, so its answer matches what
    // SetPixel stores.
    pixel = gfx::Luminance(pixel) >= 128 ? 1 : 0;
    drawn = pixel != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  dc->surface->set(at.x, at.y, pixel);
  Drawn(*dc, gfx::Rect::FromSize(at.x, at.y, 1, 1));
  return drawn;
}

COLORREF WINAPI GetNearestColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  // What a drawing in this colour really shows: true colour keeps every RGB.
  gfx::Pixel pixel = ResolveColor(*dc, color);
  if (dc->surface != nullptr && dc->surface->format() == gfx::Format::Mono) {
    return gfx::Luminance(pixel) >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  return ToColorRef(pixel);
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF old = dc->state.background_color;
  // The colour is stored unresolved, so GetBkColor returns exactly what was set and
  // palette-relative values keep their meaning.
  dc->state.background_color = color;
  return old;
}

COLORREF WINAPI GetBkColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.background_color : 0;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF old = dc->state.text_color;
  dc->state.text_color = color;
  return old;
}

COLORREF WINAPI GetTextColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.text_color : 0;
}

int WINAPI SetBkMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  // Both accepted modes are nonzero, which leaves 0 free to mean failure. The mode also decides
  // through BlitColorsOf whether the gaps of a hatched brush are left unpainted.
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->state.background_mode;
  dc->state.background_mode = mode;
  return old;
}

int WINAPI GetBkMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc != nullptr ? dc->state.background_mode : 0;
}
