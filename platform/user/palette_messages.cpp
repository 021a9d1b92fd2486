// The palette messages: the GDI reports a change of the system palette, the window manager tells
// every top-level window.
#include "platform/user/palette_messages.h"

#include "platform/gdi/dc.h"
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

}  // namespace

void ConnectGdiToDisplay(gfx::Surface* screen) {
  gdi::SetDisplaySurface(screen);
  gdi::SetPaletteChangedHook(BroadcastPaletteChanged);
  gdi::SetForegroundQuery(MayRealizeInForeground);
  Session::Get().OnEnd([] {
    gdi::SetDisplaySurface(nullptr);
    gdi::SetPaletteChangedHook(nullptr);
    gdi::SetForegroundQuery(nullptr);
  });
}

}  // namespace orv::user
