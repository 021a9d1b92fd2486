/*
 * Reads an AVI file held in memory into AviContents and writes one back out. ReadAvi checks the
 * RIFF frame, takes the streams from the header list, and only then sorts the movie's chunks into
 * them, because a chunk names its stream by position. What it stores per sample is an offset and
 * size within the caller's bytes, not the data. WriteAvi works from each stream's `written` data
 * instead, and patches each chunk's size in once its content is complete. Both directions share
 * the little-endian layout and the chunk ids defined at the top.
 */
#include "platform/vfw/avi_format.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/gdi/engine/pixel_format.h"

namespace orv::vfw {

namespace {

constexpr FOURCC kAvi = mmioFOURCC('A', 'V', 'I', ' ');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC kHdrl = mmioFOURCC('h', 'd', 'r', 'l');
constexpr FOURCC kAvih = mmioFOURCC('a', 'v', 'i', 'h');
constexpr FOURCC kStrl = mmioFOURCC('s', 't', 'r', 'l');
constexpr FOURCC kStrh = mmioFOURCC('s', 't', 'r', 'h');
constexpr FOURCC kStrf = mmioFOURCC('s', 't', 'r', 'f');
constexpr FOURCC kMovi = mmioFOURCC('m', 'o', 'v', 'i');
constexpr FOURCC kRec = mmioFOURCC('r', 'e', 'c', ' ');
constexpr FOURCC kIdx1 = mmioFOURCC('i', 'd', 'x', '1');
constexpr DWORD kAvifHasIndex = 0x00000010;
constexpr std::size_t kMainHeaderSize = 56;
constexpr std::size_t kStreamHeaderSize = 56;
constexpr std::size_t kShortStreamHeaderSize = 48;  // without the frame rectangle
constexpr std::size_t kIndexEntrySize = 16;

// Little-endian, so the first character of a chunk id ends up in the lowest byte. There is no
// bounds check here: callers make sure that four bytes follow `at`. The casts come before the
// shifts so that a high byte of 0x80 or more does not overflow an int.
DWORD Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<DWORD>(bytes[at]) | static_cast<DWORD>(bytes[at + 1]) << 8 |
         static_cast<DWORD>(bytes[at + 2]) << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
}

WORD Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8);
}

// One chunk: its id, and its data inside the parent.
struct Chunk {
  FOURCC id = 0;
  std::size_t header = 0;  // where its id is
  // An offset in the whole buffer, like `header`, and eight bytes past it.
  std::size_t data = 0;
  std::size_t size = 0;
};

// The chunks of a parent's data [begin, end). A chunk whose data does not fit in the parent
// fails the walk; the pad byte after an odd chunk may be missing at the parent's end.
class ChunkWalk {
public:
  // Needs begin <= end <= bytes.size(), as the remaining length is an unsigned difference. Next
  // keeps at_ from passing end_, so a nested walk over a chunk it returned stays within the buffer
  // too.
  ChunkWalk(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), at_(begin), end_(end) {}

  // False at the end or on a chunk that does not fit (then failed() is true).
  bool Next(Chunk& chunk) {
    if (end_ - at_ < 8) {
      // Nothing left is a proper end, and a single byte is taken as padding. Two to seven bytes
      // cannot hold a chunk header and fail the walk.
      failed_ = end_ != at_ && end_ - at_ != 1;
      return false;
    }
    chunk.id = Read32(bytes_, at_);
    chunk.header = at_;
    chunk.size = Read32(bytes_, at_ + 4);
    chunk.data = at_ + 8;
    // Compared by subtraction so that a huge size cannot wrap round. With 20 bytes left, the
    // header takes 8 and the data may have at most 12.
    if (chunk.size > end_ - chunk.data) {
      failed_ = true;
      return false;
    }
    at_ = chunk.data + chunk.size;
    // Chunks start on even distances: 5 bytes of data at 20 end at 25, and the next header is at
    // 26.
    if ((chunk.size & 1) != 0 && at_ < end_) ++at_;
    return true;
  }
  bool failed() const { return failed_; }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
  std::size_t end_;
  bool failed_ = false;
};

// The size test protects the read of the type, and also lets callers start a walk at data + 4.
bool IsList(std::span<const std::uint8_t> bytes, const Chunk& chunk, FOURCC type) {
  return chunk.id == kList && chunk.size >= 4 && Read32(bytes, chunk.data) == type;
}

// The stream number of a movi chunk id ("01db" is stream 1), or none.
std::optional<std::size_t> StreamOf(FOURCC id) {
  // The digits are the two lowest bytes of the id. An id such as "JUNK" has none and gives no
  // stream.
  const char first = static_cast<char>(id & 0xFF);
  const char second = static_cast<char>((id >> 8) & 0xFF);
  if (first < '0' || first > '9' || second < '0' || second > '9') return std::nullopt;
  return static_cast<std::size_t>((first - '0') * 10 + (second - '0'));
}

// A palette change inside a video stream: no frame.
bool IsPaletteChange(FOURCC id) {
  return static_cast<char>((id >> 16) & 0xFF) == 'p' && static_cast<char>((id >> 24) & 0xFF) == 'c';
}

// The caller must have checked for at least 48 bytes. With fewer than 56, rcFrame keeps the value
// it had. The length read here may be replaced at the end of ReadAvi.
void ReadStreamHeader(std::span<const std::uint8_t> bytes, const Chunk& chunk, AVISTREAMINFO& info) {
  const std::size_t at = chunk.data;
  info.fccType = Read32(bytes, at);
  info.fccHandler = Read32(bytes, at + 4);
  info.dwFlags = Read32(bytes, at + 8);
  info.wPriority = Read16(bytes, at + 12);
  info.wLanguage = Read16(bytes, at + 14);
  info.dwInitialFrames = Read32(bytes, at + 16);
  info.dwScale = Read32(bytes, at + 20);
  info.dwRate = Read32(bytes, at + 24);
  info.dwStart = Read32(bytes, at + 28);
  info.dwLength = Read32(bytes, at + 32);
  info.dwSuggestedBufferSize = Read32(bytes, at + 36);
  info.dwQuality = Read32(bytes, at + 40);
  info.dwSampleSize = Read32(bytes, at + 44);
  if (chunk.size >= kStreamHeaderSize) {
    // The cast restores the sign: 0xFFFF becomes -1, not 65535.
    info.rcFrame.left = static_cast<std::int16_t>(Read16(bytes, at + 48));
    info.rcFrame.top = static_cast<std::int16_t>(Read16(bytes, at + 50));
    info.rcFrame.right = static_cast<std::int16_t>(Read16(bytes, at + 52));
    info.rcFrame.bottom = static_cast<std::int16_t>(Read16(bytes, at + 54));
  }
}

// The stream is added only when its whole list is valid. A bad list fails the read instead of
// being skipped, since leaving it out would shift the numbers of the streams after it. If a header
// or format chunk is repeated, the last one counts.
bool ReadStreamList(std::span<const std::uint8_t> bytes, const Chunk& list, AviContents& contents) {
  AviStream stream;
  bool has_header = false;
  ChunkWalk walk(bytes, list.data + 4, list.data + list.size);
  for (Chunk chunk; walk.Next(chunk);) {
    if (chunk.id == kStrh) {
      if (chunk.size < kShortStreamHeaderSize) return false;
      ReadStreamHeader(bytes, chunk, stream.info);
      has_header = true;
    } else if (chunk.id == kStrf) {
      stream.format.assign(bytes.begin() + static_cast<std::ptrdiff_t>(chunk.data),
                           bytes.begin() + static_cast<std::ptrdiff_t>(chunk.data + chunk.size));
    }
  }
  if (walk.failed() || !has_header) return false;
  if (stream.info.fccType == streamtypeVIDEO) {
    // A video format is a bitmap header that fits in its chunk.
    if (stream.format.size() < sizeof(BITMAPINFOHEADER)) return false;
    // The header's first field is its own size. It must cover at least a BITMAPINFOHEADER and at
    // most the chunk, so 50 in a chunk of 44 bytes is refused.
    const DWORD header_size = Read32(stream.format, 0);
    if (header_size < sizeof(BITMAPINFOHEADER) || header_size > stream.format.size()) return false;
  }
  contents.streams.push_back(std::move(stream));
  return true;
}

bool ReadHeaderList(std::span<const std::uint8_t> bytes, const Chunk& list, AviContents& contents) {
  bool has_main = false;
  ChunkWalk walk(bytes, list.data + 4, list.data + list.size);
  for (Chunk chunk; walk.Next(chunk);) {
    if (chunk.id == kAvih) {
      if (chunk.size < kMainHeaderSize) return false;
      contents.micro_seconds_per_frame = Read32(bytes, chunk.data);
      contents.flags = Read32(bytes, chunk.data + 12);
      contents.width = Read32(bytes, chunk.data + 32);
      contents.height = Read32(bytes, chunk.data + 36);
      has_main = true;
    } else if (IsList(bytes, chunk, kStrl)) {
      if (!ReadStreamList(bytes, chunk, contents)) return false;
    }
  }
  // Next also returns false on a broken chunk, so the loop's end alone does not mean success.
  return !walk.failed() && has_main;
}

// Expects contents.streams to be filled already. Samples are appended in file order, including
// those inside 'rec ' lists, which are walked recursively; each nested list is smaller than its
// parent, so the recursion ends.
bool ReadMovie(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end, AviContents& contents) {
  ChunkWalk walk(bytes, begin, end);
  for (Chunk chunk; walk.Next(chunk);) {
    if (IsList(bytes, chunk, kRec)) {
      if (!ReadMovie(bytes, chunk.data + 4, chunk.data + chunk.size, contents)) return false;
      continue;
    }
    std::optional<std::size_t> number = StreamOf(chunk.id);
    // Chunks without a number, or for a stream the header did not declare, are skipped without
    // failing: with two streams, "02wb" is ignored.
    if (!number || *number >= contents.streams.size()) continue;
    AviStream& stream = contents.streams[*number];
    if (stream.info.fccType == streamtypeVIDEO && IsPaletteChange(chunk.id)) continue;
    stream.samples.push_back({chunk.data, chunk.size});
    // Kept in step with samples, one flag for each. The flags in the file's index are not read.
    stream.flags.push_back(AVIIF_KEYFRAME);
  }
  return !walk.failed();
}

// Every index entry must name a chunk that lies inside the movie list, either counted from the
// list's 'movi' type or from the file's start.
bool CheckIndex(std::span<const std::uint8_t> bytes, const Chunk& index, const Chunk& movie) {
  // Bytes after the last full entry are ignored: a size of 40 gives two entries. An index without
  // entries passes.
  const std::size_t count = index.size / kIndexEntrySize;
  const std::size_t movie_begin = movie.data;
  const std::size_t movie_end = movie.data + movie.size;
  // Settled by the first entry and then required of all the others, so one index cannot mix the
  // two ways of counting.
  std::optional<std::size_t> base;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = index.data + i * kIndexEntrySize;
    const FOURCC id = Read32(bytes, at);
    const std::size_t offset = Read32(bytes, at + 8);
    const std::size_t length = Read32(bytes, at + 12);
    auto fits = [&](std::size_t from) {
      const std::size_t header = from + offset;
      // The order matters: the id is read only once eight bytes are known to remain before the
      // movie's end. With the movie's data at 2000, the first chunk at 2004 has offset 4 from the
      // list or 2004 from the file's start.
      return header >= from && header >= movie_begin + 4 && header <= movie_end &&
             movie_end - header >= 8 && length <= movie_end - header - 8 && Read32(bytes, header) == id;
    };
    if (!base) {
      if (fits(movie_begin)) {
        base = movie_begin;
      } else if (fits(0)) {
        base = 0;
      } else {
        return false;
      }
    } else if (!fits(*base)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A size given in the header is returned unchanged. Otherwise it is row bytes times height, where
// a negative height counts by its magnitude: rows of 32 bytes and a height of -5 give 160. Zero
// means that no size could be worked out, that it exceeds 32 bits, or that the image has no rows.
std::size_t DibImageSize(const BITMAPINFOHEADER& header) {
  if (header.biSizeImage != 0) return header.biSizeImage;
  std::optional<std::size_t> row = gfx::DibRowBytes(header.biWidth, header.biBitCount);
  if (!row) return 0;
  // Widened first, because the magnitude of the lowest 32-bit value does not fit in 32 bits.
  const std::size_t height = static_cast<std::size_t>(std::abs(static_cast<long long>(header.biHeight)));
  if (height != 0 && *row > std::numeric_limits<DWORD>::max() / height) return 0;
  return *row * height;
}

// A nonzero biClrUsed is returned whatever the depth. Otherwise depths 1, 4 and 8 give 2, 16 and
// 256 entries, and other depths none.
std::size_t DibColorEntries(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  if (header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8) return std::size_t{1} << header.biBitCount;
  return 0;
}

// Clears `contents` first; after a failure it may hold the part read so far.
HRESULT ReadAvi(std::span<const std::uint8_t> bytes, AviContents& contents) {
  contents = {};
  if (bytes.size() < 12 || Read32(bytes, 0) != FOURCC_RIFF || Read32(bytes, 8) != kAvi) return AVIERR_BADFORMAT;
  const std::size_t riff_size = Read32(bytes, 4);
  // The RIFF size counts from byte 8, so a buffer of 1000 bytes allows at most 992. Bytes beyond
  // the stated size are not looked at.
  if (riff_size < 4 || riff_size > bytes.size() - 8) return AVIERR_BADFORMAT;
  bool has_header = false;
  std::optional<Chunk> movie;
  std::optional<Chunk> index;
  ChunkWalk walk(bytes, 12, 8 + riff_size);
  for (Chunk chunk; walk.Next(chunk);) {
    if (IsList(bytes, chunk, kHdrl) && !has_header) {
      if (!ReadHeaderList(bytes, chunk, contents)) return AVIERR_BADFORMAT;
      has_header = true;
    } else if (IsList(bytes, chunk, kMovi) && !movie) {
      // Only remembered here: its chunks can be sorted once the streams are known, and the index
      // checked once the movie's place is. Of repeated header lists, movies or indexes, the first
      // is used.
      movie = chunk;
    } else if (chunk.id == kIdx1 && !index) {
      index = chunk;
    }
  }
  if (walk.failed() || !has_header || !movie) return AVIERR_BADFORMAT;
  if (!ReadMovie(bytes, movie->data + 4, movie->data + movie->size, contents)) return AVIERR_BADFORMAT;
  if (index) {
    // A file may lack an index, but one that is present and wrong fails the read.
    if (!CheckIndex(bytes, *index, *movie)) return AVIERR_BADFORMAT;
    contents.has_index = true;
  }
  // Streams with a fixed sample size keep the length from their header.
  for (AviStream& stream : contents.streams) {
    // A video stream is as long as the frames it holds.
    if (stream.info.dwSampleSize == 0) stream.info.dwLength = static_cast<DWORD>(stream.samples.size());
  }
  return AVIERR_OK;
}

namespace {

// Builds nested chunks in one growing buffer. Each Begin needs an End with the position it
// returned, the innermost chunk first.
class ByteWriter {
public:
  void Put32(DWORD value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Put16(WORD value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void Put(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  // Starts a chunk (with a list type for LIST and RIFF); answers where its size goes.
  std::size_t Begin(FOURCC id, FOURCC type = 0) {
    Put32(id);
    const std::size_t size_at = bytes_.size();
    // A placeholder that End overwrites.
    Put32(0);
    if (type != 0) Put32(type);
    return size_at;
  }
  void End(std::size_t size_at) {
    // Counts everything after the size field, so a list's type is included. With the field at 4
    // and 13 bytes written, the size is 5. The pad byte added then is not part of this size, but
    // it is part of the enclosing chunk's, which is closed later.
    const std::size_t size = bytes_.size() - size_at - 4;
    for (int i = 0; i < 4; ++i) bytes_[size_at + i] = static_cast<std::uint8_t>(size >> (8 * i));
    if ((size & 1) != 0) bytes_.push_back(0);
  }
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
  std::vector<std::uint8_t> bytes_;
};

// The reverse of StreamOf: audio stream 12 becomes "12wb", and every type other than audio gets
// "db". Two digits allow numbers up to 99.
FOURCC ChunkIdOf(std::size_t number, const AviStream& stream) {
  const char tens = static_cast<char>('0' + number / 10);
  const char ones = static_cast<char>('0' + number % 10);
  if (stream.info.fccType == streamtypeAUDIO) return mmioFOURCC(tens, ones, 'w', 'b');
  return mmioFOURCC(tens, ones, 'd', 'b');
}

// Writes the 56 bytes in the order ReadStreamHeader takes them. Length and buffer size come from
// the caller, not from `info`.
void WriteStreamHeader(ByteWriter& out, const AVISTREAMINFO& info, DWORD length, DWORD buffer_size) {
  out.Put32(info.fccType);
  out.Put32(info.fccHandler);
  out.Put32(info.dwFlags);
  out.Put16(info.wPriority);
  out.Put16(info.wLanguage);
  out.Put32(info.dwInitialFrames);
  out.Put32(info.dwScale);
  out.Put32(info.dwRate);
  out.Put32(info.dwStart);
  out.Put32(length);
  out.Put32(buffer_size);
  out.Put32(info.dwQuality);
  out.Put32(info.dwSampleSize);
  out.Put16(static_cast<WORD>(info.rcFrame.left));
  out.Put16(static_cast<WORD>(info.rcFrame.top));
  out.Put16(static_cast<WORD>(info.rcFrame.right));
  out.Put16(static_cast<WORD>(info.rcFrame.bottom));
}

}  // namespace

std::vector<std::uint8_t> WriteAvi(const AviContents& contents) {
  DWORD total_frames = 0;
  DWORD largest = 0;
  DWORD micro_seconds = contents.micro_seconds_per_frame;
  std::vector<DWORD> largest_of(contents.streams.size(), 0);
  for (std::size_t s = 0; s < contents.streams.size(); ++s) {
    const AviStream& stream = contents.streams[s];
    for (const auto& sample : stream.written) largest_of[s] = std::max(largest_of[s], static_cast<DWORD>(sample.size()));
    largest_of[s] = std::max(largest_of[s], stream.info.dwSuggestedBufferSize);
    largest = std::max(largest, largest_of[s]);
    // The first video stream that has samples gives the frame count.
    if (stream.info.fccType == streamtypeVIDEO && total_frames == 0) {
      total_frames = static_cast<DWORD>(stream.written.size());
      if (micro_seconds == 0 && stream.info.dwRate != 0) {
        // A scale of 1 and a rate of 30 give 33333. The product is formed in 64 bits, as it easily
        // exceeds 32.
        micro_seconds = static_cast<DWORD>(1000000ULL * stream.info.dwScale / stream.info.dwRate);
      }
    }
  }

  ByteWriter out;
  const std::size_t riff = out.Begin(FOURCC_RIFF, kAvi);
  const std::size_t header_list = out.Begin(kList, kHdrl);
  const std::size_t main = out.Begin(kAvih);
  out.Put32(micro_seconds);
  // Bytes per second if each frame were as big as the largest chunk: 10000 bytes every 33333
  // microseconds give 300003. It is capped to fit the field, and zero when the frame time is
  // unknown.
  out.Put32(micro_seconds == 0 ? 0 : static_cast<DWORD>(std::min<unsigned long long>(
                                          0xFFFFFFFFULL, 1000000ULL * largest / micro_seconds)));
  out.Put32(0);
  // The flag is set regardless of contents.flags, because an index is always written below.
  out.Put32(contents.flags | kAvifHasIndex);
  out.Put32(total_frames);
  out.Put32(0);
  out.Put32(static_cast<DWORD>(contents.streams.size()));
  out.Put32(largest);
  out.Put32(contents.width);
  out.Put32(contents.height);
  // These bring the main header to 56 bytes, the least ReadHeaderList accepts.
  for (int i = 0; i < 4; ++i) out.Put32(0);
  out.End(main);
  for (std::size_t s = 0; s < contents.streams.size(); ++s) {
    const AviStream& stream = contents.streams[s];
    const std::size_t list = out.Begin(kList, kStrl);
    const std::size_t header = out.Begin(kStrh);
    WriteStreamHeader(out, stream.info, static_cast<DWORD>(stream.written.size()), largest_of[s]);
    out.End(header);
    const std::size_t format = out.Begin(kStrf);
    out.Put(stream.format);
    out.End(format);
    out.End(list);
  }
  out.End(header_list);

  struct IndexEntry {
    FOURCC id;
    DWORD flags;
    DWORD offset;
    DWORD size;
  };
  std::vector<IndexEntry> index;
  const std::size_t movie = out.Begin(kList, kMovi);
  // Index offsets count from the 'movi' type, which follows the four-byte size field. The first
  // sample's chunk therefore has offset 4, the form CheckIndex tries first.
  const std::size_t movie_type = movie + 4;
  // Samples of all streams, the first sample of each stream, then the second...
  std::size_t rounds = 0;
  for (const AviStream& stream : contents.streams) rounds = std::max(rounds, stream.written.size());
  for (std::size_t i = 0; i < rounds; ++i) {
    for (std::size_t s = 0; s < contents.streams.size(); ++s) {
      const AviStream& stream = contents.streams[s];
      // Shorter streams drop out: with three samples in stream 0 and one in stream 1, the order is
      // 0, 1, 0, 0.
      if (i >= stream.written.size()) continue;
      const FOURCC id = ChunkIdOf(s, stream);
      const std::size_t at = out.size();
      const std::size_t chunk = out.Begin(id);
      out.Put(stream.written[i]);
      out.End(chunk);
      // Needs a flag for every written sample. The offset is that of the chunk's id, taken before
      // Begin, and the size leaves out any pad byte.
      index.push_back({id, stream.flags[i], static_cast<DWORD>(at - movie_type),
                       static_cast<DWORD>(stream.written[i].size())});
    }
  }
  out.End(movie);
  const std::size_t index_chunk = out.Begin(kIdx1);
  for (const IndexEntry& entry : index) {
    out.Put32(entry.id);
    out.Put32(entry.flags);
    out.Put32(entry.offset);
    out.Put32(entry.size);
  }
  out.End(index_chunk);
  // Closed last, so that the RIFF size covers the index as well.
  out.End(riff);
  return out.Take();
}

}  // namespace orv::vfw
