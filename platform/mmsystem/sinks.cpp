// The recorder and silent sinks, and where the recorder keeps its files.
#include <fstream>
#include <vector>

#include "platform/kernel/session.h"
#include "platform/mmsystem/sound_sink.h"
#include "platform/mmsystem/wave_writer.h"

namespace orv::mm {

namespace {

class RecorderSink : public SoundSink {
public:
  // Opening truncates the log, so a sink opened later at the same path starts the log over.
  RecorderSink(const std::filesystem::path& wav, const std::filesystem::path& log, DWORD rate)
      : rate_(rate), log_(log, std::ios::trunc) {
    // The wave is declared just as Write delivers it: two channels of 16 bits, 4 bytes a frame.
    writer_.Open(wav, PcmFormat{2, rate, 16});
    log_ << "open " << rate << " Hz stereo 16 bit\n";
  }
  ~RecorderSink() override {
    log_ << "close " << frames_ << " frames\n";
    writer_.Close();
  }
  const char* Name() const override { return "file"; }
  DWORD Rate() const override { return rate_; }
  void Write(const std::int16_t* stereo, std::size_t frames) override {
    std::vector<BYTE> bytes(frames * 4);
    for (std::size_t i = 0; i < frames * 2; ++i) {
      // Samples go out low byte first whatever the host's byte order, as a wave file needs: -2 is
      // 0xFFFE and becomes FE FF.
      auto sample = static_cast<std::uint16_t>(stereo[i]);
      bytes[i * 2] = static_cast<BYTE>(sample);
      bytes[i * 2 + 1] = static_cast<BYTE>(sample >> 8);
    }
    writer_.Write(bytes.data(), bytes.size());
    writer_.Update();
    frames_ += frames;
  }
  void Log(const std::string& line) override {
    log_ << line << '\n';
    // Flushed line by line, so the log can be read while the session still runs.
    log_.flush();
  }

private:
  DWORD rate_;
  WaveWriter writer_;
  std::ofstream log_;
  std::uint64_t frames_ = 0;
};

// Drops the sound but still reports a rate, because the engine computes its output frames from the
// sink's rate even when nothing is heard.
class SilentSink : public SoundSink {
public:
  explicit SilentSink(DWORD rate) : rate_(rate) {}
  const char* Name() const override { return "off"; }
  DWORD Rate() const override { return rate_; }
  void Write(const std::int16_t*, std::size_t) override {}
  void Log(const std::string&) override {}

private:
  DWORD rate_;
};

}  // namespace

std::unique_ptr<SoundSink> MakeRecorderSink(const std::filesystem::path& wav,
                                            const std::filesystem::path& log, DWORD rate) {
  return std::make_unique<RecorderSink>(wav, log, rate);
}

std::unique_ptr<SoundSink> MakeSilentSink(DWORD rate) { return std::make_unique<SilentSink>(rate); }

// Both paths lie in the session's home, so a session must exist when they are asked for.
std::filesystem::path RecorderWavePath() { return Session::Get().options().home / "sound-out.wav"; }
std::filesystem::path RecorderLogPath() { return Session::Get().options().home / "sound-out.log"; }

}  // namespace orv::mm
