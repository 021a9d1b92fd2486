// Window classes.
#include <cstring>

#include "platform/kernel/lstr.h"
#include "platform/user/window_manager.h"

using namespace orv::user;

namespace {

// Registers, finds and removes window classes by a text name and a module instance. A name given
// as an integer becomes text too, so 32770 is stored and looked up as "#32770"; a lookup that
// skipped this conversion would miss the class. The functions that take a window go through it to
// its WindowClass, which the windows of that class share, so a value set through one window is
// seen through the others.
std::string ClassName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return name;
}

WindowClass* ClassOf(HWND hwnd) {
  Window* window = FindWindowObject(hwnd);
  return window != nullptr ? window->window_class : nullptr;
}

}  // namespace

namespace orv::user {
std::string ClassNameOf(LPCSTR name) { return ClassName(name); }
}  // namespace orv::user

ATOM WINAPI RegisterClass(const WNDCLASS* wndClass) {
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr || wndClass->lpfnWndProc == nullptr) return 0;
  std::string name = ClassName(wndClass->lpszClassName);
  WindowManager& wm = WM();
  // A class found under another instance does not block the registration; a second one from the
  // same module fails with 0.
  if (WindowClass* existing = wm.FindClass(name, wndClass->hInstance)) {
    if (existing->instance == wndClass->hInstance) return 0;  // already registered by this module
  }
  auto window_class = std::make_unique<WindowClass>();
  window_class->name = name;
  window_class->style = wndClass->style;
  window_class->proc = wndClass->lpfnWndProc;
  // A negative count becomes 0 here; cast to size_t below it would otherwise turn into a huge
  // size.
  window_class->class_extra = std::max(0, wndClass->cbClsExtra);
  window_class->window_extra = std::max(0, wndClass->cbWndExtra);
  window_class->instance = wndClass->hInstance;
  window_class->icon = wndClass->hIcon;
  window_class->cursor = wndClass->hCursor;
  window_class->background = wndClass->hbrBackground;
  if (wndClass->lpszMenuName != nullptr && !IS_INTRESOURCE(wndClass->lpszMenuName)) {
    window_class->menu_name = wndClass->lpszMenuName;
  }
  // The extra bytes start as zeros, so a word read before it is written gives 0.
  window_class->extra.assign(static_cast<std::size_t>(window_class->class_extra), 0);
  return wm.AddClass(std::move(window_class))->atom;
}

BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) {
  if (className == nullptr) return FALSE;
  return WM().RemoveClass(ClassName(className), instance) ? TRUE : FALSE;
}

BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass) {
  if (className == nullptr || wndClass == nullptr) return FALSE;
  WindowClass* found = WM().FindClass(ClassName(className), instance);
  if (found == nullptr) return FALSE;
  *wndClass = {static_cast<UINT>(found->style), found->proc, found->class_extra, found->window_extra,
               found->instance, found->icon, found->cursor, found->background, nullptr, className};
  return TRUE;
}

WORD WINAPI GetClassWord(HWND hwnd, int index) {
  WindowClass* window_class = ClassOf(hwnd);
  if (window_class == nullptr) return 0;
  // The GCW_ codes name fields of the class; other indexes are offsets into its extra bytes, and
  // one that ReadExtra rejects gives 0.
  switch (index) {
    case GCW_HCURSOR: return window_class->cursor.value();
    case GCW_HBRBACKGROUND: return window_class->background.value();
    case GCW_HICON: return window_class->icon.value();
    case GCW_STYLE: return window_class->style;
    default:
      return ReadExtra<WORD>(window_class->extra, index).value_or(0);
  }
}

WORD WINAPI SetClassWord(HWND hwnd, int index, WORD value) {
  WindowClass* window_class = ClassOf(hwnd);
  if (window_class == nullptr) return 0;
  // Read before the switch overwrites it, through the getter, so both use the same meaning of the
  // index.
  WORD old = GetClassWord(hwnd, index);
  switch (index) {
    case GCW_HCURSOR: window_class->cursor = HCURSOR(value); break;
    case GCW_HBRBACKGROUND: window_class->background = HBRUSH(value); break;
    case GCW_HICON: window_class->icon = HICON(value); break;
    case GCW_STYLE: window_class->style = value; break;
    default:
      WriteExtra(window_class->extra, index, value);
  }
  return old;
}

LONG WINAPI GetClassLong(HWND hwnd, int index) {
  WindowClass* window_class = ClassOf(hwnd);
  if (window_class == nullptr) return 0;
  return ReadExtra<LONG>(window_class->extra, index).value_or(0);
}

int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int size) {
  WindowClass* window_class = ClassOf(hwnd);
  if (window_class == nullptr || buffer == nullptr || size <= 0) return 0;
  lstrcpyn(buffer, window_class->name.c_str(), size);
  // The length is that of the copy, not of the full name: "ComboLBox" with size 6 is cut to
  // "Combo" and returns 5.
  return lstrlen(buffer);
}
