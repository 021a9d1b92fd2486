/*
 * Mixes sound streams and line inputs into one 16-bit stereo output and gives it to a sink, with
 * the session clock deciding how many frames are due. Stream positions are computed from clock
 * time, not counted from rendered samples. Changes to what is heard first render up to now under
 * the engine's mutex, so they take effect at their own moment and not earlier. In real time a
 * service thread keeps rendering; on virtual time each advance of the clock does. Get builds the
 * engine on first use, and after Shutdown the next Get builds a new one.
 */
#include "platform/mmsystem/sound_engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <thread>

#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"

namespace orv::mm {

namespace {

std::mutex g_settings_mutex;
AudioSettings g_settings;

// How much the service renders at a time in real time.
constexpr auto kServicePeriod = std::chrono::milliseconds(20);
constexpr std::size_t kChunkFrames = 4096;

}  // namespace

// The settings are read when the engine opens its sink, so a change does not reach an engine that
// already exists.
void SetAudioSettings(const AudioSettings& settings) {
  std::lock_guard lock(g_settings_mutex);
  g_settings = settings;
}

AudioSettings GetAudioSettings() {
  std::lock_guard lock(g_settings_mutex);
  return g_settings;
}

// Unknown text returns false and leaves the output as it was.
bool ParseAudioOutput(const std::string& text, AudioOutput* output) {
  if (text == "pulse") *output = AudioOutput::Pulse;
  else if (text == "file") *output = AudioOutput::File;
  else if (text == "off") *output = AudioOutput::Off;
  else return false;
  return true;
}

// Sound data with its place in time. While it runs, the position is `base` plus the clock time
// since `since`; `firstOut` ties the same `base` to an output frame for mixing. The two views
// agree only if all three are set together, as Impl::Run does.
struct Stream {
  PcmFormat format;
  std::vector<BYTE> data;
  bool loop = false;
  bool started = false;
  bool paused = false;
  std::uint64_t base = 0;      // the position at `since` (and while not running)
  DWORD since = 0;             // clock time of the last start or resume
  std::uint64_t firstOut = 0;  // the output frame that plays `base`
  // Unlimited until SetEnd; End() then cuts it to the data there is, so appended data moves the
  // end along.
  std::uint64_t end = UINT64_MAX;

  // Counts whole frames only, and answers 0 for a format without a block size instead of dividing
  // by zero.
  std::uint64_t Frames() const { return format.BlockAlign() ? data.size() / format.BlockAlign() : 0; }
  std::uint64_t End() const { return std::min(end, Frames()); }
  bool Running() const { return started && !paused; }

  std::uint64_t PositionAt(DWORD now) const {
    if (!Running()) return base;
    // The subtraction in DWORD stays right when the millisecond clock wraps round to 0.
    std::uint64_t elapsed = static_cast<DWORD>(now - since);
    // From base 1000, 500 ms at 22050 Hz add 11025 frames and give 12025. Part frames are rounded
    // down.
    std::uint64_t position = base + elapsed * format.samplesPerSec / 1000;
    if (loop) return Frames() != 0 ? position % Frames() : 0;
    // With an end set before `base`, the position stays at `base` and does not jump back.
    return std::min(position, std::max(base, End()));
  }

  // Gives a sample scaled to -1 up to just under 1. Mono data ignores the channel, so both sides
  // get the same sound. The frame must lie within the data, which MixInto sees to.
  float Sample(std::uint64_t frame, int channel) const {
    std::size_t at = static_cast<std::size_t>(frame) * format.BlockAlign();
    if (format.channels == 2) at += static_cast<std::size_t>(channel) * (format.bitsPerSample / 8);
    // 8-bit samples are unsigned around 128: 0 gives -1.0, 128 gives 0 and 255 gives about 0.99.
    if (format.bitsPerSample == 8) return (static_cast<int>(data[at]) - 128) / 128.0F;
    auto value = static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
    return value / 32768.0F;
  }

  // Adds this stream's sound for output frames [from, from + count) at the output rate.
  void MixInto(float* out, std::uint64_t from, std::size_t count, DWORD outRate, float gain) const {
    if (!Running()) return;
    std::uint64_t frames = Frames();
    std::uint64_t stop = loop ? UINT64_MAX : End();
    if (frames == 0 || (!loop && base >= stop)) return;
    // Source frames per output frame: 22050 Hz into 44100 Hz gives 0.5.
    const double step = static_cast<double>(format.samplesPerSec) / outRate;
    // Skips the output frames before the stream begins: with `from` 1000 and `firstOut` 1100
    // mixing starts at index 100. A start beyond this chunk makes i equal to count, and nothing is
    // added.
    std::size_t i = from < firstOut ? static_cast<std::size_t>(std::min<std::uint64_t>(firstOut - from, count)) : 0;
    for (; i < count; ++i) {
      // Computed afresh from `firstOut` for each frame, so rounding errors do not pile up and
      // chunks join without a step.
      double position = static_cast<double>(base) + static_cast<double>(from + i - firstOut) * step;
      auto whole = static_cast<std::uint64_t>(position);
      if (whole >= stop) break;
      auto fraction = static_cast<float>(position - static_cast<double>(whole));
      std::uint64_t frame = loop ? whole % frames : whole;
      // The last frame blends into frame 0 in a loop; otherwise it is its own neighbour, which
      // keeps the read inside the data.
      std::uint64_t next = frame + 1 < frames ? frame + 1 : (loop ? 0 : frame);
      for (int channel = 0; channel < 2; ++channel) {
        float a = Sample(frame, channel);
        // Linear interpolation: at position 10.5 the value is halfway between frames 10 and 11.
        float value = fraction == 0.0F ? a : a + (Sample(next, channel) - a) * fraction;
        out[i * 2 + static_cast<std::size_t>(channel)] += value * gain;
      }
    }
  }
};

struct Line {
  std::string name;
  LineFill fill;
  float gain = 1.0F;
};

struct SoundEngine::Impl {
  std::mutex mutex;
  std::unique_ptr<SoundSink> sink;
  DWORD epoch = 0;             // clock time of output frame 0
  std::uint64_t rendered = 0;  // output frames given to the sink
  std::map<StreamId, Stream> streams;
  std::map<LineId, Line> lines;
  std::map<TapId, CaptureTap> taps;
  // One counter serves streams, lines and taps. It starts at 1, so callers can use 0 for no
  // stream.
  int nextId = 1;
  float waveGain = 1.0F;
  float captureGain = 1.0F;
  std::vector<float> mix;
  std::vector<float> lineBuffer;
  std::vector<std::int16_t> out;
  std::vector<std::int16_t> captured;
  // Real time: the service thread.
  std::thread service;
  std::condition_variable wake;
  bool stopping = false;

  DWORD Now() const { return Session::Get().clock().Now(); }
  DWORD Rate() const { return sink->Rate(); }

  // At 44100 Hz, 1 ms is 44.1 frames: 44 rounded down, 45 rounded up. Rendering rounds down so it
  // does not run ahead of the clock; a stream's start rounds up so it is not heard early.
  std::uint64_t OutputFrameAt(DWORD time, bool roundUp) const {
    std::uint64_t ms = static_cast<DWORD>(time - epoch);
    std::uint64_t scaled = ms * Rate();
    return roundUp ? (scaled + 999) / 1000 : scaled / 1000;
  }

  void Log(const std::string& what) {
    sink->Log(std::to_string(static_cast<DWORD>(Now() - epoch)) + " ms: " + what);
  }

  void Mix(std::int16_t* target, std::uint64_t from, std::size_t count) {
    mix.assign(count * 2, 0.0F);
    for (const auto& [id, stream] : streams) stream.MixInto(mix.data(), from, count, Rate(), waveGain);
    for (auto& [id, line] : lines) {
      lineBuffer.assign(count * 2, 0.0F);
      // Runs with the engine's mutex held, so a fill must not call back into the engine. It gets a
      // zeroed buffer and the sink's rate.
      line.fill(lineBuffer.data(), count, Rate());
      for (std::size_t i = 0; i < count * 2; ++i) mix[i] += lineBuffer[i] * line.gain;
    }
    for (std::size_t i = 0; i < count * 2; ++i) {
      // The upper limit is 32767/32768 because 1.0 would scale to 32768, one more than 16 bits
      // hold. Louder sums are clipped, not wrapped.
      float value = std::clamp(mix[i], -1.0F, 32767.0F / 32768.0F);
      target[i] = static_cast<std::int16_t>(std::lround(value * 32768.0F));
    }
  }

  // Renders up to now; the caller holds the mutex.
  void RenderToNow() {
    std::uint64_t target = OutputFrameAt(Now(), false);
    while (rendered < target) {
      // Chunks bound the buffers after a long advance: 10000 frames due go out as 4096, 4096 and
      // 1808.
      auto count = static_cast<std::size_t>(std::min<std::uint64_t>(target - rendered, kChunkFrames));
      out.resize(count * 2);
      Mix(out.data(), rendered, count);
      sink->Write(out.data(), count);
      if (!taps.empty()) {
        const std::int16_t* heard = out.data();
        // The card's input hears the mix through its record master.
        if (captureGain != 1.0F) {
          captured.resize(out.size());
          for (std::size_t i = 0; i < out.size(); ++i) {
            captured[i] = static_cast<std::int16_t>(std::lround(static_cast<float>(out[i]) * captureGain));
          }
          heard = captured.data();
        }
        // Taps get the same frames as the sink, also under the mutex, so they must not call the
        // engine either.
        for (auto& [id, tap] : taps) tap(heard, count, Rate());
      }
      rendered += count;
    }
  }

  Stream* Find(StreamId id) {
    auto found = streams.find(id);
    return found != streams.end() ? &found->second : nullptr;
  }

  // A stream starts (or goes on) now from `from`.
  void Run(Stream& stream, std::uint64_t from) {
    stream.base = from;
    stream.since = Now();
    // Frames already rendered cannot be changed, so the stream begins after them. RenderFrames can
    // put `rendered` ahead of the clock.
    stream.firstOut = std::max(OutputFrameAt(stream.since, true), rendered);
    stream.started = true;
    stream.paused = false;
  }

  void Serve() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      // The wait releases the mutex, which lets other calls in between renders. Waking early does
      // no harm, since RenderToNow renders only what is due.
      wake.wait_for(lock, kServicePeriod);
      if (!stopping) RenderToNow();
    }
  }
};

// Chooses the sink when no server can be reached. An explicit request for the server falls back to
// the recorder even in real time; only the automatic choice goes silent there.
AudioOutput SinkWithoutServer(AudioOutput requested, bool realTime) {
  // An automatic choice in real time would record for as long as the session runs.
  if (requested == AudioOutput::Auto && realTime) return AudioOutput::Off;
  if (requested == AudioOutput::Off) return AudioOutput::Off;
  return AudioOutput::File;
}

namespace {

// Guards the two pointers below. The clock's hook holds it while Flush takes the engine's own
// mutex, so the order is this one first, then the engine's.
std::mutex g_engine_mutex;
SoundEngine* g_engine = nullptr;
const Session* g_hooked_session = nullptr;

std::unique_ptr<SoundSink> OpenSink(const AudioSettings& settings, bool realTime) {
  AudioOutput output = settings.output;
  if (output == AudioOutput::Off) return MakeSilentSink(settings.sinkRate);
  if (output == AudioOutput::Pulse || (output == AudioOutput::Auto && realTime)) {
    if (auto pulse = MakePulseSink(settings.sinkRate, "Orvanta Manager")) return pulse;
    output = SinkWithoutServer(output, realTime);
    // Said once per session: the engine opens its sink again after each shutdown.
    static const Session* told = nullptr;
    if (told != &Session::Get()) {
      told = &Session::Get();
      OutputDebugString(output == AudioOutput::Off ? "Sound: no sound server, the session plays no sound\n"
                                                   : "Sound: no sound server, recording the sound into the home instead\n");
    }
    if (output == AudioOutput::Off) return MakeSilentSink(settings.sinkRate);
  }
  return MakeRecorderSink(RecorderWavePath(), RecorderLogPath(), settings.sinkRate);
}

}  // namespace

SoundEngine& SoundEngine::Get() {
  std::lock_guard lock(g_engine_mutex);
  if (g_engine == nullptr) {
    Session& session = Session::Get();
    // The engine can be built several times in one session, but the hooks must be added once, or
    // each advance would flush repeatedly.
    if (g_hooked_session != &session) {
      g_hooked_session = &session;
      session.OnEnd([] {
        // Shutdown locks g_engine_mutex itself, so it has to run before the lock below is taken.
        SoundEngine::Shutdown();
        std::lock_guard hookLock(g_engine_mutex);
        g_hooked_session = nullptr;
      });
      // On virtual time each advance of the clock renders just the sound of that time.
      if (session.clock().mode() == SessionClock::Mode::Virtual) {
        session.clock().OnAdvance([] {
          std::lock_guard hookLock(g_engine_mutex);
          // Uses the pointer directly: Get would lock the mutex a second time, and would build an
          // engine just because time passed.
          if (g_engine != nullptr) g_engine->Flush();
        });
      }
    }
    bool realTime = session.clock().mode() == SessionClock::Mode::Real;
    auto impl = std::make_unique<Impl>();
    impl->sink = OpenSink(GetAudioSettings(), realTime);
    // Taken after the sink is open, so time spent opening it is not rendered as sound.
    impl->epoch = session.clock().Now();
    Impl* raw = impl.get();
    g_engine = new SoundEngine(std::move(impl));
    raw->Log(std::string("sink ") + raw->sink->Name());
    // The thread starts last, when the sink and epoch are set; that is also why the log line above
    // needs no lock.
    if (realTime) raw->service = std::thread([raw] { raw->Serve(); });
  }
  return *g_engine;
}

// Renders what is still due, stops the service thread and frees the engine. The pointer is taken
// out first, so a second Shutdown finds nothing to do. The join happens without the engine's
// mutex, because Serve must take it again to leave its wait.
void SoundEngine::Shutdown() {
  SoundEngine* engine = nullptr;
  {
    std::lock_guard lock(g_engine_mutex);
    engine = g_engine;
    g_engine = nullptr;
    if (engine == nullptr) return;
  }
  {
    std::lock_guard lock(engine->impl_->mutex);
    // The clock belongs to the session, so the last stretch is rendered only while one runs.
    if (Session::Running()) engine->impl_->RenderToNow();
    engine->impl_->stopping = true;
  }
  engine->impl_->wake.notify_all();
  if (engine->impl_->service.joinable()) engine->impl_->service.join();
  delete engine;
}

SoundEngine::SoundEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SoundEngine::~SoundEngine() = default;

StreamId SoundEngine::CreateStream(const PcmFormat& format, std::vector<BYTE> data, bool loop) {
  std::lock_guard lock(impl_->mutex);
  StreamId id = impl_->nextId++;
  Stream& stream = impl_->streams[id];
  stream.format = format;
  stream.data = std::move(data);
  // Cuts a part frame at the end: 10 bytes of 4-byte frames become 8.
  stream.data.resize(static_cast<std::size_t>(stream.Frames()) * format.BlockAlign());
  stream.loop = loop;
  impl_->Log("stream " + std::to_string(id) + ": " + std::to_string(format.samplesPerSec) + " Hz " +
             std::to_string(format.bitsPerSample) + " bit " + std::to_string(format.channels) +
             (format.channels == 1 ? " channel, " : " channels, ") + std::to_string(stream.Frames()) +
             " frames" + (loop ? ", looping" : ""));
  return id;
}

void SoundEngine::AppendData(StreamId id, const BYTE* data, std::size_t bytes) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr) return;
  impl_->RenderToNow();
  DWORD now = impl_->Now();
  std::uint64_t position = stream->PositionAt(now);
  // Must be judged before the data grows, since the new frames move the end away from the
  // position.
  bool ranDry = stream->Running() && position >= stream->End();
  std::size_t keep = static_cast<std::size_t>(stream->Frames()) * stream->format.BlockAlign();
  stream->data.resize(keep);
  stream->data.insert(stream->data.end(), data, data + bytes);
  stream->data.resize(static_cast<std::size_t>(stream->Frames()) * stream->format.BlockAlign());
  // A stream that ran dry goes on from now; a running one keeps its timing.
  if (ranDry) impl_->Run(*stream, position);
}

void SoundEngine::Start(StreamId id, std::uint64_t fromFrame) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr) return;
  impl_->RenderToNow();
  // A start beyond the data is moved to its end, where nothing sounds until more is appended.
  // Starting a stream that already plays moves it.
  impl_->Run(*stream, std::min(fromFrame, stream->Frames()));
  impl_->Log("stream " + std::to_string(id) + " plays from frame " + std::to_string(stream->base));
}

void SoundEngine::SetEnd(StreamId id, std::uint64_t endFrame) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr) return;
  // Frames due before this call are still mixed with the old end.
  impl_->RenderToNow();
  stream->end = endFrame;
}

void SoundEngine::Pause(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr || !stream->Running()) return;
  impl_->RenderToNow();
  // Has to come before the stream is marked paused, because PositionAt then returns `base`
  // unchanged.
  stream->base = stream->PositionAt(impl_->Now());
  stream->paused = true;
  impl_->Log("stream " + std::to_string(id) + " paused at frame " + std::to_string(stream->base));
}

void SoundEngine::Resume(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr || !stream->started || !stream->paused) return;
  impl_->RenderToNow();
  impl_->Run(*stream, stream->base);
  impl_->Log("stream " + std::to_string(id) + " resumes at frame " + std::to_string(stream->base));
}

void SoundEngine::Destroy(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->Find(id) == nullptr) return;
  // The stream is heard up to this moment before it goes.
  impl_->RenderToNow();
  impl_->streams.erase(id);
  impl_->Log("stream " + std::to_string(id) + " stopped");
}

void SoundEngine::DestroyAll() {
  std::lock_guard lock(impl_->mutex);
  impl_->RenderToNow();
  // Only streams go; line inputs and capture taps stay connected.
  impl_->streams.clear();
}

std::uint64_t SoundEngine::Position(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  // Follows the clock, so it can be ahead of what has been rendered so far.
  return stream != nullptr ? stream->PositionAt(impl_->Now()) : 0;
}

std::uint64_t SoundEngine::Frames(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  return stream != nullptr ? stream->Frames() : 0;
}

bool SoundEngine::Playing(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr || !stream->Running()) return false;
  // A looping stream counts as playing until it is paused or destroyed.
  return stream->loop || stream->PositionAt(impl_->Now()) < stream->End();
}

DWORD SoundEngine::MillisecondsToEnd(StreamId id) {
  std::lock_guard lock(impl_->mutex);
  Stream* stream = impl_->Find(id);
  if (stream == nullptr || !stream->Running() || stream->loop) return 0;
  std::uint64_t position = stream->PositionAt(impl_->Now());
  if (position >= stream->End()) return 0;
  // The clock time at which the position reaches the end, less now.
  std::uint64_t rate = stream->format.samplesPerSec;
  // Rounded up, as positions round down: 1000 frames at 44100 Hz last 22.7 ms, and at 22 ms the
  // position is only 970, so the answer is 23. With 10 ms gone, 13 are left.
  std::uint64_t endMs = ((stream->End() - stream->base) * 1000 + rate - 1) / rate;
  std::uint64_t elapsed = static_cast<DWORD>(impl_->Now() - stream->since);
  return endMs > elapsed ? static_cast<DWORD>(endMs - elapsed) : 0;
}

LineId SoundEngine::AddLineInput(std::string name, LineFill fill) {
  std::lock_guard lock(impl_->mutex);
  // Rendering first keeps the new line from being asked for sound from before it joined.
  impl_->RenderToNow();
  LineId id = impl_->nextId++;
  // Logged before the next statement moves the name away.
  impl_->Log("line " + name + " in");
  impl_->lines[id] = Line{std::move(name), std::move(fill), 1.0F};
  return id;
}

void SoundEngine::RemoveLineInput(LineId line) {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->lines.find(line);
  if (found == impl_->lines.end()) return;
  impl_->RenderToNow();
  impl_->Log("line " + found->second.name + " out");
  impl_->lines.erase(found);
}

TapId SoundEngine::AddCaptureTap(CaptureTap tap) {
  std::lock_guard lock(impl_->mutex);
  impl_->RenderToNow();
  TapId id = impl_->nextId++;
  impl_->taps[id] = std::move(tap);
  return id;
}

void SoundEngine::RemoveCaptureTap(TapId tap) {
  std::lock_guard lock(impl_->mutex);
  // The tap still gets the frames due up to now; once this returns it is not called again.
  impl_->RenderToNow();
  impl_->taps.erase(tap);
}

void SoundEngine::SetLineGain(LineId line, float gain) {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->lines.find(line);
  if (found == impl_->lines.end()) return;
  impl_->RenderToNow();
  found->second.gain = gain;
}

void SoundEngine::SetWaveGain(float gain) {
  std::lock_guard lock(impl_->mutex);
  impl_->RenderToNow();
  // Applies to streams only; each line input has its own gain.
  impl_->waveGain = gain;
}

void SoundEngine::SetCaptureGain(float gain) {
  std::lock_guard lock(impl_->mutex);
  impl_->RenderToNow();
  // Kept within 0 to 1 because RenderToNow scales samples by it without clipping, and a larger
  // gain could overflow 16 bits.
  impl_->captureGain = std::clamp(gain, 0.0F, 1.0F);
}

void SoundEngine::Flush() {
  std::lock_guard lock(impl_->mutex);
  impl_->RenderToNow();
}

std::string SoundEngine::SinkName() {
  std::lock_guard lock(impl_->mutex);
  return impl_->sink->Name();
}

// Mixes the next frames straight into the caller's buffer, past the sink and the taps. As
// `rendered` moves on, clock-driven rendering leaves these frames out and resumes only once the
// clock has passed them.
void SoundEngine::RenderFrames(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(impl_->mutex);
  impl_->Mix(out, impl_->rendered, frames);
  impl_->rendered += frames;
}

}  // namespace orv::mm
