// The menu objects behind HMENU, shared by the menu calls and the menu's modal loop.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/engine/geometry.h"
#include "platform/user/user.h"

namespace orv::user {

struct MenuItem {
  UINT flags = 0;   // MF_ state and kind bits
  UINT id = 0;      // a popup item's is its popup menu
  HMENU popup;
  std::string text;  // "&" marks the mnemonic; "\t" starts the accelerator column
  HBITMAP bitmap;    // MF_BITMAP
  DWORD data = 0;    // MF_OWNERDRAW
};

struct Menu {
  bool popup = false;  // made by CreatePopupMenu
  std::vector<MenuItem> items;
  int hilite = -1;     // the item shown highlighted in a bar
  bool system = false; // a window's system menu
};

// Width of the check-mark column of a popup.
inline constexpr int kCheckWidth = 14;

Menu* FindMenu(HMENU menu);
// A top-level window's bar, when it has one.
HMENU BarMenuOf(HWND hwnd);
// The bar's items as laid out on the screen.
struct BarSlot {
  std::size_t index;
  gfx::Rect rect;  // screen coordinates
};
std::vector<BarSlot> BarLayout(HWND hwnd);
// The system-menu box of a window's caption (screen coordinates), when it has one.
std::optional<gfx::Rect> SystemMenuBox(HWND hwnd);
// The hidden window class that moves and sizes windows (sysmenu.cpp).
void RegisterMoveSizeClass();
// A menu template of known size.
ORV_API HMENU MenuFromBytes(std::span<const std::byte> bytes);

}  // namespace orv::user
