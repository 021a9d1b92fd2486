// Popup menus ("#32768" windows) and the modal loop that runs a menu: TrackPopupMenu and the
// menu bar, by mouse and keyboard. The loop reads the mouse and the keys itself (the owner holds
// the capture while it runs) and lets every other message through.
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "platform/present/vkeys.h"
#include "platform/user/control_support.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/menu_objects.h"

namespace orv::user {

namespace {

// Runs menus modally: shows popup windows, reads mouse and keys from the message queue and reports
// the picked item to the owner window. The Tracker keeps the open levels as a stack, the bar or
// first popup at the bottom, and its loop turns input into selecting, opening or closing levels.
// Each popup window has a PopupView that paints the menu with the same LayOut that hit testing
// uses. A choice is first recorded, then posted once the popups are gone and the capture is
// released. Begin must succeed before levels are shown, and End undoes what it set up.
constexpr char kMenuClass[] = "#32768";
constexpr int kArrowWidth = 12;  // the column of a popup item's submenu arrow
constexpr int kTextGap = 16;     // between an item's text and its accelerator
constexpr int kRightPad = 6;

class Tracker;

// What a popup window shows: a menu, one item of it highlighted.
struct PopupView {
  // The menu handle travels as an integer in the creation parameter. Show packs it there when it
  // creates the window, so the casts on both sides must stay in step.
  PopupView(HWND window, const CREATESTRUCT& create)
      : hwnd(window),
        menu(HMENU(static_cast<int>(reinterpret_cast<std::uintptr_t>(create.lpCreateParams)))) {}
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd;
  HMENU menu;
  int selected = -1;
  // Null while the window is being created, since Show can set it only once CreateWindowEx has
  // returned.
  Tracker* tracker = nullptr;
};

int ItemHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  return std::max<int>(GetSystemMetrics(SM_CYMENU), metrics.tmHeight + 2);
}

bool IsSeparator(const MenuItem& item) { return (item.flags & MF_SEPARATOR) != 0; }
// Stricter than what may be highlighted: Step passes over separators but stops on grayed and
// disabled items, which Choose then refuses.
bool IsChoosable(const MenuItem& item) {
  return (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0;
}

std::string MainText(const std::string& text) { return text.substr(0, text.find('\t')); }
std::string AcceleratorText(const std::string& text) {
  auto tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The character after a single '&', lower-cased; 0 for none.
char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled "&" stands for a literal one, so both are skipped: "Save && E&xit" gives 'x'.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// Measures with the font selected in the DC, so the caller must have selected the one used for
// painting. DT_CALCRECT draws nothing, and DrawText leaves the "&" marks out of the width.
int TextWidth(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  RECT measure{0, 0, 0, 0};
  DrawText(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE);
  return measure.right - measure.left;
}

// Where a popup's items go, in its client area; columns start at MF_MENUBREAK items.
struct PopupLayout {
  std::vector<gfx::Rect> items;
  std::vector<int> accelerator_x;  // per item: where its accelerator text starts
  int width = 0;
  int height = 0;
};

// Works column by column. Items get their top and bottom as they are read, but left and right wait
// for finish_column, because a column's width depends on its widest texts. Painting, hit testing
// and sizing call this again instead of keeping the result, so they follow changes to the items.
PopupLayout LayOut(const Menu& menu) {
  PopupLayout layout;
  int item_height = ItemHeight();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  std::size_t column_start = 0;
  int x = 0, y = 0, main_width = 0, accelerator_width = 0;
  auto finish_column = [&](std::size_t end) {
    // With x 0, main text 40 and accelerators 30 wide, the accelerators start at 14 + 40 + 16 = 70
    // and the column is 70 + 30 + 12 + 6 = 118 wide. Without accelerators the gap goes too and the
    // width is 72.
    int accelerator_x = x + kCheckWidth + main_width + (accelerator_width > 0 ? kTextGap : 0);
    int width = accelerator_x - x + accelerator_width + kArrowWidth + kRightPad;
    for (std::size_t i = column_start; i < end; ++i) {
      layout.items[i].left = x;
      layout.items[i].right = x + width;
      layout.accelerator_x[i] = accelerator_x;
    }
    layout.height = std::max(layout.height, y);
    x += width;
    main_width = accelerator_width = 0;
    y = 0;
    column_start = end;
  };
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    // A break on the first item is ignored; it would close an empty column and shift the rest
    // right by 32 pixels.
    if (i > 0 && (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0) finish_column(i);
    int height = IsSeparator(item) ? item_height / 2 : item_height;
    layout.items.push_back({0, y, 0, y + height});
    layout.accelerator_x.push_back(0);
    y += height;
    if (!IsSeparator(item)) {
      main_width = std::max(main_width, TextWidth(dc, MainText(item.text)));
      accelerator_width = std::max(accelerator_width, TextWidth(dc, AcceleratorText(item.text)));
    }
  }
  // The last column has no break after it, so it is closed here. An empty menu comes out 32 wide
  // and 0 high.
  finish_column(menu.items.size());
  layout.width = x;
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  return layout;
}

void Fill(HDC dc, const gfx::Rect& box, int color) {
  RECT rect = ToRECT(box);
  FillRect(dc, &rect, HBRUSH(color + 1));
}

// A check mark of two strokes, in the text colour.
void DrawCheck(HDC dc, int x, int y, COLORREF color) {
  static constexpr int kStroke[][2] = {{0, 3}, {1, 4}, {2, 5}, {3, 4},
                                       {4, 3}, {5, 2}, {6, 1}, {7, 0}};
  for (const auto& [dx, dy] : kStroke) {
    for (int t = 0; t < 2; ++t) SetPixel(dc, x + dx, y + dy + t, color);
  }
}

// The submenu arrow: a small black triangle pointing right.
void DrawArrow(HDC dc, int x, int y, COLORREF color) {
  for (int row = 0; row < 7; ++row) {
    int length = 4 - std::abs(row - 3);
    for (int dx = 0; dx < length; ++dx) SetPixel(dc, x + dx, y + row, color);
  }
}

// Relies on PaintPopup having selected the font and set the transparent background mode; otherwise
// the text would stand on boxes of the background colour.
void DrawPopupItem(HDC dc, const MenuItem& item, const gfx::Rect& box, int accelerator_x,
                   bool selected) {
  if (IsSeparator(item)) {
    Fill(dc, box, COLOR_MENU);
    int middle = box.top + box.height() / 2;
    Fill(dc, {box.left, middle, box.right, middle + 1}, COLOR_MENUTEXT);
    return;
  }
  Fill(dc, box, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  bool grayed = (item.flags & MF_GRAYED) != 0;
  // Graying wins over the highlight, so a selected grayed item has the highlight's background but
  // gray text. The check mark and the arrow share this colour.
  COLORREF text = GetSysColor(grayed     ? COLOR_GRAYTEXT
                              : selected ? COLOR_HIGHLIGHTTEXT
                                         : COLOR_MENUTEXT);
  SetTextColor(dc, text);
  int middle = box.top + box.height() / 2;
  if ((item.flags & MF_CHECKED) != 0) DrawCheck(dc, box.left + 3, middle - 4, text);
  RECT main = ToRECT({box.left + kCheckWidth, box.top, box.right, box.bottom});
  std::string main_text = MainText(item.text);
  DrawText(dc, main_text.c_str(), -1, &main, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  std::string accelerator = AcceleratorText(item.text);
  if (!accelerator.empty()) {
    RECT column = ToRECT({accelerator_x, box.top, box.right, box.bottom});
    DrawText(dc, accelerator.c_str(), -1, &column, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if ((item.flags & MF_POPUP) != 0) DrawArrow(dc, box.right - kArrowWidth + 2, middle - 3, text);
}

void PaintPopup(HWND hwnd, HDC dc, const PopupView& view) {
  Menu* menu = FindMenu(view.menu);
  if (menu == nullptr) return;
  PopupLayout layout = LayOut(*menu);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, HBRUSH(COLOR_MENU + 1));
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    DrawPopupItem(dc, item, layout.items[i], layout.accelerator_x[i],
                  view.selected == static_cast<int>(i));
    // MF_MENUBREAK starts a column without a line; MF_MENUBARBREAK adds one, a pixel wide, over
    // the right edge of the column before it.
    if (i > 0 && (item.flags & MF_MENUBARBREAK) != 0) {
      Fill(dc, {layout.items[i].left - 1, 0, layout.items[i].left, client.bottom}, COLOR_MENUTEXT);
    }
  }
  SelectObject(dc, old_font);
}

// One open level of a menu: the bar, or a popup with its window.
struct Level {
  HMENU menu;
  HWND window;  // none for the bar
  // Counts in bar_ for the bar and in the menu's items for a popup; -1 for none. With a
  // system-menu box in front, the two counts differ by one.
  int selected = -1;
  bool system = false;  // the system menu or one of its popups
};

// Where the bar's entries are on the screen: the system-menu box first when there is one.
struct BarEntry {
  gfx::Rect rect;
  int index = -1;  // in the bar menu; -1 for the system menu
};

// Runs one menu from start to end. Each level above the first was opened from the selected item of
// the level below it, so changing a selection has to close the deeper ones. The owner's handlers
// run in the middle of this through SendMessage and may change or destroy menus, so the levels
// hold menu handles rather than pointers.
class Tracker {
public:
  Tracker(HWND owner, UINT flags) : owner_(owner), right_button_((flags & TPM_RIGHTBUTTON) != 0) {}

  // TrackPopupMenu: one popup at a place.
  bool RunPopup(HMENU menu, int x, int y, UINT flags, std::optional<gfx::Rect> keep) {
    keep_ = keep;
    if (!Begin(menu)) return false;
    int width = LayOut(*FindMenu(menu)).width + 2;
    // The width includes 2 border pixels. At x 300 and width 120, centring moves the popup to 240
    // and right alignment to 180.
    if ((flags & TPM_CENTERALIGN) != 0) x -= width / 2;
    if ((flags & TPM_RIGHTALIGN) != 0) x -= width;
    if (IsSystemMenu(menu)) UpdateSystemMenu(owner_, menu);
    SendMessage(owner_, WM_INITMENUPOPUP, menu.value(), MAKELPARAM(0, IsSystemMenu(menu) ? 1 : 0));
    if (!Show(menu, x, y, IsSystemMenu(menu))) return false;
    button_down_ =
        (GetKeyState(VK_LBUTTON) & 0x8000) != 0 || (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
    Loop();
    return true;
  }

  // The bar, from a click at a point or from the keyboard (see TrackMenuBarByKey).
  void RunBar(std::optional<POINT> mouse, char key) {
    BuildBar();
    if (bar_.empty()) return;
    HMENU bar = BarMenuOf(owner_);
    if (!Begin(bar ? bar : GetSystemMenu(owner_, FALSE))) return;
    // This level has no window, which is what marks it as the bar. Its menu may be null when there
    // is just the system-menu box.
    levels_.push_back({bar, {}, -1, false});
    if (mouse) {
      button_down_ = true;
      int entry = BarEntryAt(*mouse);
      // Begin has taken the capture, so this exit goes through End to give it back.
      if (entry < 0) return End();
      SelectBar(entry, true, true);
    } else if (key == 0) {
      // The bar's first item, or the system menu when there is no bar.
      SelectBar(bar_.size() > 1 && bar_[0].index < 0 ? 1 : 0, false, false);
    } else {
      int entry = BarMnemonic(key);
      if (entry < 0) {
        MessageBeep(0);
        return End();
      }
      SelectBar(entry, true, false);
      // Whether Open pushed a level tells a popup from a plain command. For a command that may be
      // chosen, Choose sets done_, so Loop falls straight through to End, which posts it.
      if (levels_.size() > 1) {
        SelectFirst();
      } else {
        Choose(0, {}, false);
      }
    }
    Loop();
  }

  // Just sets the flag, because it is called from a popup's own window procedure; the loop sees it
  // and destroys the windows later, outside that call.
  void Cancel() { done_ = true; }

private:
  // True when tracking may go on. The owner is tested a second time because its WM_INITMENU
  // handler may have destroyed it.
  bool Begin(HMENU root) {
    if (!IsWindow(owner_) || FindMenu(root) == nullptr) return false;
    SetCapture(owner_);
    SendMessage(owner_, WM_INITMENU, root.value(), 0);
    return IsWindow(owner_);
  }

  // The position in bar_ is not the menu index when a system-menu box comes first: then bar_[1]
  // has index 0.
  void BuildBar() {
    if (auto box = SystemMenuBox(owner_)) bar_.push_back({*box, -1});
    for (const BarSlot& slot : BarLayout(owner_))
      bar_.push_back({slot.rect, static_cast<int>(slot.index)});
  }

  Level& Deepest() { return levels_.back(); }
  bool IsBar(const Level& level) const { return !level.window; }
  bool HasBar() const { return !levels_.empty() && !levels_.front().window; }

  Menu* MenuOf(const Level& level) { return FindMenu(level.menu); }

  bool Show(HMENU menu, int x, int y, bool system) {
    Menu* object = FindMenu(menu);
    if (object == nullptr) return false;
    PopupLayout layout = LayOut(*object);
    int width = layout.width + 2, height = layout.height + 2;
    int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
    // Shifts the popup back onto the screen: at a screen width of 640, a popup 120 wide asked for
    // at 600 goes to 520. The inner max keeps the upper bound from dropping below 0 for an
    // oversized popup, which clamp does not allow.
    x = std::clamp(x, 0, std::max(0, screen_width - width));
    y = std::clamp(y, 0, std::max(0, screen_height - height));
    HWND window = CreateWindowEx(
        WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, x, y, width, height, owner_, nullptr,
        nullptr, reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(menu.value())));
    if (!window) return false;
    if (PopupView* view = ControlState<PopupView>(window)) view->tracker = this;
    // Growing the vector may move the levels, so a Level reference taken before Show must not be
    // used after it.
    levels_.push_back({menu, window, -1, system});
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(window);
    return true;
  }

  // Keeps levels 0 to level; with 4 open, a level of 1 closes two. A level is popped before its
  // window is destroyed, so messages sent during the destruction find no entry for it.
  void CloseDeeperThan(std::size_t level) {
    while (levels_.size() > level + 1) {
      HWND window = levels_.back().window;
      levels_.pop_back();
      if (window) DestroyWindow(window);
    }
  }

  void Redraw(const Level& level) {
    if (IsBar(level)) {
      if (Menu* bar = FindMenu(BarMenuOf(owner_))) {
        // The highlight counts in the menu, so the bar position is translated; the system-menu box
        // gives -1, and no bar item is lit.
        bar->hilite =
            level.selected >= 0 ? bar_[static_cast<std::size_t>(level.selected)].index : -1;
        PaintMenuBar(owner_);
      }
      return;
    }
    // The view paints from its own copy of the selection. UpdateWindow paints at once, as Retrieve
    // hands out WM_PAINT only after posted messages and the highlight would lag behind the mouse.
    if (PopupView* view = ControlState<PopupView>(level.window)) {
      view->selected = level.selected;
      InvalidateRect(level.window, nullptr, FALSE);
      UpdateWindow(level.window);
    }
  }

  void NotifySelect(const Level& level, bool by_mouse) {
    Menu* menu = MenuOf(level);
    if (level.selected < 0) return;
    UINT flags = MF_HILITE | (by_mouse ? MF_MOUSESELECT : 0);
    if (IsBar(level)) {
      const BarEntry& entry = bar_[static_cast<std::size_t>(level.selected)];
      if (entry.index < 0) {
        HMENU system = GetSystemMenu(owner_, FALSE);
        SendMessage(owner_, WM_MENUSELECT, system.value(),
                    MAKELPARAM(flags | MF_POPUP | MF_SYSMENU, system.value()));
        return;
      }
      if (menu == nullptr) return;
      const MenuItem& item = menu->items[static_cast<std::size_t>(entry.index)];
      SendMessage(owner_, WM_MENUSELECT, item.id,
                  MAKELPARAM(flags | item.flags, level.menu.value()));
      return;
    }
    if (menu == nullptr) return;
    const MenuItem& item = menu->items[static_cast<std::size_t>(level.selected)];
    if (level.system) flags |= MF_SYSMENU;
    SendMessage(owner_, WM_MENUSELECT, item.id, MAKELPARAM(flags | item.flags, level.menu.value()));
  }

  // Highlights an item of a level, closing what was open below it.
  void Select(std::size_t level, int index, bool by_mouse) {
    if (level >= levels_.size()) return;
    // Repeated moves over one item cause no redraw and no second notice, and leave its popup open.
    if (levels_[level].selected == index) return;
    CloseDeeperThan(level);
    levels_[level].selected = index;
    Redraw(levels_[level]);
    NotifySelect(levels_[level], by_mouse);
  }

  // The popup that the selected item of a level opens, if any.
  HMENU PopupOf(const Level& level) {
    // Gives null for no selection, a plain command, or a grayed or disabled popup item, which
    // therefore stays shut.
    if (level.selected < 0) return nullptr;
    if (IsBar(level)) {
      const BarEntry& entry = bar_[static_cast<std::size_t>(level.selected)];
      if (entry.index < 0) return GetSystemMenu(owner_, FALSE);
      Menu* menu = MenuOf(level);
      if (menu == nullptr) return nullptr;
      const MenuItem& item = menu->items[static_cast<std::size_t>(entry.index)];
      return (item.flags & MF_POPUP) != 0 && (item.flags & (MF_GRAYED | MF_DISABLED)) == 0
                 ? item.popup
                 : HMENU();
    }
    Menu* menu = MenuOf(level);
    if (menu == nullptr) return nullptr;
    const MenuItem& item = menu->items[static_cast<std::size_t>(level.selected)];
    return (item.flags & MF_POPUP) != 0 && (item.flags & (MF_GRAYED | MF_DISABLED)) == 0
               ? item.popup
               : HMENU();
  }

  // Opens the popup of the selected item of a level (closing deeper ones first).
  void Open(std::size_t level) {
    CloseDeeperThan(level);
    Level& from = levels_[level];
    HMENU popup = PopupOf(from);
    if (!popup) return;
    // Submenus inherit the mark, so a choice deep in the system menu still goes out as
    // WM_SYSCOMMAND.
    bool system =
        from.system || (IsBar(from) && bar_[static_cast<std::size_t>(from.selected)].index < 0);
    int x = 0, y = 0;
    if (IsBar(from)) {
      const gfx::Rect& rect = bar_[static_cast<std::size_t>(from.selected)].rect;
      x = rect.left;
      y = rect.bottom;
      if (system) y += 1;
    } else {
      Menu* menu = MenuOf(from);
      PopupLayout layout = LayOut(*menu);
      RECT window;
      GetWindowRect(from.window, &window);
      // Overlaps the parent by 3 pixels and lines the first item up with the one that opened it.
      // With a parent top of 100 and an item top of 40, that item is at 141, below the border; the
      // new window at 140 has a border too, so its items also start at 141.
      x = window.right - 3;
      y = window.top + layout.items[static_cast<std::size_t>(from.selected)].top;
    }
    int position = IsBar(from) ? std::max(0, bar_[static_cast<std::size_t>(from.selected)].index)
                               : from.selected;
    if (system) UpdateSystemMenu(owner_, popup);
    SendMessage(owner_, WM_INITMENUPOPUP, popup.value(),
                MAKELPARAM(static_cast<WORD>(position), system ? 1 : 0));
    // The WM_INITMENUPOPUP handler may have cancelled the menu or destroyed the owner.
    if (done_ || !IsWindow(owner_)) return;
    // Show measures the menu here, after the handler ran, so items it added or renamed fit the
    // window.
    Show(popup, x, y, system);
  }

  // Selects the first item of the deepest popup that is not a separator.
  void SelectFirst() { Step(+1, true); }

  // Moves the selection of the deepest popup by one, wrapping at the ends and passing separators.
  // On the bar it does nothing, which lets the bar code call SelectFirst even when Open brought up
  // no popup.
  void Step(int direction, bool from_start) {
    Level& level = Deepest();
    Menu* menu = MenuOf(level);
    if (IsBar(level) || menu == nullptr || menu->items.empty()) return;
    int count = static_cast<int>(menu->items.size());
    if (level.selected < 0) from_start = true;
    int index = from_start ? (direction > 0 ? -1 : count) : level.selected;
    for (int tries = 0; tries < count; ++tries) {
      // Adding count keeps the remainder from going negative: of 5 items, one up from 0 gives (-1
      // + 5) % 5 = 4, and one down from 4 gives 0.
      index = ((index + direction) % count + count) % count;
      if (!IsSeparator(menu->items[static_cast<std::size_t>(index)])) break;
    }
    Select(levels_.size() - 1, index, false);
  }

  void SelectBar(int entry, bool open, bool by_mouse) {
    Select(0, entry, by_mouse);
    if (open) Open(0);
  }

  int BarEntryAt(POINT point) const {
    for (std::size_t i = 0; i < bar_.size(); ++i) {
      if (bar_[i].rect.Contains(point.x, point.y)) return static_cast<int>(i);
    }
    return -1;
  }

  int BarMnemonic(char key) {
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    for (std::size_t i = 0; i < bar_.size(); ++i) {
      if (bar_[i].index < 0) {
        if (key == ' ') return static_cast<int>(i);
        continue;
      }
      Menu* bar = FindMenu(BarMenuOf(owner_));
      if (bar != nullptr &&
          MnemonicOf(bar->items[static_cast<std::size_t>(bar_[i].index)].text) == key) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // Which level and item lie under a screen point: the deepest popup first.
  struct Hit {
    int level = -1;
    int item = -1;
  };
  Hit HitAt(POINT point) {
    // Going from the deepest level down matters because a submenu overlaps its parent.
    for (int l = static_cast<int>(levels_.size()) - 1; l >= 0; --l) {
      Level& level = levels_[static_cast<std::size_t>(l)];
      if (IsBar(level)) {
        int entry = BarEntryAt(point);
        if (entry >= 0) return {l, entry};
        continue;
      }
      RECT rect;
      GetWindowRect(level.window, &rect);
      if (!PtInRect(&rect, point)) continue;
      POINT client = point;
      ScreenToClient(level.window, &client);
      Menu* menu = MenuOf(level);
      if (menu == nullptr) return {l, -1};
      PopupLayout layout = LayOut(*menu);
      for (std::size_t i = 0; i < layout.items.size(); ++i) {
        if (layout.items[i].Contains(client.x, client.y))
          return {l, IsSeparator(menu->items[i]) ? -1 : static_cast<int>(i)};
      }
      // On the popup's border the level is reported without an item, so a press there does not
      // close the menu as one outside would.
      return {l, -1};
    }
    return {};
  }

  // Acts on the selected item: opens its popup, or records a command and ends the loop. Grayed and
  // disabled commands are ignored and the menu stays up. Recording alone leaves the owner's
  // reaction until End has taken the menu down.
  void Choose(std::size_t level_index, POINT at, bool by_mouse) {
    Level& level = levels_[level_index];
    Menu* menu = MenuOf(level);
    if (menu == nullptr || level.selected < 0) return;
    if (IsBar(level)) {
      const BarEntry& entry = bar_[static_cast<std::size_t>(level.selected)];
      if (entry.index < 0) return;
      const MenuItem& item = menu->items[static_cast<std::size_t>(entry.index)];
      if ((item.flags & MF_POPUP) != 0) return Open(level_index);
      if (!IsChoosable(item)) return;
      choice_ = Choice{item.id, false, by_mouse ? at : POINT{}};
      done_ = true;
      return;
    }
    const MenuItem& item = menu->items[static_cast<std::size_t>(level.selected)];
    if ((item.flags & MF_POPUP) != 0) {
      Open(level_index);
      if (!by_mouse) SelectFirst();
      return;
    }
    if (!IsChoosable(item)) return;
    choice_ = Choice{item.id, level.system, by_mouse ? at : POINT{}};
    done_ = true;
  }

  void Mouse(const MSG& msg) {
    POINT point = msg.pt;
    UINT message = msg.message;
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + (WM_MOUSELAST - WM_MOUSEFIRST)) {
      // Nonclient mouse messages come in the same order as client ones, so a constant shift maps
      // them: 0xA1 becomes 0x201, the left button press. One set of tests then serves the bar,
      // which lies outside the client area, as well.
      message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    }
    // Double-clicks count as presses, or the second of two quick clicks would be lost.
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
    bool up = message == WM_LBUTTONUP || (message == WM_RBUTTONUP && right_button_);
    Hit hit = HitAt(point);
    if (down) {
      if (hit.level < 0) {
        if (!keep_ || !keep_->Contains(point.x, point.y)) done_ = true;
        return;
      }
      button_down_ = true;
      auto level = static_cast<std::size_t>(hit.level);
      if (IsBar(levels_[level]) && levels_[level].selected == hit.item && levels_.size() > 1) {
        // A click on the open bar item closes the menu.
        done_ = true;
        return;
      }
      if (hit.item >= 0) Hover(level, hit.item);
      return;
    }
    if (up) {
      button_down_ = false;
      // A release outside or on a separator leaves the menu up, so letting go after the click that
      // opened it does not close it.
      if (hit.level < 0 || hit.item < 0) return;
      auto level = static_cast<std::size_t>(hit.level);
      Hover(level, hit.item);
      // Hover has already opened the popup of a bar item, so a release there leaves it open;
      // elsewhere the release chooses.
      if (!IsBar(levels_[level]) || !PopupOf(levels_[level])) Choose(level, point, true);
      return;
    }
    if (message == WM_MOUSEMOVE && hit.level >= 0 && hit.item >= 0) {
      auto level = static_cast<std::size_t>(hit.level);
      // Over the bar, moving only follows while a popup is open or the button is held.
      if (IsBar(levels_[level]) && levels_.size() == 1 && !button_down_) return;
      Hover(level, hit.item);
    }
  }

  // The mouse over an item: it is highlighted and its popup opened.
  void Hover(std::size_t level, int item) {
    if (levels_[level].selected == item) {
      // Reopens a popup that was closed under its item, for example by Escape. One that is still
      // open is left alone and does not flicker.
      if (levels_.size() == level + 1 && PopupOf(levels_[level])) Open(level);
      return;
    }
    Select(level, item, true);
    if (PopupOf(levels_[level])) Open(level);
  }

  void Key(WPARAM key) {
    Level& level = Deepest();
    std::size_t deepest = levels_.size() - 1;
    switch (key) {
      case VK_ESCAPE:
        if (levels_.size() == 1 || (levels_.size() == 2 && !HasBar())) {
          done_ = true;
        } else {
          CloseDeeperThan(deepest - 1);
        }
        return;
      case VK_MENU:
      case VK_F10:
        done_ = true;
        return;
      case VK_UP:
      case VK_DOWN:
        if (IsBar(level)) {
          Open(deepest);
          SelectFirst();
        } else {
          Step(key == VK_DOWN ? +1 : -1, false);
        }
        return;
      case VK_RIGHT:
        if (!IsBar(level) && PopupOf(level)) {
          Open(deepest);
          SelectFirst();
        } else if (HasBar()) {
          MoveAlongBar(+1);
        }
        return;
      case VK_LEFT:
        // With a bar, level 0 is the bar and level 1 its popup, so submenus start at 2; without
        // one they start at 1. Left closes a submenu, but from a bar's first popup it moves to the
        // neighbouring entry.
        if (!IsBar(level) && deepest >= (HasBar() ? 2u : 1u)) {
          CloseDeeperThan(deepest - 1);
        } else if (HasBar()) {
          MoveAlongBar(-1);
        }
        return;
      case VK_RETURN:
        if (IsBar(level)) {
          if (PopupOf(level)) {
            Open(deepest);
            SelectFirst();
          } else {
            Choose(deepest, {}, false);
          }
        } else {
          Choose(deepest, {}, false);
        }
        return;
      default:
        return;
    }
  }

  void MoveAlongBar(int direction) {
    int count = static_cast<int>(bar_.size());
    // Has to be read before SelectBar, which closes the open popups.
    bool was_open = levels_.size() > 1;
    int entry = ((levels_[0].selected + direction) % count + count) % count;
    SelectBar(entry, was_open, false);
    if (was_open) SelectFirst();
  }

  void Character(char c) {
    Level& level = Deepest();
    std::size_t deepest = levels_.size() - 1;
    char key = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (IsBar(level)) {
      int entry = BarMnemonic(key);
      if (entry >= 0) {
        SelectBar(entry, true, false);
        if (levels_.size() > 1) {
          SelectFirst();
        } else {
          Choose(0, {}, false);
        }
        return;
      }
    } else if (Menu* menu = MenuOf(level)) {
      // The first match wins when two items share a mnemonic, and it is chosen at once.
      for (std::size_t i = 0; i < menu->items.size(); ++i) {
        if (!IsSeparator(menu->items[i]) && MnemonicOf(menu->items[i].text) == key) {
          Select(deepest, static_cast<int>(i), false);
          Choose(deepest, {}, false);
          return;
        }
      }
    }
    UINT flags = (IsBar(level) ? 0 : MF_POPUP) | (level.system ? MF_SYSMENU : 0);
    // No mnemonic matched, so the owner is asked. It gets the character as typed, not lower-cased,
    // and answers with an action in the high word and an item position in the low word.
    LRESULT answer = SendMessage(owner_, WM_MENUCHAR, static_cast<BYTE>(c),
                                 MAKELPARAM(flags, level.menu.value()));
    switch (HIWORD(static_cast<DWORD_PTR>(answer))) {
      case MNC_CLOSE:
        done_ = true;
        return;
      case MNC_EXECUTE: {
        Menu* menu = MenuOf(level);
        int item = LOWORD(static_cast<DWORD_PTR>(answer));
        if (IsBar(level) || menu == nullptr || item >= static_cast<int>(menu->items.size())) return;
        Select(deepest, item, false);
        Choose(deepest, {}, false);
        return;
      }
      default:
        MessageBeep(0);
        return;
    }
  }

  void Loop() {
    while (!done_) {
      // If another window took the capture or the owner is gone, the loop has lost its input and
      // tracking ends without a choice.
      if (GetCapture() != owner_ || !IsWindow(owner_)) break;
      MSG msg;
      // Looks without removing, to send WM_ENTERIDLE before GetMessage blocks. The owner may end
      // the menu in that handler, hence the test after it.
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
        HWND deepest = levels_.empty() ? HWND() : Deepest().window;
        SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, deepest.value());
        if (done_ || GetCapture() != owner_) break;
      }
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // GetMessage has used up the quit request, so it is made again for the program's own
        // message loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                   (msg.message >= WM_NCMOUSEMOVE &&
                    msg.message <= WM_NCMOUSEMOVE + (WM_MOUSELAST - WM_MOUSEFIRST));
      if (mouse) {
        Mouse(msg);
      } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        WPARAM key = msg.wParam;
        // These keys are not translated, or Return and Escape would come back as characters and be
        // handled twice. Other keys become character messages at the front of the queue, read in
        // the next round.
        bool navigation = key == VK_ESCAPE || key == VK_MENU || key == VK_F10 || key == VK_UP ||
                          key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_RETURN;
        if (navigation) {
          Key(key);
        } else {
          TranslateMessage(&msg);
        }
      } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        Character(static_cast<char>(msg.wParam));
      } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) {
        // Paints, timers and the rest go on as usual while the menu is up. Key releases are
        // dropped, since the owner did not see the presses.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    End();
  }

  void End() {
    CloseDeeperThan(0);
    if (!levels_.empty() && levels_.front().window) {
      DestroyWindow(levels_.front().window);
    }
    // Read before the levels are cleared, as HasBar looks at the first one.
    bool had_bar = HasBar();
    levels_.clear();
    if (had_bar) {
      if (Menu* bar = FindMenu(BarMenuOf(owner_))) bar->hilite = -1;
      PaintMenuBar(owner_);
    }
    if (GetCapture() == owner_) ReleaseCapture();
    if (!IsWindow(owner_)) return;
    // Flags of 0xFFFF with no menu tell the owner that the menu has closed.
    SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    if (choice_) {
      if (choice_->system) {
        // Posted rather than sent, so the command runs after the tracking call has returned.
        PostMessage(owner_, WM_SYSCOMMAND, choice_->id,
                    MAKELPARAM(static_cast<WORD>(choice_->at.x), static_cast<WORD>(choice_->at.y)));
      } else {
        PostMessage(owner_, WM_COMMAND, choice_->id, 0);
      }
    }
    choice_.reset();
  }

  struct Choice {
    UINT id;
    bool system;
    POINT at;
  };

  HWND owner_;
  bool right_button_;
  bool button_down_ = false;
  bool done_ = false;
  std::optional<gfx::Rect> keep_;
  std::vector<BarEntry> bar_;
  std::vector<Level> levels_;
  // Set together with done_; empty means that the menu ended without a pick.
  std::optional<Choice> choice_;
};

LRESULT PopupView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintPopup(hwnd, dc, *this);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the erasing as done: PaintPopup fills the whole client area itself, and erasing
      // first would flicker.
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_CANCELMODE:
      if (tracker != nullptr) tracker->Cancel();
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchToState<PopupView>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterMenuClass() {
  RegisterSystemClass(kMenuClass, CS_SAVEBITS, PopupProc, sizeof(PopupView*),
                      LoadCursor(nullptr, IDC_ARROW), nullptr);
  RegisterMoveSizeClass();
}

// Returns when the menu has closed. End destroys the popups before the Tracker leaves the stack,
// so no view is left pointing to it. With flags of 0, right button releases pick nothing.
void TrackMenuBarByMouse(HWND hwnd, POINT screen_point) {
  Tracker tracker(hwnd, 0);
  tracker.RunBar(screen_point, 0);
}

void TrackMenuBarByKey(HWND hwnd, char key) {
  Tracker tracker(hwnd, 0);
  tracker.RunBar(std::nullopt, key);
}

}  // namespace orv::user

using namespace orv::user;

// The unnamed parameter is ignored. TRUE means the popup was shown and run, not that an item was
// chosen; a choice reaches the owner as a posted message.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT rect) {
  std::optional<orv::gfx::Rect> keep;
  if (rect != nullptr) keep = ToRect(*rect);
  Tracker tracker(owner, flags);
  return tracker.RunPopup(menu, x, y, flags, keep) ? TRUE : FALSE;
}
