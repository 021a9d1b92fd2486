// The MCI "waveaudio" device: one wave file (or none) played through the sound engine, with
// positions in milliseconds, samples or bytes. A play with notification reports success only when
// it reaches its end; a stop or pause aborts its notification, a new play supersedes it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/capture.h"
#include "platform/mmsystem/wave_writer.h"

#include "platform/kernel/clock.h"
#include "platform/mmsystem/due_call.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/wave_file.h"

namespace orv::mm {

namespace {

// Carries out MCI commands on one engine stream, counting in sample frames inside and converting
// at the edges. Open reads the file into a stream; Play sets its end, starts it and books a due
// call for the moment it should finish, which then reports success. A recording instead taps the
// engine's mix into a temporary file that Save copies out. All of it shares one WaveAudioState,
// held by the device and weakly by the due call, so a late call finds either live state or
// nothing. The device type registers itself during static initialisation.
enum class Mode { Stopped, Playing, Paused, Recording };

// A recording streams into a file of its own in the home until it is saved or the device closes.
struct Recording {
  explicit Recording(const PcmFormat& format) : converter(format) {}
  std::mutex mutex;  // the engine's tap writes from its own thread in real time
  CaptureConverter converter;
  WaveWriter writer;
  // The converter's output for one tap call, kept as a member so that its memory is reused.
  std::vector<BYTE> chunk;
  std::filesystem::path path;
  // Set by the tap when a write fails and never cleared, so a take with a gap in it cannot be
  // saved as if it were whole.
  bool failed = false;
};

// Kept apart from the device object so that the due call can hold a weak reference to it. Zero in
// stream, endCall or tap means that there is none.
struct WaveAudioState {
  MCIDEVICEID id = 0;
  // The same layout as header in the engine's form. The two are set together, on open and in
  // SetWaveFormat; status answers come from header, calculations from this one.
  PcmFormat format;
  PCMWAVEFORMAT header{};
  StreamId stream = 0;
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  Mode mode = Mode::Stopped;
  bool notifying = false;  // the running play's notification is pending
  DueCallId endCall = 0;
  // Length of the sound loaded on open, and the upper limit for every position. It stays 0 for a
  // device without a file, also while that device records.
  std::uint64_t frames = 0;
  std::shared_ptr<Recording> recording;
  TapId tap = 0;
};

// The handler behind one device id. Errors are returned before anything changes wherever a
// position or a format can be refused, so a bad command does not disturb a running play.
class WaveAudio : public MciDevice {
public:
  explicit WaveAudio(std::shared_ptr<WaveAudioState> state) : state_(std::move(state)) {}
  // Harmless after MCI_CLOSE, as Release finds nothing left to free.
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
      case MCI_RECORD: return Record(id, flags);
      case MCI_SAVE: return Save(flags, reinterpret_cast<MCI_SAVE_PARMS*>(param));
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
  }

private:
  SoundEngine& Engine() { return SoundEngine::Get(); }

  void Release() {
    // The tap goes first, so that no new samples are sent to a file about to be closed and
    // removed. The due call is cancelled before its stream is destroyed.
    EndRecording();
    DiscardRecording();
    if (state_->stream == 0) return;
    CancelDueCall(state_->endCall);
    state_->endCall = 0;
    Engine().Destroy(state_->stream);
    state_->stream = 0;
  }

  std::uint64_t Position() { return Engine().Position(state_->stream); }

  // A position in the time format, from and to frames.
  bool ToFrames(DWORD value, std::uint64_t* frames) const {
    // Returns false past the end of the sound, though the result has been written by then. The end
    // itself is allowed: 22050 is valid in a sound of 22050 frames.
    switch (state_->timeFormat) {
      case MCI_FORMAT_SAMPLES: *frames = value; break;
      // A byte offset inside a frame goes down to the start of that frame: with 4-byte frames,
      // 4003 becomes frame 1000.
      case MCI_FORMAT_BYTES: *frames = value / state_->format.BlockAlign(); break;
      // Widened to 64 bits before the product, which would otherwise overflow a DWORD: 500000 ms x
      // 11025 is above 5 billion. The result is cut, so 1500 ms gives frame 16537.
      default: *frames = std::uint64_t{value} * state_->format.samplesPerSec / 1000; break;
    }
    return *frames <= state_->frames;
  }
  DWORD FromFrames(std::uint64_t frames) const {
    switch (state_->timeFormat) {
      case MCI_FORMAT_SAMPLES: return static_cast<DWORD>(frames);
      case MCI_FORMAT_BYTES: return static_cast<DWORD>(frames * state_->format.BlockAlign());
      // Half the rate is added to round to the nearest millisecond. Frame 5512 at 11025 samples/s
      // is 499.95 ms and comes out as 500; plain division would give 499.
      default: return static_cast<DWORD>((frames * 1000 + state_->format.samplesPerSec / 2) / state_->format.samplesPerSec);
    }
  }

  // Ends the pending notification of the play that ran, with `code`.
  void EndNotification(MCIDEVICEID id, UINT code) {
    if (!state_->notifying) return;
    // Cleared before the report goes out, so each deferred notification is finished once at most.
    state_->notifying = false;
    FinishMciNotify(id, code);
  }

  void WatchEnd() { Watch(state_); }

  // Wakes at the end of the running play.
  static void Watch(const std::shared_ptr<WaveAudioState>& state) {
    // There is one due call at a time; without this an earlier play's call would still fire during
    // the new one.
    CancelDueCall(state->endCall);
    DWORD ms = SoundEngine::Get().MillisecondsToEnd(state->stream);
    // The pending call must not keep the state of a closed device alive, so it locks the reference
    // when it runs and does nothing if the state is gone.
    std::weak_ptr<WaveAudioState> weak = state;
    state->endCall = CallWhenDue(ms, [weak] {
      if (auto alive = weak.lock()) ReachedEnd(alive);
    });
  }

  static void ReachedEnd(const std::shared_ptr<WaveAudioState>& state) {
    // This call has fired, so its id must not be cancelled later.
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
    // A missing parameter block is an error only when the flags say that it holds a position.
    if ((flags & (MCI_FROM | MCI_TO)) != 0 && parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    // Without MCI_FROM the play goes on from where the stream stands, and without MCI_TO it runs
    // to the end of the sound.
    std::uint64_t from = Position();
    std::uint64_t to = state_->frames;
    if ((flags & MCI_FROM) != 0 && !ToFrames(parms->dwFrom, &from)) return MCIERR_OUTOFRANGE;
    if ((flags & MCI_TO) != 0 && !ToFrames(parms->dwTo, &to)) return MCIERR_OUTOFRANGE;
    // Equal values pass and make a play of no length, which is how a device without a file plays.
    if (from > to) return MCIERR_OUTOFRANGE;
    // An older play's notification: the dispatcher supersedes it for a play that notifies.
    EndNotification(id, MCI_NOTIFY_SUPERSEDED);
    // The end has to be in place before the start, because the time to the end is computed from it
    // right after.
    Engine().SetEnd(state_->stream, to);
    Engine().Start(state_->stream, from);
    state_->mode = Mode::Playing;
    return Run(id, flags);
  }

  // The play goes on: its end is watched and, with MCI_NOTIFY, reported.
  MCIERROR Run(MCIDEVICEID id, DWORD flags) {
    if ((flags & MCI_NOTIFY) != 0) {
      // Tells the MCI layer that the report comes later. From here on the flag marks a debt that
      // EndNotification or ReachedEnd settles.
      DeferMciNotify(id);
      state_->notifying = true;
    }
    // The wait lasts for the time left in the stream. The watch is set up after it and asks for
    // the remaining time afresh.
    if ((flags & MCI_WAIT) != 0) WaitForTicks(Engine().MillisecondsToEnd(state_->stream));
    WatchEnd();
    return 0;
  }

  // A new recording in the layout MCI_SET gave, from now on.
  MCIERROR Record(MCIDEVICEID id, DWORD flags) {
    // A second record command leaves the running take as it is.
    if (state_->mode == Mode::Recording) return 0;
    Halt(Mode::Stopped);
    // Drops an earlier take, saved or not. It has to happen before the new file is opened, because
    // the name is made from the device id alone and removing it later would delete the new file.
    DiscardRecording();
    auto recording = std::make_shared<Recording>(state_->format);
    recording->path = Session::Get().options().home / ("waveaudio-" + std::to_string(id) + ".rec");
    if (!recording->writer.Open(recording->path, state_->format)) return MCIERR_FILE_WRITE;
    // Stored only after the file has opened, so a failed open leaves no recording behind.
    state_->recording = recording;
    // The tap holds no ownership: once the recording is dropped, a late call finds nothing and
    // returns.
    std::weak_ptr<Recording> weak = recording;
    state_->tap = Engine().AddCaptureTap([weak](const std::int16_t* stereo, std::size_t frames, DWORD rate) {
      auto alive = weak.lock();
      if (!alive) return;
      std::lock_guard lock(alive->mutex);
      alive->chunk.clear();
      alive->converter.Convert(stereo, frames, rate, alive->chunk);
      // A short input may convert to no output at all; that is not a failure and nothing is
      // written.
      if (!alive->chunk.empty() && !alive->writer.Write(alive->chunk.data(), alive->chunk.size())) alive->failed = true;
    });
    state_->mode = Mode::Recording;
    if ((flags & MCI_NOTIFY) != 0) {
      DeferMciNotify(id);
      state_->notifying = true;
    }
    return 0;
  }

  // Stops the running recording; what it took stays in its file.
  void EndRecording() {
    if (state_->tap == 0) return;
    // The recording object is kept, so that a save after the stop still finds it.
    Engine().RemoveCaptureTap(state_->tap);
    state_->tap = 0;
    if (state_->mode == Mode::Recording) state_->mode = Mode::Stopped;
  }

  void DiscardRecording() {
    if (!state_->recording) return;
    state_->recording->writer.Close();
    std::error_code ignored;
    // The form with an error code does not throw, so a file that is already gone does not disturb
    // a close.
    std::filesystem::remove(state_->recording->path, ignored);
    state_->recording.reset();
  }

  // Copies the recording into the named file, which appears only when it is complete.
  MCIERROR Save(DWORD flags, const MCI_SAVE_PARMS* parms) {
    if ((flags & MCI_SAVE_FILE) == 0 || parms == nullptr || parms->lpfilename == nullptr) {
      return MCIERR_FILENAME_REQUIRED;
    }
    // Saving ends a running take and aborts its notification, so the file no longer grows while it
    // is copied.
    EndRecording();
    EndNotification(state_->id, MCI_NOTIFY_ABORTED);
    if (!state_->recording) return MCIERR_FILE_NOT_SAVED;
    Recording& recording = *state_->recording;
    // Update must succeed before the file is opened again by its path below.
    if (recording.failed || !recording.writer.Update()) return MCIERR_FILE_NOT_SAVED;
    auto target = dos::Current().Resolve(parms->lpfilename);
    if (!target) return MCIERR_FILE_NOT_SAVED;
    std::FILE* from = std::fopen(recording.path.c_str(), "rb");
    if (from == nullptr) return MCIERR_FILE_NOT_SAVED;
    dos::AtomicFile to(target->host);
    std::vector<char> buffer(64 * 1024);
    bool ok = to.ok();
    while (ok) {
      std::size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
      // A count of zero means the end of the file or a read error; ferror tells them apart below
      // and has to be asked before the file is closed.
      if (got == 0) break;
      ok = to.Write(buffer.data(), got);
    }
    ok = ok && std::ferror(from) == 0;
    std::fclose(from);
    // The commit happens only after a complete copy. On any failure the take stays, and the save
    // can be tried again.
    return ok && to.Commit() ? 0 : MCIERR_FILE_NOT_SAVED;
  }

  MCIERROR Halt(Mode mode) {
    // There is no paused recording: a pause ends the take just as a stop does, and the mode
    // becomes Stopped.
    if (state_->mode == Mode::Recording) {
      EndRecording();
      EndNotification(state_->id, MCI_NOTIFY_ABORTED);
      return 0;
    }
    if (state_->mode == Mode::Playing) {
      Engine().Pause(state_->stream);
      CancelDueCall(state_->endCall);
      state_->endCall = 0;
    }
    // Pausing a stopped device leaves it stopped, or a later resume would start a sound that
    // nobody was playing. Stopping a paused one does change the mode.
    if (state_->mode != Mode::Stopped || mode == Mode::Stopped) state_->mode = mode;
    EndNotification(state_->id, MCI_NOTIFY_ABORTED);
    return 0;
  }

  MCIERROR Resume(MCIDEVICEID id, DWORD flags) {
    // Resuming anything but a paused play succeeds and does nothing.
    if (state_->mode != Mode::Paused) return 0;
    Engine().Resume(state_->stream);
    state_->mode = Mode::Playing;
    // The pause has ended the old notification, so a report at the end needs MCI_NOTIFY on the
    // resume itself. The end set by the play still holds.
    return Run(id, flags);
  }

  MCIERROR Seek(DWORD flags, const MCI_SEEK_PARMS* parms) {
    // Stays 0 for MCI_SEEK_TO_START. A seek to the end wins over MCI_TO when both flags are given.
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
    // Starting and pausing at once moves the stream to the new position; the mode stays Stopped,
    // as Halt left it.
    Engine().Start(state_->stream, to);
    Engine().Pause(state_->stream);
    return 0;
  }

  // Any one of these flags makes Set read its parameter block as the longer wave structure.
  static constexpr DWORD kWaveFormatItems = MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS |
                                            MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_AVGBYTESPERSEC |
                                            MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE;

  // The layout of the next recording; only a device without sound of its own takes one.
  MCIERROR SetWaveFormat(DWORD flags, const MCI_WAVE_SET_PARMS* parms) {
    if (state_->frames != 0 || state_->mode == Mode::Recording) return MCIERR_UNSUPPORTED_FUNCTION;
    // Works on a copy, so a refused layout leaves the current one in force.
    PCMWAVEFORMAT header = state_->header;
    if ((flags & MCI_WAVE_SET_FORMATTAG) != 0) header.wf.wFormatTag = static_cast<WORD>(parms->wFormatTag);
    if ((flags & MCI_WAVE_SET_CHANNELS) != 0) header.wf.nChannels = static_cast<WORD>(parms->nChannels);
    if ((flags & MCI_WAVE_SET_SAMPLESPERSEC) != 0) header.wf.nSamplesPerSec = parms->nSamplesPerSec;
    if ((flags & MCI_WAVE_SET_AVGBYTESPERSEC) != 0) header.wf.nAvgBytesPerSec = parms->nAvgBytesPerSec;
    if ((flags & MCI_WAVE_SET_BLOCKALIGN) != 0) header.wf.nBlockAlign = static_cast<WORD>(parms->nBlockAlign);
    if ((flags & MCI_WAVE_SET_BITSPERSAMPLE) != 0) header.wBitsPerSample = static_cast<WORD>(parms->wBitsPerSample);
    if (header.wf.wFormatTag != WAVE_FORMAT_PCM) return MCIERR_OUTOFRANGE;
    // The other items follow from channels, rate and bits as they are set one by one.
    header.wf.nBlockAlign = static_cast<WORD>(header.wf.nChannels * (header.wBitsPerSample / 8));
    header.wf.nAvgBytesPerSec = header.wf.nSamplesPerSec * header.wf.nBlockAlign;
    if (!IsPlayablePcm(header)) return MCIERR_OUTOFRANGE;
    state_->header = header;
    state_->format = PcmOf(header);
    return 0;
  }

  MCIERROR Set(DWORD flags, const MCI_SET_PARMS* parms) {
    if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & kWaveFormatItems) != 0) {
      // The wave structure begins with the fields of the plain one, so the time format below can
      // be read through either. Both kinds of item may come in one call; if the time format is
      // then refused, the new layout stays.
      if (MCIERROR error = SetWaveFormat(flags, reinterpret_cast<const MCI_WAVE_SET_PARMS*>(parms))) return error;
      if ((flags & MCI_SET_TIME_FORMAT) == 0) return 0;
    }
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
      case Mode::Recording: return MCI_MODE_RECORD;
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
        // With MCI_STATUS_START the question is where the sound begins, which is 0 in every
        // format.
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
      // An unknown item leaves dwReturn as the caller passed it.
      default: return MCIERR_UNSUPPORTED_FUNCTION;
    }
    return 0;
  }

  // The device holds the lasting reference; the due call takes a strong one just while it runs.
  std::shared_ptr<WaveAudioState> state_;
};

MCIERROR ErrorOf(WaveFileError error) {
  switch (error) {
    case WaveFileError::None: return 0;
    case WaveFileError::CannotOpen: return MCIERR_FILE_NOT_FOUND;
    case WaveFileError::NotPcm: return MCIERR_WAVE_OUTPUTSUNSUITABLE;
    // Files that are not RIFF waves or lack a usable fmt or data chunk all end up here.
    default: return MCIERR_INVALID_FILE;
  }
}

MCIERROR OpenWaveAudio(MCIDEVICEID id, DWORD flags, DWORD_PTR param, std::unique_ptr<MciDevice>& device) {
  const auto* open = reinterpret_cast<const MCI_OPEN_PARMS*>(param);
  WaveFile wave;
  // Without a file: an empty recording of the mapper's default format.
  wave.format = PCMWAVEFORMAT{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
  // An empty name counts as no file, the same as leaving out the flag.
  if ((flags & MCI_OPEN_ELEMENT) != 0 && open->lpstrElementName != nullptr && open->lpstrElementName[0] != '\0') {
    // Returns before a stream or device exists, so a refused file leaves nothing to clean up.
    if (MCIERROR error = ErrorOf(ReadWaveFile(open->lpstrElementName, &wave))) return error;
  }
  auto state = std::make_shared<WaveAudioState>();
  state->id = id;
  state->header = wave.format;
  state->format = PcmOf(wave.format);
  state->stream = SoundEngine::Get().CreateStream(state->format, std::move(wave.data));
  // Asked of the engine after the sample bytes have been moved into it; wave.data must not be used
  // from here on.
  state->frames = SoundEngine::Get().Frames(state->stream);
  device = std::make_unique<WaveAudio>(std::move(state));
  return 0;
}

// The variable exists so that its initialiser runs before main and makes the type known to
// MCI_OPEN.
const bool g_registered = [] {
  RegisterMciDeviceType("waveaudio", &OpenWaveAudio, MCI_DEVTYPE_WAVEFORM_AUDIO);
  return true;
}();

}  // namespace

}  // namespace orv::mm
