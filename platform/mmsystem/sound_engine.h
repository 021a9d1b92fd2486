// The session's sound engine: every playing stream and every line input mixed on the session
// clock into one sink. A stream's position follows the clock from the moment it starts; the
// engine renders the sound between the last rendered moment and now, resampled to the sink's
// rate, on a service thread in real time and at each advance of the clock on virtual time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mmsystem/sound_sink.h"
#include "platform/mmsystem/wave_types.h"

namespace orv::mm {

// How the session plays sound: the desktop's sound server, a WAV recorder in the home, or not at
// all. Auto takes the sound server in real time and plays nothing when none answers; on virtual
// time it records.
enum class AudioOutput { Auto, Pulse, File, Off };

// What the engine opens when the sound server it asked for does not answer (or, on virtual time,
// is not asked): Pulse falls back to the recorder, Auto in real time to nothing.
ORV_API AudioOutput SinkWithoutServer(AudioOutput requested, bool realTime);

// The engine's settings; they take effect when the engine next opens its sink.
struct AudioSettings {
  AudioOutput output = AudioOutput::Auto;
  DWORD sinkRate = 48000;
};
ORV_API void SetAudioSettings(const AudioSettings& settings);
ORV_API AudioSettings GetAudioSettings();
// Parses "pulse", "file" or "off"; false for anything else.
ORV_API bool ParseAudioOutput(const std::string& text, AudioOutput* output);

using StreamId = int;
using LineId = int;
using TapId = int;

// A capture tap is handed every rendered stretch of the mix: interleaved stereo frames at the
// sink's rate, as the card's input hears what is audible. It runs with the engine held: it may
// not call the engine.
using CaptureTap = std::function<void(const std::int16_t* stereo, std::size_t frames, DWORD rate)>;

// A line input fills interleaved stereo frames at the sink's rate, in -1 .. 1 (it adds to what
// the buffer holds).
using LineFill = std::function<void(float* stereo, std::size_t frames, DWORD rate)>;

class ORV_API SoundEngine {
public:
  // The engine of the running session, created on first use.
  static SoundEngine& Get();
  // Renders up to now and closes the sink (the recorder writes its file); the next use opens it
  // again with the settings then in force.
  static void Shutdown();

  // A stream of PCM data; it plays from `from` (in frames) once started. Appending more data
  // lets a stream that ran dry go on from the moment the data arrives.
  StreamId CreateStream(const PcmFormat& format, std::vector<BYTE> data, bool loop = false);
  void AppendData(StreamId stream, const BYTE* data, std::size_t bytes);
  void Start(StreamId stream, std::uint64_t fromFrame);
  // Plays up to this frame and stops there (the end of the data when larger).
  void SetEnd(StreamId stream, std::uint64_t endFrame);
  void Pause(StreamId stream);  // keeps the position
  void Resume(StreamId stream);
  void Destroy(StreamId stream);
  void DestroyAll();

  // The stream's position in frames, by the session clock.
  std::uint64_t Position(StreamId stream);
  std::uint64_t Frames(StreamId stream);  // the data's length in frames
  bool Playing(StreamId stream);          // started, not paused, not at its end
  // Milliseconds from now until the stream reaches its end; 0 at the end or when it does not
  // play (a looping stream has no end).
  DWORD MillisecondsToEnd(StreamId stream);

  LineId AddLineInput(std::string name, LineFill fill);
  void RemoveLineInput(LineId line);
  TapId AddCaptureTap(CaptureTap tap);
  void RemoveCaptureTap(TapId tap);  // renders up to now first

  // Gains set by the card's mixer: of one line input, or of the wave line that every stream
  // plays through.
  void SetLineGain(LineId line, float gain);
  void SetWaveGain(float gain);
  // The gain of what the capture taps hear: the card's record master.
  void SetCaptureGain(float gain);

  // Renders everything between the last rendered moment and now into the sink.
  void Flush();
  std::string SinkName();

  // Mixes `frames` frames of the present state, as the service does, into `out` (interleaved
  // stereo at the sink's rate), advancing the rendered position without the clock.
  void RenderFrames(std::int16_t* out, std::size_t frames);

  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;
  ~SoundEngine();

  struct Impl;

private:
  explicit SoundEngine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::mm
