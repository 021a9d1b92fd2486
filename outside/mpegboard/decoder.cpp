// The MPEG board's decoder over libavformat and libavcodec.
#include "outside/mpegboard/decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace orv::outside {

namespace {

constexpr int kIoBuffer = 32768;
// Pictures decoded ahead of the one due; older ones are dropped.
constexpr std::size_t kMostPictures = 16;
// Sound decoded ahead: two seconds at 48 kHz.
constexpr std::size_t kMostSamples = 2 * 2 * 48000;
// In milliseconds, the unit of Seek's argument.
constexpr std::int64_t kSeekLead = 1000;

// A decoded picture waiting for its time. `ms` counts from the start of the video stream, and is
// -1 when the frame carries no time stamp, which makes it due at once.
struct Picture {
  std::int64_t ms;
  std::shared_ptr<const gfx::Surface> surface;
};

}  // namespace

// All the decoder's state. libavformat keeps a raw pointer to this object for Read and SeekBytes,
// so it must stay at one address while `io` lives; that is why it is held by a unique_ptr.
// Demultiplexing is shared: Step fills both `pictures` and `sound`, whichever of the two was asked
// for.
struct MpegDecoder::Impl {
  std::vector<BYTE> bytes;
  std::int64_t offset = 0;
  DWORD soundRate = 48000;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1;
  int audioStream = -1;
  SwsContext* scale = nullptr;
  SwrContext* resample = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::deque<Picture> pictures;
  // The picture last due. It outlives its place in the queue, so PictureAt can repeat it between
  // pictures and after the stream's end.
  std::shared_ptr<const gfx::Surface> shown;
  std::deque<float> sound;  // interleaved stereo
  bool ended = false;

  // Also cleans up after an Open that failed halfway, as the free functions accept null members.
  // The format is closed before `io`, which it reads through; with custom I/O, closing it leaves
  // `io` to us.
  ~Impl() {
    sws_freeContext(scale);
    swr_free(&resample);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    // libavformat may have replaced the buffer allocated in Open, so the current one is freed
    // through the context. avio_context_free does not free it.
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  static int Read(void* opaque, uint8_t* out, int size) {
    auto* self = static_cast<Impl*>(opaque);
    const std::int64_t left = static_cast<std::int64_t>(self->bytes.size()) - self->offset;
    // The end must be reported as AVERROR_EOF; a return of 0 is not a valid end of file for this
    // callback.
    if (left <= 0) return AVERROR_EOF;
    const int take = static_cast<int>(std::min<std::int64_t>(left, size));
    std::memcpy(out, self->bytes.data() + self->offset, static_cast<std::size_t>(take));
    self->offset += take;
    return take;
  }
  static std::int64_t SeekBytes(void* opaque, std::int64_t position, int whence) {
    auto* self = static_cast<Impl*>(opaque);
    const auto size = static_cast<std::int64_t>(self->bytes.size());
    // A size query, not a move: `offset` stays where it is.
    if ((whence & AVSEEK_SIZE) != 0) return size;
    std::int64_t target = position;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: break;
      case SEEK_CUR: target += self->offset; break;
      case SEEK_END: target += size; break;
      default: return -1;
    }
    // A target equal to the size is allowed; the next Read then reports the end. A refused seek
    // leaves `offset` unchanged.
    if (target < 0 || target > size) return -1;
    self->offset = target;
    return target;
  }

  // Gives an opened codec context that the caller owns, or null when there is no decoder or any
  // step fails. A half-made context is freed here.
  AVCodecContext* OpenCodec(int stream) {
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr || avcodec_parameters_to_context(context, parameters) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
      avcodec_free_context(&context);
      return nullptr;
    }
    return context;
  }

  bool Open() {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (buffer == nullptr) return false;
    // From here `io` owns the buffer and the destructor frees it; only when this call fails must
    // it be freed by hand.
    io = avio_alloc_context(buffer, kIoBuffer, 0, this, &Read, nullptr, &SeekBytes);
    if (io == nullptr) {
      av_free(buffer);
      return false;
    }
    format = avformat_alloc_context();
    if (format == nullptr) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure this frees the format context and sets `format` to null, so the destructor does
    // not free it twice.
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream < 0 || (video = OpenCodec(videoStream)) == nullptr) return false;
    if (video->width <= 0 || video->height <= 0 || video->width > 4096 || video->height > 4096) return false;
    // Sound is optional: whatever fails below sets `audioStream` to -1 and the stream plays as
    // silent pictures, while a failure on the video side fails Open.
    audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0);
    if (audioStream >= 0) {
      audio = OpenCodec(audioStream);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      // The resampler turns the stream's own layout, format and rate into interleaved stereo
      // floats at `soundRate`, the form in which `sound` is kept and MixSound adds it.
      if (audio == nullptr ||
          swr_alloc_set_opts2(&resample, &stereo, AV_SAMPLE_FMT_FLT, static_cast<int>(soundRate), &audio->ch_layout,
                              audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
          swr_init(resample) < 0) {
        avcodec_free_context(&audio);
        swr_free(&resample);
        audioStream = -1;
      }
    }
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    return packet != nullptr && frame != nullptr;
  }

  // Turns a stamp in the stream's time base into milliseconds from that stream's start. With a
  // time base of 1/90000, a start of 90000 and a stamp of 180000, this gives 90000 / 90 = 1000.
  std::int64_t Milliseconds(std::int64_t stamp, int stream) const {
    if (stamp == AV_NOPTS_VALUE) return -1;
    const AVStream* s = format->streams[stream];
    const std::int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    return av_rescale_q(stamp - start, s->time_base, AVRational{1, 1000});
  }

  void TakePicture() {
    auto surface = std::make_shared<gfx::Surface>(frame->width, frame->height);
    // The cached context is reused while size and format stay the same and replaced when the
    // stream changes them midway.
    scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
    if (scale == nullptr) return;
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(surface->pixels().data())};
    const int strides[1] = {frame->width * 4};
    sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
    pictures.push_back({Milliseconds(frame->best_effort_timestamp, videoStream), std::move(surface)});
    while (pictures.size() > kMostPictures) {
      // A picture pushed out of the full queue becomes the shown one, so PictureAt still has the
      // latest of the dropped pictures when nothing later is due yet.
      shown = pictures.front().surface;
      pictures.pop_front();
    }
  }

  void TakeSound() {
    // An upper bound in samples per channel, counting what the resampler still holds back; hence
    // the factor 2 for the stereo buffer. `made` is the true count, also per channel.
    const int most = swr_get_out_samples(resample, frame->nb_samples);
    if (most <= 0) return;
    std::vector<float> out(static_cast<std::size_t>(most) * 2);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
    const int made = swr_convert(resample, planes, most, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    if (made <= 0) return;
    sound.insert(sound.end(), out.begin(), out.begin() + made * 2);
    // When nobody takes the sound, the oldest goes first. kMostSamples is 192000 floats, and as it
    // is even, left and right stay paired.
    if (sound.size() > kMostSamples) sound.erase(sound.begin(), sound.begin() + static_cast<long>(sound.size() - kMostSamples));
  }

  void Drain(AVCodecContext* context, bool isVideo) {
    while (avcodec_receive_frame(context, frame) == 0) {
      if (isVideo) {
        TakePicture();
      } else {
        TakeSound();
      }
      av_frame_unref(frame);
    }
  }

  // One packet further; false at the end of the stream.
  bool Step() {
    if (ended) return false;
    if (av_read_frame(format, packet) < 0) {
      ended = true;
      // A null packet makes the video codec give out the pictures it held back for reordering;
      // without it the last ones would be lost. Step still returns false, so callers look at the
      // queue once more after their loop.
      avcodec_send_packet(video, nullptr);
      Drain(video, true);
      return false;
    }
    if (packet->stream_index == videoStream) {
      if (avcodec_send_packet(video, packet) >= 0) Drain(video, true);
    } else if (packet->stream_index == audioStream) {
      if (avcodec_send_packet(audio, packet) >= 0) Drain(audio, false);
    }
    av_packet_unref(packet);
    return true;
  }
};

std::unique_ptr<MpegDecoder> MpegDecoder::Open(std::vector<BYTE> bytes, DWORD sound_rate) {
  // A damaged stream is the board's to cope with, not the session's trace.
  av_log_set_level(AV_LOG_FATAL);
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  impl->soundRate = sound_rate != 0 ? sound_rate : 48000;
  if (impl->bytes.empty() || !impl->Open()) return nullptr;
  return std::unique_ptr<MpegDecoder>(new MpegDecoder(std::move(impl)));
}

MpegDecoder::MpegDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MpegDecoder::~MpegDecoder() = default;

std::shared_ptr<const gfx::Surface> MpegDecoder::PictureAt(DWORD ms) {
  Impl& d = *impl_;
  // Signed and wider than DWORD, so that a picture time of -1 compares as earlier than any due
  // time.
  const auto due = static_cast<std::int64_t>(ms);
  // Decode until a picture after the one due is there (or the stream ends).
  while ((d.pictures.empty() || d.pictures.back().ms <= due) && d.Step()) {
  }
  // With pictures at 0, 40 and 80 and 50 due, decoding stops once 80 is queued; 0 and 40 are taken
  // off, 40 is returned, and 80 waits.
  while (!d.pictures.empty() && d.pictures.front().ms <= due) {
    d.shown = d.pictures.front().surface;
    d.pictures.pop_front();
  }
  return d.shown;
}

// Repositions the demuxer, then empties everything that belongs to the old position: codecs,
// queues and the shown picture. Ends with the picture due at `ms` ready in `shown`.
void MpegDecoder::Seek(DWORD ms) {
  Impl& d = *impl_;
  const AVStream* stream = d.format->streams[d.videoStream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  // From a little before: the stream's time stamps lead to the pack, not the picture.
  const std::int64_t from = ms > kSeekLead ? ms - kSeekLead : 0;
  // For `ms` 5000 and a time base of 1/90000 the target is the start plus 360000, four seconds in.
  // Anything up to kSeekLead goes to the start itself.
  const std::int64_t target = start + av_rescale_q(from, AVRational{1, 1000}, stream->time_base);
  av_seek_frame(d.format, d.videoStream, target, AVSEEK_FLAG_BACKWARD);
  // The codecs still hold reference frames from the old place. Flushing also ends the draining
  // that Step began at the stream's end; without it the codec would accept no more packets.
  avcodec_flush_buffers(d.video);
  if (d.audio != nullptr) avcodec_flush_buffers(d.audio);
  d.pictures.clear();
  d.sound.clear();
  d.shown.reset();
  d.ended = false;
  // Up to the picture due: what came before it is not shown.
  PictureAt(ms);
  // No picture starts at or before `ms`, as when the first one comes later: show the earliest
  // there is rather than nothing.
  if (!d.shown && !d.pictures.empty()) {
    d.shown = d.pictures.front().surface;
    d.pictures.pop_front();
  }
  // Sound decoded on the way to the picture comes from the lead before it and would be heard late.
  d.sound.clear();
}

// `stereo` must hold `frames` * 2 floats. The sound is added to what is there, so past the
// stream's end the rest of the buffer stays as it was.
void MpegDecoder::MixSound(float* stereo, std::size_t frames, float gain) {
  Impl& d = *impl_;
  if (d.audioStream < 0) return;
  while (d.sound.size() < frames * 2 && d.Step()) {
  }
  const std::size_t take = std::min(d.sound.size(), frames * 2);
  for (std::size_t i = 0; i < take; ++i) stereo[i] += d.sound[i] * gain;
  d.sound.erase(d.sound.begin(), d.sound.begin() + static_cast<long>(take));
  // Pictures the sound's decoding brought beyond the few kept are dropped there.
}

DWORD MpegDecoder::FrameRateX1000() const {
  const AVRational rate = impl_->format->streams[impl_->videoStream]->avg_frame_rate;
  // A rate of 30000/1001 gives 29970. An unknown rate has a denominator of 0, which must not be
  // divided by.
  return rate.den > 0 ? static_cast<DWORD>(av_rescale(rate.num, 1000, rate.den)) : 0;
}

// Pictures plus stereo frames: 3 pictures and 960 floats count as 483.
std::size_t MpegDecoder::Queued() const { return impl_->pictures.size() + impl_->sound.size() / 2; }

}  // namespace orv::outside
