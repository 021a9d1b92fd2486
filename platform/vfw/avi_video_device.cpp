// The "AVIVideo" MCI device: an AVI file's first video stream played into a window on the
// session clock. Positions count frames (or milliseconds) from 0 to the stream's length; the
// frame shown at a position is the one that starts there, the last one at the end.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/vfw/avi_format.h"
#include "platform/vfw/vfw.h"

namespace {

using orv::mm::MciDevice;

// Plays an AVI file's video as an MCI device: OpenAviVideo builds and opens one, and Command hands
// each message to a handler. The position during a play is not counted up by ticks but worked out
// from the tick count at its start, so a late timer loses no time. Play and Resume go through Run,
// which records the start and sets a timer; Tick finds the device by the timer's id and calls
// Advance, which draws and ends the play. Commands that interrupt a play take over the computed
// position first.
constexpr DWORD kSeekToStart = MCI_SEEK_TO_START;
constexpr DWORD kSeekToEnd = MCI_SEEK_TO_END;
constexpr DWORD kOpenParent = MCI_DGV_OPEN_PARENT;

enum class Mode { Stopped, Playing, Paused };

class AviVideo;

// Guards g_timers and is not recursive, so StartTimer and StopTimer must not be called while it is
// held.
std::mutex g_timers_mutex;
// The callback gets only a timer id, so this leads back to the device. The pointers do not own:
// StopTimer removes the entry, and the destructor reaches it through Release.
std::map<UINT, AviVideo*> g_timers;

void CALLBACK Tick(HWND, UINT, UINT id, DWORD);

// Positions are kept in frames; the time format matters only where ToFrames and FromFrames convert
// a caller's values. position_ may equal length_, one past the last frame, which stands for the
// end.
class AviVideo : public MciDevice {
public:
  ~AviVideo() override { Release(); }

  // Opens the file, its stream and the frame reader in that order, as each needs the one before.
  // After an early return the members keep what was opened, and the destructor's Release closes it
  // when OpenAviVideo drops the device.
  MCIERROR Open(MCIDEVICEID id, DWORD flags, const MCI_OPEN_PARMS* parms) {
    id_ = id;
    if ((flags & MCI_OPEN_ELEMENT) == 0 || parms->lpstrElementName == nullptr) return MCIERR_FILENAME_REQUIRED;
    const HRESULT opened = AVIFileOpen(&file_, parms->lpstrElementName, OF_READ, nullptr);
    if (opened == AVIERR_FILEOPEN) return MCIERR_FILE_NOT_FOUND;
    if (opened != AVIERR_OK) return MCIERR_INVALID_FILE;
    if (AVIFileGetStream(file_, &stream_, streamtypeVIDEO, 0) != AVIERR_OK) return MCIERR_INVALID_FILE;
    reader_ = AVIStreamGetFrameOpen(stream_, nullptr);
    if (reader_ == nullptr) return MCIERR_INVALID_FILE;
    AVISTREAMINFO info{};
    AVIStreamInfo(stream_, &info, sizeof info);
    length_ = AVIStreamLength(stream_);
    // Rate and scale both end up as divisors, so a zero from the stream header is replaced, giving
    // 15 frames a second if both are missing.
    rate_ = info.dwRate != 0 ? info.dwRate : 15;
    scale_ = info.dwScale != 0 ? info.dwScale : 1;
    // Frame 0 is fetched for its dimensions alone. If it cannot be read the device still opens,
    // with a width and height of 0.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(reader_, 0));
    if (header != nullptr) {
      width_ = header->biWidth;
      // A top-down DIB has a negative biHeight.
      height_ = std::abs(header->biHeight);
    }
    // In both rectangles right and bottom hold a width and a height, not edges; Draw passes them
    // on as extents.
    SetRect(&source_, 0, 0, width_, height_);
    destination_ = source_;
    drawdib_ = DrawDibOpen();
    if ((flags & kOpenParent) != 0) {
      const auto* ovly = reinterpret_cast<const MCI_OVLY_OPEN_PARMS*>(parms);
      window_ = ovly->hWndParent;
    }
    return 0;
  }

  MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) override {
    id_ = id;
    // The handlers of these messages read their record unchecked, so a null one is refused here.
    // The others test the pointer themselves.
    const bool needs_record = message == MCI_STATUS || message == MCI_SET || message == MCI_WINDOW ||
                              message == MCI_PUT || message == MCI_WHERE;
    if (needs_record && param == 0) return MCIERR_NULL_PARAMETER_BLOCK;
    switch (message) {
      case MCI_CLOSE: Release(); return 0;
      case MCI_PLAY: return Play(flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
      case MCI_STOP: return Halt(Mode::Stopped);
      case MCI_PAUSE: return Halt(Mode::Paused);
      case MCI_RESUME: return Resume(flags);
      case MCI_SEEK: return Seek(flags, reinterpret_cast<const MCI_SEEK_PARMS*>(param));
      case MCI_STEP: return Step(flags, reinterpret_cast<const MCI_DGV_STEP_PARMS*>(param));
      case MCI_SET: return Set(flags, reinterpret_cast<const MCI_DGV_SET_PARMS*>(param));
      case MCI_STATUS: return Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
      case MCI_GETDEVCAPS: return Capabilities(flags, reinterpret_cast<MCI_GETDEVCAPS_PARMS*>(param));
      case MCI_WINDOW: return Window(flags, reinterpret_cast<const MCI_DGV_WINDOW_PARMS*>(param));
      case MCI_PUT: return Put(flags, reinterpret_cast<const MCI_DGV_RECT_PARMS*>(param));
      case MCI_WHERE: return Where(flags, reinterpret_cast<MCI_DGV_RECT_PARMS*>(param));
      case MCI_UPDATE: return Update(flags, reinterpret_cast<const MCI_DGV_UPDATE_PARMS*>(param));
      case MCI_REALIZE: return 0;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

  // The timer's turn: the position moves on with the clock; the end of the play is reported.
  void Advance() {
    // A tick that arrives after a stop or pause must not move the position.
    if (mode_ != Mode::Playing) return;
    const LONG position = PlayingPosition();
    const bool ended = reverse_ ? position <= to_ : position >= to_;
    // The clock can run past the target between two ticks, so the end is set to exactly to_.
    position_ = ended ? to_ : position;
    Draw();
    if (!ended) return;
    StopTimer();
    mode_ = Mode::Stopped;
    EndNotification(MCI_NOTIFY_SUCCESSFUL);
  }

private:
  // Frames from a position in the time format, or -1 past the end.
  LONG ToFrames(DWORD value) const {
    // A frame number above 0x7FFFFFFF turns negative here and is refused by the range check below.
    LONG frames = static_cast<LONG>(value);
    if (format_ == MCI_FORMAT_MILLISECONDS) {
      // Rounds down: at 15 frames a second 1000 ms gives frame 15 and 100 ms gives frame 1. The
      // cap keeps the value within a LONG.
      frames = static_cast<LONG>(std::min<long double>(static_cast<long double>(value) * rate_ / (1000.0L * scale_),
                                                       0x7FFFFFFF));
    }
    return frames >= 0 && frames <= length_ ? frames : -1;
  }
  DWORD FromFrames(LONG frames) const {
    if (format_ == MCI_FORMAT_MILLISECONDS) {
      return static_cast<DWORD>(std::min<long double>(static_cast<long double>(frames) * scale_ * 1000 / rate_, 0xFFFFFFFF));
    }
    return static_cast<DWORD>(frames);
  }

  LONG PlayingPosition() const {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const long double elapsed = static_cast<DWORD>(GetTickCount() - started_at_);
    // speed_ is in thousandths of normal speed, hence the second 1000: 2000 ms at 15 frames a
    // second and speed 500 make 15 frames.
    const long long frames =
        static_cast<long long>(std::min<long double>(elapsed * rate_ * speed_ / (1000.0L * scale_ * 1000), 1e12L));
    const long long position = reverse_ ? started_from_ - frames : started_from_ + frames;
    return static_cast<LONG>(std::clamp<long long>(position, 0, length_));
  }

  // Clearing the flag lets a play report its end once at most; with nothing pending the call does
  // nothing, so callers need not test.
  void EndNotification(UINT code) {
    if (notifying_) orv::mm::FinishMciNotify(id_, code);
    notifying_ = false;
  }

  // The period shrinks as the speed grows: 15 frames a second give 1000000 / (2 * 15 * 1000) = 33
  // ms at speed 1000, and 16 ms at 2000.
  void StartTimer() {
    StopTimer();
    // Twice a frame, so that a frame shows at most half a frame (and the timers' grain) late.
    const long long period =
        std::max<long long>(1, 1000LL * scale_ * 1000 / (2LL * static_cast<long long>(rate_) * speed_));
    // The lock spans SetTimer and the map entry, so Tick cannot look for the id before it is
    // there.
    std::lock_guard lock(g_timers_mutex);
    timer_ = SetTimer(HWND{}, 0, static_cast<UINT>(std::min<long long>(period, 0xFFFF)), &Tick);
    if (timer_ != 0) g_timers[timer_] = this;
  }
  void StopTimer() {
    if (timer_ == 0) return;
    KillTimer(HWND{}, timer_);
    std::lock_guard lock(g_timers_mutex);
    g_timers.erase(timer_);
    timer_ = 0;
  }

  void Release() {
    // The timer goes first, then the handles in reverse order of opening. They are cleared
    // afterwards because MCI_CLOSE and the destructor both come here.
    StopTimer();
    if (reader_ != nullptr) AVIStreamGetFrameClose(reader_);
    if (stream_ != nullptr) AVIStreamRelease(stream_);
    if (file_ != nullptr) AVIFileRelease(file_);
    if (drawdib_ != nullptr) DrawDibClose(drawdib_);
    reader_ = nullptr;
    stream_ = nullptr;
    file_ = nullptr;
    drawdib_ = nullptr;
  }

  // The frame at the position into `dc`, or into the window.
  void Draw(HDC dc = nullptr) {
    // At the end this picks the last frame; an empty stream gives -1 and draws nothing.
    const LONG frame = std::min(position_, length_ - 1);
    if (frame < 0 || reader_ == nullptr) return;
    const auto* packed = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(reader_, frame));
    if (packed == nullptr) return;
    const bool own_dc = dc == nullptr;
    if (own_dc) {
      // Without a living window the play still runs, just undrawn.
      if (window_ == nullptr || !IsWindow(window_)) return;
      dc = GetDC(window_);
    }
    // The bits follow the header and colour table in one block: 40 + 256 * 4 = 1064 bytes in for
    // 256 colours.
    const auto* bits = reinterpret_cast<const std::uint8_t*>(packed) + packed->biSize +
                       orv::vfw::DibColorEntries(*packed) * sizeof(RGBQUAD);
    DrawDibDraw(drawdib_, dc, destination_.left, destination_.top, destination_.right, destination_.bottom, packed, bits,
                source_.left, source_.top, source_.right, source_.bottom, 0);
    if (own_dc) ReleaseDC(window_, dc);
  }

  // Every check comes before the first change of state, so a refused play leaves the current one
  // running.
  MCIERROR Play(DWORD flags, const MCI_PLAY_PARMS* parms) {
    const bool reverse = (flags & MCI_DGV_PLAY_REVERSE) != 0;
    LONG from = mode_ == Mode::Playing ? PlayingPosition() : position_;
    LONG to = reverse ? 0 : length_;
    if ((flags & (MCI_FROM | MCI_TO)) != 0 && parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & MCI_FROM) != 0 && (from = ToFrames(parms->dwFrom)) < 0) return MCIERR_OUTOFRANGE;
    if ((flags & MCI_TO) != 0 && (to = ToFrames(parms->dwTo)) < 0) return MCIERR_OUTOFRANGE;
    // Equal ends are allowed; Advance, called by Run, finishes such a play at once.
    if (reverse ? to > from : to < from) return MCIERR_OUTOFRANGE;
    // A play that notifies supersedes the older one's notification in the dispatcher; one that
    // does not, aborts it.
    if ((flags & MCI_NOTIFY) == 0) EndNotification(MCI_NOTIFY_ABORTED);
    notifying_ = false;
    position_ = from;
    to_ = to;
    reverse_ = reverse;
    return Run(flags);
  }

  // Plays from position_ to to_ in the direction of reverse_. Resume relies on the last two still
  // holding the paused play's values.
  MCIERROR Run(DWORD flags) {
    started_from_ = position_;
    started_at_ = GetTickCount();
    mode_ = Mode::Playing;
    // This must come before Advance below, which may already end the play and report it.
    if ((flags & MCI_NOTIFY) != 0) {
      orv::mm::DeferMciNotify(id_);
      notifying_ = true;
    }
    Draw();
    StartTimer();
    if ((flags & MCI_WAIT) != 0) {
      // For example, 30 frames at 15 a second and speed 1000 wait 30 * 1000000 / (15 * 1000) =
      // 2000 ms.
      const LONG frames = std::abs(to_ - position_);
      orv::WaitForTicks(static_cast<DWORD>(std::min<long double>(
          static_cast<long double>(frames) * scale_ * 1000 * 1000 / (static_cast<long double>(rate_) * speed_),
          0xFFFFFFFF)));
    }
    Advance();
    return 0;
  }

  MCIERROR Halt(Mode mode) {
    if (mode_ == Mode::Playing) {
      // Read while the start values still describe this play; afterwards position_ alone holds the
      // place.
      position_ = PlayingPosition();
      StopTimer();
    }
    // Pausing a stopped device leaves it stopped, so a later Resume does nothing.
    if (mode_ != Mode::Stopped || mode == Mode::Stopped) mode_ = mode;
    EndNotification(MCI_NOTIFY_ABORTED);
    return 0;
  }

  MCIERROR Resume(DWORD flags) {
    if (mode_ != Mode::Paused) return 0;
    return Run(flags);
  }

  // The target is worked out before Halt, so a bad one does not interrupt a play. If several flags
  // are set, the end wins over MCI_TO, and that over the start.
  MCIERROR Seek(DWORD flags, const MCI_SEEK_PARMS* parms) {
    LONG to = 0;
    if ((flags & kSeekToEnd) != 0) {
      to = length_;
    } else if ((flags & MCI_TO) != 0) {
      if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
      if ((to = ToFrames(parms->dwTo)) < 0) return MCIERR_OUTOFRANGE;
    } else if ((flags & kSeekToStart) == 0) {
      return MCIERR_MISSING_PARAMETER;
    }
    Halt(Mode::Stopped);
    position_ = to;
    Draw();
    return 0;
  }

  MCIERROR Step(DWORD flags, const MCI_DGV_STEP_PARMS* parms) {
    LONG frames = (flags & MCI_DGV_STEP_FRAMES) != 0 && parms != nullptr ? static_cast<LONG>(parms->dwFrames) : 1;
    if ((flags & MCI_DGV_STEP_REVERSE) != 0) frames = -frames;
    Halt(Mode::Paused);
    // Stepping back 5 from frame 3 gives 0.
    position_ = std::clamp<LONG>(position_ + frames, 0, length_);
    Draw();
    return 0;
  }

  MCIERROR Set(DWORD flags, const MCI_DGV_SET_PARMS* parms) {
    if ((flags & MCI_SET_TIME_FORMAT) != 0) {
      if (parms->dwTimeFormat != MCI_FORMAT_MILLISECONDS && parms->dwTimeFormat != MCI_FORMAT_FRAMES) {
        return MCIERR_BAD_TIME_FORMAT;
      }
      format_ = parms->dwTimeFormat;
    }
    if ((flags & MCI_DGV_SET_SPEED) != 0) {
      if (parms->dwSpeed == 0 || parms->dwSpeed > 100000) return MCIERR_OUTOFRANGE;
      const bool playing = mode_ == Mode::Playing;
      // The play is rebased to now, or the new speed would count for time already played: 2000 ms
      // into a play at 15 frames a second, doubling the speed would jump from frame 30 to 60.
      if (playing) {
        position_ = PlayingPosition();
        started_from_ = position_;
        started_at_ = GetTickCount();
      }
      speed_ = parms->dwSpeed;
      if (playing) StartTimer();
    }
    // The audio and video flags are accepted but change nothing.
    if ((flags & (MCI_SET_TIME_FORMAT | MCI_DGV_SET_SPEED | MCI_SET_AUDIO | MCI_SET_VIDEO)) == 0) {
      return MCIERR_MISSING_PARAMETER;
    }
    return 0;
  }

  DWORD ModeValue() const {
    switch (mode_) {
      case Mode::Playing: return MCI_MODE_PLAY;
      case Mode::Paused: return MCI_MODE_PAUSE;
      case Mode::Stopped: return MCI_MODE_STOP;
    }
    return MCI_MODE_STOP;
  }

  MCIERROR Status(DWORD flags, MCI_STATUS_PARMS* parms) {
    if ((flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
    switch (parms->dwItem) {
      case MCI_STATUS_LENGTH: parms->dwReturn = FromFrames(length_); return 0;
      case MCI_STATUS_POSITION:
        parms->dwReturn = (flags & MCI_STATUS_START) != 0 ? 0
                                                          : FromFrames(mode_ == Mode::Playing ? PlayingPosition() : position_);
        return 0;
      case MCI_STATUS_MODE: parms->dwReturn = ModeValue(); return 0;
      case MCI_STATUS_TIME_FORMAT: parms->dwReturn = format_; return 0;
      case MCI_STATUS_READY:
      case MCI_STATUS_MEDIA_PRESENT: parms->dwReturn = TRUE; return 0;
      case MCI_STATUS_NUMBER_OF_TRACKS: parms->dwReturn = 1; return 0;
      case MCI_STATUS_CURRENT_TRACK: parms->dwReturn = 1; return 0;
      case MCI_DGV_STATUS_HWND: parms->dwReturn = window_.value(); return 0;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

  MCIERROR Capabilities(DWORD flags, MCI_GETDEVCAPS_PARMS* parms) {
    if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & MCI_GETDEVCAPS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
    switch (parms->dwItem) {
      case MCI_GETDEVCAPS_DEVICE_TYPE: parms->dwReturn = MCI_DEVTYPE_DIGITAL_VIDEO; return 0;
      case MCI_GETDEVCAPS_HAS_VIDEO:
      case MCI_GETDEVCAPS_USES_FILES:
      case MCI_GETDEVCAPS_CAN_PLAY: parms->dwReturn = TRUE; return 0;
      case MCI_GETDEVCAPS_HAS_AUDIO:
      case MCI_GETDEVCAPS_CAN_RECORD:
      case MCI_GETDEVCAPS_CAN_EJECT:
      case MCI_GETDEVCAPS_CAN_SAVE:
      case MCI_GETDEVCAPS_COMPOUND_DEVICE: parms->dwReturn = FALSE; return 0;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

  MCIERROR Window(DWORD flags, const MCI_DGV_WINDOW_PARMS* parms) {
    if ((flags & MCI_DGV_WINDOW_HWND) != 0) {
      // A null window is allowed and detaches the device from its old one.
      if (parms->hWnd != nullptr && !IsWindow(parms->hWnd)) return MCIERR_NO_WINDOW;
      window_ = parms->hWnd;
    }
    if ((flags & MCI_DGV_WINDOW_STATE) != 0 && window_ != nullptr) ShowWindow(window_, static_cast<int>(parms->nCmdShow));
    return 0;
  }

  // Only stores the rectangles; they take effect at the next Draw.
  MCIERROR Put(DWORD flags, const MCI_DGV_RECT_PARMS* parms) {
    if ((flags & MCI_DGV_RECT) == 0) return MCIERR_MISSING_PARAMETER;
    if (parms->rc.right < 0 || parms->rc.bottom < 0) return MCIERR_OUTOFRANGE;
    if ((flags & MCI_DGV_PUT_SOURCE) != 0) source_ = parms->rc;
    if ((flags & MCI_DGV_PUT_DESTINATION) != 0) destination_ = parms->rc;
    return 0;
  }

  MCIERROR Where(DWORD flags, MCI_DGV_RECT_PARMS* parms) {
    if ((flags & MCI_DGV_WHERE_SOURCE) != 0) {
      parms->rc = source_;
    } else if ((flags & MCI_DGV_WHERE_DESTINATION) != 0) {
      parms->rc = destination_;
    } else {
      return MCIERR_MISSING_PARAMETER;
    }
    return 0;
  }

  // Repaints position_ as last stored, without moving it on with the clock.
  MCIERROR Update(DWORD flags, const MCI_DGV_UPDATE_PARMS* parms) {
    if ((flags & MCI_DGV_UPDATE_HDC) != 0) {
      if (parms == nullptr || parms->hDC == nullptr) return MCIERR_MISSING_PARAMETER;
      Draw(parms->hDC);
    } else {
      Draw();
    }
    return 0;
  }

  MCIDEVICEID id_ = 0;
  PAVIFILE file_ = nullptr;
  PAVISTREAM stream_ = nullptr;
  PGETFRAME reader_ = nullptr;
  HDRAWDIB drawdib_;
  HWND window_;
  LONG length_ = 0;
  DWORD rate_ = 15;
  DWORD scale_ = 1;
  int width_ = 0;
  int height_ = 0;
  RECT source_{};
  RECT destination_{};
  DWORD format_ = MCI_FORMAT_MILLISECONDS;
  DWORD speed_ = 1000;
  Mode mode_ = Mode::Stopped;
  // During a play this is the place of the last Advance or rebase; PlayingPosition has the current
  // one.
  LONG position_ = 0;
  LONG to_ = 0;
  bool reverse_ = false;
  // With started_at_, the origin PlayingPosition counts from; the two must change together.
  LONG started_from_ = 0;
  DWORD started_at_ = 0;
  bool notifying_ = false;
  UINT timer_ = 0;
};

// The lock is dropped before Advance, which may call StopTimer and take the same mutex.
void CALLBACK Tick(HWND, UINT, UINT id, DWORD) {
  AviVideo* device = nullptr;
  {
    std::lock_guard lock(g_timers_mutex);
    auto found = g_timers.find(id);
    if (found == g_timers.end()) return;
    device = found->second;
  }
  device->Advance();
}

MCIERROR OpenAviVideo(MCIDEVICEID id, DWORD flags, DWORD_PTR param, std::unique_ptr<MciDevice>& device) {
  if (param == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto opened = std::make_unique<AviVideo>();
  const MCIERROR error = opened->Open(id, flags, reinterpret_cast<const MCI_OPEN_PARMS*>(param));
  if (error != 0) return error;
  device = std::move(opened);
  return 0;
}

// The variable exists for its initializer, which registers the device type when statics are
// initialized.
const bool g_registered = [] {
  orv::mm::RegisterMciDeviceType("AVIVideo", &OpenAviVideo, MCI_DEVTYPE_DIGITAL_VIDEO);
  return true;
}();

}  // namespace
