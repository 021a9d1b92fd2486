// Presenters show the session's screen: headless (nothing shown; screenshots for tests and
// users) or in one X11 window. Nothing above this interface knows which one runs.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/engine/surface.h"
#include "platform/kernel/wintypes.h"

namespace orv::present {

// Input as the presenter sees it, in screen pixels of the session (not of the scaled window).
struct InputEvent {
  enum class Kind : BYTE { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Close };
  enum Button : BYTE { kNoButton = 0, kLeft = 1, kRight = 2, kMiddle = 3 };
  Kind kind = Kind::MouseMove;
  int x = 0;
  int y = 0;
  Button button = kNoButton;
  WORD virtual_key = 0;   // Win16 virtual-key code (VK_...)
  WORD scan_code = 0;     // PC set 1 make code; 0 when unknown
  bool extended = false;  // sent with the E0 prefix (right Ctrl and Alt, the cursor block, ...)
  bool repeat = false;    // a key held down
};

// TV and video pictures are not drawn into the screen: inside the overlay rectangle, screen
// pixels of the key colour show the current frame, scaled to the rectangle, when presented.
struct Overlay {
  bool enabled = false;
  gfx::Rect rect;
  gfx::Pixel key = 0;
  std::shared_ptr<const gfx::Surface> frame;
};

// What the graphics boards and their monitors do to the picture on its way out: at 256 colours
// each channel goes through the DAC's table (a fade dims the picture), and a monitor that is not
// on is black over its part of the screen. The X11 window names the monitors that are not on.
struct DisplayOutput {
  bool mapped = false;
  std::array<std::array<BYTE, 256>, 3> channels{};  // red, green, blue
  std::vector<gfx::Rect> dark;
  std::string title;  // "" when every monitor is on
  DWORD generation = 0;
};

// Applies `output` to `area` of `out`, a composed screen.
ORV_API void ApplyOutput(const DisplayOutput& output, const gfx::Rect& area, gfx::Surface& out);

// The session's screen with what presenters need to show it. The session draws into `surface`
// under its own lock; presenters read it while holding `mutex`, which the session takes only to
// resize the screen or change the overlay.
struct Screen {
  std::mutex mutex;
  gfx::Surface surface;
  Overlay overlay;
  DisplayOutput output;
};

// The screen as it is presented: the overlay mixed in. `out` may be `screen` itself.
ORV_API void Compose(const gfx::Surface& screen, const Overlay& overlay, gfx::Surface& out);
// The same for `area` of the screen only: the rest of `out` is left as it was, unless `out` had
// to be given the screen's size first (it is then black there).
ORV_API void ComposeArea(const gfx::Surface& screen, const Overlay& overlay, const gfx::Rect& area,
                         gfx::Surface& out);

// The mouse pointer the session shows: the current cursor's picture (XOR image and AND mask,
// as icons keep them) with its hot spot, or nothing while the cursor is hidden. `id` tells
// cursors apart, so that presenters can skip a shape they show already.
struct PointerShape {
  bool visible = true;
  WORD id = 0;
  gfx::Surface image;
  gfx::Surface mask;
  int hot_x = 0;
  int hot_y = 0;
};

class ORV_API Presenter {
public:
  using InputSink = std::function<void(const InputEvent&)>;
  virtual ~Presenter() = default;

  // Starts showing `screen`; input goes to `sink`, called from the presenter's own thread.
  virtual bool Start(Screen& screen, InputSink sink) = 0;
  // Stops showing. Called from the sink, it only asks the presenter to stop; the next Stop from
  // another thread, or the destructor, finishes the job.
  virtual void Stop() = 0;
  // Something was drawn inside `area` of the screen; presenters show it soon after.
  virtual void Invalidate(const gfx::Rect& area) = 0;
  // The screen changed size.
  virtual void Resized() = 0;
  // The pointer changed its shape or was hidden or shown. Headless presenters ignore it.
  virtual void SetPointerShape(const PointerShape&) {}
  virtual const char* name() const = 0;
};

ORV_API std::unique_ptr<Presenter> CreateHeadlessPresenter();
// scale 0 chooses the largest integer scale that fits the X screen. Null with a message on stderr
// when no X display can be opened.
ORV_API std::unique_ptr<Presenter> CreateX11Presenter(int scale = 0);

// Writes the composed screen as a PNG file; false on failure.
ORV_API bool WritePng(const gfx::Surface& surface, const std::string& path);
// Reads a PNG file (for reference images of tests); an empty surface on failure.
ORV_API gfx::Surface ReadPng(const std::string& path);

}  // namespace orv::present
