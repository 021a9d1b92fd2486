/*
 * Shows a grid of remote control buttons in an X window of its own and turns left mouse presses
 * into remote key presses. Handle takes the events, KeyAt finds the key under the mouse and Paint
 * draws the buttons; both go through kButtons with the same cell arithmetic, so a new button needs
 * only a table entry inside the grid. held_ ties them together: it is filled when a key is
 * pressed, emptied when that key is released, and chooses the lighter colour in between.
 */
#include "platform/present/onscreen_remote.h"

#include <array>
#include <cstring>

// Last, so that Xlib's macros cannot touch the declarations above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orv::present {

namespace {

using ports::RemoteKey;

constexpr int kCell = 44;
constexpr int kColumns = 3;
constexpr int kRows = 5;

struct Button {
  RemoteKey key;
  int column;
  int row;
  const char* label;
};

// Power and mute on top, the arrows round OK, volume and programme below.
constexpr std::array<Button, 11> kButtons = {{
    {RemoteKey::kPower, 0, 0, "PWR"},
    {RemoteKey::kMute, 2, 0, "MUTE"},
    {RemoteKey::kUp, 1, 1, "UP"},
    {RemoteKey::kLeft, 0, 2, "<"},
    {RemoteKey::kOk, 1, 2, "OK"},
    {RemoteKey::kRight, 2, 2, ">"},
    {RemoteKey::kDown, 1, 3, "DN"},
    {RemoteKey::kVolumeUp, 0, 3, "V+"},
    {RemoteKey::kVolumeDown, 0, 4, "V-"},
    {RemoteKey::kProgrammeUp, 2, 3, "P+"},
    {RemoteKey::kProgrammeDown, 2, 4, "P-"},
}};

GC Gc(void* gc) { return static_cast<GC>(gc); }

}  // namespace

OnScreenRemote::OnScreenRemote(_XDisplay* display, int x, int y) : display_(display) {
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0x303030;
  // Leave events are asked for so that a key held while the mouse slides off the window is let go.
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | LeaveWindowMask;
  window_ = XCreateWindow(display_, RootWindow(display_, screen), x, y, kColumns * kCell, kRows * kCell, 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(display_, window_, "Orvanta remote");
  XClassHint hint{const_cast<char*>("orvanta-remote"), const_cast<char*>("Orvanta")};
  XSetClassHint(display_, window_, &hint);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  XMapWindow(display_, window_);
}

OnScreenRemote::~OnScreenRemote() {
  // Destroying the window in the middle of a press would otherwise leave the key down at the
  // remote port.
  if (held_) ReleaseRemoteKey();
  XFreeGC(display_, Gc(gc_));
  XDestroyWindow(display_, window_);
}

std::optional<RemoteKey> OnScreenRemote::KeyAt(int x, int y) const {
  for (const Button& button : kButtons) {
    // Two pixels on each side of a cell belong to no button: column 1 takes x from 46 to 85, the
    // same 40 pixels that Paint fills.
    if (x >= button.column * kCell + 2 && x < (button.column + 1) * kCell - 2 && y >= button.row * kCell + 2 &&
        y < (button.row + 1) * kCell - 2) {
      return button.key;
    }
  }
  return std::nullopt;
}

void OnScreenRemote::Paint() {
  for (const Button& button : kButtons) {
    // An empty held_ compares unequal to every key, so no button looks pressed then.
    const bool down = held_ == button.key;
    XSetForeground(display_, Gc(gc_), button.key == RemoteKey::kPower ? (down ? 0xFF6060 : 0xC02020)
                                                                      : (down ? 0xA0A0A0 : 0x606060));
    XFillRectangle(display_, window_, Gc(gc_), button.column * kCell + 2, button.row * kCell + 2, kCell - 4,
                   kCell - 4);
    XSetForeground(display_, Gc(gc_), 0xFFFFFF);
    const int length = static_cast<int>(std::strlen(button.label));
    // Centres the label on an assumed six pixels per character: "MUTE" starts (44 - 24) / 2 = 10
    // pixels into its cell.
    XDrawString(display_, window_, Gc(gc_), button.column * kCell + (kCell - 6 * length) / 2,
                button.row * kCell + kCell / 2 + 4, button.label, length);
  }
  XFlush(display_);
}

bool OnScreenRemote::Handle(XEvent& event) {
  if (event.xany.window != window_) return false;
  switch (event.type) {
    case Expose:
      // The count tells how many Expose events still follow, so a burst of them paints once.
      if (event.xexpose.count == 0) Paint();
      break;
    case ButtonPress:
      if (event.xbutton.button != Button1 || held_) break;
      held_ = KeyAt(event.xbutton.x, event.xbutton.y);
      if (held_) {
        PressRemoteKey(*held_);
        Paint();
      }
      break;
    case ButtonRelease:
    case LeaveNotify:
      if (event.type == ButtonRelease && event.xbutton.button != Button1) break;
      // After a leave has released the key, the button release that follows finds held_ empty and
      // sends nothing.
      if (held_) {
        held_.reset();
        ReleaseRemoteKey();
        Paint();
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace orv::present
