// Menus: the objects behind HMENU, the calls that build and query them, menu templates, and the
// bar of a window drawn in its non-client area. Popups and their modal loop: menu_tracking.cpp.
#include "platform/user/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "platform/kernel/lstr.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/session.h"
#include "platform/user/menu_objects.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// The bits an item keeps. Those that only steer a call, such as MF_BYPOSITION, are masked off, and
// so is MF_HILITE, because the highlight is kept once per menu as an index.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_POPUP |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR | MF_HELP |
                            MF_USECHECKBITMAPS;
// Deeper popups than this in a template are taken as a damaged one.
constexpr int kTemplateDepth = 16;
// Menus in memory are read as Win16 read them: within their segment.
constexpr std::size_t kSegment = 0x10000;
// Space left and right of a bar item's text.
constexpr int kBarPad = 8;

// Owns the Menu objects by handle value, while the session's handle table holds plain pointers to
// the same objects. An entry must therefore leave both together, as in DestroyMenu.
struct MenuStore {
  std::map<WORD, std::unique_ptr<Menu>> menus;

  MenuStore() = default;
  MenuStore(const MenuStore&) = delete;
  MenuStore& operator=(const MenuStore&) = delete;
  ~MenuStore() {
    // The handle table belongs to the session, so it is touched only while one is running.
    if (!Session::Running()) return;
    for (auto& [value, menu] : menus) Session::Get().handles().Release(value);
  }
};

std::unique_ptr<MenuStore> g_store;

MenuStore& Store() {
  if (!g_store) {
    g_store = std::make_unique<MenuStore>();
    // Registered anew each time a store is created, so a store made after a reset is dropped at
    // the end of its session as well.
    Session::Get().OnEnd([] { g_store.reset(); });
  }
  return *g_store;
}

HMENU NewMenu(bool popup) {
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  MenuStore& store = Store();
  // The table gets the raw pointer before the store takes ownership. Moving the unique_ptr does
  // not move the Menu, so the pointer stays valid; if no handle is free, the Menu is freed on
  // return.
  WORD value = Session::Get().handles().Allocate(HandleType::Menu, menu.get());
  if (value == 0) return nullptr;
  store.menus[value] = std::move(menu);
  return HMENU(value);
}

// An item found by command (depth first, through the popups) or by position.
struct Located {
  // The menu that directly holds the item, which may be a popup far below the one searched. The
  // index is good only until items are inserted into or removed from that menu.
  Menu* menu;
  std::size_t index;
  MenuItem& item() const { return menu->items[index]; }
};

// An item is compared before its popup is entered, and the first match wins when ids repeat. A
// popup item's id is its popup's handle value, so that value finds it too. The depth limit also
// ends the search in a menu that contains itself.
std::optional<Located> FindByCommand(Menu* menu, UINT id, int depth) {
  if (menu == nullptr || depth > kTemplateDepth) return std::nullopt;
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& item = menu->items[i];
    if ((item.flags & MF_SEPARATOR) == 0 && item.id == id) return Located{menu, i};
    if ((item.flags & MF_POPUP) != 0) {
      if (auto found = FindByCommand(FindMenu(item.popup), id, depth + 1)) return found;
    }
  }
  return std::nullopt;
}

std::optional<Located> Locate(HMENU handle, UINT position, UINT flags) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return std::nullopt;
  if ((flags & MF_BYPOSITION) != 0) {
    // A position counts in this menu alone, whereas a command id is looked for in its popups as
    // well.
    if (position >= menu->items.size()) return std::nullopt;
    return Located{menu, position};
  }
  return FindByCommand(menu, position, 0);
}

// Builds an item without touching a menu, so callers can give up on a failure with nothing
// changed. What the last argument means depends on the flags: a bitmap handle in its low word, a
// value for an owner-drawn item, or text; null text leaves the string empty.
std::optional<MenuItem> MakeItem(UINT flags, UINT id, LPCSTR item) {
  MenuItem made;
  made.flags = flags & kItemFlags;
  made.id = id;
  if ((flags & MF_POPUP) != 0) {
    // For a popup the id argument carries the menu handle, which must name a live menu.
    made.popup = HMENU(static_cast<int>(id));
    if (FindMenu(made.popup) == nullptr) return std::nullopt;
  }
  if ((flags & MF_SEPARATOR) != 0) {
    // A separator keeps just its column breaks and has id 0; FindByCommand passes over it.
    made.flags &= MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK;
    made.id = 0;
  } else if ((flags & MF_BITMAP) != 0) {
    made.bitmap = HBITMAP(static_cast<int>(LOWORD(reinterpret_cast<std::uintptr_t>(item))));
  } else if ((flags & MF_OWNERDRAW) != 0) {
    made.data = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(item));
  } else if (item != nullptr) {
    made.text = item;
  }
  return made;
}

// A menu template's items, up to the MF_END of the level, popups made as they come.
bool ReadItems(std::span<const std::byte> bytes, std::size_t& at, HMENU into, int depth) {
  if (depth > kTemplateDepth) return false;
  for (;;) {
    auto word = [&](WORD& value) {
      // The size is tested first because the subtraction is unsigned and would wrap for fewer than
      // 2 bytes. Words are stored low byte first, so 10 00 reads as 0x0010.
      if (bytes.size() < 2 || at > bytes.size() - 2) return false;
      value = static_cast<WORD>(std::to_integer<unsigned>(bytes[at]) |
                                (std::to_integer<unsigned>(bytes[at + 1]) << 8));
      at += 2;
      return true;
    };
    WORD flags = 0, id = 0;
    if (!word(flags)) return false;
    // A popup entry has no id word, so reading one would swallow the first two bytes of its text.
    if ((flags & MF_POPUP) == 0 && !word(id)) return false;
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != std::byte{0}) ++end;
    // Text that reaches the end of the bytes without a terminating zero makes the template
    // invalid.
    if (end >= bytes.size()) return false;
    std::string text(reinterpret_cast<const char*>(bytes.data() + at), end - at);
    at = end + 1;
    UINT item_flags = flags & ~MF_END & kItemFlags;
    // An entry with no id and no text is a separator too, even when MF_SEPARATOR is not set.
    bool separator =
        (flags & MF_SEPARATOR) != 0 || ((flags & MF_POPUP) == 0 && id == 0 && text.empty());
    if ((flags & MF_POPUP) != 0) {
      HMENU popup = NewMenu(true);
      if (!popup) return false;
      // The position is shared by reference, so after the popup's own MF_END this level goes on
      // right behind it.
      bool read = ReadItems(bytes, at, popup, depth + 1);
      // Attached even if reading it failed: the popup then hangs in the tree, and MenuFromTemplate
      // frees it by destroying the root.
      AppendMenu(into, item_flags, popup.value(), text.c_str());
      if (!read) return false;
    } else if (separator) {
      AppendMenu(into, MF_SEPARATOR | (item_flags & (MF_MENUBREAK | MF_MENUBARBREAK)), 0, nullptr);
    } else {
      AppendMenu(into, item_flags & ~MF_POPUP, id, text.c_str());
    }
    // Tested after the item is added, as the flag sits on the last item of a level. On a popup it
    // ends the level that holds the popup, once the popup's own items have been read.
    if ((flags & MF_END) != 0) return true;
  }
}

HMENU MenuFromTemplate(std::span<const std::byte> bytes) {
  if (bytes.size() < 4) return nullptr;
  // The second header word is the distance from the end of the 4-byte header to the first item:
  // bytes 06 00 give 6, so reading starts at 10. The version word is not examined.
  std::size_t offset =
      std::to_integer<std::size_t>(bytes[2]) | (std::to_integer<std::size_t>(bytes[3]) << 8);
  std::size_t at = 4 + offset;
  if (at >= bytes.size()) return nullptr;
  HMENU menu = NewMenu(false);
  if (!menu) return nullptr;
  if (!ReadItems(bytes, at, menu, 0)) {
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

// Child windows are turned away because the bar's handle is kept in the window's id field, which
// for a child is its control id. A window returned here need not have a menu; BarMenuOf checks
// that.
Window* TopLevelWithMenu(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  if (window == nullptr || (window->style & WS_CHILD) != 0 || window == WM().desktop())
    return nullptr;
  return window;
}

// The bar's place in the window, in window coordinates.
gfx::Rect BarRect(Window* window) {
  Frame frame = FrameOf(window->style, window->ex_style);
  int top = frame.side + frame.caption;
  // The bar spans the width between the side frames and starts right below the caption.
  return {frame.side, top, window->rect.width() - frame.side, top + GetSystemMetrics(SM_CYMENU)};
}

void DrawBarItem(HDC dc, const MenuItem& item, const gfx::Rect& box, bool selected) {
  RECT rect = ToRECT(box);
  // A system colour index plus one stands for a brush of that colour in FillRect.
  FillRect(dc, &rect, HBRUSH((selected ? COLOR_HIGHLIGHT : COLOR_MENU) + 1));
  bool grayed = (item.flags & MF_GRAYED) != 0;
  // Gray wins over the highlight for the text, while the background still shows the selection.
  SetTextColor(dc, GetSysColor(grayed     ? COLOR_GRAYTEXT
                               : selected ? COLOR_HIGHLIGHTTEXT
                                          : COLOR_MENUTEXT));
  DrawText(dc, item.text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

Menu* FindMenu(HMENU menu) {
  // Without a store no menu exists, and the session need not be asked.
  if (!menu || !g_store) return nullptr;
  return Session::Get().handles().Get<Menu>(menu.value(), HandleType::Menu);
}

HMENU BarMenuOf(HWND hwnd) {
  Window* window = TopLevelWithMenu(hwnd);
  if (window == nullptr) return nullptr;
  HMENU menu(static_cast<int>(window->id));
  // The id is checked against the live menus, so a bar whose menu has been destroyed counts as no
  // bar.
  return FindMenu(menu) != nullptr ? menu : HMENU();
}

// Lays the items out from left to right in screen coordinates. Separators get no slot, so a slot's
// number can differ from its item's position; use the stored index to reach the item.
std::vector<BarSlot> BarLayout(HWND hwnd) {
  std::vector<BarSlot> slots;
  Window* window = TopLevelWithMenu(hwnd);
  Menu* menu = FindMenu(BarMenuOf(hwnd));
  if (window == nullptr || menu == nullptr) return slots;
  gfx::Rect bar = BarRect(window).Offset(window->rect.left, window->rect.top);
  HDC dc = GetDC(nullptr);
  // The same font as in PaintMenuBar, or the measured widths would not fit the drawn text.
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int x = bar.left;
  std::optional<std::size_t> help;
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if ((item.flags & MF_SEPARATOR) != 0) continue;
    RECT measure{0, 0, 0, 0};
    DrawText(dc, item.text.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE);
    // A text 30 pixels wide takes 30 + 2 * 8 = 46.
    int width = measure.right - measure.left + 2 * kBarPad;
    if ((item.flags & MF_HELP) != 0 && !help) help = slots.size();
    // The last pixel row is left free for the line that PaintMenuBar draws under the bar.
    slots.push_back({i, {x, bar.top, x + width, bar.bottom - 1}});
    x += width;
  }
  // The help item and those after it go to the bar's right end.
  if (help && x < bar.right) {
    // With the items ending at 400 and the bar at 600, the help group moves right by 200. A bar
    // that is already full is left as it is.
    int shift = bar.right - x;
    for (std::size_t s = *help; s < slots.size(); ++s)
      slots[s].rect = slots[s].rect.Offset(shift, 0);
  }
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  return slots;
}

int MenuBarHeight(HWND hwnd) { return BarMenuOf(hwnd) ? GetSystemMetrics(SM_CYMENU) : 0; }

bool MenuBarContains(HWND hwnd, POINT point) {
  Window* window = TopLevelWithMenu(hwnd);
  if (window == nullptr || !BarMenuOf(hwnd)) return false;
  return BarRect(window).Offset(window->rect.left, window->rect.top).Contains(point.x, point.y);
}

void PaintMenuBar(HWND hwnd) {
  Window* window = TopLevelWithMenu(hwnd);
  Menu* menu = FindMenu(BarMenuOf(hwnd));
  if (window == nullptr || menu == nullptr || !IsShown(window)) return;
  HDC dc = GetWindowDC(hwnd);
  gfx::Rect bar = BarRect(window);
  RECT whole = ToRECT(bar);
  FillRect(dc, &whole, HBRUSH(COLOR_MENU + 1));
  // The cast is needed because the subtraction yields an int, which braces do not narrow by
  // themselves.
  RECT line{whole.left, static_cast<std::int16_t>(whole.bottom - 1), whole.right, whole.bottom};
  FillRect(dc, &line, HBRUSH(COLOR_WINDOWFRAME + 1));
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (const BarSlot& slot : BarLayout(hwnd)) {
    // The layout is in screen coordinates but a window DC starts at the window's corner, so the
    // window's position is taken off again.
    gfx::Rect box = slot.rect.Offset(-window->rect.left, -window->rect.top);
    DrawBarItem(dc, menu->items[slot.index], box, menu->hilite == static_cast<int>(slot.index));
  }
  SelectObject(dc, old_font);
  ReleaseDC(hwnd, dc);
}

void DestroyWindowMenus(HWND hwnd) {
  // BarMenuOf gives null for a child window, so a control id is never mistaken for a menu to
  // destroy.
  if (HMENU bar = BarMenuOf(hwnd)) DestroyMenu(bar);
  GetSystemMenu(hwnd, TRUE);
}

HMENU MenuFromBytes(std::span<const std::byte> bytes) { return MenuFromTemplate(bytes); }

}  // namespace orv::user

using namespace orv::user;
namespace gfx = orv::gfx;

HMENU WINAPI CreateMenu() { return NewMenu(false); }

HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }

BOOL WINAPI DestroyMenu(HMENU handle) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return FALSE;
  // Popups first; a popup found twice (a damaged tree) is destroyed once.
  std::vector<HMENU> popups;
  for (const MenuItem& item : menu->items) {
    if ((item.flags & MF_POPUP) != 0) popups.push_back(item.popup);
  }
  // The handle goes before the popups are visited, so a popup that leads back here finds no menu
  // and the recursion ends. The popup handles were copied first because the Menu has left the
  // store by then.
  orv::Session::Get().handles().Release(handle.value());
  auto owned = std::move(g_store->menus[handle.value()]);
  g_store->menus.erase(handle.value());
  for (HMENU popup : popups) DestroyMenu(popup);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) { return FindMenu(menu) != nullptr ? TRUE : FALSE; }

BOOL WINAPI AppendMenu(HMENU handle, UINT flags, UINT id, LPCSTR item) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return FALSE;
  auto made = MakeItem(flags, id, item);
  if (!made) return FALSE;
  menu->items.push_back(std::move(*made));
  return TRUE;
}

BOOL WINAPI InsertMenu(HMENU handle, UINT position, UINT flags, UINT id, LPCSTR item) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return FALSE;
  auto made = MakeItem(flags, id, item);
  if (!made) return FALSE;
  // A position past the end, or a command not found, appends.
  Menu* into = menu;
  std::size_t index = menu->items.size();
  // When the command is found inside a popup, the new item goes into that popup, in front of the
  // item found.
  if (auto found = Locate(handle, position, flags)) {
    into = found->menu;
    index = found->index;
  }
  into->items.insert(into->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(*made));
  return TRUE;
}

BOOL WINAPI ModifyMenu(HMENU handle, UINT position, UINT flags, UINT id, LPCSTR item) {
  auto found = Locate(handle, position, flags);
  if (!found) return FALSE;
  auto made = MakeItem(flags, id, item);
  if (!made) return FALSE;
  // The whole item is replaced, including check and gray state, so flags must repeat what is to
  // stay. A popup the old item held is detached but not destroyed.
  found->item() = std::move(*made);
  return TRUE;
}

// Takes out the item alone; a popup it held stays alive under its own handle, unlike with
// DeleteMenu.
BOOL WINAPI RemoveMenu(HMENU handle, UINT position, UINT flags) {
  auto found = Locate(handle, position, flags);
  if (!found) return FALSE;
  found->menu->items.erase(found->menu->items.begin() + static_cast<std::ptrdiff_t>(found->index));
  // With three items and the highlight on 2, a removal leaves two, and 2 >= 2 clears the
  // highlight.
  if (found->menu->hilite >= static_cast<int>(found->menu->items.size())) found->menu->hilite = -1;
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU handle, UINT position, UINT flags) {
  auto found = Locate(handle, position, flags);
  if (!found) return FALSE;
  // Read before the removal, after which the located index no longer refers to this item.
  HMENU popup = (found->item().flags & MF_POPUP) != 0 ? found->item().popup : HMENU();
  RemoveMenu(handle, position, flags);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

BOOL WINAPI CheckMenuItem(HMENU handle, UINT id, UINT check) {
  auto found = Locate(handle, id, check);
  // A missing item gives -1, which keeps it apart from an unchecked one, whose old state is 0. The
  // check argument also says whether id is a position.
  if (!found) return -1;
  UINT old = found->item().flags & MF_CHECKED;
  found->item().flags = (found->item().flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return static_cast<BOOL>(old);
}

BOOL WINAPI EnableMenuItem(HMENU handle, UINT id, UINT enable) {
  auto found = Locate(handle, id, enable);
  if (!found) return -1;
  constexpr UINT kState = MF_GRAYED | MF_DISABLED;
  UINT old = found->item().flags & kState;
  // Both state bits are replaced together, so MF_ENABLED, which is 0, clears gray and disabled
  // alike.
  found->item().flags = (found->item().flags & ~kState) | (enable & kState);
  return static_cast<BOOL>(old);
}

BOOL WINAPI HiliteMenuItem(HWND hwnd, HMENU handle, UINT id, UINT hilite) {
  Menu* menu = FindMenu(handle);
  auto found = Locate(handle, id, hilite);
  // Only an item held directly by this menu qualifies, because the highlight is an index into that
  // menu's own items.
  if (menu == nullptr || !found || found->menu != menu) return FALSE;
  int index = static_cast<int>(found->index);
  if ((hilite & MF_HILITE) != 0) {
    menu->hilite = index;
  } else if (menu->hilite == index) {
    menu->hilite = -1;
  }
  if (BarMenuOf(hwnd) == handle) PaintMenuBar(hwnd);
  return TRUE;
}

int WINAPI GetMenuItemCount(HMENU handle) {
  Menu* menu = FindMenu(handle);
  return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) {
    return static_cast<UINT>(-1);
  }
  const MenuItem& item = menu->items[static_cast<std::size_t>(position)];
  // A popup answers -1 just as a bad position does, while a separator answers 0.
  return (item.flags & MF_POPUP) != 0 ? static_cast<UINT>(-1) : item.id;
}

UINT WINAPI GetMenuState(HMENU handle, UINT id, UINT flags) {
  auto found = Locate(handle, id, flags);
  if (!found) return static_cast<UINT>(-1);
  const MenuItem& item = found->item();
  UINT state = item.flags;
  Menu* popup = (item.flags & MF_POPUP) != 0 ? FindMenu(item.popup) : nullptr;
  if (popup != nullptr) {
    // For a popup the high byte gives the item count, capped at 255, in place of the upper flags:
    // a plain popup of 5 items yields 0x0510.
    state =
        static_cast<UINT>((state & 0xFF) | (std::min<std::size_t>(popup->items.size(), 0xFF) << 8));
  }
  if (found->menu->hilite == static_cast<int>(found->index)) state |= MF_HILITE;
  return state;
}

int WINAPI GetMenuString(HMENU handle, UINT id, LPSTR buffer, int size, UINT flags) {
  auto found = Locate(handle, id, flags);
  // Emptied before the lookup result is examined, so the caller gets an empty string when the item
  // is missing.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (!found || buffer == nullptr || size <= 0) return 0;
  // The size includes the terminator, so a buffer of 4 receives at most 3 characters, and the
  // result is the length actually copied.
  lstrcpyn(buffer, found->item().text.c_str(), size);
  return lstrlen(buffer);
}

HMENU WINAPI GetSubMenu(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
    return nullptr;
  const MenuItem& item = menu->items[static_cast<std::size_t>(position)];
  return (item.flags & MF_POPUP) != 0 ? item.popup : HMENU();
}

DWORD WINAPI GetMenuCheckMarkDimensions() { return MAKELONG(kCheckWidth, kCheckWidth); }

BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
  Window* window = TopLevelWithMenu(hwnd);
  // A null menu is accepted and takes the bar away. The previous menu is not destroyed, so it
  // remains the caller's to reuse or destroy.
  if (window == nullptr || (menu && FindMenu(menu) == nullptr)) return FALSE;
  window->id = menu.value();
  // The bar's height is part of the frame, so the frame is recalculated while position, size,
  // order and activation stay as they are.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

HMENU WINAPI GetMenu(HWND hwnd) { return BarMenuOf(hwnd); }

void WINAPI DrawMenuBar(HWND hwnd) { PaintMenuBar(hwnd); }

HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name) {
  return MenuFromTemplate(orv::ResourceBytes(instance, name, RT_MENU));
}

HMENU WINAPI LoadMenuIndirect(const void* menuTemplate) {
  if (menuTemplate == nullptr) return nullptr;
  // No length comes with the pointer, so one segment is the bound; a well-formed template ends
  // earlier, at the MF_END of its top level.
  return MenuFromTemplate({static_cast<const std::byte*>(menuTemplate), kSegment});
}
