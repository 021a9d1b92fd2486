// Showing an image: opening it for the display's depth, choosing the resolution for the
// rectangle the driver gives, loading, and placing the window on its parent.
#include <algorithm>

#include "drivers/cd/qxpcd16/viewer.h"
#include "platform/user/user.h"

namespace qxpcd16 {

namespace {

// Opens an image through the access library and fits the viewer's window to the rectangle asked
// for. ShowImage replaces the current image and, once a parent window is known, calls PlaceWindow,
// which picks a resolution, loads the bitmap, measures the image and moves the window. Image,
// bitmap, resolution and rectangle stay in the shared state, so PlaceWindow can run again for a
// new rectangle without opening the file again. The library must be bound before any of this.
struct Box {
  int left, top, width, height;
};

bool ImageRect(int& width, int& height) {
  RECT rect{};
  if (TheLibrary().getSize(TheState().image, &rect) != PCD_OK) return false;
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
  return true;
}

void SetAndLoad(WORD resolution) {
  State& state = TheState();
  state.resolution = resolution;
  TheLibrary().setResolution(state.image, resolution);
  LoadImage();
}

// The box of a stretched picture: landscape pictures full width and at most 3:4 high, portrait
// ones the whole rectangle when cropped, else a centred 3:4 box of the rectangle's height.
bool StretchedBox(int x1, int y1, int w, int h, Box& box) {
  SetAndLoad(PCD_BASE);
  int width = 0, height = 0;
  if (!ImageRect(width, height)) return false;
  if (width > height) {
    // Divides before multiplying, so the height is a multiple of 3: a width of 642 gives 160 * 3 =
    // 480, cut to h if that is less.
    box = {x1, y1, w, std::min((w / 4) * 3, h)};
  } else if (TheState().bCropping != 0) {
    box = {x1, y1, w, h};
  } else {
    // For a 640 by 480 rectangle the box is 360 wide and starts 140 to the right of x1.
    const int box_width = (h / 4) * 3;
    box = {x1 + (w - box_width) / 2, y1, box_width, h};
  }
  return true;
}

// The window goes to a new parent only: the window manager need not move it where it is.
void AdoptParent(HWND parent) {
  State& state = TheState();
  if (state.parent == parent) return;
  state.parent = parent;
  SetParent(state.window, parent);
}

}  // namespace

bool LoadImage() {
  State& state = TheState();
  const Library& library = TheLibrary();
  if (state.bitmap) library.freeBitmap(state.bitmap);
  // Cleared right after the release, so the early returns below leave no handle to a freed bitmap.
  state.bitmap = HGLOBAL();
  if (state.image == 0) return false;
  if (state.resolution >= PCD_4BASE) {
    RECT rect{};
    if (library.getSize(state.image, &rect) != PCD_OK) return false;
    RECT client{};
    GetClientRect(state.window, &client);
    // At the high resolutions only the part that fits the window is loaded, its sides rounded down
    // to multiples of 8: 645 becomes 640.
    rect.right = static_cast<short>(std::min(rect.right, client.right) / 8 * 8);
    rect.bottom = static_cast<short>(std::min(rect.bottom, client.bottom) / 8 * 8);
    return library.load(state.image, &rect, &state.bitmap) == PCD_OK;
  }
  return library.load(state.image, nullptr, &state.bitmap) == PCD_OK;
}

// Releases the bitmap, then closes the image, then opens the new file. If either release fails it
// stops there, and the new file is not opened.
void ShowImage(LPCSTR fileName) {
  State& state = TheState();
  const Library& library = TheLibrary();
  if (state.bitmap) {
    if (library.freeBitmap(state.bitmap) != PCD_OK) return;
    state.bitmap = HGLOBAL();
  }
  if (state.image != 0) {
    if (library.close(state.image) != PCD_OK) return;
    state.image = 0;
  }
  if (library.open(fileName, &state.image) != PCD_OK) {
    state.image = 0;
    return;
  }
  if (state.displayBits >= 9) {
    state.format = PCD_RGB;
  } else if (state.displayBits >= 4) {
    state.format = PCD_PALETTE;
    library.setFormat(state.image, PCD_PALETTE);
    // Depths 4 to 7 take the 16-entry palette and 8 the 256-entry one; from 9 bits on no palette
    // is set.
    library.setPalette(state.image, state.displayBits < 8 ? state.palette16 : state.palette256);
  } else {
    state.format = PCD_SINGLE;
    library.setFormat(state.image, PCD_SINGLE);
  }
  WORD rotation = 0;
  // Done before PlaceWindow, which tells portrait from landscape by the size the library reports.
  if (library.getRotation(state.image, &rotation) == PCD_OK) library.setOrientation(state.image, rotation);
  state.lookUpInUse = false;
  if (state.rect.hParentWindow) PlaceWindow(state.rect);
}

void PlaceWindow(const QXVIDEORECT& rect) {
  State& state = TheState();
  state.rect = rect;
  // The order handle counts for this call only: SetWindowPos below takes it from the argument,
  // while a later repeat from ShowImage passes none.
  state.rect.hPlacementOrder = HWND();
  if (!state.window) return;
  if (rect.bShow == 0) {
    if (IsWindow(rect.hParentWindow)) {
      AdoptParent(rect.hParentWindow);
      ShowWindow(state.window, SW_HIDE);
    }
    return;
  }
  // The coordinates are read as signed 16-bit values, so 0xFFF6 means -10, a position left of or
  // above the parent's origin.
  const int x1 = static_cast<short>(rect.x1), y1 = static_cast<short>(rect.y1);
  const int w = static_cast<short>(rect.x2) - x1, h = static_cast<short>(rect.y2) - y1;
  Box box{x1, y1, w, h};
  {
    const bool large = w > kSmallWidth && h > kSmallHeight;
    if (state.bUseStretch != 0) {
      if (!large) SetAndLoad(PCD_BASE_OVER_16);
      if (!StretchedBox(x1, y1, w, h, box)) return;
    } else if (large) {
      if (state.screenWidth <= 640) {
        SetAndLoad(PCD_BASE_OVER_4);
      } else {
        SetAndLoad(PCD_BASE);
        int width = 0, height = 0;
        // A portrait picture is loaded again at the lower resolution.
        if (ImageRect(width, height) && height > width) SetAndLoad(PCD_BASE_OVER_4);
      }
      int width = 0, height = 0;
      if (ImageRect(width, height)) {
        // Centred on the screen's size, not in the given rectangle: 768 by 512 on an 800 by 600
        // screen starts at 16, 44. If the size is not available, the box stays the given
        // rectangle.
        box = {(state.screenWidth - width) / 2, (state.screenHeight - height) / 2, width, height};
      }
    } else {
      SetAndLoad(PCD_BASE_OVER_16);
      int width = 0, height = 0;
      if (!ImageRect(width, height)) return;
      // A picture higher than 128 rows, such as one of 128 by 192, is loaded again one step
      // smaller.
      if (height > 128) {
        SetAndLoad(PCD_BASE_OVER_64);
        if (!ImageRect(width, height)) return;
      }
      // A picture larger than the rectangle is held to its corner and size: with w = 100 and width
      // = 192 the offset of -46 is dropped and the box is 100 wide.
      box = {std::max(x1, x1 + (w - width) / 2), std::max(y1, y1 + (h - height) / 2), std::min(width, w),
             std::min(height, h)};
    }
  }
  if (!IsWindow(rect.hParentWindow)) return;
  AdoptParent(rect.hParentWindow);
  SetWindowPos(state.window, rect.hPlacementOrder, box.left, box.top, box.width, box.height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The bitmap may have changed while the window kept its place and size, so a repaint is asked
  // for explicitly, without erasing the background first.
  InvalidateRect(state.window, nullptr, FALSE);
}

}  // namespace qxpcd16
