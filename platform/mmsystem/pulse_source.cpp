// The desktop's sound server's default source through its simple blocking interface.
#include <pulse/error.h>
#include <pulse/simple.h>

#include "platform/mmsystem/capture_source.h"

namespace orv::mm {

namespace {

class PulseSource : public CaptureSource {
public:
  PulseSource(pa_simple* stream, DWORD rate) : stream_(stream), rate_(rate) {}
  ~PulseSource() override { pa_simple_free(stream_); }
  DWORD Rate() const override { return rate_; }
  bool Read(std::int16_t* stereo, std::size_t frames) override {
    int error = 0;
    return pa_simple_read(stream_, stereo, frames * 4, &error) == 0;
  }

private:
  pa_simple* stream_;
  DWORD rate_;
};

}  // namespace

std::unique_ptr<CaptureSource> MakePulseSource(DWORD rate) {
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = rate;
  spec.channels = 2;
  // Fragments of about 50 ms: input is taken as the session clock goes.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = rate / 20 * 4;
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Orvanta", PA_STREAM_RECORD, nullptr, "Orvanta Recording", &spec,
                                    nullptr, &attr, &error);
  if (stream == nullptr) return nullptr;
  return std::make_unique<PulseSource>(stream, rate);
}

}  // namespace orv::mm
