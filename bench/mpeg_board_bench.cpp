// The decoding board against bare libavcodec: ten seconds of the Video CD test stream decoded
// and presented (each picture converted and handed to the overlay at its time), and the same
// ten seconds only decoded; then a long play of the stream four times over, whose queue of
// decoded pictures and sound must stay about as small at the end as after the first pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "bench/bench_session.h"
#include "outside/mpegboard/decoder.h"
#include "platform/user/display.h"
#include "platform/user/user.h"

namespace {

constexpr DWORD kTenSeconds = 10000;
constexpr DWORD kPicture = 40;

std::vector<BYTE> Stream() {
  std::ifstream in(std::filesystem::path(MPEG_TEST_STREAMS) / "vcd.mpg", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The board's decoder on the stream; null (the benchmark skipped) when it does not decode.
std::unique_ptr<orv::outside::MpegDecoder> Decoder(benchmark::State& state, const std::vector<BYTE>& stream) {
  auto decoder = orv::outside::MpegDecoder::Open(stream, 48000);
  if (!decoder) state.SkipWithError("the stream does not decode");
  return decoder;
}

void BM_BoardDecodesAndPresentsTenSeconds(benchmark::State& state) {
  orv::bench::BenchSession session;
  const std::vector<BYTE> stream = Stream();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "BoardBenchPanel";
  RegisterClass(&wc);
  const HWND window = CreateWindow("BoardBenchPanel", "", WS_POPUP | WS_VISIBLE, 0, 0, 352, 240, nullptr, nullptr,
                                   nullptr, nullptr);
  std::vector<float> sound(2 * 48 * kPicture);
  for (auto _ : state) {
    auto decoder = Decoder(state, stream);
    if (!decoder) break;
    orv::user::SetOverlay(window, 0x00FF00FF, decoder->PictureAt(0));
    for (DWORD ms = kPicture; ms <= kTenSeconds; ms += kPicture) {
      orv::user::SetOverlayFrame(decoder->PictureAt(ms));
      decoder->MixSound(sound.data(), 48 * kPicture, 1.0F);
    }
    orv::user::ClearOverlay();
  }
  DestroyWindow(window);
}
BENCHMARK(BM_BoardDecodesAndPresentsTenSeconds)->Unit(benchmark::kMillisecond);

// libavformat and libavcodec alone: the pictures and sound of the first ten seconds decoded.
int ReadMemory(void* opaque, uint8_t* out, int size) {
  auto* at = static_cast<std::pair<const std::vector<BYTE>*, std::size_t>*>(opaque);
  const std::size_t left = at->first->size() - at->second;
  if (left == 0) return AVERROR_EOF;
  const std::size_t take = std::min<std::size_t>(left, static_cast<std::size_t>(size));
  std::copy_n(at->first->data() + at->second, take, out);
  at->second += take;
  return static_cast<int>(take);
}

void BM_BareLibavcodecTenSeconds(benchmark::State& state) {
  const std::vector<BYTE> stream = Stream();
  for (auto _ : state) {
    std::pair<const std::vector<BYTE>*, std::size_t> at{&stream, 0};
    auto* buffer = static_cast<unsigned char*>(av_malloc(32768));
    AVIOContext* io = avio_alloc_context(buffer, 32768, 0, &at, &ReadMemory, nullptr, nullptr);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("the stream does not open");
      break;
    }
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVCodec* codec = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
      if (codec == nullptr) continue;
      codecs[i] = avcodec_alloc_context3(codec);
      avcodec_parameters_to_context(codecs[i], format->streams[i]->codecpar);
      avcodec_open2(codecs[i], codec, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
      const AVStream* s = format->streams[packet->stream_index];
      const bool past = packet->pts != AV_NOPTS_VALUE &&
                        av_rescale_q(packet->pts - s->start_time, s->time_base, AVRational{1, 1000}) > kTenSeconds;
      AVCodecContext* codec = codecs[static_cast<std::size_t>(packet->stream_index)];
      if (codec != nullptr && avcodec_send_packet(codec, packet) >= 0) {
        while (avcodec_receive_frame(codec, frame) == 0) av_frame_unref(frame);
      }
      av_packet_unref(packet);
      if (past) break;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext* codec : codecs) avcodec_free_context(&codec);
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
}
BENCHMARK(BM_BareLibavcodecTenSeconds)->Unit(benchmark::kMillisecond);

// Four passes of the 40-second stream, sought back to the start after each.
void BM_BoardLongPlayMemoryStaysFlat(benchmark::State& state) {
  orv::bench::BenchSession session;
  const std::vector<BYTE> stream = Stream();
  std::size_t afterFirst = 0;
  std::size_t most = 0;
  std::vector<float> sound(2 * 48 * kPicture);
  for (auto _ : state) {
    auto decoder = Decoder(state, stream);
    if (!decoder) break;
    for (int pass = 0; pass < 4; ++pass) {
      decoder->Seek(0);
      for (DWORD ms = 0; ms <= 40000; ms += kPicture) {
        decoder->PictureAt(ms);
        decoder->MixSound(sound.data(), 48 * kPicture, 1.0F);
        most = std::max(most, decoder->Queued());
      }
      if (pass == 0) afterFirst = most;
    }
  }
  state.counters["queued_after_first_pass"] = static_cast<double>(afterFirst);
  state.counters["queued_most"] = static_cast<double>(most);
  // The sound's share moves with how packets fall; a growing queue would pass it by far.
  if (most > afterFirst + afterFirst / 4) state.SkipWithError("the queue grew after the first pass");
}
BENCHMARK(BM_BoardLongPlayMemoryStaysFlat)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
