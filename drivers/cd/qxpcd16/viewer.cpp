// QXPCD16.EXE: start-up, the window and its commands.
#include <cstdio>

#include "config/orvcfg.h"
#include "drivers/cd/qxpcd16/viewer.h"
#include "drivers/cd/qxpcd16/viewer_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/atom.h"
#include "platform/kernel/global.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"

namespace qxpcd16 {

namespace {

#ifdef QXPCD_ATOM_FORMS
// Serves both as the window class and as the window's title, by which FindWindow tells the two
// forms apart.
constexpr char kWindowTitle[] = "Orvanta-PhotoCD-32";
#else
constexpr char kWindowTitle[] = "Orvanta-PhotoCD-16";
#endif
constexpr char kProgressClass[] = "ProgressWindow";
// The transform code of each of the commands 4 to 11.
constexpr WORD kTransformCodes[] = {0, 4, 3, 7, 2, 5, 1, 6};

// The single state and library table, which other sources reach through TheState and TheLibrary.
// WinMainProc resets the state at start, and WM_CREATE resets it again except for what it saves.
State g_state;
Library g_library;

// A setting that is missing or cannot be read counts as 0, that is, switched off.
BYTE ReadByteSetting(const char* key) {
  BYTE value = 0;
  if (CONFIGREADITEM(key, CONFIG_BYTE, &value, sizeof value) != CONFIG_OK) value = 0;
  return value;
}

// The library writes the turned picture to a new bitmap, and the old one is freed only after
// success, so a failure leaves the picture as it was. The turn lives in the bitmap alone: the next
// LoadImage drops it.
void Transform(WORD code) {
  State& state = g_state;
  if (!state.bitmap) return;
  HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  HGLOBAL copy{};
  if (g_library.transform(state.bitmap, code, 0, 0, 0, 0, 0, &copy) == PCD_OK) {
    g_library.freeBitmap(state.bitmap);
    state.bitmap = copy;
    InvalidateRect(state.window, nullptr, FALSE);
  }
  SetCursor(old);
}

// Stores the value before the checks, so it is kept even with no image open. The library must
// accept it before LoadImage, which loads at the image's current settings.
void SetResolution(WORD resolution) {
  State& state = g_state;
  state.resolution = resolution;
  if (state.image == 0 || g_library.setResolution(state.image, resolution) != PCD_OK) return;
  LoadImage();
  InvalidateRect(state.window, nullptr, FALSE);
}

void SetFormat(WORD format) {
  State& state = g_state;
  // Asking for the format already in use does no reload, which also keeps a turned picture turned.
  if (format == state.format || state.image == 0) return;
  if (g_library.setFormat(state.image, format) != PCD_OK) return;
  state.format = format;
  LoadImage();
  InvalidateRect(state.window, nullptr, FALSE);
}

// A null handle with count 0 selects the standard table. The flag changes only once the library
// has accepted the table, because Command relies on it to skip needless switches. The new colours
// show only after a reload.
void UseLookUpTable(bool alternative) {
  State& state = g_state;
  if (state.image == 0) return;
  const WORD result = alternative ? g_library.setLumaTable(state.image, state.lookUpTable, state.lookUpCount)
                                  : g_library.setLumaTable(state.image, HGLOBAL(), 0);
  if (result != PCD_OK) return;
  state.lookUpInUse = alternative;
  LoadImage();
  InvalidateRect(state.window, nullptr, FALSE);
}

// Frees everything and destroys the window; the message loop ends behind it.
void Close(HWND hwnd) {
  // The frees go through the library's entries, so they must run while it is still loaded;
  // WinMainProc unloads it after the message loop.
  State& state = g_state;
  if (state.palette256) g_library.freePalette(state.palette256);
  if (state.palette16) g_library.freePalette(state.palette16);
  state.palette256 = state.palette16 = HPALETTE();
  if (state.bitmap) g_library.freeBitmap(state.bitmap);
  state.bitmap = HGLOBAL();
  if (state.image != 0) g_library.close(state.image);
  state.image = 0;
  if (state.secondHandle != 0) g_library.release(state.secondHandle);
  // This block was allocated by WM_CREATE and not by the library, hence GlobalFree.
  if (state.lookUpTable) GlobalFree(state.lookUpTable);
  state.lookUpTable = HGLOBAL();
  // Sends WM_DESTROY before it returns, and that handler posts the quit message that ends the
  // loop.
  DestroyWindow(hwnd);
}

// The rectangle of command 28: a pointer, or in the atom forms the text of a global atom.
bool RectOf(LPARAM lParam, QXVIDEORECT& rect) {
#ifdef QXPCD_ATOM_FORMS
  // Seven 32-bit numbers of at most 11 characters, six blanks and the end mark need 84 bytes, so
  // 96 hold any valid text.
  char text[96] = {};
  if (GlobalGetAtomName(static_cast<ATOM>(LOWORD(static_cast<DWORD_PTR>(lParam))), text, sizeof text) == 0) return false;
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0, show = 0, parent = 0, order = 0;
  // A text with fewer than seven numbers is refused and the command does nothing. The two window
  // handles travel as plain numbers.
  if (std::sscanf(text, "%d %d %d %d %d %d %d", &x1, &x2, &y1, &y2, &show, &parent, &order) != 7) return false;
  rect = QXVIDEORECT{sizeof(QXVIDEORECT), static_cast<WORD>(x1), static_cast<WORD>(x2), static_cast<WORD>(y1),
                     static_cast<WORD>(y2), static_cast<WORD>(show), HWND(static_cast<WORD>(parent)),
                     HWND(static_cast<WORD>(order))};
  return true;
#else
  if (lParam == 0) return false;
  // Copied, so the sender's record need only last as long as the message.
  rect = *reinterpret_cast<const QXVIDEORECT*>(lParam);
  return true;
#endif
}

// The file name of command 29, into `name`.
bool NameOf(LPARAM lParam, char* name, int size) {
#ifdef QXPCD_ATOM_FORMS
  return GlobalGetAtomName(static_cast<ATOM>(LOWORD(static_cast<DWORD_PTR>(lParam))), name, size) != 0;
#else
  if (lParam == 0) return false;
  // Cuts a long name to size - 1 characters and always ends it: with the caller's 260 bytes, 259
  // characters remain.
  lstrcpyn(name, reinterpret_cast<LPCSTR>(lParam), size);
  return true;
#endif
}

void Command(HWND hwnd, WPARAM command, LPARAM lParam) {
  State& state = g_state;
  if (command >= IDM_TRANSFORM_FIRST && command <= IDM_TRANSFORM_LAST) {
    // Command 8 gives index 4 and so code 2. The table needs one entry for each command from 4 to
    // 11.
    Transform(kTransformCodes[command - IDM_TRANSFORM_FIRST]);
  } else if (command >= IDM_RESOLUTION_FIRST && command <= IDM_RESOLUTION_LAST) {
    // Command 12 gives PCD_BASE_OVER_16 itself and 17 the value five higher, so this relies on the
    // library numbering its resolutions in sequence.
    SetResolution(static_cast<WORD>(PCD_BASE_OVER_16 + command - IDM_RESOLUTION_FIRST));
  } else {
    switch (command) {
      case IDM_CLOSE: Close(hwnd); break;
      case IDM_RESOLUTION_SMALLEST: SetResolution(PCD_BASE_OVER_64); break;
      case IDM_FORMAT_SINGLE: SetFormat(PCD_SINGLE); break;
      case IDM_FORMAT_RGB: SetFormat(PCD_RGB); break;
      case IDM_FORMAT_PALETTE:
      case IDM_FORMAT_PALETTE2: SetFormat(PCD_PALETTE); break;
      case IDM_LUT_CHOOSE:
        ChooseLookUpTable();
        // A table already in use must be handed to the library again for the new contents to show;
        // otherwise the new one waits for command 25.
        if (state.lookUpInUse) UseLookUpTable(true);
        break;
      case IDM_LUT_STANDARD:
        // Without this check the command would reload the picture and lose a turn made since it
        // was loaded.
        if (state.lookUpInUse) UseLookUpTable(false);
        break;
      case IDM_LUT_ALTERNATIVE:
        if (!state.lookUpInUse) UseLookUpTable(true);
        break;
      case IDM_PLACE: {
        QXVIDEORECT rect{};
        if (RectOf(lParam, rect)) PlaceWindow(rect);
        break;
      }
      case IDM_SHOW: {
        char name[260] = {};
        if (NameOf(lParam, name, sizeof name)) ShowImage(name);
        break;
      }
#ifdef QXPCD_ATOM_FORMS
      // These two commands change only the flag; nothing is placed or redrawn here.
      case IDM_CROPPING_ON: state.bCropping = 1; break;
      case IDM_SCALING_ON: state.bUseStretch = 1; break;
#endif
      default: break;  // 22, the export, is switched off
    }
  }
}

bool IsInput(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// The first instance binds the library, makes the palettes and registers the window classes. If a
// step fails the classes stay unregistered, CreateWindow then fails, and the program ends with 0
// and no message.
int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  State& state = g_state;
  state = State{};
  state.instance = instance;
  char text[64];
  if (!previous) {
    // The order matters: the palettes are made with entries that BindLibrary has to fill first.
    // The two strings are only checked for being there.
    const bool ready = BindLibrary() && CreatePalettes() && LoadString(instance, IDS_APP_NAME, text, sizeof text) > 0 &&
                       LoadString(instance, IDS_INI_FILE, text, sizeof text) > 0;
    if (ready) {
      WNDCLASS window_class{};
      window_class.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
      window_class.lpfnWndProc = &MAINWNDPROC;
      window_class.hInstance = instance;
      window_class.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_VIEWER));
      window_class.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
      window_class.lpszClassName = kWindowTitle;
      RegisterClass(&window_class);
      WNDCLASS progress{};
      progress.lpfnWndProc = &DefWindowProc;
      progress.hInstance = instance;
      progress.lpszClassName = kProgressClass;
      RegisterClass(&progress);
    }
  }
  if (LoadString(instance, IDS_UNTITLED, text, sizeof text) == 0) return 0;
  // A window of the desktop until the driver gives it a parent; the window manager makes no
  // child windows of the desktop itself, so it starts as a popup.
  const HWND hwnd = CreateWindow(kWindowTitle, kWindowTitle, WS_POPUP | WS_CLIPSIBLINGS, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, HWND(), HMENU(), instance, nullptr);
  if (!hwnd) {
    // A palette can exist only after the library was bound, so freePalette is set whenever one of
    // these handles is.
    if (state.palette256) g_library.freePalette(state.palette256);
    if (state.palette16) g_library.freePalette(state.palette16);
    return 0;
  }
  ShowWindow(hwnd, show);
  // Read once, so a later change to the configuration does not reach a running viewer.
  state.bUseStretch = ReadByteSetting("\\hardware\\devices\\cd_photo\\scaling");
  state.bCropping = ReadByteSetting("\\hardware\\devices\\cd_photo\\cropping");
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Values below 32 are load errors, or 0 when nothing was loaded, and not modules that can be
  // freed.
  if (g_library.module.value() >= 32) FreeLibrary(g_library.module);
  g_library = Library{};
  return static_cast<int>(msg.wParam);
}

}  // namespace

State& TheState() { return g_state; }
Library& TheLibrary() { return g_library; }

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  State& state = g_state;
  // Input ends here whether or not there is a parent yet; the viewer itself does not act on it.
  if (IsInput(message)) {
    if (state.parent) SendMessage(state.parent, message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_CREATE: {
      // The palettes and the instance were set before CreateWindow sent this message. Without
      // saving them the reset below would lose the palette handles, and Close could not free them.
      const HPALETTE palette256 = state.palette256, palette16 = state.palette16;
      const HINSTANCE instance = state.instance;
      const BYTE stretch = state.bUseStretch, cropping = state.bCropping;
      state = State{};
      state.instance = instance;
      state.palette256 = palette256;
      state.palette16 = palette16;
      state.bUseStretch = stretch;
      state.bCropping = cropping;
      state.window = hwnd;
      const HDC dc = GetDC(HWND());
      // Both factors are needed: a display with 4 planes of 1 bit has 1 * 4 = 4 bits, one with a
      // single 8-bit plane has 8.
      state.displayBits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
      ReleaseDC(HWND(), dc);
      state.screenWidth = GetSystemMetrics(SM_CXSCREEN);
      state.screenHeight = GetSystemMetrics(SM_CYSCREEN);
      state.lookUpTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kLookUpTableBytes);
      // Returning -1 makes CreateWindow fail, and WinMainProc then frees the palettes and leaves.
      return state.lookUpTable ? 0 : -1;
    }
    case WM_COMMAND: Command(hwnd, wParam, lParam); return 0;
    case WM_PAINT: PaintWindow(hwnd); return 0;
    case WM_DESTROY:
      state.window = HWND();
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace qxpcd16

using namespace qxpcd16;

#ifdef QXPCD_ATOM_FORMS
ORV_PROGRAM(QXPCD32, WinMainProc, ORV_EXPORT(1, "MAINWNDPROC", MAINWNDPROC));
#else
ORV_PROGRAM(QXPCD16, WinMainProc, ORV_EXPORT(1, "MAINWNDPROC", MAINWNDPROC));
#endif
