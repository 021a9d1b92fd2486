// Menus: the MF_, TPM_ and SC_ values, the records of menu templates, and what the window
// manager's other files ask of menus (the bar in the non-client area, the system menu, tracking).
#pragma once

#include "platform/user/user.h"

enum : UINT {
  MF_INSERT = 0x0000, MF_CHANGE = 0x0080, MF_APPEND = 0x0100, MF_DELETE = 0x0200,
  MF_REMOVE = 0x1000, MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800,
  MF_ENABLED = 0x0000, MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000,
  MF_CHECKED = 0x0008, MF_USECHECKBITMAPS = 0x0200, MF_STRING = 0x0000, MF_BITMAP = 0x0004,
  MF_OWNERDRAW = 0x0100, MF_POPUP = 0x0010, MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040,
  MF_UNHILITE = 0x0000, MF_HILITE = 0x0080, MF_SYSMENU = 0x2000, MF_HELP = 0x4000,
  MF_MOUSESELECT = 0x8000, MF_END = 0x0080,
};
enum : UINT {
  TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000,
  TPM_CENTERALIGN = 0x0004, TPM_RIGHTALIGN = 0x0008,
};
enum : WPARAM {
  SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
  SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060, SC_VSCROLL = 0xF070,
  SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090, SC_KEYMENU = 0xF100, SC_ARRANGE = 0xF110,
  SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130, SC_SCREENSAVE = 0xF140, SC_HOTKEY = 0xF150,
  SC_ICON = SC_MINIMIZE, SC_ZOOM = SC_MAXIMIZE,
};
// WM_ENTERIDLE from a menu's modal loop (lParam: the open popup's window, or none).
enum : WPARAM { MSGF_MENU = 2 };
// WM_MENUCHAR answers in the high word: 0 ignore the key, 1 close the menu, 2 choose the item
// whose position is the low word.
enum : WORD { MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2 };

#pragma pack(push, 1)
struct MENUITEMTEMPLATEHEADER {
  WORD versionNumber;
  WORD offset;
};
// A popup's item has no id: its text follows the flags.
struct MENUITEMTEMPLATE {
  WORD mtOption;
  WORD mtID;
  char mtString[1];
};
#pragma pack(pop)

namespace orv::user {

// The bar of a window with a menu (menu.cpp): its height in the non-client area (0 for none),
// drawing it below the caption, and which bar item, if any, lies under a screen point.
int MenuBarHeight(HWND hwnd);
void PaintMenuBar(HWND hwnd);
bool MenuBarContains(HWND hwnd, POINT screen_point);
// Menu mode from the bar: by the mouse at a screen point (on the bar or the system-menu box),
// or by the keyboard (key 0: the bar's first item selected; a character: the item it is the
// mnemonic of, ' ' the system menu).
void TrackMenuBarByMouse(HWND hwnd, POINT screen_point);
void TrackMenuBarByKey(HWND hwnd, char key);
// A window's menus go with it: its bar (a top-level window's) and its system menu copy.
void DestroyWindowMenus(HWND hwnd);

// The system menu and system commands (sysmenu.cpp), for DefWindowProc.
LRESULT SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam);
LRESULT SystemKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam);
// Enables and grays the standard items for the window's state before the menu is shown.
void UpdateSystemMenu(HWND hwnd, HMENU menu);
// The menu that is the system menu of some window, for WM_INITMENUPOPUP's flag.
bool IsSystemMenu(HMENU menu);

}  // namespace orv::user
