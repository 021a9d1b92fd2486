/*
 * Copies the bytes between two frame numbers into a new MPEG file and shifts the copied time
 * stamps so that they follow on from the header's. Run drives one copy: Analyse reads the source's
 * rates, frame numbers become byte offsets, Write builds the file and Renumber patches it in
 * place. The reader's position is shared state: searches move it and CopyBytes reads from wherever
 * it stands, so a seek has to come between them. The steps of Write return 0 or 2 and leave
 * closing and deleting a failed copy to Run.
 */
#include "drivers/vcd/mpgcopy/stream_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <strings.h>

#include "config/orvcfg.h"
#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_search.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"
#include "platform/kernel/file.h"

namespace {

constexpr const char* kTag = "MPEG Record";
// The end code of an MPEG-1 system stream, written behind the last copied byte.
constexpr BYTE kEndCode[4] = {0x00, 0x00, 0x01, 0xB9};

#define COPY_TRACE(...) orv::mpeg::TraceLine(kTag, "CopyMpegStream()", __VA_ARGS__)

// The five bytes of a PTS field: the packet's flags nibble, the stamp with bit 32 zero, and a
// marker bit behind each part.
void EncodePts(DWORD pts, BYTE flags, BYTE (&bytes)[5]) {
  // Bit 3 stays zero as bit 32 of the stamp. A stamp of 90000 with flags 0x20 gives 21 00 05 BF
  // 21.
  bytes[0] = static_cast<BYTE>(flags | ((pts >> 30) & 0x03) << 1 | 1);
  bytes[1] = static_cast<BYTE>(pts >> 22);
  bytes[2] = static_cast<BYTE>(((pts >> 15) & 0x7F) << 1 | 1);
  bytes[3] = static_cast<BYTE>(pts >> 7);
  bytes[4] = static_cast<BYTE>((pts & 0x7F) << 1 | 1);
}

}  // namespace

// The request is held by reference, so it must outlive this object; the source name is its own
// copy.
StreamCopy::StreamCopy(const MPEGCOPYREQUEST& request, std::string source)
    : request_(request), source_name_(std::move(source)) {}

// Fills source for both the original and, from Renumber, the finished copy. The rates must be
// known before any frame can be turned into a byte offset.
bool StreamCopy::Analyse(const std::string& path, bool writable, Source& source) const {
  source.reader = OpenMpegReader(path.c_str(), writable);
  if (!source.reader) {
    COPY_TRACE("ERROR: Could not open the file for reading");
    return false;
  }
  if (AnalyseMpegStream(*source.reader, source.info) != 0) {
    COPY_TRACE("ERROR: Could not parse the file structure");
    return false;
  }
  if (!StreamRates(source.info, source.rates)) {
    COPY_TRACE("ERROR: No frame rate or bit rate in the stream (code %u)", source.info.picture_rate_code);
    return false;
  }
  source.size = source.reader->Size();
  // The analysis has moved the reader; the entry point is searched from the first byte.
  source.reader->Seek(0, MPEG_SEEK_SET);
  source.entry = FindEntryPoint(*source.reader, source.info.stream_type);
  return true;
}

WORD StreamCopy::Run() {
  if (request_.wSourceType != MPEG_SOURCE_CDI && _access(source_name_.c_str(), 0) != 0) {
    COPY_TRACE("ERROR:Access to FAT filenmae %s denied by DOS", source_name_.c_str());
    return 2;
  }
  if (!Analyse(source_name_, false, source_)) return 2;
  // Creating the destination over the source would empty the source before it is read.
  char source_path[260], destination_path[260];
  // Compared without regard to case, since DOS names differing only in case are one file. If
  // either path cannot be resolved the check is skipped.
  if (_fullpath(source_path, source_name_.c_str(), sizeof source_path) != nullptr &&
      _fullpath(destination_path, request_.lpszDestination, sizeof destination_path) != nullptr &&
      strcasecmp(source_path, destination_path) == 0) {
    COPY_TRACE("ERROR: The destination is the source %s", source_path);
    return 2;
  }
  converter_ = std::make_unique<FrameCountConverter>(source_.rates.bit_rate, source_.rates.frames_per_second);
  COPY_TRACE("MPEG file size is %ld", static_cast<long>(source_.size));
  COPY_TRACE("Entry point to first picture %ld", static_cast<long>(source_.entry));
  COPY_TRACE("Total amount of frames in stream = %ld",
             static_cast<long>(converter_->BytesToFrames(static_cast<DWORD>(source_.size))));

  start_byte_ = converter_->FramesToBytes(request_.dwFirstFrame);
  end_byte_ = converter_->FramesToBytes(request_.dwLastFrame);
  COPY_TRACE("Start the stream copy from: %ld", static_cast<long>(start_byte_));
  COPY_TRACE("End the stream copy at: %ld", static_cast<long>(end_byte_));
  // Equal offsets pass here and fail later in Write, where no bytes are left to copy.
  if (end_byte_ > static_cast<DWORD>(source_.size) || start_byte_ > end_byte_) {
    COPY_TRACE("ERROR: Copy paramters are invalid");
    return 2;
  }
  free_space_ = FreeSpace();

  WORD result = Write();
  // The source is closed first; Renumber then opens the destination by name, which Write has
  // already closed on success.
  source_.reader.reset();
  if (result == 0 && request_.dwFirstFrame != 0) Renumber();
  // A failed Write can leave the file open, and it must be closed before it is removed.
  if (result != 0 && destination_ != HFILE_ERROR) {
    _lclose(destination_);
    destination_ = HFILE_ERROR;
  }
  // A broken copy must not stand under the recording's name.
  if (result != 0 && created_) dos_remove(request_.lpszDestination);
  return result;
}

// Bytes the copy may use: the drive's free space less the configured reserve. A failed query gives
// 0, which makes Write refuse the copy.
LONG StreamCopy::FreeSpace() const {
  char full[260];
  diskfree_t free{};
  if (_fullpath(full, request_.lpszDestination, sizeof full) == nullptr ||
      _dos_getdiskfree(static_cast<unsigned>(full[0] - 'A' + 1), &free) != 0) {
    return 0;
  }
  DWORD min_free = kDefaultMinFree;
  if (CONFIGREADITEM("\\hardware\\recording\\minfree", CONFIG_DWORD, &min_free, sizeof min_free) != CONFIG_OK) {
    min_free = kDefaultMinFree;
  }
  // Worked out in 64 bits because the product can pass 32. With 3 MB free and the default reserve
  // of 1 MB, 2097152 remains; a reserve above the free space clamps to 0.
  const std::int64_t bytes = std::int64_t{free.sectors_per_cluster} * free.avail_clusters *
                                 free.bytes_per_sector - std::int64_t{min_free};
  return static_cast<LONG>(std::clamp<std::int64_t>(bytes, 0, 0x7FFFFFFF));
}

// Returns the failure code so that a caller can trace and leave in one statement.
WORD StreamCopy::Fail(const char* message) {
  COPY_TRACE("%s", message);
  return 2;
}

// From byte 0 the source is copied straight through. Otherwise the header packs go first, then the
// body is laid over them from a picture in the fifth pack; both ways end with the tail and the end
// code.
WORD StreamCopy::Write() {
  MpegReader& reader = *source_.reader;
  pts_step_ = kDefaultPtsStep;
  destination_ = _lcreat(request_.lpszDestination, 0);
  if (destination_ == HFILE_ERROR) return Fail("ERROR: Could not open the destination file");
  created_ = true;
  buffer_.assign(kTransferBlock, 0);

  LONG count = 0;
  if (start_byte_ == 0) {
    reader.Seek(0, MPEG_SEEK_SET);
    count = static_cast<LONG>(end_byte_ - start_byte_);
    COPY_TRACE("Number of bytes to copy from 0:  %ld", static_cast<long>(count));
  } else {
    DWORD first_pts = 0;
    LONG mark = 0;
    if (WORD header = WriteHeader(first_pts, mark); header != 0) return header;

    // Where the body goes: the first picture of the last header pack.
    reader.Seek(0, MPEG_SEEK_SET);
    // In a system stream any picture will do as the cut; in other streams only an intra picture is
    // taken.
    const bool intra_only = source_.info.stream_type != MPEG_SYSTEM_STREAM;
    LONG cut = -1;
    // Each call goes on from the last picture found; those before the fifth pack are passed over.
    do {
      cut = FindNextPicture(reader, intra_only);
    } while (cut >= 0 && cut < mark);
    if (cut < 0) return Fail("ERROR: No picture in the header packs");
    COPY_TRACE("First Intra %ld ", static_cast<long>(cut));

    if (end_byte_ == start_byte_) {
      count = 0;
    } else {
      // The body starts at the first picture behind the start byte, searched from one second
      // before it, and its first part runs to the next pack.
      const LONG second = static_cast<LONG>(source_.rates.bit_rate / 8);
      reader.Seek(std::max<LONG>(0, static_cast<LONG>(start_byte_) - second), MPEG_SEEK_SET);
      LONG body = -1;
      // A picture exactly at the start byte is passed over too, as the body must begin behind it.
      do {
        body = FindNextPicture(reader, false);
      } while (body >= 0 && body <= static_cast<LONG>(start_byte_));
      if (body < 0) return Fail("ERROR: No picture behind the start of the copy");
      const LONG next_pack = FindNextPack(reader);
      if (next_pack < 0) return Fail("ERROR: No pack behind the start of the copy");
      COPY_TRACE("Last Intra %ld byte to copy %ld", static_cast<long>(body),
                 static_cast<long>(next_pack - body));
      // Goes back into the header already written, so the body replaces what followed the cut in
      // its last pack.
      if (_llseek(destination_, cut, 0) != cut) return Fail("ERROR: Write to destination failed");
      reader.Seek(body, MPEG_SEEK_SET);
      if (WORD copied = CopyBytes(next_pack - body); copied != 0) return copied;

      // This search moves the reader, so the seek below has to come after it.
      FindPtsStep(next_pack, first_pts);
      const LONG from = std::max(source_.entry, next_pack);
      reader.Seek(from, MPEG_SEEK_SET);
      // The end byte may lie before the next pack; the count is then 0 and the copy fails below.
      count = std::max<LONG>(0, static_cast<LONG>(end_byte_) - from);
      COPY_TRACE("Number of bytes to copy  %ld", static_cast<long>(count));
    }
  }

  // Too little space shortens the main part instead of failing, unless nothing at all is left.
  count = std::min(count, free_space_);
  if (count == 0) return Fail("ERROR: Nothing to do: 0 Bytes to copy");
  if (WORD copied = CopyBytes(count); copied != 0) return copied;
  if (WORD tail = CopyTail(); tail != 0) return tail;

  COPY_TRACE("Copy end of sequence");
  if (_lwrite(destination_, kEndCode, sizeof kEndCode) != sizeof kEndCode) {
    return Fail("ERROR: Write to destination failed");
  }
  // Cleared before the close, so that Run does not close the handle a second time when the close
  // fails.
  const HFILE closing = destination_;
  destination_ = HFILE_ERROR;
  if (_lclose(closing) == HFILE_ERROR) return Fail("ERROR: Failed to close the file");
  return 0;
}

// Copies the first five packs and reports where the fifth starts. With packs at 0, 2000, 4000,
// 6000, 8000 and 10000, mark is 8000 and 10000 bytes are written. first_pts is the first stamp
// met, and keeps the caller's value if there is none.
WORD StreamCopy::WriteHeader(DWORD& first_pts, LONG& mark) {
  MpegReader& reader = *source_.reader;
  reader.Seek(0, MPEG_SEEK_SET);
  bool have_pts = false;
  LONG found = 0;
  for (int pack = 1; pack <= kHeaderPacks; ++pack) {
    MpegTimeStamp stamp{};
    ParseMpegPack(reader, stamp, true);
    if (!have_pts && stamp.pts_flags != 0) {
      first_pts = stamp.pts;
      have_pts = true;
      COPY_TRACE("First frame = %ld", static_cast<long>(first_pts));
    }
    // Steps over the pack's start code, or the search would find the same pack again.
    reader.Seek(4, MPEG_SEEK_CUR);
    found = FindNextPack(reader);
    if (found < 0) return Fail("ERROR: The source has fewer packs than its header needs");
    if (pack == kHeaderPacks - 1) mark = found;
  }
  COPY_TRACE("End of source sequence header at %ld, offset to last Pack = %ld",
             static_cast<long>(found), static_cast<long>(mark));
  reader.Seek(0, MPEG_SEEK_SET);
  return CopyBytes(found - reader.Tell());
}

// Measures the ticks per picture from the first two packs that carry both PTS and DTS, and sets
// the offset Renumber subtracts. With fewer than two, the step stays at the default set by Write.
void StreamCopy::FindPtsStep(LONG from, DWORD first_pts) {
  MpegReader& reader = *source_.reader;
  const BYTE code = source_.info.picture_rate_code;
  reader.Seek(from, MPEG_SEEK_SET);
  DWORD anchors[2] = {0, 0};
  int found = 0;
  LONG position = from;
  while (found < 2 && position >= 0 && position < source_.size) {
    MpegTimeStamp stamp{};
    ParseMpegPack(reader, stamp, true);
    if (stamp.pts_flags == MPEG_PTS_AND_DTS) {
      if (found == 0) COPY_TRACE("Found it");
      anchors[found++] = stamp.pts;
    }
    reader.Seek(4, MPEG_SEEK_CUR);
    position = FindNextPack(reader);
  }
  // A picture rate code of 0 has no step of its own.
  if (found == 2 && code != 0) {
    // The absolute value makes the order of the two irrelevant: 900000 and 910800 give -10800,
    // then 10800, and at code 3 a step of 3600. The 16 bits hold gaps up to 32767 ticks.
    const auto difference = static_cast<std::int16_t>(static_cast<WORD>(anchors[0] - anchors[1]));
    pts_step_ = static_cast<DWORD>(std::abs(int{difference})) / code;
  }
  COPY_TRACE("divisor = %ld current PTS pos = %ld, lPtsSize = %ld", static_cast<long>(code),
             static_cast<long>(position), static_cast<long>(pts_step_));
  // Chosen so that the first anchor becomes first_pts + code * step: with a step of 3600 and code
  // 3, it lands 10800 ticks behind the header's first stamp.
  pts_offset_ = anchors[0] - code * pts_step_ - first_pts;
  COPY_TRACE("Last frame = %ld PtsSize = %ld", static_cast<long>(anchors[0]), static_cast<long>(pts_step_));
}

// Copies from the reader's position to the destination's, in blocks: 150000 bytes go as 60000,
// 60000 and 30000. A count of 0 or less succeeds without writing. Write must have sized the buffer
// before.
WORD StreamCopy::CopyBytes(LONG count) {
  MpegReader& reader = *source_.reader;
  while (count > 0) {
    const LONG block = std::min(count, kTransferBlock);
    const LONG got = reader.Read(buffer_.data(), block);
    // A short read is carried on with; only a read of nothing before the count is reached fails.
    if (got <= 0) return Fail("ERROR: Read from source failed");
    if (_lwrite(destination_, buffer_.data(), static_cast<UINT>(got)) != static_cast<UINT>(got)) {
      return Fail("ERROR: Write to destination failed");
    }
    count -= got;
  }
  return 0;
}

// Extends the copy to just before the next stamped pack, if one starts within a second of stream.
// If none does, nothing is added.
WORD StreamCopy::CopyTail() {
  MpegReader& reader = *source_.reader;
  const LONG current = reader.Tell();
  COPY_TRACE("Current position = %ld", static_cast<long>(current));
  // Wider than LONG, so that a position near the 2 GB end cannot overflow.
  const long long limit = static_cast<long long>(current) + source_.rates.bit_rate / 8;
  LONG tail_end = current;
  for (;;) {
    const LONG pack = FindNextPack(reader);
    if (pack < 0 || pack > limit) break;
    MpegTimeStamp stamp{};
    ParseMpegPack(reader, stamp, true);
    if (stamp.pts_flags != 0) {
      tail_end = pack;
      break;
    }
    reader.Seek(4, MPEG_SEEK_CUR);
  }
  reader.Seek(current, MPEG_SEEK_SET);
  // Caps the tail at one block: a stamped pack 70000 bytes on still adds only 60000.
  return CopyBytes(std::min(tail_end - current, kTransferBlock));
}

// Patches stamps in the finished file without changing its length. It begins at the fifth pack,
// where the body was laid in, so the first four keep the source's stamps.
void StreamCopy::Renumber() {
  Source copy;
  if (!Analyse(request_.lpszDestination, true, copy)) return;
  MpegReader& reader = *copy.reader;
  reader.Seek(0, MPEG_SEEK_SET);
  LONG pack = -1;
  for (int i = 0; i < kHeaderPacks; ++i) {
    // The first search must not step, or it would miss a pack at byte 0.
    if (i > 0) reader.Seek(4, MPEG_SEEK_CUR);
    pack = FindNextPack(reader);
    if (pack < 0) return;
  }
  while (pack >= 0) {
    MpegTimeStamp stamp{};
    ParseMpegPack(reader, stamp, true);
    if (stamp.pts_flags != 0) {
      COPY_TRACE("Found PTS");
      // Unsigned arithmetic, so an offset that wrapped below zero still gives the right stamp.
      const DWORD renumbered = stamp.pts - pts_offset_;
      BYTE bytes[5];
      EncodePts(renumbered, stamp.pts_flags, bytes);
      COPY_TRACE("New PTS = %lu  to offset in file %lu", static_cast<unsigned long>(renumbered),
                 static_cast<unsigned long>(stamp.pts_position));
      COPY_TRACE("Computed PTS =  %x %x %x %x %x\n", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
      reader.Seek(static_cast<LONG>(stamp.pts_position), MPEG_SEEK_SET);
      if (reader.Write(bytes, sizeof bytes) != sizeof bytes) COPY_TRACE("ERROR: Write to destination failed");
      // The write left the reader inside the packet; the step below counts from the pack's start.
      reader.Seek(pack, MPEG_SEEK_SET);
    }
    reader.Seek(4, MPEG_SEEK_CUR);
    pack = FindNextPack(reader);
  }
}
