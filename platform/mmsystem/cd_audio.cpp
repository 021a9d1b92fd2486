// The MCI "cdaudio" device: the audio tracks of the disc in the session's first CD-ROM drive,
// played on the session clock. Positions are in minutes-seconds-frames (disc addresses, the first
// track at 00:02:00), tracks-minutes-seconds-frames, or milliseconds from the first track's start.
// Lengths in the track format are given as minutes-seconds-frames. One device may be open alone,
// or any number shareable. While it plays, the tracks' samples go into the session's sound engine,
// read from the drive a few seconds ahead of the play.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/dos/cdrom.h"
#include "platform/kernel/clock.h"
#include "platform/mmsystem/due_call.h"
#include "platform/mmsystem/mci.h"
#include "platform/mmsystem/sound_engine.h"

namespace orv::mm {

namespace {

// Plays disc tracks with a position that is computed from session time, not counted: while
// playing, the head is the start block plus 75 blocks for each elapsed second, capped at the end.
// Play turns the requested positions into blocks, starts the sound and schedules a call for the
// end; halting or reaching the end writes the position back into the state. Scheduled calls hold
// that state weakly, so they do nothing once the device is gone. The share counts admit opens and
// are released by the destructor.
enum class Mode { Stopped, Playing, Paused };

constexpr DWORD kFramesPerSecond = 75;
// 300 blocks, or four seconds; with a top-up each second, a late one still has about three seconds
// in hand.
constexpr DWORD kAheadBlocks = 4 * kFramesPerSecond;  // how far the samples are read ahead
constexpr DWORD kFeedPeriod = 1000;
const PcmFormat kCdFormat{2, 44100, 16};

struct Shares {
  int open = 0;
  bool exclusive = false;
};
Shares g_shares;

// The disc's table of contents, in logical blocks.
struct Toc {
  BYTE first = 0;
  BYTE last = 0;
  std::vector<DWORD> starts;  // per track from `first`, then the lead-out
  // The lead-out is not a track: three tracks make four entries. It also serves as the end of the
  // last track.
  int Tracks() const { return starts.empty() ? 0 : static_cast<int>(starts.size()) - 1; }
  DWORD Start(int track) const { return starts[track - first]; }
  DWORD End(int track) const { return starts[track - first + 1]; }
  DWORD DiscStart() const { return starts.front(); }
  DWORD DiscEnd() const { return starts.back(); }
};

std::shared_ptr<dos::CdRomDrive> FirstDrive() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (auto drive = dos::CdRomDriveAt(letter)) return drive;
  }
  return nullptr;
}

struct CdAudioState {
  MCIDEVICEID id = 0;
  std::shared_ptr<dos::CdRomDrive> drive;
  DWORD timeFormat = MCI_FORMAT_MSF;
  Mode mode = Mode::Stopped;
  DWORD block = 0;       // where the head stands while not playing; the play's start while playing
  DWORD end = 0;         // the play's end
  DWORD startTick = 0;   // the session time the play (re)started at
  bool notifying = false;
  DueCallId endCall = 0;
  StreamId sound = 0;  // the play's samples, while it has any
  DWORD fed = 0;       // the next block whose samples the sound lacks
  DueCallId feedCall = 0;
};

// The raw samples of blocks [from, to) of the drive; a sector that cannot be read is silence.
std::vector<BYTE> Samples(dos::CdRomDrive& drive, DWORD from, DWORD to) {
  // Needs from <= to, as the unsigned difference would wrap; equal bounds give an empty buffer.
  std::vector<BYTE> data(std::size_t{to - from} * dos::kRawSector);
  for (DWORD block = from; block < to; ++block) {
    BYTE* sector = data.data() + std::size_t{block - from} * dos::kRawSector;
    if (drive.ReadSector(block, true, sector) != 0) std::fill(sector, sector + dos::kRawSector, BYTE{0});
  }
  return data;
}

// Tops the play's sound up to a few seconds ahead of its position, and again a second on.
void Feed(const std::shared_ptr<CdAudioState>& state) {
  // Feed runs both from its own timer and directly from Sound and Resume, so a pending call is
  // dropped first to keep a single chain of top-ups.
  CancelDueCall(state->feedCall);
  state->feedCall = 0;
  if (state->sound == 0) return;
  const DWORD elapsed = GetTickCount() - state->startTick;
  // The product is taken in 64 bits because elapsed * 75 passes 32 bits after about 16 hours.
  const DWORD at = state->block + static_cast<DWORD>(std::uint64_t{elapsed} * kFramesPerSecond / 1000);
  const DWORD want = std::min(state->end, at + kAheadBlocks);
  // For a play from block 0 with 300 blocks fed, one second on gives at = 75 and want = 375, so 75
  // more blocks are appended.
  if (want > state->fed) {
    std::vector<BYTE> more = Samples(*state->drive, state->fed, want);
    SoundEngine::Get().AppendData(state->sound, more.data(), more.size());
    state->fed = want;
  }
  if (state->fed >= state->end) return;
  std::weak_ptr<CdAudioState> weak = state;
  state->feedCall = CallWhenDue(kFeedPeriod, [weak] {
    if (auto alive = weak.lock()) Feed(alive);
  });
}

// Can be called repeatedly: the zeroed ids mark that nothing is left to stop, and Feed returns
// early on a zero sound.
void Silence(CdAudioState& state) {
  CancelDueCall(state.feedCall);
  state.feedCall = 0;
  if (state.sound != 0) SoundEngine::Get().Destroy(state.sound);
  state.sound = 0;
}

// The sound of a play from `block`: the first seconds now, the rest as it goes.
void Sound(const std::shared_ptr<CdAudioState>& state) {
  Silence(*state);
  const DWORD first = std::min(state->end, state->block + kAheadBlocks);
  state->sound = SoundEngine::Get().CreateStream(kCdFormat, Samples(*state->drive, state->block, first));
  state->fed = first;
  SoundEngine::Get().Start(state->sound, 0);
  // Usually finds enough data already fed and just schedules the next top-up.
  Feed(state);
}

class CdAudio : public MciDevice {
public:
  explicit CdAudio(std::shared_ptr<CdAudioState> state) : state_(std::move(state)) {}
  ~CdAudio() override {
    Cancel();
    Silence(*state_);
    if (--g_shares.open == 0) g_shares.exclusive = false;
  }

  MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) override {
    switch (message) {
      // Halting here finishes a pending notification as aborted; the destructor stops the calls
      // and the sound but sends no notification.
      case MCI_CLOSE: Halt(Mode::Stopped); return 0;
      case MCI_PLAY: return Play(id, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
      case MCI_STOP: return Halt(Mode::Stopped);
      case MCI_PAUSE: return Halt(Mode::Paused);
      case MCI_RESUME: return Resume(id, flags);
      case MCI_SEEK: return Seek(flags, reinterpret_cast<const MCI_SEEK_PARMS*>(param));
      case MCI_SET: return Set(flags, reinterpret_cast<const MCI_SET_PARMS*>(param));
      case MCI_STATUS: return Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

private:
  // The table of contents, read anew: the disc may have changed. False without a readable disc.
  bool ReadToc(Toc& toc) const {
    // The starts are appended, so the caller must pass a fresh Toc.
    DWORD bits = 0;
    if (state_->drive->Status(bits) != 0 || (bits & (dos::kCdStatusNoDisc | dos::kCdStatusDoorOpen)) != 0) return false;
    DWORD lead_out = 0;
    if (state_->drive->DiscInfo(toc.first, toc.last, lead_out) != 0 || toc.first == 0 || toc.last < toc.first) {
      return false;
    }
    // An int counter lets the loop end even when the last track is 255, where a BYTE would wrap.
    for (int track = toc.first; track <= toc.last; ++track) {
      dos::CdTrack info;
      if (state_->drive->TrackInfo(static_cast<BYTE>(track), info) != 0) return false;
      toc.starts.push_back(info.start);
    }
    toc.starts.push_back(lead_out);
    return true;
  }

  // Leaves the state alone. The cap matters when the end call comes late and the clock has already
  // run past the end.
  DWORD Current() const {
    if (state_->mode != Mode::Playing) return state_->block;
    const DWORD elapsed = GetTickCount() - state_->startTick;
    const std::uint64_t at = state_->block + std::uint64_t{elapsed} * kFramesPerSecond / 1000;
    return static_cast<DWORD>(std::min<std::uint64_t>(at, state_->end));
  }

  // Searches from the last track down, so the lead-out counts as the last track and a block before
  // the first start counts as the first.
  static int TrackAt(const Toc& toc, DWORD block) {
    for (int track = toc.last; track > toc.first; --track) {
      if (block >= toc.Start(track)) return track;
    }
    return toc.first;
  }

  // Minutes go in the low byte, then seconds, then frames: 4735 frames are 1 minute, 3 seconds and
  // 10 frames, giving 0x000A0301.
  static DWORD Msf(DWORD frames) {
    return (frames / 4500) | (((frames / 75) % 60) << 8) | ((frames % 75) << 16);
  }
  static DWORD FramesOfMsf(DWORD msf) {
    return 4500 * (msf & 0xFF) + 75 * ((msf >> 8) & 0xFF) + ((msf >> 16) & 0xFF);
  }

  // A position of the time format as a block; false when it lies off the disc.
  bool ToBlock(const Toc& toc, DWORD value, DWORD* block) const {
    std::uint64_t at = 0;
    switch (state_->timeFormat) {
      case MCI_FORMAT_MILLISECONDS: at = toc.DiscStart() + std::uint64_t{value} * kFramesPerSecond / 1000; break;
      case MCI_FORMAT_TMSF: {
        const int track = static_cast<int>(value & 0xFF);
        if (track < toc.first || track > toc.last) return false;
        // Shifting out the track byte leaves an ordinary minutes-seconds-frames value, counted
        // from the track's start. Track 3 at 2 minutes is 0x0203, which lands 9000 blocks past
        // that start.
        at = toc.Start(track) + FramesOfMsf(value >> 8);
        break;
      }
      default: {
        const DWORD frames = FramesOfMsf(value);
        // Disc addresses include the lead-in while blocks do not; a smaller address would wrap in
        // the subtraction.
        if (frames < dos::kLeadInFrames) return false;
        at = frames - dos::kLeadInFrames;
        break;
      }
    }
    // The lead-out itself is accepted, so a play or seek may name the very end of the disc.
    if (at < toc.DiscStart() || at > toc.DiscEnd()) return false;
    *block = static_cast<DWORD>(at);
    return true;
  }
  DWORD FromBlock(const Toc& toc, DWORD block) const {
    switch (state_->timeFormat) {
      case MCI_FORMAT_MILLISECONDS:
        return static_cast<DWORD>(std::uint64_t{block - toc.DiscStart()} * 1000 / kFramesPerSecond);
      case MCI_FORMAT_TMSF: {
        const int track = TrackAt(toc, block);
        const DWORD msf = Msf(block - toc.Start(track));
        return static_cast<DWORD>(track) | (msf << 8);
      }
      default: return Msf(block + dos::kLeadInFrames);
    }
  }
  DWORD Length(DWORD frames) const {
    if (state_->timeFormat == MCI_FORMAT_MILLISECONDS) {
      return static_cast<DWORD>(std::uint64_t{frames} * 1000 / kFramesPerSecond);
    }
    // A length is not a disc address, so no lead-in is added here, unlike in FromBlock.
    return Msf(frames);
  }

  void Cancel() {
    CancelDueCall(state_->endCall);
    state_->endCall = 0;
  }

  void EndNotification(UINT code) {
    if (!state_->notifying) return;
    // Cleared before the call so that one deferred notification is finished only once.
    state_->notifying = false;
    FinishMciNotify(state_->id, code);
  }

  // Schedules the end from the time still left, so it can be called again partway through a play,
  // as ReachedEnd does, or after the wait in Run.
  static void Watch(const std::shared_ptr<CdAudioState>& state) {
    CancelDueCall(state->endCall);
    const DWORD elapsed = GetTickCount() - state->startTick;
    const std::uint64_t total = std::uint64_t{state->end - state->block} * 1000 / kFramesPerSecond;
    const DWORD left = total > elapsed ? static_cast<DWORD>(total - elapsed) : 0;
    std::weak_ptr<CdAudioState> weak = state;
    state->endCall = CallWhenDue(left, [weak] {
      if (auto alive = weak.lock()) ReachedEnd(alive);
    });
  }

  static void ReachedEnd(const std::shared_ptr<CdAudioState>& state) {
    state->endCall = 0;
    if (state->mode != Mode::Playing) return;
    const DWORD elapsed = GetTickCount() - state->startTick;
    // Watch rounds down to whole milliseconds: a one-block play is given 13 ms, and 13 * 75 / 1000
    // is still 0 blocks, so it has to be watched a little longer.
    if (std::uint64_t{elapsed} * kFramesPerSecond / 1000 < state->end - state->block) {  // woken early
      Watch(state);
      return;
    }
    state->mode = Mode::Stopped;
    state->block = state->end;
    Silence(*state);
    if (state->notifying) {
      state->notifying = false;
      FinishMciNotify(state->id, MCI_NOTIFY_SUCCESSFUL);
    }
  }

  MCIERROR Play(MCIDEVICEID id, DWORD flags, const MCI_PLAY_PARMS* parms) {
    if ((flags & (MCI_FROM | MCI_TO)) != 0 && parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    Toc toc;
    if (!ReadToc(toc)) return MCIERR_DEVICE_NOT_READY;
    // The disc may have changed since the head was placed, so the old position is brought within
    // the present one.
    DWORD from = std::clamp(Current(), toc.DiscStart(), toc.DiscEnd());
    DWORD to = toc.DiscEnd();
    if ((flags & MCI_FROM) != 0 && !ToBlock(toc, parms->dwFrom, &from)) return MCIERR_OUTOFRANGE;
    if ((flags & MCI_TO) != 0 && !ToBlock(toc, parms->dwTo, &to)) return MCIERR_OUTOFRANGE;
    if (from > to) return MCIERR_OUTOFRANGE;
    // Everything that can be refused has been checked by now, so a failed play leaves the current
    // one running untouched.
    Cancel();
    EndNotification(MCI_NOTIFY_SUPERSEDED);
    state_->block = from;
    state_->end = to;
    // The block, end and start time must be set before Sound, which reads the samples and computes
    // the feed position from them.
    state_->startTick = GetTickCount();
    state_->mode = Mode::Playing;
    Sound(state_);
    return Run(id, flags);
  }

  MCIERROR Run(MCIDEVICEID id, DWORD flags) {
    if ((flags & MCI_NOTIFY) != 0) {
      DeferMciNotify(id);
      state_->notifying = true;
    }
    if ((flags & MCI_WAIT) != 0) {
      // Waits for the whole stretch from the start block, which after a pause is just the
      // remainder. Watch then finds little or no time left and the end follows at once.
      WaitForTicks(static_cast<DWORD>(std::uint64_t{state_->end - state_->block} * 1000 / kFramesPerSecond));
    }
    Watch(state_);
    return 0;
  }

  MCIERROR Halt(Mode mode) {
    if (state_->mode == Mode::Playing) {
      // Must come before the mode changes, since Current returns the stored block as soon as the
      // device is not playing.
      state_->block = Current();
      Cancel();
    }
    // A pause keeps the stream and its fed samples for Resume; a stop discards them.
    if (mode == Mode::Paused && state_->sound != 0) {
      SoundEngine::Get().Pause(state_->sound);
      CancelDueCall(state_->feedCall);
      state_->feedCall = 0;
    } else {
      Silence(*state_);
    }
    // Pausing a stopped device leaves it stopped.
    if (state_->mode != Mode::Stopped || mode == Mode::Stopped) state_->mode = mode;
    EndNotification(MCI_NOTIFY_ABORTED);
    return 0;
  }

  MCIERROR Resume(MCIDEVICEID id, DWORD flags) {
    if (state_->mode != Mode::Paused) return 0;
    // The block already holds the paused position, so restarting the clock here keeps the time
    // spent paused out of the play.
    state_->startTick = GetTickCount();
    state_->mode = Mode::Playing;
    if (state_->sound != 0) {
      SoundEngine::Get().Resume(state_->sound);
      Feed(state_);
    }
    return Run(id, flags);
  }

  MCIERROR Seek(DWORD flags, const MCI_SEEK_PARMS* parms) {
    Toc toc;
    if (!ReadToc(toc)) return MCIERR_DEVICE_NOT_READY;
    DWORD to = toc.DiscStart();
    // When several targets are flagged, the end wins over a given position, and that over the
    // start.
    if ((flags & MCI_SEEK_TO_END) != 0) {
      to = toc.DiscEnd();
    } else if ((flags & MCI_TO) != 0) {
      if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
      if (!ToBlock(toc, parms->dwTo, &to)) return MCIERR_OUTOFRANGE;
    } else if ((flags & MCI_SEEK_TO_START) == 0) {
      return MCIERR_MISSING_PARAMETER;
    }
    Halt(Mode::Stopped);
    // Set after Halt, which would otherwise overwrite it with the position the play had reached.
    state_->block = to;
    return 0;
  }

  MCIERROR Set(DWORD flags, const MCI_SET_PARMS* parms) {
    if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & MCI_SET_TIME_FORMAT) == 0) return MCIERR_UNSUPPORTED_FUNCTION;
    const DWORD format = parms->dwTimeFormat;
    if (format != MCI_FORMAT_MILLISECONDS && format != MCI_FORMAT_MSF && format != MCI_FORMAT_TMSF) {
      return MCIERR_BAD_TIME_FORMAT;
    }
    // Positions are kept in blocks, so a change of format during a play affects only later
    // conversions.
    state_->timeFormat = format;
    return 0;
  }

  DWORD ModeValue(bool ready) {
    if (!ready) return MCI_MODE_OPEN;
    // Reports the stop as soon as the clock reaches the end, even if the end call has yet to run.
    if (state_->mode == Mode::Playing && Current() >= state_->end) return MCI_MODE_STOP;
    switch (state_->mode) {
      case Mode::Playing: return MCI_MODE_PLAY;
      case Mode::Paused: return MCI_MODE_PAUSE;
      case Mode::Stopped: return MCI_MODE_STOP;
    }
    return MCI_MODE_STOP;
  }

  MCIERROR Status(DWORD flags, MCI_STATUS_PARMS* parms) {
    if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
    Toc toc;
    const bool ready = ReadToc(toc);
    // These items are answered even without a readable disc; those in the second switch need the
    // table of contents.
    switch (parms->dwItem) {
      case MCI_STATUS_MODE: parms->dwReturn = ModeValue(ready); return 0;
      case MCI_STATUS_TIME_FORMAT: parms->dwReturn = state_->timeFormat; return 0;
      case MCI_STATUS_READY:
      case MCI_STATUS_MEDIA_PRESENT: parms->dwReturn = ready ? TRUE : FALSE; return 0;
      default: break;
    }
    if (!ready) return MCIERR_DEVICE_NOT_READY;
    const bool track = (flags & MCI_TRACK) != 0;
    if (track && (parms->dwTrack < toc.first || parms->dwTrack > toc.last)) return MCIERR_OUTOFRANGE;
    const int number = static_cast<int>(parms->dwTrack);
    // FromBlock subtracts the disc's start without a sign, so a position before it would wrap.
    const DWORD at = std::clamp(Current(), toc.DiscStart(), toc.DiscEnd());
    switch (parms->dwItem) {
      case MCI_STATUS_NUMBER_OF_TRACKS: parms->dwReturn = static_cast<DWORD>(toc.Tracks()); break;
      case MCI_STATUS_CURRENT_TRACK: parms->dwReturn = static_cast<DWORD>(TrackAt(toc, at)); break;
      case MCI_STATUS_LENGTH:
        parms->dwReturn = track ? Length(toc.End(number) - toc.Start(number)) : Length(toc.DiscEnd() - toc.DiscStart());
        break;
      case MCI_STATUS_POSITION:
        if (track) {
          parms->dwReturn = FromBlock(toc, toc.Start(number));
        } else {
          parms->dwReturn = FromBlock(toc, (flags & MCI_STATUS_START) != 0 ? toc.DiscStart() : at);
        }
        break;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
    return 0;
  }

  std::shared_ptr<CdAudioState> state_;
};

MCIERROR OpenCdAudio(MCIDEVICEID id, DWORD flags, DWORD_PTR, std::unique_ptr<MciDevice>& device) {
  const bool shared = (flags & MCI_OPEN_SHAREABLE) != 0;
  // A sole owner shuts out everyone; the error tells a shareable request apart from an exclusive
  // one.
  if (g_shares.exclusive) return shared ? MCIERR_MUST_USE_SHAREABLE : MCIERR_DEVICE_OPEN;
  if (!shared && g_shares.open > 0) return MCIERR_DEVICE_OPEN;
  auto state = std::make_shared<CdAudioState>();
  state->drive = FirstDrive();
  if (state->drive == nullptr) return MCIERR_HARDWARE;
  state->id = id;
  // Counted only once nothing can fail any more, because the matching decrement is in the
  // destructor of the device made below.
  ++g_shares.open;
  g_shares.exclusive = !shared;
  device = std::make_unique<CdAudio>(std::move(state));
  return 0;
}

// Registers the type during static initialisation; the bool exists only to run the lambda.
const bool g_registered = [] {
  RegisterMciDeviceType("cdaudio", &OpenCdAudio, MCI_DEVTYPE_CD_AUDIO);
  return true;
}();

}  // namespace

}  // namespace orv::mm
