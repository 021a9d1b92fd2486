#include "drivers/vcd/mpegread/mpeg_search.h"

#include "drivers/vcd/mpegread/mpeg_packets.h"
#include "drivers/vcd/mpegread/mpeg_stream_info.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"

namespace {

// The next start code of this value: the reader stands behind it; -1 at the end.
LONG FindCode(BitReader& bits, int wanted) {
  for (;;) {
    const int code = bits.NextStartCode();
    if (code < 0) return -1;
    if (code == wanted) return bits.BytePosition() - 4;
    // A zero after a prefix may begin the next one (00 00 01 00 00 01 BA).
    if (code == 0) bits.GiveBack(8);
  }
}

// The next picture and its coding type; -1 when the stream ends first, its header included.
LONG NextPictureHeader(BitReader& bits, int& coding_type) {
  const LONG position = FindCode(bits, kPictureCode);
  if (position < 0) return -1;
  const std::int64_t temporal_reference = bits.Read(10);
  const std::int64_t type = bits.Read(3);
  if (temporal_reference < 0 || type < 0) return -1;
  coding_type = static_cast<int>(type);
  return position;
}

}  // namespace

bool CheckPack(MpegReader& reader, bool entry) {
  const LONG start = reader.Tell();
  BitReader bits(reader);
  MpegStreamInfo scratch{};
  PackWalker walker(reader, scratch);
  bool valid = false;
  const std::int64_t code = bits.Peek(32);
  const int id = static_cast<int>(code & 0xFF);
  PacketHead head;
  // The next packet must be one of a video stream, with both time stamps at an entry point.
  if ((code >> 8) == 1 && id != kPackStartCode && id != kEndCode && IsVideo(id)) {
    bits.Read(32);
    const std::int64_t length = bits.Read(16);
    head.end = bits.BytePosition() + static_cast<LONG>(length < 0 ? 0 : length);
    if (length >= 0 && walker.ReadPacketHeader(id, head) &&
        (!entry || head.stamp.flags == MPEG_PTS_AND_DTS)) {
      for (;;) {
        const int next = bits.NextStartCode();
        if (next < 0 || next == kPackStartCode) break;
        if (next == kPictureCode) {
          const std::int64_t temporal_reference = bits.Read(10);
          const std::int64_t type = bits.Read(3);
          valid = temporal_reference >= 0 && type > 0;
          break;
        }
      }
    }
  }
  reader.Seek(start, MPEG_SEEK_SET);
  return valid;
}

LONG FindNextPack(MpegReader& reader) {
  BitReader bits(reader);
  const LONG position = FindCode(bits, kPackStartCode);
  if (position < 0) return -1;
  // Pass the pack header and a system header; whether a picture follows only goes to the trace.
  MpegStreamInfo scratch{};
  PackWalker walker(reader, scratch);
  if (walker.ReadPackHeader()) {
    walker.SkipSystemHeader();
    if (!CheckPack(reader, false)) {
      orv::mpeg::TraceLine(orv::mpeg::kReaderTag, "FindNextPack()", "Pack at %ld leads to no picture",
                           static_cast<long>(position));
    }
  }
  reader.Seek(position, MPEG_SEEK_SET);
  return position;
}

LONG FindNextPicture(MpegReader& reader, bool intra) {
  if (intra) return FindNextIntraPicture(reader);
  BitReader bits(reader);
  int coding_type = 0;
  const LONG position = NextPictureHeader(bits, coding_type);
  if (position >= 0) reader.Seek(position + 4, MPEG_SEEK_SET);
  return position;
}

LONG FindNextIntraPicture(MpegReader& reader) {
  BitReader bits(reader);
  for (;;) {
    int coding_type = 0;
    const LONG position = NextPictureHeader(bits, coding_type);
    if (position < 0) return -1;
    if (coding_type == kIntraCoded) {
      reader.Seek(position + 4, MPEG_SEEK_SET);
      return position;
    }
  }
}

LONG FindNextGroupOfPictures(MpegReader& reader) {
  BitReader bits(reader);
  return FindCode(bits, kGroupCode);
}

LONG FindEntryPoint(MpegReader& reader, BYTE stream_type) {
  reader.Seek(0, MPEG_SEEK_SET);
  const LONG position =
      stream_type == MPEG_SYSTEM_STREAM ? FindNextPack(reader) : FindNextIntraPicture(reader);
  if (position >= 0) reader.Seek(position, MPEG_SEEK_SET);
  return position;
}
