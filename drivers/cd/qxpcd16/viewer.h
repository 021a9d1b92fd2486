// QXPCD16's state: the photo CD viewer, a program with one window that shows one image of the
// access library PCDLIB, placed by the photo CD driver in a rectangle on a parent window. Keys
// and mouse messages go on to the parent. The 32-bit build of the same sources (QXPCD32) takes
// its rectangles and names as global atoms and knows the scaling and cropping commands.
#pragma once

#include <cstddef>

#include "devmgr/qxrecords.h"
#include "drivers/cd/qxpcd16/lookup_file.h"
#include "outside/photocd/pcdlib.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxpcd16 {

inline constexpr int kSmallWidth = 160;   // a rectangle wider than this and higher than
inline constexpr int kSmallHeight = 119;  // this is large

// The library's entries, bound by ordinal at start.
struct Library {
  HINSTANCE module{};
  PCDCREATEPALETTE_PROC createPalette = nullptr;
  PCDOPEN_PROC open = nullptr;
  PCDCLOSE_PROC close = nullptr;
  PCDGETROTATION_PROC getRotation = nullptr;
  PCDSETORIENTATION_PROC setOrientation = nullptr;
  PCDSETRESOLUTION_PROC setResolution = nullptr;
  PCDSETFORMAT_PROC setFormat = nullptr;
  PCDSETPALETTE_PROC setPalette = nullptr;
  PCDGETSIZE_PROC getSize = nullptr;
  PCDLOAD_PROC load = nullptr;
  PCDTRANSFORM_PROC transform = nullptr;
  PCDFREEBITMAP_PROC freeBitmap = nullptr;
  PCDFREEPALETTE_PROC freePalette = nullptr;
  PCDSETLUMATABLE_PROC setLumaTable = nullptr;
  PCDRELEASE_PROC release = nullptr;
};

struct State {
  HINSTANCE instance{};
  HWND window{};
  HWND parent{};
  HPCDIMAGE image = 0;
  HGLOBAL bitmap{};
  WORD resolution = PCD_BASE;
  WORD format = PCD_RGB;
  BYTE bUseStretch = 0;
  BYTE bCropping = 0;
  int displayBits = 8;
  int screenWidth = 640;
  int screenHeight = 480;
  HPALETTE palette256{};
  HPALETTE palette16{};
  HGLOBAL lookUpTable{};
  WORD lookUpCount = 0;
  bool lookUpInUse = false;
  // The last one received; hPlacementOrder stays 0. Aligned so that its handles are.
  alignas(8) QXVIDEORECT rect{};
  WORD secondHandle = 0;
};

State& TheState();
Library& TheLibrary();

// Binds the library's entries; false when it or one of them is missing.
bool BindLibrary();
// The two palettes, made at start; false when either fails.
bool CreatePalettes();

// Command 29: a new image.
void ShowImage(LPCSTR fileName);
// Frees the loaded bitmap and loads the image again at the current settings.
bool LoadImage();
// Command 28 with its rectangle.
void PlaceWindow(const QXVIDEORECT& rect);
// Draws the loaded bitmap into the window.
void PaintWindow(HWND window);
// Command 23: choose and read an alternative table.
void ChooseLookUpTable();

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qxpcd16
