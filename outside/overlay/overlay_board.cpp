/*
 * Plays a television overlay board behind one MCI device type: it answers commands from a stored
 * state and keeps a running picture in the window it was given. Install reads the board and its
 * channels and registers the type; Open starts a fresh state, and Command then takes each message
 * through forced failures, Run and the log. Handlers that change what is seen call ShowLocked,
 * which puts up a frame and starts a timer; Tick replaces the frame from then on. State, channels,
 * log and shown frame share one mutex; the handlers and the methods named Locked expect it held.
 */
#include "outside/overlay/overlay_board.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/global.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace orv::outside {
namespace {

constexpr const char* kDeviceType = "Overlay";
constexpr DWORD kLockedWithin = 31000;  // Hz
constexpr DWORD kNearWithin = 250000;
// Bits every command may carry.
constexpr DWORD kCommon = MCI_WAIT | MCI_NOTIFY;

// Text longer than 159 characters is cut off, which can shorten a long device type name in the
// log.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  char text[160];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  return text;
}

std::string RectText(const RECT& rect) { return Format("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom); }

template <class T>
T* Record(DWORD_PTR param) {
  return reinterpret_cast<T*>(param);
}

// MCI_SET_ON or MCI_SET_OFF, exactly one of them.
std::optional<bool> OnOrOff(DWORD flags) {
  // Having both flags or neither gives no answer, which the callers turn into
  // MCIERR_FLAGS_NOT_COMPATIBLE.
  const bool on = (flags & MCI_SET_ON) != 0;
  if (on == ((flags & MCI_SET_OFF) != 0)) return std::nullopt;
  return on;
}

// Commands whose flags ask for fields of a record that was not given.
#define NEED_RECORD(param) \
  if ((param) == 0) return MCIERR_NULL_PARAMETER_BLOCK

// The device keeps no state of its own: what it sets lives in the board, so it can be read after
// the device is gone.
class OverlayDevice : public mm::MciDevice {
public:
  explicit OverlayDevice(OverlayBoard& board) : board_(board) {}
  MCIERROR Command(MCIDEVICEID, UINT message, DWORD flags, DWORD_PTR param) override {
    return board_.Command(message, flags, param);
  }

private:
  OverlayBoard& board_;
};

}  // namespace

OverlayBoard& TheOverlayBoard() {
  static OverlayBoard board;
  return board;
}

void InstallTvBoard() { TheOverlayBoard().Install(); }

// Starts over with an empty log and no failures, also when called again. The lock is released
// before the type is registered, since Open, called through that type, takes it. When no board was
// read the type is removed, and programs cannot open the device.
void OverlayBoard::Install() {
  {
    std::lock_guard lock(mutex_);
    board_ = world::ReadTvBoard();
    channels_ = world::ReadTvChannels();
    state_ = OverlayState{};
    log_.clear();
    failures_.clear();
    shown_.reset();
  }
  if (!board_) {
    mm::UnregisterMciDeviceType(kDeviceType);
    return;
  }
  mm::RegisterMciDeviceType(
      kDeviceType,
      [this](MCIDEVICEID id, DWORD flags, DWORD_PTR param, std::unique_ptr<mm::MciDevice>& device) -> MCIERROR {
        MCIERROR result = Open(id, flags, Record<const MCI_OVLY_OPEN_PARMS>(param));
        // Made only after a successful Open, so a refused open leaves the caller no device.
        if (result == 0) device = std::make_unique<OverlayDevice>(*this);
        return result;
      },
      MCI_DEVTYPE_OVERLAY);
  // Hooks the end of the session's tasks once for each session, however often Install runs. The
  // hook clears the pointer, so a later session is hooked again even at the same address.
  static Session* hooked = nullptr;
  if (hooked != &Session::Get()) {
    hooked = &Session::Get();
    Session::Get().OnTasksEnded([] {
      mm::UnregisterMciDeviceType(kDeviceType);
      hooked = nullptr;
    });
  }
}

std::optional<world::TvBoard> OverlayBoard::board() const {
  std::lock_guard lock(mutex_);
  return board_;
}

std::vector<world::TvChannel> OverlayBoard::channels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

OverlayState OverlayBoard::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<OverlayCommand> OverlayBoard::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void OverlayBoard::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

void OverlayBoard::Fail(const OverlayFailure& failure) {
  std::lock_guard lock(mutex_);
  failures_.push_back(failure);
}

void OverlayBoard::ClearFailures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

// The nearest channel within 250 kHz, or null; of two equally near ones the first in the list
// wins. The pointer goes into channels_, so it may be used only while the mutex is held.
const world::TvChannel* OverlayBoard::ChannelAt(DWORD frequency) const {
  const world::TvChannel* nearest = nullptr;
  DWORD distance = 0;
  for (const world::TvChannel& channel : channels_) {
    const DWORD d = channel.frequency > frequency ? channel.frequency - frequency : frequency - channel.frequency;
    if (d <= kNearWithin && (nearest == nullptr || d < distance)) {
      nearest = &channel;
      distance = d;
    }
  }
  return nearest;
}

// For a single channel at 100,000,000 Hz: 100,020,000 is locked, 100,100,000 is near above,
// 100,300,000 has no signal. Frequency 0 counts as not tuned, whatever channels there are.
DWORD OverlayBoard::TunerStatus(DWORD frequency) const {
  const world::TvChannel* channel = ChannelAt(frequency);
  if (channel == nullptr || frequency == 0) return MCI_OVLY_TUNER_NO_SIGNAL;
  const DWORD d = channel->frequency > frequency ? channel->frequency - frequency : frequency - channel->frequency;
  if (d <= kLockedWithin) return MCI_OVLY_TUNER_LOCKED;
  return frequency < channel->frequency ? MCI_OVLY_TUNER_NEAR_BELOW : MCI_OVLY_TUNER_NEAR_ABOVE;
}

// Another input is passed on by its number; the tuner gives a channel only when the board has a
// tuner and it is locked. Near a channel but not locked, the source stays as constructed.
PictureSource OverlayBoard::SourceLocked() const {
  PictureSource source;
  if (state_.input != MCI_OVLY_INPUT_TUNER) {
    source.input = state_.input;
  } else if (board_ && board_->tuner && TunerStatus(state_.frequency) == MCI_OVLY_TUNER_LOCKED) {
    source.channel = ChannelAt(state_.frequency);
  }
  return source;
}

std::optional<world::TvChannel> OverlayBoard::ReceivedChannel() const {
  std::lock_guard lock(mutex_);
  const PictureSource source = SourceLocked();
  if (source.channel == nullptr) return std::nullopt;
  // Copied while the lock is held, since Install replaces the list the pointer goes into.
  return *source.channel;
}

gfx::Surface OverlayBoard::PictureAt(DWORD time) const {
  std::lock_guard lock(mutex_);
  return MakePicture(SourceLocked(), time / kFrameMilliseconds, state_.picture);
}

// The picture cropped to the source rectangle (given on the full video frame).
gfx::Surface OverlayBoard::FrameLocked(DWORD time) const {
  const gfx::Surface picture = MakePicture(SourceLocked(), time / kFrameMilliseconds, state_.picture);
  // Right and bottom of the source rectangle are its width and height, and the values are halved
  // to the picture's scale. A source of 100,40,200,100 gives the crop from 50,20 to 150,70, which
  // is 100 by 50 pixels.
  const gfx::Rect crop = gfx::Rect{state_.source.left / 2, state_.source.top / 2,
                                   (state_.source.left + state_.source.right) / 2,
                                   (state_.source.top + state_.source.bottom) / 2}
                             .Intersect(picture.bounds());
  // An empty crop, as from a source one pixel wide at 0, shows the whole picture.
  if (crop == picture.bounds() || crop.empty()) return picture;
  gfx::Surface frame(crop.width(), crop.height(), gfx::Format::Rgb32);
  for (int y = 0; y < crop.height(); ++y)
    std::memcpy(frame.row(y), picture.row(crop.top + y) + crop.left, sizeof(gfx::Pixel) * static_cast<std::size_t>(crop.width()));
  return frame;
}

// The shared pointer keeps the frame alive for the caller after a later tick has put up another.
std::shared_ptr<const gfx::Surface> OverlayBoard::ShownFrame() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

// Brings the overlay in line with the state; call it with the mutex held after a change to
// anything the picture depends on. It shows only while the device is open, video is on and a
// window is set.
void OverlayBoard::ShowLocked() {
  const bool showing = state_.open && state_.video_on && state_.window;
  if (!showing) {
    // Tick only tries the lock, so it cannot wait for this thread while the timer is being
    // stopped.
    if (ticker_ != 0) timeKillEvent(ticker_);
    ticker_ = 0;
    if (shown_) user::ClearOverlay();
    shown_.reset();
    return;
  }
  shown_ = std::make_shared<const gfx::Surface>(FrameLocked(timeGetTime()));
  user::SetOverlay(state_.window, state_.key, shown_);
  // One timer serves until the overlay is taken down; further calls leave it running.
  if (ticker_ == 0) ticker_ = timeSetEvent(kFrameMilliseconds, 1, Tick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
}

// On the timers' thread: the next frame. A command running meanwhile holds the board; its frame
// comes at the next tick.
void CALLBACK OverlayBoard::Tick(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
  auto* board = reinterpret_cast<OverlayBoard*>(user);
  std::unique_lock lock(board->mutex_, std::try_to_lock);
  // A tick can still come after ShowLocked stopped the timer; it must not put a frame back.
  if (!lock.owns_lock() || board->ticker_ == 0) return;
  board->shown_ = std::make_shared<const gfx::Surface>(board->FrameLocked(timeGetTime()));
  // Only the picture changes here; the window and key colour stay as SetOverlay was given them.
  user::SetOverlayFrame(board->shown_);
}

// The first entry that matches decides. An entry without flags matches any flags, one with flags
// needs them all equal, MCI_WAIT and MCI_NOTIFY included. With times 2 it fails two commands and
// is removed; with times 0 it fails until the list is cleared.
std::optional<MCIERROR> OverlayBoard::InjectedFailure(UINT message, DWORD flags) {
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->message != message || (it->flags && *it->flags != flags)) continue;
    const MCIERROR error = it->error;
    if (it->times > 0 && --it->times == 0) failures_.erase(it);
    return error;
  }
  return std::nullopt;
}

void OverlayBoard::Log(UINT message, DWORD flags, std::string record, MCIERROR result) {
  log_.push_back(OverlayCommand{message, flags, std::move(record), result});
}

// A forced failure comes before the check for a second open, and both leave the state alone.
// Success replaces the whole state, so window, frequency and key of an earlier program are gone;
// the standard starts as the board's.
MCIERROR OverlayBoard::Open(MCIDEVICEID id, DWORD flags, const MCI_OVLY_OPEN_PARMS* open) {
  std::lock_guard lock(mutex_);
  std::string record = Format("type=%s reserved=0x%04X", open->lpstrDeviceType ? open->lpstrDeviceType : "",
                              static_cast<unsigned>(open->wReserved1));
  MCIERROR result = InjectedFailure(MCI_OPEN, flags).value_or(0);
  if (result == 0 && state_.open) result = MCIERR_MUST_USE_SHAREABLE;  // one TV application at a time
  if (result == 0) {
    state_ = OverlayState{};
    state_.open = true;
    state_.id = id;
    state_.open_reserved = open->wReserved1;
    state_.standard = board_->standard;
  }
  Log(MCI_OPEN, flags, std::move(record), result);
  return result;
}

// A forced failure skips Run and so leaves the state unchanged. MCI_CLOSE is the exception: the
// board closes and only the answer carries the error, as otherwise the next Open would find it
// still open.
MCIERROR OverlayBoard::Command(UINT message, DWORD flags, DWORD_PTR param) {
  std::lock_guard lock(mutex_);
  std::string record;
  std::optional<MCIERROR> injected = InjectedFailure(message, flags);
  MCIERROR result = 0;
  if (message == MCI_CLOSE) {
    Close();
    result = injected.value_or(0);
  } else if (injected) {
    result = *injected;
  } else {
    result = Run(message, flags, param, record);
  }
  Log(message, flags, std::move(record), result);
  return result;
}

// Window, frequency and the lock counts stay readable after the close; the next successful Open
// clears them. ShowLocked sees open false and takes the overlay down.
void OverlayBoard::Close() {
  state_.open = false;
  state_.video_on = false;
  state_.board_locked = false;
  ShowLocked();
}

MCIERROR OverlayBoard::Run(UINT message, DWORD flags, DWORD_PTR param, std::string& record) {
  switch (message) {
    case MCI_UNFREEZE:
    case MCI_FREEZE: return 0;
    case MCI_SET: return Set(flags, param, record);
    case MCI_WINDOW: return Window(flags, param, record);
    case MCI_PUT: return Put(flags, param, record);
    case MCI_WHERE: return Where(flags, param, record);
    case MCI_STATUS: return Status(flags, param, record);
    case MCI_GETDEVCAPS: return DevCaps(flags, param, record);
    case MCI_SAVE: return Save(flags, param, record);
    case MCI_UPDATE: return Update(flags, param, record);
    case MCI_OVLY_INPUT: return Input(flags, param, record);
    case MCI_OVLY_STANDARD: {
      if ((flags & MCI_OVLY_STANDARD_VALUE) == 0) return MCIERR_MISSING_PARAMETER;
      NEED_RECORD(param);
      const DWORD standard = Record<MCI_OVLY_STANDARD_PARMS>(param)->dwStandard;
      record = Format("standard=%lu", static_cast<unsigned long>(standard));
      if (standard > MCI_OVLY_STANDARD_NTSC) return MCIERR_OUTOFRANGE;
      if (standard != 0) state_.standard = standard;  // 0: a board without tuner keeps its own
      return 0;
    }
    case MCI_OVLY_DISPLAY: return Display(flags, param, record);
    case MCI_OVLY_TUNER: return Tuner(flags, param, record);
    default: return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

// Carries out one setting per command, looked for in the order board lock, key colour, video.
// MCI_WAIT and MCI_NOTIFY are masked out first.
MCIERROR OverlayBoard::Set(DWORD flags, DWORD_PTR param, std::string& record) {
  const DWORD wanted = flags & ~kCommon;
  if ((wanted & MCI_OVLY_SET_BOARD) != 0) {
    const std::optional<bool> on = OnOrOff(wanted);
    if (!on) return MCIERR_FLAGS_NOT_COMPATIBLE;
    const bool lock = *on;
    record = lock ? "board=lock" : "board=release";
    state_.board_locked = lock;
    // Counts each request, also a repeated lock, while board_locked holds only the latest one.
    ++(lock ? state_.board_locks : state_.board_releases);
    return 0;
  }
  if ((wanted & MCI_OVLY_SET_KEY) != 0) {
    NEED_RECORD(param);
    const auto* key = Record<MCI_OVLY_KEY_PARMS>(param);
    if ((wanted & MCI_OVLY_SET_KEY_INDEX) != 0) {
      record = Format("index=%lu", static_cast<unsigned long>(key->dwIndex));
      if (key->dwIndex > 255) return MCIERR_OUTOFRANGE;
      state_.key_index = key->dwIndex;
      // The colour is the board's one index colour whatever index was given; the index itself is
      // only stored for MCI_STATUS.
      state_.key = board_->key_index_rgb;
    } else {
      constexpr DWORD kRgb = MCI_OVLY_SET_KEY_RED | MCI_OVLY_SET_KEY_GREEN | MCI_OVLY_SET_KEY_BLUE;
      // A colour needs all three parts; a single one is refused and does not change the key.
      if ((wanted & kRgb) != kRgb) return MCIERR_MISSING_PARAMETER;
      record = Format("red=%lu green=%lu blue=%lu", static_cast<unsigned long>(key->dwRed),
                      static_cast<unsigned long>(key->dwGreen), static_cast<unsigned long>(key->dwBlue));
      if (key->dwRed > 255 || key->dwGreen > 255 || key->dwBlue > 255) return MCIERR_OUTOFRANGE;
      state_.key = RGB(key->dwRed, key->dwGreen, key->dwBlue);
    }
    ShowLocked();
    return 0;
  }
  if ((wanted & MCI_SET_VIDEO) != 0) {
    const std::optional<bool> on = OnOrOff(wanted);
    if (!on) return MCIERR_FLAGS_NOT_COMPATIBLE;
    record = *on ? "video=on" : "video=off";
    state_.video_on = *on;
    ShowLocked();
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR OverlayBoard::Window(DWORD flags, DWORD_PTR param, std::string& record) {
  const DWORD wanted = flags & ~kCommon;
  if ((wanted & MCI_OVLY_WINDOW_ENABLE_STRETCH) != 0) {
    record = "stretch=on";
    state_.stretch = true;
    return 0;
  }
  if ((wanted & MCI_OVLY_WINDOW_DISABLE_STRETCH) != 0) {
    record = "stretch=off";
    state_.stretch = false;
    return 0;
  }
  if ((wanted & MCI_OVLY_WINDOW_HWND) != 0) {
    NEED_RECORD(param);
    const HWND window = Record<MCI_OVLY_WINDOW_PARMS>(param)->hWnd;
    record = Format("hwnd=0x%04X", static_cast<unsigned>(window.value()));
    // A null window is accepted and takes the overlay down through ShowLocked; another handle must
    // be an existing window.
    if (window && !IsWindow(window)) return MCIERR_NO_WINDOW;
    state_.window = window;
    ShowLocked();
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// The record is written before the range checks, so the log shows refused rectangles as well.
MCIERROR OverlayBoard::Put(DWORD flags, DWORD_PTR param, std::string& record) {
  const DWORD wanted = flags & ~kCommon;
  if ((wanted & MCI_OVLY_RECT) == 0) return MCIERR_MISSING_PARAMETER;
  NEED_RECORD(param);
  RECT rect = Record<MCI_OVLY_RECT_PARMS>(param)->rc;  // left, top, width, height
  if ((wanted & MCI_OVLY_PUT_SOURCE) != 0) {
    record = "source=" + RectText(rect);
    // The source must lie wholly inside the video frame and have a size; touching the right or
    // bottom edge is allowed.
    if (rect.left < 0 || rect.top < 0 || rect.right <= 0 || rect.bottom <= 0 || rect.left + rect.right > kVideoWidth ||
        rect.top + rect.bottom > kVideoHeight)
      return MCIERR_OUTOFRANGE;
    state_.source = rect;
    ShowLocked();
    return 0;
  }
  if ((wanted & MCI_OVLY_PUT_DESTINATION) != 0) {
    record = "destination=" + RectText(rect);
    if (rect.right < 0 || rect.bottom < 0) return MCIERR_OUTOFRANGE;
    // A request that is too large is refused and still changes the destination. With limits of 640
    // by 480, 800 by 400 stores 640 by 400 and answers MCIERR_OUTOFRANGE.
    if (rect.right > board_->max_width || rect.bottom > board_->max_height) {
      // What the board can show instead, for MCI_WHERE.
      rect.right = static_cast<std::int16_t>(std::min<int>(rect.right, board_->max_width));
      rect.bottom = static_cast<std::int16_t>(std::min<int>(rect.bottom, board_->max_height));
      state_.destination = rect;
      return MCIERR_OUTOFRANGE;
    }
    // No new frame is shown: the destination is used by Save and Update, not by FrameLocked.
    state_.destination = rect;
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR OverlayBoard::Where(DWORD flags, DWORD_PTR param, std::string& record) {
  const DWORD wanted = flags & ~kCommon;
  NEED_RECORD(param);
  auto* where = Record<MCI_OVLY_RECT_PARMS>(param);
  if ((wanted & MCI_OVLY_WHERE_DESTINATION) != 0) {
    where->rc = state_.destination;
  } else if ((wanted & MCI_OVLY_WHERE_SOURCE) != 0) {
    where->rc = state_.source;
  } else {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  record = ((wanted & MCI_OVLY_WHERE_DESTINATION) != 0 ? "destination=" : "source=") + RectText(where->rc);
  return 0;
}

MCIERROR OverlayBoard::Status(DWORD flags, DWORD_PTR param, std::string& record) {
  if ((flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
  NEED_RECORD(param);
  auto* status = Record<MCI_STATUS_PARMS>(param);
  record = Format("item=%lu", static_cast<unsigned long>(status->dwItem));
  switch (status->dwItem) {
    case MCI_OVLY_STATUS_KEY_COLOR: status->dwReturn = state_.key; return 0;
    case MCI_OVLY_STATUS_KEY_INDEX: status->dwReturn = state_.key_index; return 0;
    case MCI_STATUS_READY: status->dwReturn = 1; return 0;
    case MCI_OVLY_STATUS_HWND: status->dwReturn = state_.window.value(); return 0;
    case MCI_OVLY_STATUS_STRETCH: status->dwReturn = state_.stretch ? 1 : 0; return 0;
    default: return MCIERR_UNRECOGNIZED_KEYWORD;
  }
}

MCIERROR OverlayBoard::DevCaps(DWORD flags, DWORD_PTR param, std::string& record) {
  if ((flags & MCI_GETDEVCAPS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
  NEED_RECORD(param);
  auto* caps = Record<MCI_GETDEVCAPS_PARMS>(param);
  record = Format("item=0x%lX", static_cast<unsigned long>(caps->dwItem));
  switch (caps->dwItem) {
    case MCI_OVLY_GETDEVCAPS_TUNER: caps->dwReturn = board_->tuner ? 1 : 0; return 0;
    case MCI_GETDEVCAPS_DEVICE_TYPE: caps->dwReturn = MCI_DEVTYPE_OVERLAY; return 0;
    case MCI_GETDEVCAPS_HAS_VIDEO:
    case MCI_GETDEVCAPS_CAN_SAVE:
    case MCI_OVLY_GETDEVCAPS_CAN_STRETCH:
    case MCI_OVLY_GETDEVCAPS_CAN_FREEZE:
    case MCI_OVLY_GETDEVCAPS_MAX_WINDOWS: caps->dwReturn = 1; return 0;
    case MCI_GETDEVCAPS_CAN_RECORD:
    case MCI_GETDEVCAPS_USES_FILES:
    case MCI_GETDEVCAPS_COMPOUND_DEVICE:
    case MCI_GETDEVCAPS_CAN_EJECT:
    case MCI_GETDEVCAPS_CAN_PLAY: caps->dwReturn = 0; return 0;
    default: return MCIERR_UNRECOGNIZED_KEYWORD;
  }
}

MCIERROR OverlayBoard::Input(DWORD flags, DWORD_PTR param, std::string& record) {
  NEED_RECORD(param);
  auto* input = Record<MCI_OVLY_INPUT_PARMS>(param);
  // A query wins over a type given with it and changes nothing.
  if ((flags & MCI_OVLY_INPUT_QUERY) != 0) {
    record = "query";
    input->dwReturn = state_.input;
    return 0;
  }
  if ((flags & MCI_OVLY_INPUT_TYPE) == 0) return MCIERR_MISSING_PARAMETER;
  const bool parameter = (flags & MCI_OVLY_INPUT_PARAMETER) != 0;
  record = Format("type=%lu", static_cast<unsigned long>(input->dwType));
  if (parameter) record += Format(" parameter=%u", static_cast<unsigned>(input->wParameter));
  if (input->dwType < MCI_OVLY_INPUT_VIDEO1 || input->dwType > MCI_OVLY_INPUT_TUNER) return MCIERR_OUTOFRANGE;
  state_.input = input->dwType;
  // Without the parameter flag an earlier parameter is cleared rather than kept.
  state_.input_parameter = parameter ? input->wParameter : 0;
  ShowLocked();
  return 0;
}

// One value per command: the flags must equal a single entry's bit, so two values together are not
// recognised. The limit is tested before the value is narrowed; 256 would otherwise be stored as 0
// in a byte. Hue, saturation and intensity reach the picture, the others are only stored.
MCIERROR OverlayBoard::Display(DWORD flags, DWORD_PTR param, std::string& record) {
  const DWORD wanted = flags & ~kCommon;
  if (wanted == MCI_OVLY_DISPLAY_INIT) {
    record = "init";
    state_.display_initialised = true;
    return 0;
  }
  struct Value {
    DWORD bit;
    const char* name;
    DWORD limit;
  };
  static constexpr Value kValues[] = {
      {MCI_OVLY_DISPLAY_HUE, "hue", 255},         {MCI_OVLY_DISPLAY_SATURATION, "saturation", 255},
      {MCI_OVLY_DISPLAY_INTENSITY, "intensity", 255}, {MCI_OVLY_DISPLAY_FOCUS, "focus", 255},
      {MCI_OVLY_DISPLAY_FILTER, "filter", 0xFFFF}, {MCI_OVLY_DISPLAY_MOTION, "motion", 0xFFFF},
  };
  for (const Value& value : kValues) {
    if (wanted != value.bit) continue;
    NEED_RECORD(param);
    const DWORD given = Record<MCI_OVLY_DISPLAY_PARMS>(param)->dwValue;
    record = Format("%s=%lu", value.name, static_cast<unsigned long>(given));
    if (given > value.limit) return MCIERR_OUTOFRANGE;
    switch (value.bit) {
      case MCI_OVLY_DISPLAY_HUE: state_.picture.hue = static_cast<BYTE>(given); break;
      case MCI_OVLY_DISPLAY_SATURATION: state_.picture.saturation = static_cast<BYTE>(given); break;
      case MCI_OVLY_DISPLAY_INTENSITY: state_.picture.intensity = static_cast<BYTE>(given); break;
      case MCI_OVLY_DISPLAY_FOCUS: state_.focus = static_cast<BYTE>(given); break;
      case MCI_OVLY_DISPLAY_FILTER: state_.filter = static_cast<WORD>(given); break;
      default: state_.motion = static_cast<WORD>(given); break;
    }
    ShowLocked();
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR OverlayBoard::Tuner(DWORD flags, DWORD_PTR param, std::string& record) {
  const DWORD wanted = flags & ~kCommon;
  NEED_RECORD(param);
  auto* tuner = Record<MCI_OVLY_TUNER_PARMS>(param);
  constexpr DWORD kFrequency = MCI_OVLY_TUNER_MHZ | MCI_OVLY_TUNER_KHZ | MCI_OVLY_TUNER_HZ;
  if ((wanted & MCI_OVLY_TUNER_ITEM) != 0) {
    record = Format("item=%lu", static_cast<unsigned long>(tuner->dwItem));
    switch (tuner->dwItem) {
      case MCI_OVLY_TUNER_STANDARD: tuner->dwReturn = state_.standard; return 0;
      case MCI_OVLY_TUNER_STATUS:
        tuner->dwReturn = board_->tuner ? TunerStatus(state_.frequency) : MCI_OVLY_TUNER_NO_SIGNAL;
        return 0;
      case MCI_OVLY_TUNER_AUDIO: {
        const PictureSource source = SourceLocked();
        tuner->dwReturn = static_cast<DWORD>(source.channel ? source.channel->audio : world::TvAudio::Mono);
        return 0;
      }
      default: return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  if ((wanted & kFrequency) != 0) {
    // Parts whose flag is missing count as 0, whatever the record holds.
    const DWORD mhz = (wanted & MCI_OVLY_TUNER_MHZ) != 0 ? tuner->dwMHz : 0;
    const DWORD khz = (wanted & MCI_OVLY_TUNER_KHZ) != 0 ? tuner->dwKHz : 0;
    const DWORD hz = (wanted & MCI_OVLY_TUNER_HZ) != 0 ? tuner->dwHz : 0;
    if (mhz > 4000 || khz > 999 || hz > 999) {
      record = Format("mhz=%lu khz=%lu hz=%lu", static_cast<unsigned long>(mhz), static_cast<unsigned long>(khz),
                      static_cast<unsigned long>(hz));
      return MCIERR_OUTOFRANGE;
    }
    // 471 MHz and 250 kHz give 471250000. The limits above keep the sum at or below 4000999999,
    // which fits in 32 bits.
    const DWORD frequency = mhz * 1000000 + khz * 1000 + hz;
    record = Format("frequency=%lu", static_cast<unsigned long>(frequency));
    // Refused after logging and before the state changes, so a board without a tuner keeps its
    // frequency.
    if (!board_->tuner) return MCIERR_HARDWARE;
    state_.frequency = frequency;
    ShowLocked();
    return 0;
  }
  if (wanted == MCI_OVLY_TUNER_VOLUME) {
    record = Format("volume=%lu", static_cast<unsigned long>(tuner->dwVolume));
    if (tuner->dwVolume > 127) return MCIERR_OUTOFRANGE;
    state_.volume = tuner->dwVolume;
    return 0;
  }
  if (wanted == MCI_OVLY_TUNER_CHANNEL) {
    const DWORD channel = tuner->dwChannel;
    record = Format("channel=%lu", static_cast<unsigned long>(channel));
    if (channel > MCI_OVLY_CHANNEL_AB || channel % 16 != 0) return MCIERR_OUTOFRANGE;
    state_.audio_channel = channel;
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// The destination's picture, 24-bit bottom-up rows of blue, green, red, each row rounded up to
// four bytes.
MCIERROR OverlayBoard::Save(DWORD flags, DWORD_PTR param, std::string& record) {
  if ((flags & MCI_OVLY_SAVE_MEMORY) == 0) return MCIERR_UNSUPPORTED_FUNCTION;
  NEED_RECORD(param);
  const HGLOBAL memory = Record<MCI_OVLY_SAVE_MEMORY_PARMS>(param)->hMem;
  // The picture is stored at the destination's size; one without width or height is refused.
  const int width = state_.destination.right;
  const int height = state_.destination.bottom;
  record = Format("memory=0x%04X size=%d,%d", static_cast<unsigned>(memory.value()), width, height);
  if (width <= 0 || height <= 0) return MCIERR_NONAPPLICABLE_FUNCTION;
  // Adding width & 3 rounds 3 * width up to a multiple of four: width 5 gives 15 + 1 = 16, width 6
  // gives 18 + 2 = 20.
  const std::size_t stride = static_cast<std::size_t>(3 * width + (width & 3));
  // Checked before a byte is written, so a block that is too small is refused untouched.
  if (GlobalSize(memory) < stride * static_cast<std::size_t>(height)) return MCIERR_OUT_OF_MEMORY;
  auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
  if (bytes == nullptr) return MCIERR_OUT_OF_MEMORY;
  const gfx::Surface frame = FrameLocked(timeGetTime());
  for (int y = 0; y < height; ++y) {
    // Scales by picking rows, which repeats or drops some when the sizes differ: from 240 rows to
    // 480, rows 10 and 11 both read row 5. The columns do the same below.
    const gfx::Pixel* source = frame.row(y * frame.height() / height);
    BYTE* row = bytes + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const gfx::Pixel pixel = source[x * frame.width() / width];
      row[3 * x] = static_cast<BYTE>(gfx::Blue(pixel));
      row[3 * x + 1] = static_cast<BYTE>(gfx::Green(pixel));
      row[3 * x + 2] = static_cast<BYTE>(gfx::Red(pixel));
    }
    // Clears the padding, which would otherwise keep what the block held before.
    std::memset(row + 3 * width, 0, stride - 3 * static_cast<std::size_t>(width));
  }
  GlobalUnlock(memory);
  return 0;
}

MCIERROR OverlayBoard::Update(DWORD flags, DWORD_PTR param, std::string& record) {
  if ((flags & MCI_OVLY_UPDATE_HDC) == 0) return MCIERR_MISSING_PARAMETER;
  NEED_RECORD(param);
  const auto* update = Record<MCI_OVLY_UPDATE_PARMS>(param);
  RECT target = update->rc;
  // Without MCI_OVLY_RECT the picture fills the destination's size from the origin, or the
  // window's client area when that is empty. Right and bottom stay width and height here, as
  // StretchDIBits takes them.
  if ((flags & MCI_OVLY_RECT) == 0) {
    target = {0, 0, state_.destination.right, state_.destination.bottom};
    if ((target.right <= 0 || target.bottom <= 0) && state_.window) {
      RECT client{};
      GetClientRect(state_.window, &client);
      target = {0, 0, client.right, client.bottom};
    }
  }
  record = Format("hdc=0x%04X rect=%s", static_cast<unsigned>(update->hDC.value()), RectText(target).c_str());
  if (!update->hDC) return MCIERR_NULL_PARAMETER_BLOCK;
  const gfx::Surface frame = FrameLocked(timeGetTime());
  std::vector<gfx::Pixel> bits;  // a bottom-up DIB's rows
  bits.reserve(frame.pixels().size());
  // A positive biHeight means the last row comes first. Rows of 32-bit pixels need no padding, so
  // they can be joined directly.
  for (int y = frame.height() - 1; y >= 0; --y) bits.insert(bits.end(), frame.row(y), frame.row(y) + frame.width());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = frame.width();
  info.bmiHeader.biHeight = frame.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(update->hDC, target.left, target.top, target.right, target.bottom, 0, 0, frame.width(), frame.height(),
                bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  return 0;
}

}  // namespace orv::outside
