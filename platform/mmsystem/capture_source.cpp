// Choosing wave input's second device: the test factory or the sound server's source.
#include "platform/mmsystem/capture_source.h"

#include <mutex>
#include <optional>

#include "platform/kernel/session.h"
#include "platform/mmsystem/sound_engine.h"

namespace orv::mm {

namespace {

// Decides where the second input comes from: an installed factory wins, else the sound server is
// tried if the output settings call for it. OpenCaptureSource makes a source on each call, while
// CaptureSourceOffered opens one only to see whether it can, and remembers the answer for that
// output setting.
constexpr DWORD kSourceRate = 44100;

std::mutex g_mutex;
CaptureSourceFactory g_factory;
// The server's answer, for the output it was asked under.
std::optional<AudioOutput> g_probed_for;
bool g_offered = false;

bool ServerAsked() {
  AudioOutput output = GetAudioSettings().output;
  bool realTime = Session::Running() && Session::Get().clock().mode() == SessionClock::Mode::Real;
  return output == AudioOutput::Pulse || (output == AudioOutput::Auto && realTime);
}

}  // namespace

void SetCaptureSourceFactory(CaptureSourceFactory factory) {
  std::lock_guard lock(g_mutex);
  g_factory = std::move(factory);
}

std::unique_ptr<CaptureSource> OpenCaptureSource() {
  CaptureSourceFactory factory;
  {
    std::lock_guard lock(g_mutex);
    factory = g_factory;
  }
  // Called on a copy outside the lock, so a factory may itself call SetCaptureSourceFactory.
  if (factory) return factory();
  if (!ServerAsked()) return nullptr;
  return MakePulseSource(kSourceRate);
}

bool CaptureSourceOffered() {
  {
    std::lock_guard lock(g_mutex);
    if (g_factory) return true;
  }
  if (!ServerAsked()) return false;
  AudioOutput asked = GetAudioSettings().output;
  std::lock_guard lock(g_mutex);
  // The optional starts empty, so the first call always probes.
  if (g_probed_for != asked) {
    g_probed_for = asked;
    g_offered = MakePulseSource(kSourceRate) != nullptr;
  }
  return g_offered;
}

}  // namespace orv::mm
