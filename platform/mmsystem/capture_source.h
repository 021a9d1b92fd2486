// A capture source of the sound server (a microphone or line input of the desktop): wave input's
// second device, there only when the server offers one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/kernel/wintypes.h"

namespace orv::mm {

class CaptureSource {
public:
  virtual ~CaptureSource() = default;
  virtual DWORD Rate() const = 0;
  // Reads interleaved 16-bit stereo frames, blocking until they are there; false on a failure.
  virtual bool Read(std::int16_t* stereo, std::size_t frames) = 0;
};

// The server's capture source, or null without a server that offers one. The server is asked
// only where the engine plays through it (the sound server chosen, or automatically in real time).
ORV_API std::unique_ptr<CaptureSource> OpenCaptureSource();
// Whether OpenCaptureSource would give one; asked of the server once per choice of output.
ORV_API bool CaptureSourceOffered();

using CaptureSourceFactory = std::function<std::unique_ptr<CaptureSource>()>;
// For tests: sources from the factory instead of the server; an empty factory restores the server.
ORV_API void SetCaptureSourceFactory(CaptureSourceFactory factory);

// The desktop's sound server's default source at `rate`; null when none answers.
std::unique_ptr<CaptureSource> MakePulseSource(DWORD rate);

}  // namespace orv::mm
