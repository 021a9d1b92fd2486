// The desktop's sound server through its simple blocking interface.
#include <pulse/error.h>
#include <pulse/simple.h>

#include "platform/mmsystem/sound_sink.h"

namespace orv::mm {

namespace {

class PulseSink : public SoundSink {
public:
  PulseSink(pa_simple* stream, DWORD rate) : stream_(stream), rate_(rate) {}
  ~PulseSink() override {
    int error = 0;
    // Blocks until the server has played what was written, so the end of the sound is heard.
    // Freeing the stream first would cut it off.
    pa_simple_drain(stream_, &error);
    pa_simple_free(stream_);
  }
  const char* Name() const override { return "pulse"; }
  DWORD Rate() const override { return rate_; }
  void Write(const std::int16_t* stereo, std::size_t frames) override {
    int error = 0;
    // A frame is two 16-bit samples, so 4 bytes. The call blocks while the server's buffer is
    // full.
    pa_simple_write(stream_, stereo, frames * 4, &error);
  }
  void Log(const std::string&) override {}

private:
  pa_simple* stream_;
  DWORD rate_;
};

}  // namespace

std::unique_ptr<SoundSink> MakePulseSink(DWORD rate, const std::string& streamName) {
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = rate;
  spec.channels = 2;
  // About 100 ms of buffer: the engine writes as the session clock goes.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  // A tenth of a second in 4-byte frames: at 44100 Hz that is 4410 frames or 17640 bytes. The
  // fields set to -1 are left for the server to choose.
  attr.tlength = rate / 10 * 4;
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Orvanta", PA_STREAM_PLAYBACK, nullptr,
                                    streamName.c_str(), &spec, nullptr, &attr, &error);
  // Null tells the caller that no stream could be opened, and it then picks another sink.
  if (stream == nullptr) return nullptr;
  return std::make_unique<PulseSink>(stream, rate);
}

}  // namespace orv::mm
