// The MPEG decoder board's MCI devices.
#include "outside/mpegboard/mpeg_board.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "outside/mpegboard/decoding_board.h"
#include "outside/mpegboard/disc_layout.h"
#include "outside/world/world.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmtimer.h"
#include "platform/vfw/vfw.h"

namespace orv::outside {

namespace {

constexpr UINT kSetAudio = 0x0873;
constexpr DWORD kSetAudioItem = 0x00800000;
constexpr DWORD kItemVolume = 0x4002;
constexpr DWORD kStatusSpeed = 0x4003;
constexpr DWORD kStatusFrameRate = 0x400E;
constexpr DWORD kStatusVolume = 0x4019;
constexpr DWORD kStatusKeyColour = 0x4025;
constexpr DWORD kStatusBrush = 0x4105;
constexpr DWORD kOutputOff = 0x876;
constexpr DWORD kOutputOn = 0x877;
constexpr DWORD kLockHardware = 0x80000000;
constexpr DWORD kUnlockHardware = 0x80000001;

struct SetAudioParms {
  DWORD dwCallback;
  DWORD dwItem;
  DWORD dwValue;
};

// The most of a source the decoding board holds.
constexpr std::size_t kMostSourceBytes = 256u << 20;

// The one board behind the devices, so its log, sound level and test settings outlast a device's
// open and close. Answer, Status and the test functions take the mutex for themselves; it is not
// recursive, so do not call them with it held.
struct Board {
  std::mutex mutex;
  DWORD id = 0;
  std::vector<MpegBoardCommand> log;
  MpegBoardSound sound;
  DWORD length = 250;
  std::vector<DWORD> starts{0};
  bool scripted = false;  // the media set by the test, not the drive's disc
  std::map<UINT, MCIERROR> failing;
  std::map<DWORD, MCIERROR> failingPosition;  // by time format
  HBRUSH keyBrush;  // board 0xA004 hands it out
};

Board& TheBoard() {
  static Board board;
  return board;
}

std::string Field(const char* name, DWORD value) { return std::string(name) + "=" + std::to_string(value) + " "; }

// One opened MCI device, a file or the disc. Its position is kept as a base frame, position_, plus
// the time since started_ while mode_ is play; play, stop, pause and step first fold the running
// position back into position_. When decoding is on, Present passes the result to the decoding
// board.
class MpegDevice : public mm::MciDevice {
public:
  MpegDevice(bool disc, std::string element) : disc_(disc), element_(std::move(element)) {}
  // The decoding board holds one source at a time, so a closing device empties it, also when a
  // forced error kept MCI_CLOSE from reaching Answer.
  ~MpegDevice() override {
    if (decoding::Enabled()) decoding::Unload();
  }

  // A forced error skips Answer, so the device's state stays as it was and the log shows the
  // command with an empty record. The lock is taken only after Answer has returned, because Answer
  // locks the same mutex.
  MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) override {
    std::string record;
    Board& board = TheBoard();
    MCIERROR result = Failing(message);
    if (result == 0) result = Answer(id, message, flags, param, record);
    std::lock_guard lock(board.mutex);
    if (!record.empty() && record.back() == ' ') record.pop_back();
    board.log.push_back({message, flags, record, result});
    return result;
  }

  // The board's private set values carry no notification.
  bool Notifies(UINT message, DWORD flags) const override {
    // Both values have the MCI_NOTIFY bit (1) set as part of their number; taken as flags they
    // would ask for a notification. kOutputOff and kLockHardware have that bit clear and need no
    // exception.
    if (message == MCI_SET && (flags == kOutputOn || flags == kUnlockHardware)) return false;
    return MciDevice::Notifies(message, flags);
  }

private:
  static MCIERROR Failing(UINT message) {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    const auto found = board.failing.find(message);
    return found != board.failing.end() ? found->second : 0;
  }

  MCIERROR Answer(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param, std::string& record) {
    Board& board = TheBoard();
    switch (message) {
      case MCI_PLAY: {
        const auto* play = reinterpret_cast<const MCI_PLAY_PARMS*>(param);
        // Fixes where a running play stands before its limit and start time are replaced; without
        // MCI_FROM the new play goes on from there.
        position_ = Position();
        if (play != nullptr && (flags & MCI_FROM) != 0) {
          record += Field("from", play->dwFrom);
          position_ = play->dwFrom;
        }
        play_to_ = 0;
        if (play != nullptr && (flags & MCI_TO) != 0) {
          record += Field("to", play->dwTo);
          play_to_ = play->dwTo;
        }
        // Run restarts the clock before Present asks for the frame; if a play was already running,
        // the old start time would count its elapsed time twice.
        Run();
        Present(true);
        mm::DeferMciNotify(id);
        return 0;
      }
      case MCI_SEEK: {
        const auto* seek = reinterpret_cast<const MCI_SEEK_PARMS*>(param);
        if (seek != nullptr && (flags & MCI_TO) != 0) {
          record += Field("to", seek->dwTo);
          position_ = seek->dwTo;
        }
        mode_ = MCI_MODE_STOP;
        Present(false);
        return 0;
      }
      // Position is read before the mode changes; once the mode is no longer play it would return
      // the old base frame and lose the time played.
      case MCI_STOP: position_ = Position(); mode_ = MCI_MODE_STOP; Present(false); return 0;
      case MCI_PAUSE: position_ = Position(); mode_ = MCI_MODE_PAUSE; Present(false); return 0;
      case MCI_RESUME: Run(); Present(true); return 0;
      case MCI_STATUS: {
        auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(param);
        if (status == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
        record += Field("item", status->dwItem);
        if ((flags & MCI_TRACK) != 0) record += Field("track", status->dwTrack);
        return Status(*status, flags, board.id);
      }
      case MCI_SET: {
        // The private values are compared whole and first: 0x876 and 0x877 contain the
        // MCI_SET_AUDIO bit (0x800), so the tests further down would take them for a sound
        // command.
        const auto* set = reinterpret_cast<const MCI_SET_PARMS*>(param);
        // The board's private values, whatever standard flags their bits would be.
        if (flags == kOutputOff || flags == kOutputOn) {
          record += flags == kOutputOff ? "output off" : "output on";
          decoding::Freeze(flags == kOutputOff);
          return 0;
        }
        if (flags == kLockHardware || flags == kUnlockHardware) {
          record += flags == kLockHardware ? "lock" : "unlock";
          return 0;
        }
        if ((flags & MCI_SET_TIME_FORMAT) != 0 && set != nullptr) {
          record += Field("format", set->dwTimeFormat);
          format_ = set->dwTimeFormat;
        }
        if ((flags & MCI_SET_AUDIO) != 0 && set != nullptr) {
          record += Field("audio", set->dwAudio);
          std::lock_guard lock(board.mutex);
          const bool on = (flags & MCI_SET_ON) != 0;
          if (set->dwAudio == MCI_SET_AUDIO_LEFT) board.sound.left = on;
          if (set->dwAudio == MCI_SET_AUDIO_RIGHT) board.sound.right = on;
          decoding::SetGain(Gain(board.sound));
        }
        return 0;
      }
      case kSetAudio: {
        const auto* audio = reinterpret_cast<const SetAudioParms*>(param);
        if (audio == nullptr || (flags & kSetAudioItem) == 0) return MCIERR_MISSING_PARAMETER;
        record += Field("item", audio->dwItem) + Field("value", audio->dwValue);
        // The board on 1299 has no level, only mute.
        if (board.id == 1299) return MCIERR_UNSUPPORTED_FUNCTION;
        if (audio->dwItem == kItemVolume) {
          std::lock_guard lock(board.mutex);
          board.sound.level = audio->dwValue;
          decoding::SetGain(Gain(board.sound));
        }
        return 0;
      }
      case MCI_STEP: {
        const auto* step = reinterpret_cast<const MCI_DGV_STEP_PARMS*>(param);
        if (step != nullptr && (flags & MCI_DGV_STEP_FRAMES) != 0) {
          record += Field("frames", step->dwFrames);
          // Adds the step to where play stands now. While playing, the start time is renewed as
          // well, since the elapsed time is already inside position_: 50 frames played from 100
          // and a step of 5 give 155, and the count goes on from there.
          position_ = Position() + step->dwFrames;
          if (mode_ == MCI_MODE_PLAY) started_ = timeGetTime();
          Present(mode_ == MCI_MODE_PLAY);
        }
        return 0;
      }
      case MCI_UPDATE: {
        const auto* update = reinterpret_cast<const MCI_DGV_UPDATE_PARMS*>(param);
        if (update != nullptr && (flags & MCI_DGV_UPDATE_HDC) != 0 && update->hDC) record += "hdc";
        return 0;
      }
      case MCI_WINDOW: {
        const auto* window = reinterpret_cast<const MCI_DGV_WINDOW_PARMS*>(param);
        if (window != nullptr && (flags & MCI_DGV_WINDOW_HWND) != 0 && decoding::Enabled()) {
          decoding::SetWindow(window->hWnd);
        }
        return 0;
      }
      case MCI_CLOSE:
        if (decoding::Enabled()) decoding::Unload();
        return 0;
      case MCI_FREEZE:
      case MCI_UNFREEZE:
        if (board.id == 0xA006 || board.id == 0xA007) return MCIERR_UNSUPPORTED_FUNCTION;
        decoding::Freeze(message == MCI_FREEZE);
        return 0;
      case MCI_WHERE: {
        auto* where = reinterpret_cast<MCI_OVLY_RECT_PARMS*>(param);
        if (where == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
        // The picture of a Video CD: 352 by 240 (left, top, width, height).
        where->rc = RECT{0, 0, 352, 240};
        record += (flags & MCI_DGV_WHERE_DESTINATION) != 0 ? "destination" : "source";
        return 0;
      }
      case MCI_PUT: {
        const auto* put = reinterpret_cast<const MCI_DGV_RECT_PARMS*>(param);
        if (put != nullptr && (flags & MCI_DGV_RECT) != 0) {
          record += Field("width", static_cast<DWORD>(put->rc.right)) + Field("height", static_cast<DWORD>(put->rc.bottom));
        }
        // The first boards cannot scale the picture.
        return board.id == 26 || board.id == 538 ? MCIERR_UNSUPPORTED_FUNCTION : 0;
      }
      default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
  }

  MCIERROR Status(MCI_STATUS_PARMS& status, DWORD flags, DWORD id) {
    Board& board = TheBoard();
    DiscLayout disc;
    // DriveMedia locks the board's mutex itself, so it has to run before the cases below take it.
    // It reads the disc layout anew for each status query on a disc device whose media is the
    // drive's.
    const Media media = DriveMedia(disc);
    const bool drive = media == Media::Disc;
    const bool asksDisc = status.dwItem == MCI_STATUS_NUMBER_OF_TRACKS || status.dwItem == MCI_STATUS_LENGTH ||
                          (status.dwItem == MCI_STATUS_POSITION && (flags & MCI_TRACK) != 0);
    // A drive without a readable disc fails only the questions about the disc's tracks and length;
    // mode, volume and the like are still answered.
    if (media == Media::NoDisc && asksDisc) return MCIERR_HARDWARE;
    const DWORD position = Position();
    switch (status.dwItem) {
      case MCI_STATUS_MODE: status.dwReturn = mode_; return 0;
      case MCI_STATUS_POSITION: {
        std::lock_guard lock(board.mutex);
        if ((flags & MCI_TRACK) != 0) {
          const std::vector<DWORD>& starts = drive ? disc.starts : board.starts;
          if (status.dwTrack == 0 || status.dwTrack > starts.size()) return MCIERR_OUTOFRANGE;
          status.dwReturn = starts[status.dwTrack - 1];
          return 0;
        }
        // The forced position error applies to the plain position only; a track's start has been
        // answered above.
        const auto failing = board.failingPosition.find(format_);
        if (failing != board.failingPosition.end()) return failing->second;
        // Rate is in thousandths of a frame a second, hence the factor of a million, in 64 bits:
        // 250 frames at 25000 give 10000 ms, 300 frames at 29970 give 10010 ms.
        status.dwReturn = format_ == MCI_FORMAT_MILLISECONDS ? static_cast<DWORD>(position * 1000000ull / Rate(id)) : position;
        return 0;
      }
      case MCI_STATUS_LENGTH: {
        std::lock_guard lock(board.mutex);
        status.dwReturn = drive ? disc.length : board.length;
        return 0;
      }
      case MCI_STATUS_NUMBER_OF_TRACKS: {
        std::lock_guard lock(board.mutex);
        status.dwReturn = disc_ ? static_cast<DWORD>((drive ? disc.starts : board.starts).size()) : 1;
        return 0;
      }
      case MCI_STATUS_CURRENT_TRACK: {
        std::lock_guard lock(board.mutex);
        DWORD track = 0;
        // Counts the tracks that start at or before the position: with starts 0, 100 and 300,
        // position 150 gives track 2, or 1 on the boards that count from 0. A position before the
        // first start is raised to track 1, which keeps the decrement from wrapping below zero.
        for (DWORD start : drive ? disc.starts : board.starts) track += start <= position ? 1 : 0;
        if (track == 0) track = 1;
        // These boards count their tracks from 0.
        if (id == 0xA004 || id == 0xA006 || id == 0xA007) --track;
        status.dwReturn = disc_ ? track : 1;
        return 0;
      }
      case kStatusSpeed: status.dwReturn = 1000; return 0;
      case kStatusFrameRate: status.dwReturn = Rate(id); return 0;
      case kStatusVolume: {
        std::lock_guard lock(board.mutex);
        status.dwReturn = board.sound.level;
        return 0;
      }
      case kStatusKeyColour:
        if (id != 1299) return MCIERR_UNSUPPORTED_FUNCTION;
        status.dwReturn = kMpegBoardKeyColour;
        return 0;
      case kStatusBrush: {
        if (id != 0xA004) return MCIERR_UNSUPPORTED_FUNCTION;
        std::lock_guard lock(board.mutex);
        // Made at the first request and handed out again afterwards; the board owns it and
        // RemoveMpegBoard deletes it. The key colour is 0x00RRGGBB while a COLORREF has red
        // lowest, so it is taken apart: 0x00FF0080 gives red 255, green 0, blue 128.
        if (!board.keyBrush) {
          board.keyBrush = CreateSolidBrush(RGB((kMpegBoardKeyColour >> 16) & 0xFF, (kMpegBoardKeyColour >> 8) & 0xFF,
                                                kMpegBoardKeyColour & 0xFF));
        }
        status.dwReturn = board.keyBrush.value();
        return 0;
      }
      default:
        return disc_ ? 0 : MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

  // Thousandths of a frame a second.
  static DWORD Rate(DWORD id) { return id == 0xA005 ? 29970 : 25000; }
  // The whole rate used for counting and showing frames, where Rate is the finer one that is
  // reported: 30 here against 29970 there.
  static DWORD FramesPerSecond() { return TheBoard().id == 0xA005 ? 30 : 25; }

  // The disc device's media: set by the test, the disc in the first CD-ROM drive (none in it),
  // or the board's own without a drive.
  enum class Media { Board, Disc, NoDisc };
  Media DriveMedia(DiscLayout& layout) const {
    if (!disc_) return Media::Board;
    {
      // The block releases the mutex before the disc is read, so other callers do not wait for the
      // drive.
      Board& board = TheBoard();
      std::lock_guard lock(board.mutex);
      if (board.scripted) return Media::Board;
    }
    if (!HasCdDrive()) return Media::Board;
    return ReadDiscLayout(FramesPerSecond(), layout) ? Media::Disc : Media::NoDisc;
  }

  static float Gain(const MpegBoardSound& sound) {
    // The channels silence the sound only when both are off; one left on keeps the full level.
    // Level 1000 gives 1.0 and 500 gives 0.5.
    return sound.left || sound.right ? static_cast<float>(sound.level) / 1000.0F : 0.0F;
  }

  // Play goes on from the current position on the session clock.
  void Run() {
    mode_ = MCI_MODE_PLAY;
    started_ = timeGetTime();
  }
  // Where play stands: the position counted on while playing, up to the end asked for.
  DWORD Position() const {
    if (mode_ != MCI_MODE_PLAY) return position_;
    // Unsigned subtraction stays right when the millisecond clock wraps round to 0. 2000 ms at 25
    // frames a second add 50 frames.
    const DWORD elapsed = timeGetTime() - started_;
    const DWORD position = position_ + static_cast<DWORD>((std::uint64_t{elapsed} * FramesPerSecond()) / 1000);
    return play_to_ != 0 && position > play_to_ ? play_to_ : position;
  }

  // The decoding board shows where play stands: playing on, or standing at the position.
  void Present(bool run) {
    if (!decoding::Enabled()) return;
    const DWORD frame = Position();
    // When no source can be loaded the decoding board is not told to run or hold, but the command
    // itself still succeeds.
    if (!Source(frame)) return;
    if (run) {
      decoding::Run(frame, play_to_, FramesPerSecond());
    } else {
      decoding::Hold(frame, FramesPerSecond());
    }
  }

  // The source holding `frame`: the file, or the disc track it lies in.
  bool Source(DWORD frame) {
    if (!disc_) return decoding::Loaded(0) || decoding::Load(ReadElement(), 0);
    DiscLayout layout;
    if (!ReadDiscLayout(FramesPerSecond(), layout) || layout.starts.empty()) return false;
    // Walks on while the next track starts at or before the frame. With starts 0, 100 and 300,
    // frame 150 stops at track 2, whose first frame is 100; that frame tells Load where the track
    // lies in the disc's count.
    std::size_t track = 1;
    while (track < layout.starts.size() && layout.starts[track] <= frame) ++track;
    const DWORD first = layout.starts[track - 1];
    return decoding::Loaded(first) || decoding::Load(ReadDiscTrack(layout, track, kMostSourceBytes), first);
  }

  // The file through the kernel's file calls.
  std::vector<BYTE> ReadElement() const {
    std::vector<BYTE> bytes;
    const HFILE file = _lopen(element_.c_str(), OF_READ);
    if (file == HFILE_ERROR) return bytes;
    // The size is found by seeking to the end, so the file has to be set back to its start before
    // reading. An empty file, one above kMostSourceBytes or a short read gives no bytes.
    const LONG size = _llseek(file, 0, 2);
    if (size > 0 && static_cast<std::size_t>(size) <= kMostSourceBytes && _llseek(file, 0, 0) == 0) {
      bytes.resize(static_cast<std::size_t>(size));
      if (_hread(file, bytes.data(), size) != size) bytes.clear();
    }
    _lclose(file);
    return bytes;
  }

  bool disc_;
  std::string element_;
  DWORD format_ = MCI_FORMAT_MILLISECONDS;
  DWORD mode_ = MCI_MODE_STOP;
  DWORD position_ = 0;
  DWORD play_to_ = 0;
  DWORD started_ = 0;
};

// The file device cannot open without an element name, while the disc device may. Refused opens
// return before the log entry is written.
MCIERROR Open(bool disc, DWORD flags, DWORD_PTR param, std::unique_ptr<mm::MciDevice>& device) {
  const auto* open = reinterpret_cast<const MCI_OPEN_PARMS*>(param);
  const bool element = (flags & MCI_OPEN_ELEMENT) != 0 && open != nullptr && open->lpstrElementName != nullptr;
  if (!disc && !element) return MCIERR_FILENAME_REQUIRED;
  device = std::make_unique<MpegDevice>(disc, element ? open->lpstrElementName : "");
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  board.log.push_back({MCI_OPEN, flags, std::string("type=") + (disc ? "CDIVideo" : "MPEGVideo") +
                                            (element ? std::string(" element=") + open->lpstrElementName : ""),
                       0});
  return 0;
}

}  // namespace

// Resets the state, then drops the old device types and registers the new. The lock's block has to
// end before RemoveMpegBoard, which locks the same mutex. Id 0 leaves no device type registered;
// ids 0xA006 and 0xA007 get the file device only.
void InstallMpegBoard(DWORD id) {
  Board& board = TheBoard();
  {
    std::lock_guard lock(board.mutex);
    board.id = id;
    board.log.clear();
    board.sound = MpegBoardSound{};
    board.length = 250;
    board.starts = {0};
    board.scripted = false;
    board.failing.clear();
    board.failingPosition.clear();
  }
  RemoveMpegBoard();
  if (id == 0) return;
  mm::RegisterMciDeviceType(
      "MPEGVideo",
      [](MCIDEVICEID, DWORD flags, DWORD_PTR param, std::unique_ptr<mm::MciDevice>& device) {
        return Open(false, flags, param, device);
      },
      MCI_DEVTYPE_DIGITAL_VIDEO);
  if (id == 0xA006 || id == 0xA007) return;
  mm::RegisterMciDeviceType(
      "CDIVideo",
      [](MCIDEVICEID, DWORD flags, DWORD_PTR param, std::unique_ptr<mm::MciDevice>& device) {
        return Open(true, flags, param, device);
      },
      MCI_DEVTYPE_DIGITAL_VIDEO);
}

void RemoveMpegBoard() {
  if (mm::IsMciDeviceTypeRegistered("MPEGVideo")) mm::UnregisterMciDeviceType("MPEGVideo");
  if (mm::IsMciDeviceTypeRegistered("CDIVideo")) mm::UnregisterMciDeviceType("CDIVideo");
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  // The brush goes with the board, so a program may not use one it got from kStatusBrush after
  // this; the null handle makes the next request create a new one.
  if (board.keyBrush) DeleteObject(board.keyBrush);
  board.keyBrush = HBRUSH();
}

void SetMpegBoardMedia(DWORD length, std::vector<DWORD> track_starts) {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  board.length = length;
  // An empty list becomes one track from 0, so the track answers have an entry to use.
  board.starts = track_starts.empty() ? std::vector<DWORD>{0} : std::move(track_starts);
  // From here Status answers from this media even when a disc is in the drive, until
  // InstallMpegBoard clears the flag.
  board.scripted = true;
}

void FailMpegBoardCommand(UINT message, MCIERROR error) {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  if (error == 0) {
    board.failing.erase(message);
  } else {
    board.failing[message] = error;
  }
}

std::vector<MpegBoardCommand> MpegBoardLog() {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  return board.log;
}

void ClearMpegBoardLog() {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  board.log.clear();
}

void SetMpegBoardDecoding(bool decoding) { decoding::SetEnabled(decoding); }

void InstallSessionMpegBoard() {
  const UINT id = GetPrivateProfileInt("MPEG", "Board", 0, world::kHardwareFile);
  if (id == 0) return;
  InstallMpegBoard(id);
  SetMpegBoardDecoding(true);
}

MpegBoardSound MpegBoardAudio() {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  return board.sound;
}

void FailMpegBoardPosition(DWORD time_format, MCIERROR error) {
  Board& board = TheBoard();
  std::lock_guard lock(board.mutex);
  if (error == 0) {
    board.failingPosition.erase(time_format);
  } else {
    board.failingPosition[time_format] = error;
  }
}

}  // namespace orv::outside
