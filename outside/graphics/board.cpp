// The graphics board of the session.
#include "outside/graphics/board.h"

#include <utility>

#include "outside/graphics/display_driver.h"
#include "outside/graphics/display_power.h"
#include "platform/gdi/escape.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"

namespace orv::outside {

namespace {

// One object serves all sessions of the process; InstallGraphicsBoard resets its contents instead
// of making a new one, so references to it stay valid.
GraphicsBoard& Board() {
  static GraphicsBoard board;
  return board;
}

bool& Installed() {
  static bool installed = false;
  return installed;
}

}  // namespace

// Returns a copy made under the lock, so the caller can read it while other threads record.
std::vector<std::string> GraphicsBoard::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void GraphicsBoard::Record(std::string event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

void GraphicsBoard::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

GraphicsBoard& TheGraphicsBoard() {
  if (!Installed()) InstallGraphicsBoard();
  return Board();
}

void InstallGraphicsBoard() {
  const char* file = "C:\\ORV\\DEMO\\HARDWARE.INI";
  GraphicsBoard& board = Board();
  // The reset comes before the profile is read: it drops answers scripted earlier and restores the
  // default card id, which is the fallback for a missing Card= entry.
  board.setup_ = GraphicsBoardSetup{};
  board.state_ = GraphicsBoardState{};
  board.ClearEvents();
  GraphicsBoardSetup& setup = board.setup_;
  setup.card_id = static_cast<WORD>(GetPrivateProfileInt("Graphics", "Card", setup.card_id, file));
  setup.tv_out = GetPrivateProfileInt("Graphics", "TVOut", 1, file) != 0;
  setup.video_timing = GetPrivateProfileInt("Graphics", "VideoTiming", 1, file) != 0;
  setup.tackboard_closes = GetPrivateProfileInt("Graphics", "TackboardCloses", 1, file) != 0;
  InstallDisplayPower(static_cast<int>(GetPrivateProfileInt("Graphics", "Monitors", 1, file)),
                      GetPrivateProfileInt("Graphics", "Vesa", 1, file) != 0);
  gdi::SetEscapeHook(AnswerDisplayEscape);
  // Installing again within a session must not register a second end handler. Clearing the flag at
  // the end makes the next session's first use install afresh.
  if (!Installed()) {
    Installed() = true;
    Session::Get().OnEnd([] {
      gdi::SetEscapeHook({});
      Installed() = false;
    });
  }
}

}  // namespace orv::outside
