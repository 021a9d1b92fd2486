// The palette messages: the GDI reports a change of the system palette, the window manager tells
// every top-level window.
#include "platform/user/palette_messages.h"

#include "platform/gdi/dc.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

namespace orv::user {

namespace {

void BroadcastPaletteChanged(HWND window) {
  SendMessage(HWND_BROADCAST, WM_PALETTECHANGED, window.value(), 0);
}

// Only the active window and its children realize in the foreground; others get the free slots.
bool MayRealizeInForeground(HWND window) {
  HWND active = GetActiveWindow();
  return active && (window == active || IsChild(active, window));
}

// WIN.INI [orvanta] Colors: the depth the display reports (16, 256, 65536 or 16M colours);
// 256 when it is missing or names none of them.
int DepthFromProfile() {
  char value[16] = "";
  GetProfileString("orvanta", "Colors", "256", value, sizeof value);
  struct Depth {
    const char* name;
    int bits;
  };
  static constexpr Depth kDepths[] = {{"16", 4}, {"256", 8}, {"65536", 16}, {"16M", 32}};
  for (const Depth& depth : kDepths) {
    if (lstrcmpi(value, depth.name) == 0) return depth.bits;
  }
  return 8;
}

}  // namespace

void ConnectGdiToDisplay(gfx::Surface* screen) {
  gdi::SetDisplaySurface(screen);
  gdi::SetPaletteChangedHook(BroadcastPaletteChanged);
  gdi::SetForegroundQuery(MayRealizeInForeground);
  gdi::SetScreenBitsPerPixel(DepthFromProfile());
  Session::Get().OnEnd([] {
    gdi::SetScreenBitsPerPixel(8);
    gdi::SetDisplaySurface(nullptr);
    gdi::SetPaletteChangedHook(nullptr);
    gdi::SetForegroundQuery(nullptr);
  });
}

}  // namespace orv::user
