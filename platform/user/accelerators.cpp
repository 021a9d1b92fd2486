// Accelerator tables: LoadAccelerators finds a module's RT_ACCELERATOR resource, and
// TranslateAccelerator turns a key or character message that one of its entries names into a
// WM_COMMAND for the window, as Win16 did.
#include <cstring>
#include <span>

#include "platform/kernel/resource.h"
#include "platform/present/vkeys.h"
#include "platform/user/menu.h"

namespace {

// The entries' flags.
constexpr BYTE kVirtKey = 0x01;
constexpr BYTE kShift = 0x04;
constexpr BYTE kControl = 0x08;
constexpr BYTE kAlt = 0x10;
constexpr BYTE kEnd = 0x80;
constexpr std::size_t kEntrySize = 5;  // BYTE flags, WORD key, WORD command

bool Down(int vk) { return GetKeyState(vk) < 0; }

// Whether the entry names this message.
bool Matches(BYTE flags, WORD key, const MSG& msg) {
  bool alt = (msg.lParam & (1L << 29)) != 0;
  if ((flags & kVirtKey) != 0) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (key != msg.wParam) return false;
    return ((flags & kShift) != 0) == Down(VK_SHIFT) && ((flags & kControl) != 0) == Down(VK_CONTROL) &&
           ((flags & kAlt) != 0) == alt;
  }
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  return key == static_cast<BYTE>(msg.wParam) && ((flags & kAlt) != 0) == alt;
}

// A command of the window's menu that is disabled or grayed is not sent.
bool CommandDisabled(HWND hwnd, WORD command) {
  if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0) return false;
  HMENU menu = GetMenu(hwnd);
  if (!menu) return false;
  SendMessage(hwnd, WM_INITMENU, menu.value(), 0);
  UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

}  // namespace

HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResource(instance, name, RT_ACCELERATOR);
  if (!found) return nullptr;
  return HACCEL(LoadResource(instance, found));
}

int WINAPI TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!hwnd || !table || msg == nullptr) return 0;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
      msg->message != WM_SYSCHAR)
    return 0;
  std::span<const std::byte> bytes = orv::LoadedResourceBytes(table);
  for (std::size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
    auto flags = std::to_integer<BYTE>(bytes[at]);
    WORD key = static_cast<WORD>(std::to_integer<WORD>(bytes[at + 1]) | std::to_integer<WORD>(bytes[at + 2]) << 8);
    WORD command = static_cast<WORD>(std::to_integer<WORD>(bytes[at + 3]) | std::to_integer<WORD>(bytes[at + 4]) << 8);
    if (Matches(flags, key, *msg)) {
      // The key is taken whether or not its command is enabled.
      if (!CommandDisabled(hwnd, command)) SendMessage(hwnd, WM_COMMAND, command, MAKELPARAM(0, 1));
      return 1;
    }
    if ((flags & kEnd) != 0) break;
  }
  return 0;
}
