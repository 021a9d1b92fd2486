// The X11 presenter against a private Xvfb server: window, input through XTest, pixels read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/present/keymap.h"
#include "platform/present/presenter.h"
#include "platform/present/vkeys.h"
#include "platform/testing/xvfb.h"

// Last, so that Xlib's macros (None, Bool, True ...) cannot touch the declarations above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace orv::present {
namespace {

using gfx::Pixel;
using gfx::Rect;
using gfx::Rgb;
using Kind = InputEvent::Kind;

using orv::testing::DisplayInUse;
using orv::testing::WaitFor;
using orv::testing::Xvfb;

// Drives the X11 presenter from outside, as a second X client with its own connection: input goes
// in through XTest or XSendEvent, and window state and pixels are read back. StartPresenter has to
// run before the helpers that use window_, because it finds and stores the window. The presenter's
// callback appends to events_ under events_mutex_, and tests work on copies of that list. Drawing
// changes screen_ under its own mutex and is then announced with Invalidate or Resized. Results
// arrive asynchronously, so tests poll with WaitFor. The tests at the end, on a missing display
// and the key tables, do without the fixture.
class X11PresenterTest : public ::testing::Test {
protected:
  void SetUp() override {
    Xvfb& server = Xvfb::Get();
    // A skip returns from SetUp at once and leaves display_ null, which TearDown has to allow for.
    if (!server.running()) GTEST_SKIP() << "no X server for the test: " << server.why_not();
    // CreateX11Presenter takes only a scale, so the environment is what leads it to the test
    // server.
    setenv("DISPLAY", server.name().c_str(), 1);
    display_ = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display_, nullptr);
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor))
      GTEST_SKIP() << "the X server has no XTEST extension";
    root_ = DefaultRootWindow(display_);
    screen_.surface = gfx::Surface(320, 200);
  }

  void TearDown() override {
    // The presenter goes first, while the event list its callback writes to still exists. Stop may
    // be the second one for this presenter, as the scale test stops its own.
    if (presenter_) presenter_->Stop();
    presenter_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts the presenter and waits for its window to be shown.
  void StartPresenter(int scale) {
    presenter_ = CreateX11Presenter(scale);
    ASSERT_NE(presenter_, nullptr);
    EXPECT_STREQ(presenter_->name(), "x11");
    ASSERT_TRUE(presenter_->Start(screen_, [this](const InputEvent& event) {
      // The same lock guards Events and ClearEvents, so a test can read or empty the list while
      // input is still arriving.
      std::lock_guard lock(events_mutex_);
      events_.push_back(event);
    }));
    // Each poll stores its result, so a wait that times out leaves window_ at 0. A failed ASSERT
    // returns only from this helper and not from the test that called it.
    ASSERT_TRUE(WaitFor([&] { return (window_ = FindWindow()) != 0; }))
        << "no window titled Orvanta was mapped";
  }

  // The viewable top-level window titled "Orvanta", or 0.
  Window FindWindow() {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // This lists only direct children of the root, which is enough because no window manager runs
    // here to wrap the window in a frame.
    if (!XQueryTree(display_, root_, &root_return, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* title = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &title) && title != nullptr) {
        // The map state matters as well as the title: a window that exists but is not yet mapped,
        // or is unmapped again, does not count as shown.
        if (std::string(title) == "Orvanta" &&
            XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable)
          found = children[i];
        // Xlib allocated the title, so it is freed whether or not it matched; the loop condition
        // ends the search after a match.
        XFree(title);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  std::pair<int, int> WindowSize() {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window_, &attributes);
    return {attributes.width, attributes.height};
  }

  Pixel WindowPixel(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    // A failed read gives a value with the top byte set. No masked pixel can equal it, so it never
    // passes for an expected colour.
    if (image == nullptr) return 0xFFFFFFFF;
    // The top byte is not part of the colour and is cleared so that the result compares equal to
    // an Rgb() value.
    const Pixel pixel = static_cast<Pixel>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  void MovePointer(int window_x, int window_y) {
    int root_x = 0, root_y = 0;
    Window child;
    // XTest moves the pointer in root coordinates, so the window position has to be added first.
    // The tests can then speak in window pixels wherever the window was placed.
    XTranslateCoordinates(display_, window_, root_, window_x, window_y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
    // XTest requests wait in Xlib's output buffer; without the flush a test could poll for an
    // event the server was never asked to make.
    XFlush(display_);
  }

  void Click(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
  }

  void Key(KeySym symbol, bool press) {
    // The keysym only picks the physical key. Shift and Num Lock then decide what that key means,
    // so XK_KP_7 presses the same key whether it acts as 7 or Home.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), press, CurrentTime);
    XFlush(display_);
  }

  // A key event sent straight to the window, with a time stamp of our choosing.
  void SendKey(KeySym symbol, bool press, Time time) {
    // Zeroing the event leaves the modifier state empty, so the key arrives as if no Shift or lock
    // were on. XTest is no use here, since the server stamps those events with its own time.
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = press ? KeyPress : KeyRelease;
    key.display = display_;
    key.window = window_;
    key.root = root_;
    key.time = time;
    key.x = key.y = 10;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display_, symbol);
    // There is no flush here: the caller queues a whole sequence and flushes once, so a release
    // and the press after it travel together.
    XSendEvent(display_, window_, False, press ? KeyPressMask : KeyReleaseMask, &event);
  }

  std::vector<InputEvent> Events() {
    std::lock_guard lock(events_mutex_);
    // Returns a copy, so the lock is free again before the caller walks through the events.
    return events_;
  }
  void ClearEvents() {
    std::lock_guard lock(events_mutex_);
    events_.clear();
  }
  bool WaitForEvent(const std::function<bool(const InputEvent&)>& match) {
    return WaitFor([&] {
      // Looks at everything since the last ClearEvents, so an older event of the same kind would
      // match at once. Tests that wait for the same kind twice clear the list in between.
      for (const InputEvent& event : Events())
        if (match(event)) return true;
      return false;
    });
  }
  // The key events received, as "down A", "up A", "repeat A" with the virtual key in hex.
  std::vector<std::string> KeyEvents() {
    std::vector<std::string> keys;
    for (const InputEvent& event : Events()) {
      if (event.kind != Kind::KeyDown && event.kind != Kind::KeyUp) continue;
      char text[32];
      // The repeat flag is read only for key-down events. A first press of A gives "down 41", a
      // repeated one "repeat 41" and its release "up 41".
      std::snprintf(text, sizeof text, "%s %02X",
                    event.kind == Kind::KeyUp ? "up" : (event.repeat ? "repeat" : "down"),
                    event.virtual_key);
      keys.push_back(text);
    }
    return keys;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Window window_ = 0;
  Screen screen_;
  // Members are destroyed in reverse order, so left alone this would outlive the mutex and event
  // list below it. TearDown resets it by hand for that reason.
  std::unique_ptr<Presenter> presenter_;
  std::mutex events_mutex_;
  std::vector<InputEvent> events_;
};

TEST_F(X11PresenterTest, WindowShowsTheScreenAtTheScale) {
  struct Case {
    int scale;
    int width, height;
  };
  // Xvfb's screen is 1024x768: three times 320x200 is the most that fits.
  for (const Case c : {Case{2, 640, 400}, Case{0, 960, 600}, Case{1, 320, 200}}) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    StartPresenter(c.scale);
    ASSERT_NE(window_, 0u);
    EXPECT_EQ(WindowSize(), std::make_pair(c.width, c.height));

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display_, window_, &hints, &supplied));
    // Equal minimum and maximum sizes tell a window manager that the user may not resize the
    // window.
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(std::make_pair(hints.min_width, hints.min_height), std::make_pair(c.width, c.height));
    EXPECT_EQ(std::make_pair(hints.max_width, hints.max_height), std::make_pair(c.width, c.height));

    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(display_, window_, &protocols, &count));
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // A window that does not list this protocol gets no close message; a window manager would cut
    // its connection instead.
    EXPECT_NE(std::find(protocols, protocols + count, delete_window), protocols + count);
    XFree(protocols);

    presenter_->Stop();
    // The next round searches by title again, so the old window has to be gone or it could be
    // taken for the new one.
    EXPECT_TRUE(WaitFor([&] { return FindWindow() == 0; })) << "Stop leaves the window";
  }
}

TEST_F(X11PresenterTest, ButtonsArriveInScreenCoordinates) {
  StartPresenter(2);
  struct Case {
    unsigned x_button;
    InputEvent::Button button;
    int window_x, window_y;
    int x, y;
  };
  // X numbers the buttons 1 left, 2 middle, 3 right. Window pixels are divided by the scale and
  // rounded down: 101, 51 becomes 50, 25, and the last window pixel 639, 399 becomes 319, 199.
  for (const Case c : {Case{1, InputEvent::kLeft, 101, 51, 50, 25},
                       Case{3, InputEvent::kRight, 639, 399, 319, 199},
                       Case{2, InputEvent::kMiddle, 0, 0, 0, 0}}) {
    SCOPED_TRACE("button " + std::to_string(c.x_button));
    // Without this the wait below would be satisfied by the ButtonUp of the previous case.
    ClearEvents();
    MovePointer(c.window_x, c.window_y);
    Click(c.x_button);
    ASSERT_TRUE(WaitForEvent([](const InputEvent& e) { return e.kind == Kind::ButtonUp; }));

    std::vector<InputEvent> buttons;
    const InputEvent* last_move = nullptr;
    // Kept in a variable of its own because last_move points into it.
    const std::vector<InputEvent> events = Events();
    for (const InputEvent& event : events) {
      // Only moves before the first button event count, and the last of them shows where the
      // pointer was when the click came.
      if (event.kind == Kind::MouseMove && buttons.empty()) last_move = &event;
      if (event.kind == Kind::ButtonDown || event.kind == Kind::ButtonUp) buttons.push_back(event);
    }
    ASSERT_NE(last_move, nullptr);
    EXPECT_EQ(std::make_pair(last_move->x, last_move->y), std::make_pair(c.x, c.y));
    ASSERT_EQ(buttons.size(), 2u);
    for (const InputEvent& event : buttons) {
      EXPECT_EQ(event.button, c.button);
      EXPECT_EQ(std::make_pair(event.x, event.y), std::make_pair(c.x, c.y));
    }
    EXPECT_EQ(buttons[0].kind, Kind::ButtonDown);
    EXPECT_EQ(buttons[1].kind, Kind::ButtonUp);
  }
}

TEST_F(X11PresenterTest, WheelIsIgnored) {
  StartPresenter(2);
  MovePointer(20, 20);
  // X reports wheel steps as presses of buttons 4 and 5. The left click after them is a marker:
  // once its release has arrived, any event made from the wheel would already be in the list.
  Click(4);
  Click(5);
  Click(1);
  ASSERT_TRUE(WaitForEvent([](const InputEvent& e) { return e.kind == Kind::ButtonUp; }));
  for (const InputEvent& event : Events()) {
    if (event.kind == Kind::ButtonDown || event.kind == Kind::ButtonUp) {
      EXPECT_EQ(event.button, InputEvent::kLeft);
    }
  }
}

TEST_F(X11PresenterTest, DragOutOfTheWindowIsClampedToTheScreen) {
  StartPresenter(2);
  MovePointer(100, 100);
  // Press and release are sent separately, since Click would do both in one place and leave no
  // drag.
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  MovePointer(900, 700);  // the button holds the pointer to the window
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  ASSERT_TRUE(WaitForEvent([](const InputEvent& e) { return e.kind == Kind::ButtonUp; }));
  const std::vector<InputEvent> events = Events();
  const auto up = std::find_if(events.begin(), events.end(),
                               [](const InputEvent& e) { return e.kind == Kind::ButtonUp; });
  // Halving 900, 700 gives 450, 350, which is off the 320x200 screen; the release is reported at
  // the last column and row.
  EXPECT_EQ(std::make_pair(up->x, up->y), std::make_pair(319, 199));
}

TEST_F(X11PresenterTest, KeysArriveAsVirtualKeys) {
  StartPresenter(2);
  MovePointer(50, 50);  // the keyboard follows the pointer without a window manager
  for (KeySym symbol : {XK_a, XK_Return}) {
    Key(symbol, true);
    Key(symbol, false);
  }
  // Shift does not change the key: shifted 1 is still '1'.
  Key(XK_Shift_L, true);
  Key(XK_1, true);
  Key(XK_1, false);
  Key(XK_Shift_L, false);
  // The keypad gives cursor keys, and its digits once Num Lock is on.
  Key(XK_KP_7, true);
  Key(XK_KP_7, false);
  Key(XK_Num_Lock, true);
  Key(XK_Num_Lock, false);
  Key(XK_KP_7, true);
  Key(XK_KP_7, false);
  // The lock state belongs to the X server and not to the presenter, so it is switched off again
  // for whatever uses the server next.
  Key(XK_Num_Lock, true);
  Key(XK_Num_Lock, false);

  const std::vector<std::string> expected = {
      "down 41", "up 41",   "down 0D", "up 0D",  // a, Return
      "down 10", "down 31", "up 31",   "up 10",  // Shift+1
      "down 24", "up 24",                        // keypad 7 without Num Lock: Home
      "down 90", "up 90",   "down 67", "up 67",  // with it: VK_NUMPAD7
      "down 90", "up 90"};
  // Waiting for the count and then comparing the whole list lets a missing, extra or misplaced
  // event show up in the failure message.
  EXPECT_TRUE(WaitFor([&] { return KeyEvents().size() >= expected.size(); }));
  EXPECT_EQ(KeyEvents(), expected);

  const std::vector<InputEvent> events = Events();
  const auto a = std::find_if(events.begin(), events.end(),
                              [](const InputEvent& e) { return e.virtual_key == 'A'; });
  ASSERT_NE(a, events.end());
  // The A key is X keycode 38, and 38 - 8 is 30, or 0x1E.
  EXPECT_EQ(a->scan_code, 0x1E);
  EXPECT_FALSE(a->extended);
}

TEST_F(X11PresenterTest, AutoRepeatIsOneKeyDownPerRepeat) {
  StartPresenter(1);
  struct Case {
    const char* name;
    std::vector<std::pair<bool, Time>> presses;  // press or release, time stamp
    std::vector<std::string> expected;
  };
  // X auto-repeat sends a release and a press with one time stamp. In the first case the pairs at
  // 1100 and 1200 each become a repeat, and only the release at 1300 is an up. In the second, 2100
  // and 2101 differ, so the key really was let go. In the third, a press without a release before
  // it is a repeat.
  const std::vector<Case> cases = {
      {"release and press at the same time",
       {{true, 1000}, {false, 1100}, {true, 1100}, {false, 1200}, {true, 1200}, {false, 1300}},
       {"down 41", "repeat 41", "repeat 41", "up 41"}},
      {"release and press at different times",
       {{true, 2000}, {false, 2100}, {true, 2101}, {false, 2200}},
       {"down 41", "up 41", "down 41", "up 41"}},
      {"press while down",
       {{true, 3000}, {true, 3100}, {false, 3200}},
       {"down 41", "repeat 41", "up 41"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearEvents();
    // Every case ends with a release, so the next one starts with the key up.
    for (const auto& [press, time] : c.presses) SendKey(XK_a, press, time);
    XFlush(display_);
    EXPECT_TRUE(WaitFor([&] { return KeyEvents().size() >= c.expected.size(); }));
    EXPECT_EQ(KeyEvents(), c.expected);
  }
}

TEST_F(X11PresenterTest, ClosingTheWindowSendsClose) {
  StartPresenter(1);
  // This is the message a window manager sends when the user closes a window: type WM_PROTOCOLS,
  // with the protocol's atom in the first of the 32-bit data items.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &event);
  XFlush(display_);
  EXPECT_TRUE(WaitForEvent([](const InputEvent& e) { return e.kind == Kind::Close; }));
  EXPECT_NE(FindWindow(), 0u) << "the session decides whether to close";
}

TEST_F(X11PresenterTest, InvalidatedDrawingIsShownScaled) {
  StartPresenter(2);
  const Pixel colour = Rgb(0x20, 0xC0, 0x40);
  // The right and bottom edges are exclusive. At scale 2 this covers window columns 20 to 119 and
  // rows 40 to 99.
  const Rect drawn{10, 20, 60, 50};
  {
    std::lock_guard lock(screen_.mutex);
    screen_.surface.Fill(drawn, colour);
  }
  presenter_->Invalidate(drawn);
  // The whole rectangle shows (it may arrive in more than one repaint).
  ASSERT_TRUE(WaitFor([&] {
    return WindowPixel(70, 70) == colour && WindowPixel(20, 40) == colour && WindowPixel(119, 99) == colour;
  }));
  // One pixel to the left, to the right and below the scaled rectangle must still be black, which
  // catches rounding that spills over an edge.
  EXPECT_EQ(WindowPixel(19, 40), 0u);
  EXPECT_EQ(WindowPixel(120, 99), 0u);
  EXPECT_EQ(WindowPixel(119, 100), 0u);
}

TEST_F(X11PresenterTest, OverlayIsMixedIn) {
  StartPresenter(2);
  const Pixel key = Rgb(0xFF, 0x00, 0xFF);
  const Pixel picture = Rgb(0x30, 0x60, 0x90);
  // Only the left half of the overlay's rectangle gets the key colour: columns 100 to 119 of 100
  // to 139.
  const Rect keyed{100, 100, 120, 130};
  {
    std::lock_guard lock(screen_.mutex);
    screen_.surface.Fill(keyed, key);
    // The 4x3 picture is stretched over 40x30 screen pixels. It has a single colour, so the way it
    // is stretched cannot affect the result.
    screen_.overlay = Overlay{true, Rect{100, 100, 140, 130}, key,
                              std::make_shared<gfx::Surface>(4, 3, gfx::Format::Rgb32, picture)};
  }
  presenter_->Invalidate(Rect{100, 100, 140, 130});
  ASSERT_TRUE(WaitFor([&] { return WindowPixel(220, 220) == picture && WindowPixel(239, 259) == picture; }));
  // Window column 240 is screen column 120: inside the overlay's rectangle, but the first one
  // without the key colour.
  EXPECT_EQ(WindowPixel(240, 220), 0u) << "not key colour: the screen shows";
}

TEST_F(X11PresenterTest, ResizedScreenResizesTheWindow) {
  StartPresenter(2);
  const Pixel colour = Rgb(0x40, 0x50, 0x60);
  {
    std::lock_guard lock(screen_.mutex);
    screen_.surface = gfx::Surface(200, 100, gfx::Format::Rgb32, colour);
  }
  presenter_->Resized();
  ASSERT_TRUE(WaitFor([&] { return WindowSize() == std::make_pair(400, 200); }));
  // A separate wait, because the window can have its new size before the new contents are painted.
  EXPECT_TRUE(WaitFor([&] { return WindowPixel(399, 199) == colour; }));

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display_, window_, &hints, &supplied));
  // The size limits have to follow the screen, or they would still hold the window to the old
  // 640x400.
  EXPECT_EQ(std::make_pair(hints.max_width, hints.max_height), std::make_pair(400, 200));

  ClearEvents();
  // The new last pixel, 399, 199, must come back as 199, 99, so input is mapped with the new size
  // too.
  MovePointer(399, 199);
  EXPECT_TRUE(WaitForEvent(
      [](const InputEvent& e) { return e.kind == Kind::MouseMove && e.x == 199 && e.y == 99; }));
}

TEST_F(X11PresenterTest, ThePointerTakesTheCursorsShapeAndHides) {
  StartPresenter(1);
  // The server reports the image of the cursor now showing, so the pointer has to be over the
  // window for its shape to be seen.
  MovePointer(20, 20);
  // The shown pixels of the pointer under the mouse: (width, opaque pixels).
  auto pointer = [this] {
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (image == nullptr) return std::pair<int, int>{-1, -1};
    int opaque = 0;
    // Each entry holds one ARGB pixel with alpha in the top byte; any alpha above zero counts as
    // shown.
    for (int i = 0; i < image->width * image->height; ++i) opaque += (image->pixels[i] >> 24) != 0;
    std::pair<int, int> answer{image->width, opaque};
    XFree(image);
    return answer;
  };
  PointerShape hidden;
  hidden.visible = false;
  presenter_->SetPointerShape(hidden);
  EXPECT_TRUE(WaitFor([&] { return pointer().second == 0; })) << pointer().first;
  // A 4 x 4 black square: the AND mask clear, the XOR image black.
  PointerShape square;
  square.id = 7;
  square.image = gfx::Surface(4, 4, gfx::Format::Rgb32, Rgb(0, 0, 0));
  // A clear AND bit removes what is behind the pointer and the black XOR image adds nothing, so
  // all 4 x 4 = 16 pixels are opaque black.
  square.mask = gfx::Surface(4, 4, gfx::Format::Mono, 0);
  presenter_->SetPointerShape(square);
  EXPECT_TRUE(WaitFor([&] { return pointer() == std::pair<int, int>{4, 16}; })) << pointer().first;
}

TEST(X11Presenter, WithoutADisplayIsNullWithAMessage) {
  int number = 200;
  while (DisplayInUse(number)) ++number;
  const char* saved = std::getenv("DISPLAY");
  // The value is copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string restore = saved != nullptr ? saved : "";
  const std::string display = ":" + std::to_string(number);
  setenv("DISPLAY", display.c_str(), 1);
  ::testing::internal::CaptureStderr();
  const std::unique_ptr<Presenter> presenter = CreateX11Presenter(1);
  const std::string message = ::testing::internal::GetCapturedStderr();
  // The environment is shared by the whole process, so a variable that was not set before has to
  // be removed and not left empty.
  if (saved != nullptr)
    setenv("DISPLAY", restore.c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_EQ(presenter, nullptr);
  EXPECT_EQ(message, "orvanta: cannot open the X display " + display + "\n");
}

// Shifted symbols give the key they sit on, so colon and semicolon are both 0xBA. Left and right
// modifiers share one code, and 0 means there is no virtual key.
TEST(Keymap, KeysymsToVirtualKeys) {
  struct Case {
    KeySym symbol;
    WORD virtual_key;
  };
  // clang-format off
  const Case cases[] = {
      {XK_a, 'A'}, {XK_Z, 'Z'}, {XK_m, 'M'}, {XK_0, '0'}, {XK_9, '9'},
      {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
      {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_space, VK_SPACE},
      {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN},
      {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT}, {XK_End, VK_END}, {XK_Home, VK_HOME},
      {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE}, {XK_F1, VK_F1}, {XK_F12, VK_F12},
      {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
      {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU},
      {XK_KP_0, VK_NUMPAD0}, {XK_KP_9, VK_NUMPAD9}, {XK_KP_Home, VK_HOME}, {XK_KP_Next, VK_NEXT},
      {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_KP_Begin, VK_CLEAR},
      {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD}, {XK_KP_Subtract, VK_SUBTRACT},
      {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
      {XK_semicolon, 0xBA}, {XK_equal, 0xBB}, {XK_comma, 0xBC}, {XK_minus, 0xBD},
      {XK_period, 0xBE}, {XK_slash, 0xBF}, {XK_grave, 0xC0}, {XK_bracketleft, 0xDB},
      {XK_backslash, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE}, {XK_colon, 0xBA},
      {XK_question, 0xBF}, {XK_quotedbl, 0xDE},
      {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK}, {XK_Pause, VK_PAUSE},
      {XK_Print, VK_SNAPSHOT},
      // Nothing to map to: the key is dropped.
      {XK_adiaeresis, 0}, {XK_Super_L, 0}, {XK_VoidSymbol, 0},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromKeysym(c.symbol), c.virtual_key) << XKeysymToString(c.symbol);
}

// For the main block the scan code is the keycode less 8: F12 is 96 - 8 = 88, or 0x58. Keys such
// as the right Ctrl share a code with another key and differ only in the extended flag. Code 0
// means no key.
TEST(Keymap, KeycodesToScanCodes) {
  struct Case {
    unsigned keycode;
    WORD code;
    bool extended;
  };
  const Case cases[] = {
      {9, 0x01, false},   // Escape
      {38, 0x1E, false},  // A
      {36, 0x1C, false},  // Return
      {104, 0x1C, true},  // keypad Enter
      {37, 0x1D, false},  // left Ctrl
      {105, 0x1D, true},  // right Ctrl
      {96, 0x58, false},  // F12
      {111, 0x48, true},  // Up
      {119, 0x53, true},  // Delete
      {79, 0x47, false},  // keypad 7
      {8, 0, false},      // below the first key
      {255, 0, false},    // no PC key
  };
  for (const Case& c : cases) {
    const ScanCode scan = ScanCodeFromKeycode(c.keycode);
    EXPECT_EQ(scan.code, c.code) << "keycode " << c.keycode;
    EXPECT_EQ(scan.extended, c.extended) << "keycode " << c.keycode;
  }
}

}  // namespace
}  // namespace orv::present
