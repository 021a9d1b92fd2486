// The MCI "waveaudio" device: one wave file (or none) played through the sound engine, with
// positions in milliseconds, samples or bytes. A play with notification reports success only when
// it reaches its end; a stop or pause aborts its notification, a new play supersedes it.
#include <cstring>
#include <memory>

#include "platform/kernel/clock.h"
#include "platform/mmsystem/due_call.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/wave_file.h"

namespace orv::mm {

namespace {

enum class Mode { Stopped, Playing, Paused };

struct WaveAudioState {
  MCIDEVICEID id = 0;
  PcmFormat format;
  PCMWAVEFORMAT header{};
  StreamId stream = 0;
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  Mode mode = Mode::Stopped;
  bool notifying = false;  // the running play's notification is pending
  DueCallId endCall = 0;
  std::uint64_t frames = 0;
};

class WaveAudio : public MciDevice {
public:
  explicit WaveAudio(std::shared_ptr<WaveAudioState> state) : state_(std::move(state)) {}
  ~WaveAudio() override { Release(); }

  MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR param) override {
    switch (message) {
      case MCI_CLOSE: Release(); return 0;
      case MCI_PLAY: return Play(id, flags, reinterpret_cast<MCI_PLAY_PARMS*>(param));
      case MCI_STOP: return Halt(Mode::Stopped);
      case MCI_PAUSE: return Halt(Mode::Paused);
      case MCI_RESUME: return Resume(id, flags);
      case MCI_SEEK: return Seek(flags, reinterpret_cast<MCI_SEEK_PARMS*>(param));
      case MCI_SET: return Set(flags, reinterpret_cast<MCI_SET_PARMS*>(param));
      case MCI_STATUS: return Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

private:
  SoundEngine& Engine() { return SoundEngine::Get(); }

  void Release() {
    if (state_->stream == 0) return;
    CancelDueCall(state_->endCall);
    state_->endCall = 0;
    Engine().Destroy(state_->stream);
    state_->stream = 0;
  }

  std::uint64_t Position() { return Engine().Position(state_->stream); }

  // A position in the time format, from and to frames.
  bool ToFrames(DWORD value, std::uint64_t* frames) const {
    switch (state_->timeFormat) {
      case MCI_FORMAT_SAMPLES: *frames = value; break;
      case MCI_FORMAT_BYTES: *frames = value / state_->format.BlockAlign(); break;
      default: *frames = std::uint64_t{value} * state_->format.samplesPerSec / 1000; break;
    }
    return *frames <= state_->frames;
  }
  DWORD FromFrames(std::uint64_t frames) const {
    switch (state_->timeFormat) {
      case MCI_FORMAT_SAMPLES: return static_cast<DWORD>(frames);
      case MCI_FORMAT_BYTES: return static_cast<DWORD>(frames * state_->format.BlockAlign());
      default: return static_cast<DWORD>((frames * 1000 + state_->format.samplesPerSec / 2) / state_->format.samplesPerSec);
    }
  }

  // Ends the pending notification of the play that ran, with `code`.
  void EndNotification(MCIDEVICEID id, UINT code) {
    if (!state_->notifying) return;
    state_->notifying = false;
    FinishMciNotify(id, code);
  }

  void WatchEnd() { Watch(state_); }

  // Wakes at the end of the running play.
  static void Watch(const std::shared_ptr<WaveAudioState>& state) {
    CancelDueCall(state->endCall);
    DWORD ms = SoundEngine::Get().MillisecondsToEnd(state->stream);
    std::weak_ptr<WaveAudioState> weak = state;
    state->endCall = CallWhenDue(ms, [weak] {
      if (auto alive = weak.lock()) ReachedEnd(alive);
    });
  }

  static void ReachedEnd(const std::shared_ptr<WaveAudioState>& state) {
    state->endCall = 0;
    if (state->mode != Mode::Playing || state->stream == 0) return;
    if (SoundEngine::Get().Playing(state->stream)) {  // woken early: wait for the rest
      Watch(state);
      return;
    }
    state->mode = Mode::Stopped;
    if (state->notifying) {
      state->notifying = false;
      FinishMciNotify(state->id, MCI_NOTIFY_SUCCESSFUL);
    }
  }

  MCIERROR Play(MCIDEVICEID id, DWORD flags, const MCI_PLAY_PARMS* parms) {
    if ((flags & (MCI_FROM | MCI_TO)) != 0 && parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    std::uint64_t from = Position();
    std::uint64_t to = state_->frames;
    if ((flags & MCI_FROM) != 0 && !ToFrames(parms->dwFrom, &from)) return MCIERR_OUTOFRANGE;
    if ((flags & MCI_TO) != 0 && !ToFrames(parms->dwTo, &to)) return MCIERR_OUTOFRANGE;
    if (from > to) return MCIERR_OUTOFRANGE;
    // An older play's notification: the dispatcher supersedes it for a play that notifies.
    EndNotification(id, MCI_NOTIFY_SUPERSEDED);
    Engine().SetEnd(state_->stream, to);
    Engine().Start(state_->stream, from);
    state_->mode = Mode::Playing;
    return Run(id, flags);
  }

  // The play goes on: its end is watched and, with MCI_NOTIFY, reported.
  MCIERROR Run(MCIDEVICEID id, DWORD flags) {
    if ((flags & MCI_NOTIFY) != 0) {
      DeferMciNotify(id);
      state_->notifying = true;
    }
    if ((flags & MCI_WAIT) != 0) WaitForTicks(Engine().MillisecondsToEnd(state_->stream));
    WatchEnd();
    return 0;
  }

  MCIERROR Halt(Mode mode) {
    if (state_->mode == Mode::Playing) {
      Engine().Pause(state_->stream);
      CancelDueCall(state_->endCall);
      state_->endCall = 0;
    }
    if (state_->mode != Mode::Stopped || mode == Mode::Stopped) state_->mode = mode;
    EndNotification(state_->id, MCI_NOTIFY_ABORTED);
    return 0;
  }

  MCIERROR Resume(MCIDEVICEID id, DWORD flags) {
    if (state_->mode != Mode::Paused) return 0;
    Engine().Resume(state_->stream);
    state_->mode = Mode::Playing;
    return Run(id, flags);
  }

  MCIERROR Seek(DWORD flags, const MCI_SEEK_PARMS* parms) {
    std::uint64_t to = 0;
    if ((flags & MCI_SEEK_TO_END) != 0) {
      to = state_->frames;
    } else if ((flags & MCI_TO) != 0) {
      if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
      if (!ToFrames(parms->dwTo, &to)) return MCIERR_OUTOFRANGE;
    } else if ((flags & MCI_SEEK_TO_START) == 0) {
      return MCIERR_MISSING_PARAMETER;
    }
    Halt(Mode::Stopped);
    Engine().Start(state_->stream, to);
    Engine().Pause(state_->stream);
    return 0;
  }

  MCIERROR Set(DWORD flags, const MCI_SET_PARMS* parms) {
    if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & MCI_SET_TIME_FORMAT) == 0) return MCIERR_UNSUPPORTED_FUNCTION;
    DWORD format = parms->dwTimeFormat;
    if (format != MCI_FORMAT_MILLISECONDS && format != MCI_FORMAT_SAMPLES && format != MCI_FORMAT_BYTES) {
      return MCIERR_BAD_TIME_FORMAT;
    }
    state_->timeFormat = format;
    return 0;
  }

  DWORD ModeValue() {
    if (state_->mode == Mode::Playing && !Engine().Playing(state_->stream)) state_->mode = Mode::Stopped;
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
    const WAVEFORMAT& wf = state_->header.wf;
    switch (parms->dwItem) {
      case MCI_STATUS_LENGTH: parms->dwReturn = FromFrames(state_->frames); break;
      case MCI_STATUS_POSITION:
        parms->dwReturn = FromFrames((flags & MCI_STATUS_START) != 0 ? 0 : Position());
        break;
      case MCI_STATUS_MODE: parms->dwReturn = ModeValue(); break;
      case MCI_STATUS_TIME_FORMAT: parms->dwReturn = state_->timeFormat; break;
      case MCI_STATUS_READY:
      case MCI_STATUS_MEDIA_PRESENT: parms->dwReturn = TRUE; break;
      case MCI_STATUS_NUMBER_OF_TRACKS:
      case MCI_STATUS_CURRENT_TRACK: parms->dwReturn = 1; break;
      case MCI_WAVE_STATUS_FORMATTAG: parms->dwReturn = wf.wFormatTag; break;
      case MCI_WAVE_STATUS_CHANNELS: parms->dwReturn = wf.nChannels; break;
      case MCI_WAVE_STATUS_SAMPLESPERSEC: parms->dwReturn = wf.nSamplesPerSec; break;
      case MCI_WAVE_STATUS_AVGBYTESPERSEC: parms->dwReturn = wf.nAvgBytesPerSec; break;
      case MCI_WAVE_STATUS_BLOCKALIGN: parms->dwReturn = wf.nBlockAlign; break;
      case MCI_WAVE_STATUS_BITSPERSAMPLE: parms->dwReturn = state_->header.wBitsPerSample; break;
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
    return 0;
  }

  std::shared_ptr<WaveAudioState> state_;
};

MCIERROR ErrorOf(WaveFileError error) {
  switch (error) {
    case WaveFileError::None: return 0;
    case WaveFileError::CannotOpen: return MCIERR_FILE_NOT_FOUND;
    case WaveFileError::NotPcm: return MCIERR_WAVE_OUTPUTSUNSUITABLE;
    default: return MCIERR_INVALID_FILE;
  }
}

MCIERROR OpenWaveAudio(MCIDEVICEID id, DWORD flags, DWORD_PTR param, std::unique_ptr<MciDevice>& device) {
  const auto* open = reinterpret_cast<const MCI_OPEN_PARMS*>(param);
  WaveFile wave;
  // Without a file: an empty recording of the mapper's default format.
  wave.format = PCMWAVEFORMAT{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
  if ((flags & MCI_OPEN_ELEMENT) != 0 && open->lpstrElementName != nullptr && open->lpstrElementName[0] != '\0') {
    if (MCIERROR error = ErrorOf(ReadWaveFile(open->lpstrElementName, &wave))) return error;
  }
  auto state = std::make_shared<WaveAudioState>();
  state->id = id;
  state->header = wave.format;
  state->format = PcmOf(wave.format);
  state->stream = SoundEngine::Get().CreateStream(state->format, std::move(wave.data));
  state->frames = SoundEngine::Get().Frames(state->stream);
  device = std::make_unique<WaveAudio>(std::move(state));
  return 0;
}

const bool g_registered = [] {
  RegisterMciDeviceType("waveaudio", &OpenWaveAudio, MCI_DEVTYPE_WAVEFORM_AUDIO);
  return true;
}();

}  // namespace

}  // namespace orv::mm
