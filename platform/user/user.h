// The window manager's calls (USER), with their Win16 names and signatures.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/wintypes_user.h"

// Classes.
ORV_API ATOM WINAPI RegisterClass(const WNDCLASS* wndClass);
ORV_API BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);
ORV_API BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass);
ORV_API WORD WINAPI GetClassWord(HWND hwnd, int index);
ORV_API WORD WINAPI SetClassWord(HWND hwnd, int index, WORD value);
ORV_API LONG WINAPI GetClassLong(HWND hwnd, int index);
ORV_API int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int size);

// Windows.
ORV_API HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                                 int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
ORV_API HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                                   int y, int width, int height, HWND parent, HMENU menu,
                                   HINSTANCE instance, LPVOID param);
inline constexpr int CW_USEDEFAULT = static_cast<std::int16_t>(0x8000);
ORV_API BOOL WINAPI DestroyWindow(HWND hwnd);
ORV_API BOOL WINAPI IsWindow(HWND hwnd);
ORV_API BOOL WINAPI IsChild(HWND parent, HWND hwnd);
ORV_API HWND WINAPI GetParent(HWND hwnd);
ORV_API HWND WINAPI SetParent(HWND hwnd, HWND parent);
ORV_API HWND WINAPI GetWindow(HWND hwnd, UINT relation);
ORV_API HWND WINAPI GetDesktopWindow();
ORV_API HWND WINAPI GetTopWindow(HWND hwnd);
ORV_API HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName);
ORV_API BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param);
ORV_API BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
ORV_API BOOL WINAPI EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM param);
ORV_API HTASK WINAPI GetWindowTask(HWND hwnd);
ORV_API int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size);
ORV_API int WINAPI GetWindowTextLength(HWND hwnd);
ORV_API void WINAPI SetWindowText(HWND hwnd, LPCSTR text);
ORV_API LONG WINAPI GetWindowLong(HWND hwnd, int index);
ORV_API LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value);
ORV_API WORD WINAPI GetWindowWord(HWND hwnd, int index);
ORV_API WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value);
// The window procedure travels in GWL_WNDPROC as a pointer; these carry it whole.
ORV_API WNDPROC GetWindowProc(HWND hwnd);
ORV_API WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
ORV_API BOOL WINAPI SetProp(HWND hwnd, LPCSTR name, HANDLE data);
ORV_API HANDLE WINAPI GetProp(HWND hwnd, LPCSTR name);
ORV_API HANDLE WINAPI RemoveProp(HWND hwnd, LPCSTR name);
ORV_API BOOL WINAPI IsWindowVisible(HWND hwnd);
ORV_API BOOL WINAPI IsWindowEnabled(HWND hwnd);
ORV_API BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
ORV_API BOOL WINAPI IsIconic(HWND hwnd);
ORV_API BOOL WINAPI IsZoomed(HWND hwnd);
ORV_API int WINAPI GetDlgCtrlID(HWND hwnd);
ORV_API HWND WINAPI GetDlgItem(HWND dialog, int id);

// Position and z-order.
ORV_API BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
ORV_API BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
ORV_API BOOL WINAPI ShowWindow(HWND hwnd, int show);
ORV_API BOOL WINAPI BringWindowToTop(HWND hwnd);
ORV_API void WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
ORV_API void WINAPI GetClientRect(HWND hwnd, LPRECT rect);
ORV_API void WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
ORV_API void WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
ORV_API void WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
ORV_API HWND WINAPI WindowFromPoint(POINT point);
ORV_API HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
ORV_API int WINAPI GetSystemMetrics(int index);
ORV_API DWORD WINAPI GetSysColor(int index);
ORV_API void WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
ORV_API void WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// Several positions set at once: EndDeferWindowPos applies them in order.
using HDWP = HANDLE;
ORV_API HDWP WINAPI BeginDeferWindowPos(int count);
ORV_API HDWP WINAPI DeferWindowPos(HDWP positions, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                                   UINT flags);
ORV_API BOOL WINAPI EndDeferWindowPos(HDWP positions);
// GW_HWNDNEXT or GW_HWNDPREV.
ORV_API HWND WINAPI GetNextWindow(HWND hwnd, UINT direction);

// Minimised, maximised and normal places (show_states.cpp). A minimised window is an icon at
// the bottom of its parent: its class icon, else the default one.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
enum : UINT { WPF_SETMINPOSITION = 0x0001, WPF_RESTORETOMAXIMIZED = 0x0002 };
ORV_API BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
ORV_API BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
ORV_API BOOL WINAPI ShowOwnedPopups(HWND hwnd, BOOL show);
ORV_API BOOL WINAPI OpenIcon(HWND hwnd);
// Minimises the window (it is not destroyed).
ORV_API void WINAPI CloseWindow(HWND hwnd);

// Moving what a window shows (scroll_window.cpp): the bits move, what they leave is invalidated.
// ScrollWindow moves the children too when no rectangle is given.
ORV_API void WINAPI ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip);
// In the DC's logical coordinates; the uncovered part goes to `update` and `updateRect`.
ORV_API BOOL WINAPI ScrollDC(HDC dc, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect);

// Rectangles.
ORV_API void WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
ORV_API void WINAPI SetRectEmpty(LPRECT rect);
ORV_API BOOL WINAPI IsRectEmpty(LPCRECT rect);
ORV_API BOOL WINAPI PtInRect(LPCRECT rect, POINT point);
ORV_API BOOL WINAPI IntersectRect(LPRECT out, LPCRECT a, LPCRECT b);
ORV_API BOOL WINAPI UnionRect(LPRECT out, LPCRECT a, LPCRECT b);
ORV_API void WINAPI OffsetRect(LPRECT rect, int dx, int dy);
ORV_API void WINAPI InflateRect(LPRECT rect, int dx, int dy);
ORV_API BOOL WINAPI EqualRect(LPCRECT a, LPCRECT b);
ORV_API void WINAPI CopyRect(LPRECT out, LPCRECT from);

// Messages.
ORV_API BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last);
ORV_API BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
ORV_API BOOL WINAPI TranslateMessage(const MSG* msg);
ORV_API LRESULT WINAPI DispatchMessage(const MSG* msg);
ORV_API BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
ORV_API BOOL WINAPI PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
ORV_API LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
ORV_API BOOL WINAPI InSendMessage();
// A message number from 0xC000 for a name, the same in every task and for any case; shared
// with RegisterClipboardFormat.
ORV_API UINT WINAPI RegisterWindowMessage(LPCSTR name);
ORV_API void WINAPI ReplyMessage(LRESULT result);
ORV_API void WINAPI PostQuitMessage(int exitCode);
ORV_API void WINAPI WaitMessage();
ORV_API DWORD WINAPI GetMessageTime();
ORV_API DWORD WINAPI GetMessagePos();
ORV_API BOOL WINAPI GetInputState();
ORV_API DWORD WINAPI GetQueueStatus(UINT flags);
ORV_API LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
ORV_API LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Painting.
ORV_API void WINAPI InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
ORV_API void WINAPI ValidateRect(HWND hwnd, LPCRECT rect);
ORV_API BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
ORV_API void WINAPI UpdateWindow(HWND hwnd);
ORV_API BOOL WINAPI RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
ORV_API UINT WINAPI GetDoubleClickTime();
ORV_API HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
ORV_API void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
ORV_API HDC WINAPI GetDC(HWND hwnd);
ORV_API HDC WINAPI GetWindowDC(HWND hwnd);
ORV_API int WINAPI ReleaseDC(HWND hwnd, HDC dc);
ORV_API HWND WINAPI WindowFromDC(HDC dc);

// Drawing with brushes (USER calls in Win16; drawing.cpp). A brush of COLOR_xxx + 1 is that
// system colour.
ORV_API int WINAPI FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
ORV_API int WINAPI FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
ORV_API void WINAPI InvertRect(HDC dc, LPCRECT rect);
ORV_API void WINAPI DrawFocusRect(HDC dc, LPCRECT rect);
ORV_API void WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
ORV_API void WINAPI ValidateRgn(HWND hwnd, HRGN region);
ORV_API int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

// Text in a rectangle (drawtext.cpp).
ORV_API int WINAPI DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
ORV_API DWORD WINAPI GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabs, const int* positions);
ORV_API LONG WINAPI TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabs, const int* positions,
                                  int origin);
ORV_API BOOL WINAPI GrayString(HDC dc, HBRUSH brush, void* proc, LPARAM data, int count, int x, int y, int width,
                               int height);

// Resources of the window manager and GDI (resources.cpp, icons.cpp).
ORV_API HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name);
ORV_API HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
ORV_API HICON WINAPI CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel,
                                const void* andBits, const void* xorBits);
ORV_API HCURSOR WINAPI CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andBits,
                                    const void* xorBits);
ORV_API BOOL WINAPI DestroyIcon(HICON icon);
ORV_API BOOL WINAPI DestroyCursor(HCURSOR cursor);
ORV_API BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
ORV_API HICON WINAPI CopyIcon(HINSTANCE instance, HICON icon);

// Focus, activation, capture.
ORV_API HWND WINAPI SetFocus(HWND hwnd);
ORV_API HWND WINAPI GetFocus();
ORV_API HWND WINAPI SetActiveWindow(HWND hwnd);
ORV_API HWND WINAPI GetActiveWindow();
ORV_API HWND WINAPI SetCapture(HWND hwnd);
ORV_API void WINAPI ReleaseCapture();
ORV_API HWND WINAPI GetCapture();
// Of the popups the window owns, the one active last (the window itself when none is).
ORV_API HWND WINAPI GetLastActivePopup(HWND hwnd);
// TRUE turns the caption's highlight over, FALSE puts it back; answers whether it was lit.
ORV_API BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert);
// Ends the session: every top-level window is asked with WM_QUERYENDSESSION; when none says
// FALSE, each gets WM_ENDSESSION and every task is asked to quit. FALSE when one refused.
ORV_API BOOL WINAPI ExitWindows(DWORD returnCode, UINT reserved);

// Input.
ORV_API int WINAPI GetKeyState(int virtualKey);
ORV_API int WINAPI GetAsyncKeyState(int virtualKey);
// The 256 key states as of the last message retrieved: 0x80 down, 0x01 toggled.
ORV_API void WINAPI GetKeyboardState(BYTE* state);
ORV_API void WINAPI SetKeyboardState(const BYTE* state);
// Type 0: virtual key to scan code; 1: scan code to virtual key; 2: virtual key to its
// unshifted character. 0 when there is none.
ORV_API UINT WINAPI MapVirtualKey(UINT code, UINT type);
// The key for a character: the virtual key in the low byte, in the high byte 1 for Shift and
// 2 for Ctrl; 0xFFFF (-1) when no key gives it.
ORV_API UINT WINAPI VkKeyScan(UINT character);
ORV_API void WINAPI GetCursorPos(LPPOINT point);
ORV_API void WINAPI SetCursorPos(int x, int y);
ORV_API int WINAPI ShowCursor(BOOL show);
ORV_API HCURSOR WINAPI SetCursor(HCURSOR cursor);
ORV_API HCURSOR WINAPI GetCursor();
ORV_API HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);
ORV_API void WINAPI ClipCursor(LPCRECT rect);

// Timers.
ORV_API UINT WINAPI SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
ORV_API BOOL WINAPI KillTimer(HWND hwnd, UINT id);

// Caret (caret.cpp): one for the session, owned by a window and drawn by inverting its pixels;
// bitmap none is a solid caret, (HBITMAP)1 a grey one; a width or height of 0 is the border's.
ORV_API void WINAPI CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
ORV_API void WINAPI DestroyCaret();
ORV_API void WINAPI HideCaret(HWND hwnd);
ORV_API void WINAPI ShowCaret(HWND hwnd);
ORV_API void WINAPI SetCaretPos(int x, int y);
ORV_API void WINAPI GetCaretPos(LPPOINT point);
ORV_API void WINAPI SetCaretBlinkTime(UINT milliseconds);
ORV_API UINT WINAPI GetCaretBlinkTime();

// Dialogs (dialog.cpp; IsDialogMessage in dlgmsg.cpp). Dialog procedures answer TRUE for a
// message they handled (its result in DWL_MSGRESULT), FALSE to leave it to the dialog manager;
// WM_INITDIALOG answers whether the focus goes to the first WS_TABSTOP control, WM_CTLCOLOR
// answers with the brush.
using DLGPROC = BOOL(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
enum : DWORD {
  DS_ABSALIGN = 0x01, DS_SYSMODAL = 0x02, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40,
  DS_MODALFRAME = 0x80, DS_NOIDLEMSG = 0x100,
};
enum : UINT { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1 };
inline constexpr WORD DC_HASDEFID = 0x534B;  // HIWORD of DM_GETDEFID's answer when there is one
enum : int { DWL_MSGRESULT = 0, DWL_DLGPROC = 4, DWL_USER = 8 };
inline constexpr int DLGWINDOWEXTRA = 30;  // window extra bytes of a dialog class
enum : WPARAM { MSGF_DIALOGBOX = 0 };      // WM_ENTERIDLE from a dialog's modal loop
inline constexpr int CTLCOLOR_DLG = 4;
// Templates in memory (the Indirect calls) are read up to their own end, as Win16 read them.
ORV_API int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
ORV_API int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
ORV_API int WINAPI DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc);
ORV_API int WINAPI DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc,
                                          LPARAM param);
ORV_API HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
ORV_API HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
ORV_API HWND WINAPI CreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC proc);
ORV_API HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                              DLGPROC proc, LPARAM param);
ORV_API void WINAPI EndDialog(HWND dialog, int result);
ORV_API LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
ORV_API BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg);
ORV_API DWORD WINAPI GetDialogBaseUnits();
ORV_API void WINAPI MapDialogRect(HWND dialog, LPRECT rect);
ORV_API HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
ORV_API HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
ORV_API void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text);
ORV_API int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
ORV_API void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
ORV_API UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
ORV_API void WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
ORV_API UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
ORV_API void WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
ORV_API LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog procedure travels in DWL_DLGPROC as a pointer; these carry it whole.
ORV_API DLGPROC GetDialogProc(HWND dialog);
ORV_API DLGPROC SetDialogProc(HWND dialog, DLGPROC proc);

// Scroll bars (scroll.cpp): a window's own (SB_HORZ, SB_VERT, of WS_HSCROLL / WS_VSCROLL) or a
// SCROLLBAR control (SB_CTL); the SB_ and ESB_ values are in controls_styles.h. A window's bar
// starts with the range 0 to 100, a control's with 0 to 0; an empty range hides a window's bar.
ORV_API void WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
ORV_API void WINAPI GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
ORV_API int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
ORV_API int WINAPI GetScrollPos(HWND hwnd, int bar);
ORV_API void WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show);
ORV_API BOOL WINAPI EnableScrollBar(HWND hwnd, int bar, UINT flags);

// Message boxes.
ORV_API int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
ORV_API void WINAPI MessageBeep(UINT type);

// System parameters (sysparams.cpp): the screen saver's and the power saving's settings, read
// from WIN.INI ([windows], [PowerOff]) when a session first asks and kept for the session.
// Getters write a BOOL (the ...ACTIVE actions) or an INT of seconds (the ...TIMEOUT actions)
// through lpvParam; setters take the value in uiParam.
enum : UINT {
  SPI_GETSCREENSAVETIMEOUT = 14, SPI_SETSCREENSAVETIMEOUT = 15,
  SPI_GETSCREENSAVEACTIVE = 16, SPI_SETSCREENSAVEACTIVE = 17,
  SPI_GETLOWPOWERTIMEOUT = 79, SPI_GETPOWEROFFTIMEOUT = 80,
  SPI_SETLOWPOWERTIMEOUT = 81, SPI_SETPOWEROFFTIMEOUT = 82,
  SPI_GETLOWPOWERACTIVE = 83, SPI_GETPOWEROFFACTIVE = 84,
  SPI_SETLOWPOWERACTIVE = 85, SPI_SETPOWEROFFACTIVE = 86,
};
enum : UINT { SPIF_UPDATEINIFILE = 1, SPIF_SENDWININICHANGE = 2 };
// FALSE for an action it does not know or a getter without lpvParam.
ORV_API BOOL WINAPI SystemParametersInfo(UINT action, UINT uiParam, LPVOID lpvParam, UINT winIni);

// Menus (menu.cpp, sysmenu.cpp); the MF_, TPM_, SC_ values and template records are in menu.h.
// Items are named by command id (MF_BYCOMMAND, searched through the popups too) or position
// (MF_BYPOSITION); a popup item's id is its popup menu. A top-level window's bar is its menu.
ORV_API HMENU WINAPI CreateMenu();
ORV_API HMENU WINAPI CreatePopupMenu();
// With its popups.
ORV_API BOOL WINAPI DestroyMenu(HMENU menu);
ORV_API BOOL WINAPI IsMenu(HMENU menu);
ORV_API BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR item);
ORV_API BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR item);
ORV_API BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR item);
// DeleteMenu destroys a popup item's menu, RemoveMenu leaves it to the caller.
ORV_API BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
ORV_API BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
// Both answer the previous state (MF_CHECKED, MF_GRAYED | MF_DISABLED), -1 for no such item.
ORV_API BOOL WINAPI CheckMenuItem(HMENU menu, UINT id, UINT check);
ORV_API BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT enable);
ORV_API BOOL WINAPI HiliteMenuItem(HWND hwnd, HMENU menu, UINT id, UINT hilite);
ORV_API int WINAPI GetMenuItemCount(HMENU menu);
// -1 for a popup item or no item.
ORV_API UINT WINAPI GetMenuItemID(HMENU menu, int position);
// A popup item answers its item count in the high byte; -1 for no item.
ORV_API UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags);
ORV_API int WINAPI GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags);
ORV_API HMENU WINAPI GetSubMenu(HMENU menu, int position);
ORV_API DWORD WINAPI GetMenuCheckMarkDimensions();
ORV_API BOOL WINAPI SetMenu(HWND hwnd, HMENU menu);
ORV_API HMENU WINAPI GetMenu(HWND hwnd);
ORV_API void WINAPI DrawMenuBar(HWND hwnd);
ORV_API HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name);
// Read up to the template's own end, as Win16 read it.
ORV_API HMENU WINAPI LoadMenuIndirect(const void* menuTemplate);
// Runs the menu's own modal loop; a chosen item posts WM_COMMAND (WM_SYSCOMMAND for the system
// menu's) to the owner. `rect` (screen) is where a click does not cancel; none: the menu alone.
ORV_API BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                   LPCRECT rect);
// FALSE: the window's own copy of the standard system menu, made on first use; TRUE: the copy
// is thrown away (the answer is none).
ORV_API HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert);

// Accelerators (accelerators.cpp): a table of the module's resources, loaded while the module
// is. TranslateAccelerator answers nonzero when an entry names the key or character message;
// it then sent WM_COMMAND (lParam HIWORD 1) to `hwnd`, unless the command is a disabled or
// grayed item of the window's menu.
ORV_API HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name);
ORV_API int WINAPI TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg);

// Clipboard (clipboard.cpp): one for the session, shared by every task. Data handed to
// SetClipboardData belongs to the clipboard: global memory for the data formats, the GDI object
// for CF_BITMAP and CF_PALETTE (and CF_GDIOBJFIRST...LAST); private formats are the owner's to
// free on WM_DESTROYCLIPBOARD. A null handle is rendered later by the owner (WM_RENDERFORMAT).
enum : UINT {
  CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_SYLK = 4, CF_DIF = 5, CF_TIFF = 6,
  CF_OEMTEXT = 7, CF_DIB = 8, CF_PALETTE = 9, CF_PENDATA = 10, CF_RIFF = 11, CF_WAVE = 12,
  CF_OWNERDISPLAY = 0x0080, CF_DSPTEXT = 0x0081, CF_DSPBITMAP = 0x0082,
  CF_DSPMETAFILEPICT = 0x0083, CF_PRIVATEFIRST = 0x0200, CF_PRIVATELAST = 0x02FF,
  CF_GDIOBJFIRST = 0x0300, CF_GDIOBJLAST = 0x03FF,
};
enum : UINT { WM_RENDERFORMAT = 0x0305, WM_RENDERALLFORMATS = 0x0306, WM_DESTROYCLIPBOARD = 0x0307 };
ORV_API BOOL WINAPI OpenClipboard(HWND hwnd);
ORV_API BOOL WINAPI CloseClipboard();
// The opener becomes the owner; the previous owner is told with WM_DESTROYCLIPBOARD.
ORV_API BOOL WINAPI EmptyClipboard();
ORV_API HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// CF_TEXT and CF_OEMTEXT each answer for the other, converted.
ORV_API HANDLE WINAPI GetClipboardData(UINT format);
ORV_API BOOL WINAPI IsClipboardFormatAvailable(UINT format);
ORV_API UINT WINAPI EnumClipboardFormats(UINT format);
ORV_API int WINAPI CountClipboardFormats();
ORV_API HWND WINAPI GetClipboardOwner();
ORV_API HWND WINAPI GetOpenClipboardWindow();
// Formats from 0xC000, one per name whatever its case; the numbers are shared with
// RegisterWindowMessage.
ORV_API UINT WINAPI RegisterClipboardFormat(LPCSTR name);
ORV_API int WINAPI GetClipboardFormatName(UINT format, LPSTR buffer, int size);
ORV_API int WINAPI GetPriorityClipboardFormat(UINT* formats, int count);
