// The bitmap window ("BMPWindow"): loads a bitmap file on command and draws it stretched to its
// client area through QXAVIGEN; keys and mouse messages go on to its parent.
#include <vector>

#include "drivers/cd/qxpcd/bitmap_file.h"
#include "drivers/cd/qxpcd/qxpcd.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/global.h"
#include "platform/user/user.h"

namespace qxpcd {

namespace {

constexpr char kClass[] = "BMPWindow";
constexpr char kShellTitle[] = "Orvanta-Manager Shell";
// Room for a 40-byte header and a full table of 256 four-byte colours, 1064 bytes; LoadBitmapFile
// grows the block for the bits.
constexpr DWORD kFirstBlock = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);

// A palette of the screen's current system palette, as many entries as the display has.
HPALETTE SystemPalette(HDC dc) {
  // A display without a palette reports 0 entries, and the caller then gets a null palette, which
  // Paint passes on as it is.
  const int count = GetDeviceCaps(dc, SIZEPALETTE);
  if (count <= 0 || count > 256) return HPALETTE();
  // LOGPALETTE already contains one PALETTEENTRY, so the buffer has room for one entry more than
  // count.
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<unsigned>(count));
  auto* palette = reinterpret_cast<LOGPALETTE*>(bytes.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  GetSystemPaletteEntries(dc, 0, static_cast<UINT>(count), palette->palPalEntry);
  return CreatePalette(palette);
}

// Draws the loaded picture over the whole client area. BeginPaint and EndPaint run even with no
// picture, since they validate the window; without them WM_PAINT would come again and again.
void Paint(HWND hwnd) {
  State& state = TheState();
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(hwnd, &paint);
  const auto* header = state.bitmapLoaded ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(state.bitmap)) : nullptr;
  if (header != nullptr) {
    const HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    AviGen& avigen = state.avigen;
    if (avigen.palette) DeleteObject(avigen.palette);
    avigen.palette = SystemPalette(dc);
    if (avigen.setPalette != nullptr) avigen.setPalette(avigen.drawHandle, avigen.palette.value());
    RECT client{};
    GetClientRect(hwnd, &client);
    // The bits follow the header and its colour table: with biSize 40 they start at 40 for 0
    // colours and at 40 + 256 * 4 = 1064 for 256. This relies on biClrUsed counting the entries
    // the block holds.
    const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize + header->biClrUsed * sizeof(RGBQUAD);
    // A negative height marks a bitmap stored top row first; the draw call gets the positive size.
    const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (avigen.draw != nullptr) {
      avigen.draw(avigen.drawHandle, dc.value(), 0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom),
                  reinterpret_cast<DWORD_PTR>(header), reinterpret_cast<DWORD_PTR>(bits), 0, 0,
                  static_cast<DWORD>(header->biWidth), static_cast<DWORD>(height), 0);
    }
    SetCursor(old);
    GlobalUnlock(state.bitmap);
  }
  EndPaint(hwnd, &paint);
}

// Resets the flag and the handle too, so that a later paint finds nothing to lock and a second
// call frees nothing twice.
void FreeBitmap() {
  State& state = TheState();
  state.bitmapLoaded = false;
  if (state.bitmap) GlobalFree(state.bitmap);
  state.bitmap = HGLOBAL();
}

void Load(const char* name) {
  State& state = TheState();
  // Cleared before the returns below, so that a missing or refused file leaves the window empty
  // instead of showing the old picture.
  state.bitmapLoaded = false;
  if (name == nullptr) return;
  // PCD_CMD_CLOSE frees the block while the window lives on, so a later show may need a new one.
  if (!state.bitmap) state.bitmap = GlobalAlloc(GMEM_MOVEABLE, kFirstBlock);
  if (!state.bitmap) return;
  OFSTRUCT of{};
  const HFILE file = OpenFile(name, &of, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return;
  state.bitmapLoaded = LoadBitmapFile(file, state.bitmap);
  _lclose(file);
  if (!state.bitmapLoaded) Trace(std::string("Could not load the bitmap ") + name);
}

void Place(HWND hwnd, const QXVIDEORECT* rect) {
  if (rect == nullptr || !IsWindow(rect->hParentWindow)) return;
  if (GetParent(hwnd) != rect->hParentWindow) SetParent(hwnd, rect->hParentWindow);
  if (rect->bShow == 0) {
    ShowWindow(hwnd, SW_HIDE);
    return;
  }
  // The corners are read as signed 16-bit values, so a window may start left of or above its
  // parent. The size is their difference: 20, 30, 180, 150 gives 160 x 120.
  const int x1 = static_cast<short>(rect->x1), y1 = static_cast<short>(rect->y1);
  SetWindowPos(hwnd, rect->hPlacementOrder, x1, y1, static_cast<short>(rect->x2) - x1, static_cast<short>(rect->y2) - y1,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool IsInput(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  State& state = TheState();
  if (IsInput(message)) {
    if (const HWND parent = GetParent(hwnd)) SendMessage(parent, message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      state.bitmap = GlobalAlloc(GMEM_MOVEABLE, kFirstBlock);
      state.bitmapLoaded = false;
      return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_SIZE:
      if (state.bitmapLoaded) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PALETTECHANGED:
      // wParam names the window that changed the palette; answering its own change could make the
      // window repaint itself without end.
      if (static_cast<HWND>(HWND(static_cast<WORD>(wParam))) != hwnd) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_COMMAND:
      switch (wParam) {
        case 0:
        case PCD_CMD_SHOW:
          Load(reinterpret_cast<const char*>(lParam));
          InvalidateRect(hwnd, nullptr, FALSE);
          break;
        case PCD_CMD_CLOSE: FreeBitmap(); break;
        case PCD_CMD_PLACE: Place(hwnd, reinterpret_cast<const QXVIDEORECT*>(lParam)); break;
        default: InvalidateRect(hwnd, nullptr, FALSE); break;
      }
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool CreateBitmapWindow() {
  State& state = TheState();
  WNDCLASS window_class{};
  window_class.lpfnWndProc = &MAINWNDPROC;
  window_class.hInstance = state.instance;
  window_class.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  window_class.lpszClassName = kClass;
  RegisterClass(&window_class);
  // A child of the shell's window; without the shell a window of the desktop (the window
  // manager makes no child windows of the desktop itself, so then a popup).
  const HWND shell = FindWindow(nullptr, kShellTitle);
  const DWORD style = (shell ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS;
  // Created hidden and 1 x 1; PCD_CMD_PLACE later gives it its parent, place and size.
  state.bitmapWindow = CreateWindowEx(WS_EX_TOPMOST, kClass, "", style, 0, 0, 1, 1, shell, HMENU(), state.instance, nullptr);
  return static_cast<bool>(state.bitmapWindow);
}

void DestroyBitmapWindow() {
  State& state = TheState();
  if (state.bitmapWindow) {
    SendMessage(state.bitmapWindow, WM_COMMAND, PCD_CMD_CLOSE, 0);
    DestroyWindow(state.bitmapWindow);
  }
  state.bitmapWindow = HWND();
  // Frees the block also when the window was never created, or went away with its parent and so
  // missed the command.
  FreeBitmap();
  // A class can be unregistered only after its last window is gone.
  UnregisterClass(kClass, state.instance);
}

}  // namespace qxpcd
