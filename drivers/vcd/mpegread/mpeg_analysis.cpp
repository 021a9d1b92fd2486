/*
 * Walks packs and packets with a PackWalker to collect stream headers or one pack's time stamp.
 * The first start code decides how AnalyseMpegStream goes on, and defaults fill in what the stream
 * does not tell. The bit readers and walkers share the position of one MpegReader, so the order of
 * reads and seeks matters throughout.
 */
#include "drivers/vcd/mpegread/mpeg_analysis.h"

#include <cstring>

#include "drivers/vcd/mpegread/mpeg_packets.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"

const BYTE kDefaultIntraMatrix[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

namespace {

constexpr BYTE kNonIntraDefault = 16;
// Seconds of stream the analysis reads: ten until an audio or video packet, then one.
constexpr long long kSecondsBeforeStreams = 10;
constexpr long long kSecondsAfterStreams = 1;
// The mux rate counts 50 bytes per second, the same 400 bits as kBitRateUnit in file_scan.cpp.
constexpr long long kMuxUnitBytes = 50;

// What a stream without a sequence header, or an audio stream, is taken to hold.
void SetVideoDefaults(MpegStreamInfo& info) {
  info.horizontal_size = 352;
  info.vertical_size = 240;
  info.picture_rate_code = 4;
  info.video_bit_rate = 5000;
}

void SetAudioDefault(MpegStreamInfo& info) {
  info.audio_streams = 1;
  info.audio[0] = MpegAudioInfo{3, 0, 6, 0};
}

// Worked out anew after each packet, because the walker can meet its first stream on the way and
// cut the allowance from ten seconds to one. A mux rate of 3528 allows 1764000 bytes before that
// and 176400 after it.
long long Limit(const PackWalker& walker, const MpegStreamInfo& info) {
  const long long seconds = walker.seen_stream() ? kSecondsAfterStreams : kSecondsBeforeStreams;
  return static_cast<long long>(info.mux_rate) * kMuxUnitBytes * seconds;
}

// Moves to the next pack start code; false when there is none before the end code.
bool NextPack(BitReader& bits) {
  for (;;) {
    const int code = bits.NextStartCode();
    if (code == kPackStartCode) return true;
    if (code < 0 || code == kEndCode) return false;
  }
}

void AnalysePacks(MpegReader& reader, MpegStreamInfo& info) {
  BitReader bits(reader);
  PackWalker walker(reader, info);
  for (;;) {
    if (!walker.ReadPackHeader()) return;
    walker.SkipSystemHeader();
    PacketHead head;
    PackWalker::Packet packet;
    while ((packet = walker.ReadPacket(head)) == PackWalker::Packet::Read) {
      if (walker.Complete() || reader.Tell() > Limit(walker, info)) return;
    }
    // A malformed packet ends the walk without an error; the headers gathered so far stand, and
    // AnalyseMpegStream still answers 0.
    if (packet == PackWalker::Packet::Malformed) return;
    if (reader.Tell() > Limit(walker, info) || !NextPack(bits)) return;
  }
}

}  // namespace

int AnalyseMpegStream(MpegReader& reader, MpegStreamInfo& info) {
  info = MpegStreamInfo{};
  std::memcpy(info.intra_matrix, kDefaultIntraMatrix, sizeof info.intra_matrix);
  std::memset(info.non_intra_matrix, kNonIntraDefault, sizeof info.non_intra_matrix);
  // The base goes back to 0 before the seek, since a seek target is subject to the base position
  // and an earlier analysis may have moved it.
  reader.SetBasePosition(0);
  reader.Seek(0, MPEG_SEEK_SET);
  BitReader bits(reader);
  const int code = bits.NextStartCode();
  if (code == kPackStartCode) {
    // The search leaves the reader behind the four-byte start code. In a raw CD sector with 24
    // zeroed bytes in front, Tell gives 28 and the pack starts at 24.
    const LONG first_pack = reader.Tell() - 4;
    info.stream_type = MPEG_SYSTEM_STREAM;
    AnalysePacks(reader, info);
    if (info.sequence_headers == 0) {
      info.stream_type = MPEG_SYSTEM_WITHOUT_SEQUENCE;
      SetVideoDefaults(info);
      if (info.audio_streams == 0) SetAudioDefault(info);
    }
    reader.SetBasePosition(first_pack);
    return 0;
  }
  if (code == kSequenceHeaderCode) {
    info.stream_type = MPEG_VIDEO_STREAM;
    if (!ReadSequenceHeader(bits, info)) {
      orv::mpeg::TraceLine(orv::mpeg::kReaderTag, "ParseHeader()", "ERROR: Sequence header cut off");
      return -1;
    }
    return 0;
  }
  info.stream_type = MPEG_AUDIO_STREAM;
  // An audio stream gets video defaults too, so that StreamRates finds a frame rate to count with.
  SetVideoDefaults(info);
  SetAudioDefault(info);
  // The start-code search may have run to the end of the stream, so the audio test starts over
  // from the first byte.
  reader.Seek(0, MPEG_SEEK_SET);
  // Thirteen ones are the 12-bit sync word and the MPEG-1 identification bit; ReadAudioHeader goes
  // on from the bit after them.
  if (bits.Read(13) != 0x1FFF || !ReadAudioHeader(bits, info.audio[0])) {
    orv::mpeg::TraceLine(orv::mpeg::kReaderTag, "ParseHeader()", "ERROR: No MPEG stream");
    return -1;
  }
  return 0;
}

int ParseMpegPack(MpegReader& reader, MpegTimeStamp& stamp, bool skip) {
  const LONG start = reader.Tell();
  stamp.pts = 0;
  stamp.pts_position = 0;
  stamp.pts_flags = 0;
  BitReader bits(reader);
  PackWalker walker(reader, stamp.header);
  int result = 0;
  // With skip the start code is still ahead and is read here as 32 bits, prefix 00 00 01 included,
  // because ReadPackHeader expects to stand behind it.
  if ((skip && bits.Read(32) != (0x100 | kPackStartCode)) || !walker.ReadPackHeader()) {
    result = -1;
  } else {
    walker.SkipSystemHeader();
    PacketHead head;
    PackWalker::Packet packet;
    while ((packet = walker.ReadPacket(head)) == PackWalker::Packet::Read) {
      // A later stamp overwrites an earlier one; without any, the zeros set above remain.
      if (head.stamp.present) {
        stamp.pts = head.stamp.pts;
        stamp.pts_position = head.stamp.position;
        stamp.pts_flags = head.stamp.flags;
      }
      // Leaving at the limit keeps packet at Read, so a long pack counts as parsed and not as
      // malformed.
      if (reader.Tell() - start > Limit(walker, stamp.header)) break;
    }
    if (packet == PackWalker::Packet::Malformed) result = -1;
  }
  if (result != 0) {
    orv::mpeg::TraceLine(orv::mpeg::kPackParserTag, "ParsePack()", "ERROR: Malformed pack at %ld",
                         static_cast<long>(start));
  }
  reader.Seek(start, MPEG_SEEK_SET);
  return result;
}
