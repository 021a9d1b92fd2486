/*
 * Decodes MPEG-1 pack, packet, sequence and audio headers bit by bit. A PackWalker is driven in
 * stream order: ReadPackHeader, SkipSystemHeader, then ReadPacket until it stops answering Read.
 * ReadPacket reads the packet header, looks in the payload for stream facts still missing from the
 * shared info, and moves the reader to the packet's end. The bit reader works on the same reader
 * as the walker, so both share one position. A negative read means the stream has ended.
 */
#include "drivers/vcd/mpegread/mpeg_packets.h"

#include "drivers/vcd/mpegread/mpeg_analysis.h"

namespace {

// Maps the order of the coefficients in the stream to raster order: the third byte read belongs at
// index 8, the start of the second row.
constexpr int kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A 33-bit time stamp behind its 4-bit prefix, with its three marker bits; -1 when cut off.
std::int64_t ReadTimeStamp(BitReader& bits) {
  // A stamp of 90000 arrives as high 0, middle 2 and low 24464, as 2 * 32768 + 24464 = 90000.
  // Marker bits must be present, but their values are not checked.
  const std::int64_t high = bits.Read(3);
  const std::int64_t marker1 = bits.Read(1);
  const std::int64_t middle = bits.Read(15);
  const std::int64_t marker2 = bits.Read(1);
  const std::int64_t low = bits.Read(15);
  const std::int64_t marker3 = bits.Read(1);
  if (high < 0 || marker1 < 0 || middle < 0 || marker2 < 0 || low < 0 || marker3 < 0) return -1;
  return (high << 30) | (middle << 15) | low;
}

// A cut-off matrix leaves the entries read so far overwritten, so the caller passes a copy it can
// throw away.
bool ReadMatrix(BitReader& bits, BYTE (&matrix)[64]) {
  for (int scan : kZigzag) {
    const std::int64_t value = bits.Read(8);
    if (value < 0) return false;
    matrix[scan] = static_cast<BYTE>(value);
  }
  return true;
}

}  // namespace

bool ReadSequenceHeader(BitReader& bits, MpegStreamInfo& info) {
  const std::int64_t horizontal = bits.Read(12);
  const std::int64_t vertical = bits.Read(12);
  bits.Read(4);  // aspect ratio
  const std::int64_t rate_code = bits.Read(4);
  const std::int64_t bit_rate = bits.Read(18);
  const std::int64_t rest = bits.Read(12);  // marker, buffer size, constrained flag
  if (horizontal < 0 || vertical < 0 || rate_code < 0 || bit_rate < 0 || rest < 0) return false;
  // All fields go into a copy that replaces info only at the end, so a cut-off header changes
  // nothing. A load flag of 0 keeps the matrix info already had.
  MpegStreamInfo read = info;
  read.horizontal_size = static_cast<WORD>(horizontal);
  read.vertical_size = static_cast<WORD>(vertical);
  read.picture_rate_code = static_cast<BYTE>(rate_code);
  read.video_bit_rate = static_cast<DWORD>(bit_rate);
  const std::int64_t load_intra = bits.Read(1);
  if (load_intra < 0 || (load_intra == 1 && !ReadMatrix(bits, read.intra_matrix))) return false;
  const std::int64_t load_non_intra = bits.Read(1);
  if (load_non_intra < 0 || (load_non_intra == 1 && !ReadMatrix(bits, read.non_intra_matrix))) {
    return false;
  }
  read.sequence_headers = static_cast<BYTE>(info.sequence_headers + 1);
  info = read;
  return true;
}

bool ReadAudioHeader(BitReader& bits, MpegAudioInfo& audio) {
  const std::int64_t layer = bits.Read(2);
  // Read only to get past it to the bit rate.
  const std::int64_t protection = bits.Read(1);
  const std::int64_t bit_rate = bits.Read(4);
  const std::int64_t sampling = bits.Read(2);
  if (layer < 0 || protection < 0 || bit_rate < 0 || sampling < 0) return false;
  audio.layer = static_cast<BYTE>(layer);
  audio.bit_rate_index = static_cast<BYTE>(bit_rate);
  audio.sampling_index = static_cast<BYTE>(sampling);
  return true;
}

bool PackWalker::ReadPackHeader() {
  if (bits_.Read(4) < 0) return false;  // '0010'
  if (seen_audio_stamp_) {
    // Takes the same 36 bits as ReadTimeStamp, without decoding them. Neither branch keeps the
    // clock value; both only bring the reader to the mux rate.
    if (bits_.Read(32) < 0 || bits_.Read(4) < 0) return false;  // the SCR with its markers
  } else if (ReadTimeStamp(bits_) < 0) {
    return false;
  }
  const std::int64_t marker = bits_.Read(1);
  const std::int64_t mux_rate = bits_.Read(22);
  const std::int64_t marker2 = bits_.Read(1);
  if (marker < 0 || mux_rate < 0 || marker2 < 0) return false;
  info_.mux_rate = static_cast<DWORD>(mux_rate);
  return true;
}

void PackWalker::SkipSystemHeader() {
  if (bits_.Peek(32) != (0x100 | kSystemHeaderCode)) return;
  bits_.Read(32);
  // These 64 bits are the header's length and its fixed fields. The length is not used: the stream
  // entries behind them are told by their first bit.
  if (bits_.Read(32) < 0 || bits_.Read(32) < 0) return;
  // Each entry is 3 bytes and starts with a 1 bit, while a start code starts with 0, so the loop
  // stops at the next packet or pack.
  while (bits_.Peek(1) == 1) {
    if (bits_.Read(24) < 0) return;
  }
}

bool PackWalker::ReadPacketHeader(int stream_id, PacketHead& head) {
  // Callers may reuse head for several packets; without this, one without a stamp would seem to
  // carry the previous one's.
  head.stamp = {};
  // This private stream has no stuffing, buffer size or stamps; its data follows the length
  // directly.
  if (stream_id == 0xBF) return true;
  while (bits_.Peek(8) == 0xFF && bits_.BytePosition() < head.end) bits_.Read(8);
  // The bits 01 announce the 2-byte buffer size field.
  if (bits_.Peek(2) == 1 && bits_.Read(16) < 0) return false;
  const std::int64_t prefix = bits_.Peek(4);
  if (prefix == 2 || prefix == 3) {
    // Taken before the prefix is read, because the prefix shares its byte with the top bits of the
    // PTS.
    const LONG position = bits_.BytePosition();
    bits_.Read(4);
    const std::int64_t pts = ReadTimeStamp(bits_);
    if (pts < 0) return false;
    // The DTS is only read past; its presence is kept in the flags.
    if (prefix == 3 && (bits_.Read(4) < 0 || ReadTimeStamp(bits_) < 0)) return false;
    head.stamp = {true, static_cast<DWORD>(pts), static_cast<DWORD>(position),
                  prefix == 3 ? MPEG_PTS_AND_DTS : MPEG_PTS_ONLY};
  } else if (bits_.Read(8) < 0) {
    return false;
  }
  return bits_.BytePosition() <= head.end;
}

PackWalker::Packet PackWalker::ReadPacket(PacketHead& head) {
  const std::int64_t code = bits_.Peek(32);
  if (code < 0 || (code >> 8) != 1) return Packet::None;
  // The code is only peeked at, so a pack start or end code is still ahead of the reader for the
  // caller.
  if ((code & 0xFF) == kPackStartCode || (code & 0xFF) == kEndCode) return Packet::None;
  bits_.Read(32);
  const std::int64_t length = bits_.Read(16);
  if (length < 0) return Packet::Malformed;
  head.stream_id = static_cast<int>(code & 0xFF);
  // The length counts from behind its own field: for a packet at 12 with length 2000, the end is
  // 12 + 6 + 2000 = 2018.
  head.end = bits_.BytePosition() + static_cast<LONG>(length);
  if (head.end > reader_.Size()) return Packet::Malformed;
  if (!ReadPacketHeader(head.stream_id, head)) return Packet::Malformed;
  if (head.stream_id >= 0xC0) seen_stream_ = true;
  if (IsAudio(head.stream_id)) {
    ReadAudioFields(head);
    // From now on ReadPackHeader skips the clock without decoding it.
    if (head.stamp.present) seen_audio_stamp_ = true;
  } else if (IsVideo(head.stream_id) && info_.sequence_headers == 0) {
    FindSequenceHeader(head);
  }
  // Relative, so that a packet ending in the buffered bytes keeps them.
  reader_.Seek(head.end - reader_.Tell(), MPEG_SEEK_CUR);
  return Packet::Read;
}

void PackWalker::ReadAudioFields(const PacketHead& head) {
  // A stream is described once, by the first valid frame header found in its packets.
  for (int i = 0; i < info_.audio_streams; ++i) {
    if (info_.audio[i].stream_id == head.stream_id) return;
  }
  if (info_.audio_streams >= kMpegMaxAudioStreams) return;
  // The first frame header in the packet: 12 sync bits and the ID bit of MPEG-1 audio, with a
  // layer, a bit rate and a sampling rate that exist.
  int previous = -1;
  for (LONG left = head.end - bits_.BytePosition(); left > 0; --left) {
    const int byte = bits_.ReadByte();
    if (byte < 0) return;
    // The second byte gives the last 4 sync bits and the ID bit; its low 3 bits already belong to
    // the header fields and are given back. FF FD 80 yields layer code 2, bit-rate index 8 and
    // sampling index 0.
    if (previous == 0xFF && (byte & 0xF8) == 0xF8) {
      bits_.GiveBack(3);
      MpegAudioInfo audio{};
      if (!ReadAudioHeader(bits_, audio)) return;
      if (audio.layer != 0 && audio.bit_rate_index != 15 && audio.sampling_index != 3) {
        audio.stream_id = static_cast<BYTE>(head.stream_id);
        info_.audio[info_.audio_streams++] = audio;
        return;
      }
      // Not a frame header: go on from the next whole byte.
      left = head.end - bits_.BytePosition() + 1;
      previous = -1;
      continue;
    }
    previous = byte;
  }
}

void PackWalker::FindSequenceHeader(const PacketHead& head) {
  // Starting with all ones means four real bytes are needed for a match. From 0, a payload that
  // begins with 01 B3 would match after two.
  unsigned window = 0xFFFFFFFF;
  for (LONG left = head.end - bits_.BytePosition(); left > 0; --left) {
    const int byte = bits_.ReadByte();
    if (byte < 0) return;
    window = (window << 8) | static_cast<unsigned>(byte);
    if (window == (0x100u | kSequenceHeaderCode)) {
      // The result can be ignored: after a cut-off header sequence_headers is still 0, so the next
      // video packet is searched too.
      ReadSequenceHeader(bits_, info_);
      return;
    }
  }
}
