// The X11 presenter: one window showing the screen at an integer scale. Its own thread owns the
// X connection from Start to Stop: it turns X input into InputEvents and repaints what was
// invalidated, at most once a frame.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/cdrom.h"
#include "platform/present/keymap.h"
#include "platform/present/onscreen_remote.h"
#include "platform/present/presenter.h"
#include "platform/present/remote_keys.h"

// Last, so that Xlib's macros (None, Bool, True ...) cannot touch the declarations above.
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace orv::present {
namespace {

// How long a key release waits for the press of an auto-repeat behind it.
constexpr int kRepeatPressWaitMs = 10;

using gfx::Pixel;
using gfx::Rect;
using Clock = std::chrono::steady_clock;

// About 60 frames a second. Run adds it to the time taken before Paint, so the time spent painting
// counts towards the frame.
constexpr auto kFrameTime = std::chrono::microseconds(16667);
// The loop also wakes this often with nothing to do, so that a lost wake-up costs little.
constexpr int kIdleWaitMs = 250;
// X window sizes are 16-bit.
constexpr int kMaxWindowExtent = 32767;
// Invalidating this means "everything"; Paint clips it to the screen.
constexpr Rect kEverything{0, 0, INT_MAX / 2, INT_MAX / 2};

// How a TrueColor visual packs 0x00RRGGBB.
class PixelPacking {
public:
  // Until a visual is known, pixels pass through unchanged: direct_ is true and opaque_ is 0.
  PixelPacking() = default;
  explicit PixelPacking(const XVisualInfo& info)
      : red_(Channel::Of(info.red_mask)),
        green_(Channel::Of(info.green_mask)),
        blue_(Channel::Of(info.blue_mask)) {
    // The complement of the colour bits is the alpha: masks that cover 0xFFFFFF leave 0xFF000000
    // once cut to a Pixel.
    const unsigned long colour_bits = info.red_mask | info.green_mask | info.blue_mask;
    // A 32-bit visual has alpha in the remaining bits: keep the window opaque.
    if (info.depth == 32) opaque_ = static_cast<Pixel>(~colour_bits);
    // True when the visual lays out its colours just as Pixel does, so that Pack needs no shifting
    // and Paint may copy whole rows.
    direct_ = info.red_mask == 0xFF0000 && info.green_mask == 0xFF00 && info.blue_mask == 0xFF;
  }

  bool direct() const { return direct_; }
  Pixel opaque() const { return opaque_; }
  // Expects the top byte of rgb to be 0. In the direct case it is not masked off and would reach
  // the window as it is.
  Pixel Pack(Pixel rgb) const {
    if (direct_) return rgb | opaque_;
    return red_.Pack(gfx::Red(rgb)) | green_.Pack(gfx::Green(rgb)) | blue_.Pack(gfx::Blue(rgb)) |
           opaque_;
  }

private:
  // Where one colour sits in a packed pixel and how many bits it has there.
  struct Channel {
    int shift = 0;
    int bits = 8;
    // A mask of 0xFF00 gives shift 8 and 8 bits. An empty mask is handled apart because counting
    // its trailing zeros would give the full width of the type, too far to shift by.
    static Channel Of(unsigned long mask) {
      if (mask == 0) return {0, 0};
      return {std::countr_zero(mask), std::popcount(mask)};
    }
    // Scales an 8-bit value to the channel's width by dropping or adding low bits: 255 becomes 31
    // in 5 bits (255 >> 3) and 1020 in 10 bits (255 << 2).
    Pixel Pack(int value) const {
      if (bits == 0) return 0;
      const Pixel scaled = bits <= 8 ? static_cast<Pixel>(value) >> (8 - bits)
                                     : static_cast<Pixel>(value) << (bits - 8);
      return scaled << shift;
    }
  };

  Channel red_, green_, blue_;
  Pixel opaque_ = 0;
  bool direct_ = true;
};

// Start builds the X resources and the thread, Run loops on that thread, and Stop joins it before
// CloseResources frees everything. Other threads leave their requests in dirty_, pending_cursor_
// and stop_ under state_mutex_ and wake the loop through the pipe. That mutex is released before
// Paint takes the screen's mutex and before the sink is called, so the sink may itself call
// Invalidate, SetPointerShape or Stop.
class X11Presenter final : public Presenter {
public:
  // Takes over the open display: CloseResources closes it. The name is kept so that a later Start
  // can open the display again.
  X11Presenter(Display* display, std::string display_name, int scale)
      : display_(display), display_name_(std::move(display_name)), requested_scale_(scale) {}
  // Must not run on the presenter's own thread: Stop would return there without joining, and
  // destroying a joinable std::thread ends the program.
  ~X11Presenter() override { Stop(); }

  bool Start(Screen& screen, InputSink sink) override;
  void Stop() override;
  void Invalidate(const Rect& area) override;
  // The new size is not passed on here. Paint compares the surface with width_ and height_ and
  // resizes the window itself.
  void Resized() override { Invalidate(kEverything); }
  void SetPointerShape(const PointerShape& shape) override;
  const char* name() const override { return "x11"; }

private:
  bool ChooseVisual();
  int ChooseScale() const;
  void MakeWindow();
  bool CreateImage();
  void DestroyImage();
  void SetSizeHints();
  void ApplySize(int width, int height);
  void FindNumLock();
  void CloseResources();

  void Run();
  void Wake();  // with state_mutex_ held
  void DrainWake();
  void Paint(Rect area);
  void ApplyCursor(const PointerShape& shape);
  void Handle(XEvent& event);
  void HandleKey(const XKeyEvent& key, bool press);
  // A remote key goes to the remote port instead: true then.
  bool HandleRemoteKey(const XKeyEvent& key, bool press);
  void ReleaseAllKeys();
  void Emit(const InputEvent& event) {
    if (sink_) sink_(event);
  }
  // Window to screen pixels: at scale 3, window x 7 is screen x 2. While a button is held X
  // reports positions outside the window, negative ones too, hence the clamp.
  int ScreenX(int window_x) const {
    return std::clamp(window_x / scale_, 0, std::max(0, width_ - 1));
  }
  int ScreenY(int window_y) const {
    return std::clamp(window_y / scale_, 0, std::max(0, height_ - 1));
  }

  // Null after CloseResources, until the next Start opens it again.
  Display* display_;
  std::string display_name_;
  // 0 lets ChooseScale pick the largest scale that fits the display.
  int requested_scale_;

  Screen* screen_ = nullptr;
  InputSink sink_;

  // Used by the presenter's thread only while it runs.
  int scale_ = 1;
  int width_ = 0;  // of the screen as last shown
  int height_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  PixelPacking packing_;
  Window window_ = 0;
  Colormap colormap_ = 0;
  GC gc_ = nullptr;
  Atom wm_protocols_ = 0;
  Atom wm_delete_window_ = 0;
  unsigned numlock_mask_ = 0;
  // Addressed in screen coordinates. After Paint composes, only the area just painted is sure to
  // be current.
  gfx::Surface composed_;
  DWORD title_generation_ = 0;  // of the output whose title the window shows
  // The memory behind image_. It must not be reallocated while image_ points into it, so
  // CreateImage destroys the image first.
  std::vector<Pixel> image_pixels_;
  XImage* image_ = nullptr;
  // Keeping the virtual key, not just a flag, makes a release report the same key as its press
  // even if Num Lock changed in between.
  std::array<WORD, 256> down_keys_{};  // virtual key of each X key code held down, 0 when up
  RemoteKeyboard remote_keys_;
  std::unique_ptr<OnScreenRemote> remote_;

  std::thread thread_;
  // Run polls the read end [0] and Wake writes to [1]; -1 means closed.
  int wake_pipe_[2] = {-1, -1};
  std::mutex state_mutex_;  // guards what other threads hand to the presenter's thread
  // In screen pixels, the union of all that waits to be painted; empty when nothing does.
  Rect dirty_;
  bool stop_ = false;
  // Holds just the newest shape: one set before the thread takes the last replaces it.
  std::optional<PointerShape> pending_cursor_;
  Cursor cursor_ = 0;  // the one the window shows; 0: X's own
};

// Returns false while an earlier thread is still unjoined, which includes one stopped from the
// sink. When the visual or the pipe fails, the display stays open for another Start or for Stop;
// when the image fails, everything is closed.
bool X11Presenter::Start(Screen& screen, InputSink sink) {
  if (thread_.joinable()) return false;
  if (display_ == nullptr) {
    display_ = XOpenDisplay(display_name_.c_str());
    if (display_ == nullptr) {
      std::fprintf(stderr, "orvanta: cannot open the X display %s\n", display_name_.c_str());
      return false;
    }
  }
  if (!ChooseVisual()) {
    std::fprintf(stderr, "orvanta: the X display %s has no 24- or 32-bit TrueColor visual\n",
                 display_name_.c_str());
    return false;
  }
  // Non-blocking at both ends: DrainWake reads until the pipe is empty, and Wake writes with
  // state_mutex_ held, so neither may hang. O_CLOEXEC keeps the pipe out of programs this process
  // starts.
  if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("orvanta: pipe");
    return false;
  }
  screen_ = &screen;
  sink_ = std::move(sink);
  {
    std::lock_guard lock(screen.mutex);
    width_ = screen.surface.width();
    height_ = screen.surface.height();
  }
  // The order counts from here: ChooseScale needs the size read above, MakeWindow needs the scale
  // and the visual, and CreateImage needs all of them.
  scale_ = ChooseScale();
  FindNumLock();
  MakeWindow();
  if (!CreateImage()) {
    std::fprintf(stderr, "orvanta: the X display %s stores pixels in a way not supported\n",
                 display_name_.c_str());
    CloseResources();
    return false;
  }
  down_keys_ = {};
  {
    std::lock_guard lock(state_mutex_);
    // An earlier Stop left this true, and Run would end at once.
    stop_ = false;
    // Makes the first pass of Run paint the whole screen without waiting for an Invalidate.
    dirty_ = kEverything;
  }
  XFlush(display_);
  // Comes last, because from here on the new thread uses the fields set above without a lock.
  thread_ = std::thread(&X11Presenter::Run, this);
  return true;
}

// May be called again or without a Start: Wake ignores a closed pipe, there is no thread to join,
// and CloseResources skips what is not there.
void X11Presenter::Stop() {
  {
    std::lock_guard lock(state_mutex_);
    stop_ = true;
    Wake();
  }
  if (thread_.joinable()) {
    // From the sink: the thread ends after this event; whoever stops it next cleans up.
    if (thread_.get_id() == std::this_thread::get_id()) return;
    thread_.join();
  }
  CloseResources();
}

// Must run only when no presenter thread is using the connection: Start calls it before making the
// thread, Stop after joining it. The handles are cleared so that a second call frees nothing
// twice.
void X11Presenter::CloseResources() {
  if (display_ != nullptr) {
    DestroyImage();
    // The remote was given this display, so it has to go before the connection closes.
    remote_.reset();
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (cursor_ != 0) XFreeCursor(display_, cursor_);
    if (window_ != 0) XDestroyWindow(display_, window_);
    if (colormap_ != 0) XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
  }
  display_ = nullptr;
  gc_ = nullptr;
  cursor_ = 0;
  window_ = 0;
  colormap_ = 0;
  {
    // Another thread may be in Invalidate or SetPointerShape. The lock keeps Wake from writing to
    // a descriptor that was just closed and perhaps reused.
    std::lock_guard lock(state_mutex_);
    for (int& fd : wake_pipe_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }
  screen_ = nullptr;
  sink_ = nullptr;
}

// Records the area and returns without drawing, so other threads may call it. The area may reach
// beyond the screen, since Paint clips it.
void X11Presenter::Invalidate(const Rect& area) {
  if (area.empty()) return;
  std::lock_guard lock(state_mutex_);
  // A dirty area already waits for its frame: the thread knows when to paint it.
  if (dirty_.empty()) Wake();
  dirty_ = dirty_.Union(area);
}

void X11Presenter::SetPointerShape(const PointerShape& shape) {
  std::lock_guard lock(state_mutex_);
  pending_cursor_ = shape;
  // Wakes the loop each time, so that a new shape need not wait for the idle timeout.
  Wake();
}

// X pointers have two colours: the opaque pixels of the AND mask show black or white by the
// brightness of the XOR image; pixels the picture inverts show black. Hidden: an empty pointer.
void X11Presenter::ApplyCursor(const PointerShape& shape) {
  const int scale = std::max(1, scale_);
  // A hidden or missing picture becomes a 1x1 cursor whose mask stays 0, which shows nothing.
  const int w = shape.visible && !shape.image.empty() ? shape.image.width() * scale : 1;
  const int h = shape.visible && !shape.image.empty() ? shape.image.height() * scale : 1;
  // Each bitmap row is padded to whole bytes: 17 pixels take 3 bytes.
  const int stride = (w + 7) / 8;
  std::vector<char> source(static_cast<std::size_t>(stride * h), 0), mask(source.size(), 0);
  if (shape.visible && !shape.image.empty()) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int sx = x / scale, sy = y / scale;
        const bool keep = shape.mask.at(sx, sy) != 0;
        const Pixel colour = shape.image.at(sx, sy) & 0xFFFFFF;
        // A mask pixel of 0 covers the screen with the picture's colour. A set one leaves the
        // screen alone where the colour is black, and would invert it where it is not; the latter
        // has to be drawn too.
        const bool opaque = !keep || colour != 0;
        // 384 is 3 times 128, half brightness: a grey of 128 sums to 384 and shows white, one of
        // 127 sums to 381 and shows black.
        const bool dark = keep || (gfx::Red(colour) + gfx::Green(colour) + gfx::Blue(colour)) < 384;
        const std::size_t at = static_cast<std::size_t>(y * stride + x / 8);
        // XCreateBitmapFromData takes the leftmost pixel from the lowest bit of a byte, so x 0 is
        // bit 0 and x 9 is bit 1 of the second byte.
        const char bit = static_cast<char>(1 << (x % 8));
        if (opaque) mask[at] = static_cast<char>(mask[at] | bit);
        if (opaque && !dark) source[at] = static_cast<char>(source[at] | bit);
      }
    }
  }
  Pixmap source_map = XCreateBitmapFromData(display_, window_, source.data(), static_cast<unsigned>(w),
                                            static_cast<unsigned>(h));
  Pixmap mask_map = XCreateBitmapFromData(display_, window_, mask.data(), static_cast<unsigned>(w),
                                          static_cast<unsigned>(h));
  XColor white{}, black{};
  white.red = white.green = white.blue = 0xFFFF;
  white.flags = black.flags = DoRed | DoGreen | DoBlue;
  // X refuses a cursor whose hot spot lies outside its picture, so the scaled spot is kept within
  // it.
  const unsigned hot_x = shape.visible ? static_cast<unsigned>(std::clamp(shape.hot_x * scale, 0, w - 1)) : 0;
  const unsigned hot_y = shape.visible ? static_cast<unsigned>(std::clamp(shape.hot_y * scale, 0, h - 1)) : 0;
  // Source bits that are set take the first colour, white, and the others black. The pixmaps are
  // needed only to make the cursor and are freed right after.
  Cursor cursor = XCreatePixmapCursor(display_, source_map, mask_map, &white, &black, hot_x, hot_y);
  XFreePixmap(display_, source_map);
  XFreePixmap(display_, mask_map);
  XDefineCursor(display_, window_, cursor);
  // The old cursor goes only once the window shows the new one.
  if (cursor_ != 0) XFreeCursor(display_, cursor_);
  cursor_ = cursor;
}

void X11Presenter::Wake() {
  // There is no pipe before Start or after CloseResources; what was recorded is then simply not
  // announced.
  if (wake_pipe_[1] < 0) return;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(wake_pipe_[1], &byte, 1);
}

// Ends when the empty non-blocking pipe makes read fail. Run drains before it looks at the shared
// state again, so a request recorded after the drain leaves its byte for the next poll and is not
// missed.
void X11Presenter::DrainWake() {
  char bytes[64];
  while (read(wake_pipe_[0], bytes, sizeof bytes) > 0) {
  }
}

// Prefers a 24-bit visual, which needs no alpha, and falls back to a 32-bit one.
bool X11Presenter::ChooseVisual() {
  const int screen = DefaultScreen(display_);
  XVisualInfo info{};
  if (!XMatchVisualInfo(display_, screen, 24, TrueColor, &info) &&
      !XMatchVisualInfo(display_, screen, 32, TrueColor, &info))
    return false;
  visual_ = info.visual;
  depth_ = info.depth;
  packing_ = PixelPacking(info);
  return true;
}

// For a 640x480 screen on a 1920x1080 display, 1920/640 is 3 and 1080/480 is 2, so the scale is 2.
// The window limit allows min(51, 68) = 51, which also caps a requested scale. A screen larger
// than the display still gets 1.
int X11Presenter::ChooseScale() const {
  const int width = std::max(1, width_);
  const int height = std::max(1, height_);
  const int largest = std::max(1, std::min(kMaxWindowExtent / width, kMaxWindowExtent / height));
  if (requested_scale_ > 0) return std::min(requested_scale_, largest);
  const int screen = DefaultScreen(display_);
  const int fits =
      std::min(DisplayWidth(display_, screen) / width, DisplayHeight(display_, screen) / height);
  return std::clamp(fits, 1, largest);
}

void X11Presenter::MakeWindow() {
  const int screen = DefaultScreen(display_);
  const Window root = RootWindow(display_, screen);
  // The chosen visual may differ from the root window's. X then rejects a window that inherits its
  // parent's colormap or border, so both are given explicitly.
  colormap_ = XCreateColormap(display_, root, visual_, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixel = packing_.Pack(0);
  attributes.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask |
                          KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  window_ =
      XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(std::max(1, width_ * scale_)),
                    static_cast<unsigned>(std::max(1, height_ * scale_)), 0, depth_, InputOutput,
                    visual_, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);

  XStoreName(display_, window_, "Orvanta");
  const char title[] = "Orvanta";
  // XStoreName sets the older title property; window managers that follow the newer convention
  // read this one, as UTF-8.
  XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), sizeof title - 1);
  // XClassHint takes pointers to non-const char, hence arrays rather than string literals.
  char res_name[] = "orvanta";
  char res_class[] = "Orvanta";
  XClassHint class_hint{res_name, res_class};
  XSetClassHint(display_, window_, &class_hint);
  SetSizeHints();

  wm_protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  wm_delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  // Asks the window manager to send a ClientMessage when the user closes the window, which Handle
  // turns into a Close event. Without it the manager may just cut the connection.
  XSetWMProtocols(display_, window_, &wm_delete_window_, 1);

  gc_ = XCreateGC(display_, window_, 0, nullptr);
  XMapWindow(display_, window_);
  remote_ = std::make_unique<OnScreenRemote>(display_, std::max(1, width_ * scale_) + 16, 0);
}

void X11Presenter::SetSizeHints() {
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  // The user cannot resize: the window always shows the whole screen at the chosen scale.
  hints->flags = PSize | PMinSize | PMaxSize;
  hints->width = hints->min_width = hints->max_width = std::max(1, width_ * scale_);
  hints->height = hints->min_height = hints->max_height = std::max(1, height_ * scale_);
  XSetWMNormalHints(display_, window_, hints);
  XFree(hints);
}

// Makes the client-side copy of the window, width_ * scale_ by height_ * scale_ pixels and black
// at first. Returns false with image_ null when it cannot.
bool X11Presenter::CreateImage() {
  DestroyImage();
  const int width = std::max(1, width_ * scale_);
  const int height = std::max(1, height_ * scale_);
  image_pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                       packing_.Pack(0));
  image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                        reinterpret_cast<char*>(image_pixels_.data()), static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 32, width * static_cast<int>(sizeof(Pixel)));
  if (image_ == nullptr) return false;
  // Paint writes whole 32-bit Pixels, but a server may store 24-bit colour in 3 bytes, which would
  // not match the row length given above.
  if (image_->bits_per_pixel != 32) {
    DestroyImage();
    return false;
  }
  // The pixels are written in the host's order; XPutImage swaps them if the server differs.
  image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return true;
}

// XDestroyImage would also free the pixel data, which belongs to a vector here, so the pointer is
// cleared first.
void X11Presenter::DestroyImage() {
  if (image_ == nullptr) return;
  image_->data = nullptr;  // image_pixels_ owns the pixels
  XDestroyImage(image_);
  image_ = nullptr;
}

// Called by Paint with the screen's mutex held. The new image is blank, so the caller has to
// repaint everything. If no image can be made, image_ stays null and Paint returns early.
void X11Presenter::ApplySize(int width, int height) {
  width_ = width;
  height_ = height;
  scale_ = ChooseScale();
  // The old hints fix the window at its old size, so they are replaced before the resize is asked
  // for.
  SetSizeHints();
  XResizeWindow(display_, window_, static_cast<unsigned>(std::max(1, width_ * scale_)),
                static_cast<unsigned>(std::max(1, height_ * scale_)));
  if (!CreateImage()) {
    // The visual was accepted at Start, so only memory can run out here; show nothing.
    std::fprintf(stderr, "orvanta: cannot make an image of %dx%d for the X display\n", width,
                 height);
  }
}

// The map has 8 rows of max_keypermod key codes, one row for each modifier. Num Lock found in row
// 4 gives the mask 1 << 4, or 0x10, to test against a key event's state.
void X11Presenter::FindNumLock() {
  numlock_mask_ = 0;
  const KeyCode numlock = XKeysymToKeycode(display_, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display_);
  if (map == nullptr) return;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
      // Unused slots hold 0, and so does numlock when the keyboard has no such key; without the
      // first test the two would match.
      if (numlock != 0 && code == numlock) numlock_mask_ = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
}

// Each pass handles the queued X events, takes what other threads left, paints if a frame is due,
// and otherwise sleeps until an event, a wake-up or the timeout.
void X11Presenter::Run() {
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
  auto next_paint = Clock::now();
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Handle(event);
    }
    bool dirty = false;
    std::optional<PointerShape> cursor;
    {
      std::lock_guard lock(state_mutex_);
      if (stop_) break;
      dirty = !dirty_.empty();
      // Moves the shape out and leaves the shared slot empty, so that it is applied once and
      // outside the lock.
      cursor.swap(pending_cursor_);
    }
    if (cursor) ApplyCursor(*cursor);
    int timeout_ms = kIdleWaitMs;
    if (dirty) {
      const auto now = Clock::now();
      if (now >= next_paint) {
        Rect area;
        {
          std::lock_guard lock(state_mutex_);
          // Cleared before painting, not after: an area invalidated while Paint runs then starts a
          // new dirty area instead of being wiped unseen.
          area = dirty_;
          dirty_ = {};
        }
        Paint(area);
        next_paint = now + kFrameTime;
        // Goes round again without sleeping, since events or requests may have come in during the
        // paint.
        continue;
      }
      // Rounded up, and at least 1: with 0.4 ms left, a timeout of 0 would keep the loop spinning
      // until the frame is due.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_paint - now);
      timeout_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, wait.count()));
    }
    // Painting may have read events into Xlib's queue, where poll cannot see them.
    if (XPending(display_) > 0) continue;
    poll(fds, 2, timeout_ms);
    DrainWake();
  }
  XFlush(display_);
}

// Composes the area under the screen's mutex, then scales and sends it after letting go, so that
// threads drawing on the screen are not held up by X.
void X11Presenter::Paint(Rect area) {
  {
    std::lock_guard lock(screen_->mutex);
    const gfx::Surface& surface = screen_->surface;
    if (surface.width() != width_ || surface.height() != height_) {
      ApplySize(surface.width(), surface.height());
      area = kEverything;
    }
    area = area.Intersect(surface.bounds());
    if (area.empty() || image_ == nullptr) return;
    ComposeArea(surface, screen_->overlay, area, composed_);
    ApplyOutput(screen_->output, area, composed_);
    // The generation spares setting the title on each paint; it is sent only when the output
    // changed.
    if (screen_->output.generation != title_generation_) {
      title_generation_ = screen_->output.generation;
      const std::string title =
          screen_->output.title.empty() ? std::string("Orvanta") : "Orvanta - " + screen_->output.title;
      XStoreName(display_, window_, title.c_str());
      XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False),
                      XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    }
  }

  const int scale = scale_;
  const std::size_t image_width = static_cast<std::size_t>(image_->width);
  const std::size_t scaled_width = static_cast<std::size_t>(area.width() * scale);
  for (int y = area.top; y < area.bottom; ++y) {
    // Both pointers start at the area's left edge. At scale 2, screen pixel (10, 5) lands at
    // column 20 of image row 10.
    const Pixel* source = composed_.row(y) + area.left;
    Pixel* first = image_pixels_.data() + static_cast<std::size_t>(y * scale) * image_width +
                   static_cast<std::size_t>(area.left * scale);
    // With no scaling, no reordering and no alpha to add, a row can be copied as it is.
    if (scale == 1 && packing_.direct() && packing_.opaque() == 0) {
      std::memcpy(first, source, scaled_width * sizeof(Pixel));
      continue;
    }
    Pixel* out = first;
    for (int x = 0; x < area.width(); ++x) {
      const Pixel packed = packing_.Pack(source[x]);
      for (int k = 0; k < scale; ++k) *out++ = packed;
    }
    // The first scaled row is complete, so the other scale - 1 rows are copies of it and need no
    // packing.
    for (int k = 1; k < scale; ++k)
      std::memcpy(first + static_cast<std::size_t>(k) * image_width, first,
                  scaled_width * sizeof(Pixel));
  }
  // The image mirrors the whole window, so source and target offsets are the same.
  XPutImage(display_, window_, gc_, image_, area.left * scale, area.top * scale, area.left * scale,
            area.top * scale, static_cast<unsigned>(area.width() * scale),
            static_cast<unsigned>(area.height() * scale));
  XFlush(display_);
}

void X11Presenter::Handle(XEvent& event) {
  // The on-screen remote has a window on the same connection and sees each event first; what it
  // takes goes no further.
  if (remote_ && remote_->Handle(event)) return;
  InputEvent input;
  switch (event.type) {
    case Expose: {
      const XExposeEvent& expose = event.xexpose;
      const int scale = scale_;
      // Rounds outwards so that partly uncovered pixels are repainted: at scale 3, window x 4 to 8
      // gives 4/3 = 1 and (4+4+2)/3 = 3, so screen columns 1 and 2.
      Invalidate({expose.x / scale, expose.y / scale, (expose.x + expose.width + scale - 1) / scale,
                  (expose.y + expose.height + scale - 1) / scale});
      return;
    }
    case MotionNotify:
      input.kind = InputEvent::Kind::MouseMove;
      input.x = ScreenX(event.xmotion.x);
      input.y = ScreenY(event.xmotion.y);
      Emit(input);
      return;
    case ButtonPress:
    case ButtonRelease:
      switch (event.xbutton.button) {
        case Button1:
          input.button = InputEvent::kLeft;
          break;
        case Button2:
          input.button = InputEvent::kMiddle;
          break;
        case Button3:
          input.button = InputEvent::kRight;
          break;
        default:
          return;  // the wheel and extra buttons
      }
      input.kind =
          event.type == ButtonPress ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
      input.x = ScreenX(event.xbutton.x);
      input.y = ScreenY(event.xbutton.y);
      Emit(input);
      return;
    case KeyPress:
    case KeyRelease:
      HandleKey(event.xkey, event.type == KeyPress);
      return;
    case FocusOut:
      // Keys released elsewhere would otherwise stay down for the session.
      ReleaseAllKeys();
      remote_keys_.ReleaseAll();
      return;
    case MappingNotify:
      // Xlib keeps its own copy of the keyboard mapping, and XLookupKeysym would go on using the
      // old one. The Num Lock bit may have moved as well.
      XRefreshKeyboardMapping(&event.xmapping);
      if (event.xmapping.request == MappingModifier) FindNumLock();
      return;
    case ClientMessage:
      if (event.xclient.message_type == wm_protocols_ &&
          static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_window_) {
        // Only reports the wish to close; the window stays until Stop.
        input.kind = InputEvent::Kind::Close;
        Emit(input);
      }
      return;
    default:
      return;
  }
}

// A press is offered with its symbol and the state of Super. A release asks only whether the
// remote holds that key code, so it still reaches the remote when Super was let go first.
bool X11Presenter::HandleRemoteKey(const XKeyEvent& key, bool press) {
  XKeyEvent lookup = key;
  if (press) return remote_keys_.Press(key.keycode, XLookupKeysym(&lookup, 0), (key.state & Mod4Mask) != 0);
  if (!remote_keys_.Holds(key.keycode)) return false;
  // The server's auto-repeat (a release and a press with the same time stamp) is dropped.
  if (XEventsQueued(display_, QueuedAfterReading) > 0) {
    XEvent next;
    XPeekEvent(display_, &next);
    if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) {
      XNextEvent(display_, &next);
      return true;
    }
  }
  remote_keys_.Release(key.keycode);
  return true;
}

void X11Presenter::HandleKey(const XKeyEvent& key, bool press) {
  // The CD drive's door key: XF86Eject or Super+E.
  XKeyEvent door = key;
  const KeySym door_keysym = XLookupKeysym(&door, 0);
  // Tested before the remote and the ordinary keys, so neither of them sees the door key.
  if (door_keysym == XF86XK_Eject || (door_keysym == XK_e && (key.state & Mod4Mask) != 0)) {
    if (press) orv::dos::PressCdDoorKey();
    return;
  }
  if (HandleRemoteKey(key, press)) return;
  const std::size_t code = key.keycode & 0xFF;
  const ScanCode scan = ScanCodeFromKeycode(key.keycode);
  InputEvent input;
  input.scan_code = scan.code;
  input.extended = scan.extended;

  if (!press) {
    // The X server repeats a held key as a release and a press with the same time stamp. The two
    // are sent together but may reach us in two reads: a release with nothing behind it waits a
    // moment for its press.
    if (XEventsQueued(display_, QueuedAfterReading) == 0) {
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      // Waits on the connection only, and returns as soon as something arrives, so a real release
      // is delayed by 10 ms at most.
      poll(&connection, 1, kRepeatPressWaitMs);
    }
    if (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent next;
      XPeekEvent(display_, &next);
      if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) {
        XNextEvent(display_, &next);
        // The pair becomes a single KeyDown marked as a repeat, and the key stays recorded as
        // down. A key with no recorded press is dropped.
        if (down_keys_[code] == 0) return;
        input.kind = InputEvent::Kind::KeyDown;
        input.virtual_key = down_keys_[code];
        input.repeat = true;
        Emit(input);
        return;
      }
    }
    // Nothing is recorded for a key pressed before the window had the focus, one without a virtual
    // key, or one that ReleaseAllKeys already let go.
    if (down_keys_[code] == 0) return;
    input.kind = InputEvent::Kind::KeyUp;
    input.virtual_key = down_keys_[code];
    down_keys_[code] = 0;
    Emit(input);
    return;
  }

  // Level 0 is the key's own symbol whatever Shift says ('a' for A, '1' for 1), except on the
  // keypad, where Num Lock chooses between the digits and the cursor keys.
  XKeyEvent lookup = key;
  KeySym symbol = XLookupKeysym(&lookup, 0);
  if (IsKeypadKey(symbol) && (key.state & numlock_mask_) != 0) {
    // Level 1 of a keypad key is its digit or decimal point. Other keypad keys, such as Enter,
    // keep their level 0 symbol.
    const KeySym digit = XLookupKeysym(&lookup, 1);
    if ((digit >= XK_KP_0 && digit <= XK_KP_9) || digit == XK_KP_Decimal) symbol = digit;
  }
  // A key already down repeats (servers with detectable auto-repeat send presses only).
  const bool repeat = down_keys_[code] != 0;
  // A repeat sends the key first recorded, even if Num Lock changed while it was held, so that the
  // later KeyUp matches.
  const WORD virtual_key = repeat ? down_keys_[code] : VirtualKeyFromKeysym(symbol);
  if (virtual_key == 0) return;
  down_keys_[code] = virtual_key;
  input.kind = InputEvent::Kind::KeyDown;
  input.virtual_key = virtual_key;
  input.repeat = repeat;
  Emit(input);
}

// Sends a KeyUp for each key recorded as down. The entry is cleared first, so a real release that
// arrives later finds nothing and sends no second KeyUp.
void X11Presenter::ReleaseAllKeys() {
  for (std::size_t code = 0; code < down_keys_.size(); ++code) {
    if (down_keys_[code] == 0) continue;
    InputEvent input;
    input.kind = InputEvent::Kind::KeyUp;
    input.virtual_key = down_keys_[code];
    const ScanCode scan = ScanCodeFromKeycode(static_cast<unsigned>(code));
    input.scan_code = scan.code;
    input.extended = scan.extended;
    down_keys_[code] = 0;
    Emit(input);
  }
}

}  // namespace

// Returns null when the display cannot be opened, so the caller can tell before Start. A negative
// scale becomes 0, which means the largest that fits.
std::unique_ptr<Presenter> CreateX11Presenter(int scale) {
  const char* name = XDisplayName(nullptr);
  std::string display_name = name != nullptr ? name : "";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "orvanta: cannot open the X display %s\n",
                 display_name.empty() ? "(DISPLAY is not set)" : display_name.c_str());
    return nullptr;
  }
  return std::make_unique<X11Presenter>(display, std::move(display_name), std::max(0, scale));
}

}  // namespace orv::present
