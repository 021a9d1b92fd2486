// QXPCD's shared state: the photo CD and bitmap driver (device key cd_photo). Photo CD images
// are shown by a viewer program driven with command messages (pointers up to Windows 3.10,
// global atoms above); bitmaps by the driver's own "BMPWindow", drawn through QXAVIGEN. Only
// one of the two shows, on the rectangle kept from the last function 7. The driver sends no
// notifications.
#pragma once

#include <string>
#include <vector>

#include "devmgr/qxdrv.h"
#include "drivers/cd/qxavigen/qxavigen.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxpcd {

// The viewer protocol's commands (WM_COMMAND wParam).
enum : WPARAM {
  PCD_CMD_CLOSE = 2,
  PCD_CMD_PLACE = 28,
  PCD_CMD_SHOW = 29,
  PCD_CMD_CROPPING = 30,
  PCD_CMD_SCALING = 31,
};

inline constexpr WORD kWindows310 = 0x030A;  // major x 256 + minor
inline constexpr std::size_t kFileNameBytes = 256;

// QXAVIGEN's drawing entries, bound by ordinal at open; a missing one draws nothing.
struct AviGen {
  HINSTANCE module{};
  DWORD drawHandle = 0;
  HPALETTE palette{};
  DLL_DRAW_DIB_BEGIN_PROC begin = nullptr;
  DLL_DRAW_DIB_DRAW_PROC draw = nullptr;
  DLL_DRAW_DIB_END_PROC end = nullptr;
  DLL_DRAW_DIB_CLOSE_PROC close = nullptr;
  DLL_DRAW_DIB_SET_PALETTE_PROC setPalette = nullptr;
};

struct State {
  HINSTANCE instance{};
  bool enabled = false;
  bool opened = false;
  // x1, x2, y1, y2, bShow and hParentWindow of the last function 7; aligned so that its
  // handles are.
  alignas(8) QXVIDEORECT rect{};
  bool bitmapMode = false;  // the bitmap window shows, else the viewer
  HWND viewer{};
  HWND bitmapWindow{};
  WORD windowsVersion = 0x030A;
  char cdDrive[3] = {};     // "X:" once known
  char currentFile[kFileNameBytes] = {};
  BYTE scaling = 0;
  BYTE cropping = 0;
  WORD talk = 0;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  AviGen avigen;
  HGLOBAL bitmap{};         // header, colours and bits of the bitmap window's picture
  bool bitmapLoaded = false;
  std::vector<std::string> scanFiles;  // of the last scan first
  std::size_t scanNext = 0;
  bool scanned = false;
};

State& TheState();

// "Photo CD: <text>\n", while the talk switch is on.
void Trace(const std::string& text);

// ---- the viewer and the windows (viewer_link.cpp)
// INT 2Fh function 1500h: the number of CD-ROM drives and the first one (0 = A); false when
// the extensions do not answer.
bool AskCdRomExtensions(WORD& drives, WORD& first);
// Finds the viewer's window or starts the viewer and waits for it; traces when it cannot.
void StartViewer();
// Sends a command with a rectangle or a file name to the viewer, in the form of the Windows
// version.
void SendRectToViewer(const QXVIDEORECT& rect);
void SendNameToViewer(const char* name);
WORD WINAPI DEVSHOWHIDE(WORD bitmap);
WORD WINAPI DEVSHOW(QXDEVICE* device, QXTRACK* track);
WORD WINAPI DEVSETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect);

// ---- the bitmap window (bitmap_window.cpp)
bool CreateBitmapWindow();
void DestroyBitmapWindow();
LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- QXAVIGEN (avigen_binding.cpp)
void BindAviGen();
void ReleaseAviGen();

// ---- scan, make track and record (tracks.cpp, record.cpp)
WORD WINAPI DEVSCANFIRST(QXDEVICE* device, QXTRACK* track);
WORD WINAPI DEVSCANNEXT(QXDEVICE* device, QXTRACK* track);
WORD WINAPI DEVMAKETRACK(QXDEVICE* device, const char* file, QXTRACK* track);
WORD WINAPI DEVRECORD(QXDEVICE* device, char* destination);

}  // namespace qxpcd
