// AVIFile: files opened for reading are read whole and parsed once; files created for writing
// collect their streams' samples and are written out at their last release.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/kernel/trace.h"
#include "platform/vfw/avi_format.h"
#include "platform/vfw/vfw.h"

namespace {

using orv::vfw::AviContents;
using orv::vfw::AviStream;

// The largest file read into memory.
constexpr long kMaxFileBytes = 512L * 1024 * 1024;

}  // namespace

// Implements the AVIFile calls on files held in memory, with reference counts deciding when a file
// ends. For reading, AVIFileOpen loads and parses the bytes, AVIFileGetStream hands out stream
// objects, and a frame reader copies single images out of those bytes. For writing, a stream is
// created, given its format and then its samples in order; nothing reaches the disk until the
// count falls to 0. Each reference to a file's stream also counts on the file, so callers may
// release the file before its streams.
struct AviFileObject {
  ULONG references = 1;
  bool writing = false;
  HFILE file = HFILE_ERROR;  // a file being written stays open until it is written
  std::vector<std::uint8_t> bytes;
  AviContents contents;
  std::vector<AviStreamObject*> streams;  // one object per stream, made on first use
};

// Comes in two kinds: a file's own stream has file and number, a compressed one has only source.
// stream() and owner() follow source until they reach a file's own object, so the other functions
// need not tell the kinds apart.
struct AviStreamObject {
  ULONG references = 1;
  AviFileObject* file = nullptr;
  // An index rather than a pointer, because AVIFileCreateStream grows the vector and may move its
  // elements. For the same reason a reference from stream() must not be kept across that call.
  std::size_t number = 0;
  AviStreamObject* source = nullptr;  // a compressed stream writes through its source
  AviStream& stream() { return source != nullptr ? source->stream() : file->contents.streams[number]; }
  AviFileObject* owner() { return source != nullptr ? source->owner() : file; }
};

// Holds what is worked out once in AVIStreamGetFrameOpen, so that fetching a frame is a size check
// and a copy.
struct AviFrameReader {
  AviStreamObject* stream = nullptr;
  BITMAPINFOHEADER header{};
  std::size_t table_bytes = 0;
  // Both the number of bytes copied per frame and the least a sample must hold.
  std::size_t image_size = 0;
  std::vector<std::uint8_t> packed;  // header, colour table, the last frame's bits
};

namespace {

// Finds the size by seeking to the end. A file over the limit fails like one that cannot be
// opened, and the handle is closed either way.
bool ReadWhole(LPCSTR name, std::vector<std::uint8_t>& bytes) {
  const HFILE file = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return false;
  const LONG size = _llseek(file, 0, 2);
  // Seeking back to 0 is needed because the size query left the file pointer at the end, where
  // nothing is left to read.
  bool ok = size >= 0 && size <= kMaxFileBytes && _llseek(file, 0, 0) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    ok = _hread(file, bytes.data(), size) == size;
  }
  _lclose(file);
  return ok;
}

// Runs at the last release, whose return value is a count and not an error, so a failed write is
// only traced.
void WriteOut(AviFileObject& file) {
  const std::vector<std::uint8_t> bytes = orv::vfw::WriteAvi(file.contents);
  if (_hwrite(file.file, bytes.data(), static_cast<long>(bytes.size())) != static_cast<long>(bytes.size())) {
    OutputDebugString("AVIFile: writing the file failed\r\n");
  }
  _lclose(file.file);
  file.file = HFILE_ERROR;
}

// Returns the one object for this stream, adding a reference to it and to the file. Asking for
// stream 2 first leaves null slots for 0 and 1, which are filled when wanted.
AviStreamObject* StreamObject(AviFileObject& file, std::size_t number) {
  if (file.streams.size() <= number) file.streams.resize(number + 1, nullptr);
  AviStreamObject*& object = file.streams[number];
  if (object == nullptr) {
    object = new AviStreamObject;
    object->file = &file;
    object->number = number;
    // Starts at 0 instead of the default 1, since the increment below counts the first reference
    // too.
    object->references = 0;
  }
  ++object->references;
  ++file.references;
  return object;
}

}  // namespace

namespace {
std::atomic<DWORD> g_version{0};
}  // namespace

DWORD WINAPI VideoForWindowsVersion() {
  // Zero means that no version has been set, so setting 0 brings the default back.
  const DWORD version = g_version.load();
  return version != 0 ? version : kVideoForWindowsVersion;
}

void orv::vfw::testing::SetVideoForWindowsVersion(DWORD version) { g_version = version; }

// There is nothing to set up or tear down, as the state of an open file hangs from its PAVIFILE.
void WINAPI AVIFileInit() {}
void WINAPI AVIFileExit() {}

// The result is cleared first, so a failing open leaves it null. With OF_CREATE the file is
// created at once but stays empty until the last release; without it, any mode that writes is
// refused.
HRESULT WINAPI AVIFileOpen(PAVIFILE* result, LPCSTR name, UINT mode, const void* handler) {
  if (result == nullptr) return AVIERR_BADPARAM;
  *result = nullptr;
  if (name == nullptr || handler != nullptr) return AVIERR_BADPARAM;
  auto file = std::make_unique<AviFileObject>();
  if ((mode & OF_CREATE) != 0) {
    file->writing = true;
    file->file = _lcreat(name, 0);
    if (file->file == HFILE_ERROR) return AVIERR_FILEOPEN;
  } else {
    if ((mode & (OF_WRITE | OF_READWRITE)) != 0) return AVIERR_READONLY;
    if (!ReadWhole(name, file->bytes)) return AVIERR_FILEOPEN;
    // The parsed sample ranges are offsets into file->bytes, so that buffer must stay unchanged as
    // long as the file object lives.
    const HRESULT parsed = orv::vfw::ReadAvi(file->bytes, file->contents);
    if (parsed != AVIERR_OK) return parsed;
  }
  *result = file.release();
  return AVIERR_OK;
}

ULONG WINAPI AVIFileAddRef(PAVIFILE file) { return file == nullptr ? 0 : ++file->references; }

// After an open and one AVIFileGetStream the count is 2: releasing the file leaves 1 and the
// stream stays usable, and releasing the stream then ends the file.
ULONG WINAPI AVIFileRelease(PAVIFILE file) {
  if (file == nullptr) return 0;
  if (--file->references != 0) return file->references;
  // Must come before the deletes, as it builds the output from the file's contents.
  if (file->writing) WriteOut(*file);
  for (AviStreamObject* stream : file->streams) delete stream;
  delete file;
  return 0;
}

HRESULT WINAPI AVIFileInfo(PAVIFILE file, AVIFILEINFO* info, LONG size) {
  if (file == nullptr || info == nullptr || size < 0) return AVIERR_BADPARAM;
  AVIFILEINFO answer{};
  const AviContents& contents = file->contents;
  answer.dwFlags = contents.has_index ? AVIFILEINFO_HASINDEX : 0;
  answer.dwCaps = file->writing ? AVIFILECAPS_CANWRITE : AVIFILECAPS_CANREAD;
  answer.dwStreams = static_cast<DWORD>(contents.streams.size());
  answer.dwWidth = contents.width;
  answer.dwHeight = contents.height;
  // Scale over rate is the length of a frame in seconds: 66667 over 1000000 is about 15 frames a
  // second.
  answer.dwScale = contents.micro_seconds_per_frame;
  answer.dwRate = 1000000;
  for (const AviStream& stream : contents.streams) {
    answer.dwSuggestedBufferSize = std::max(answer.dwSuggestedBufferSize, stream.info.dwSuggestedBufferSize);
    if (stream.info.fccType != streamtypeVIDEO) continue;
    // While writing, info.dwLength stays 0 and the samples themselves are counted.
    const DWORD length = file->writing ? static_cast<DWORD>(stream.written.size()) : stream.info.dwLength;
    answer.dwLength = std::max(answer.dwLength, length);
    if (answer.dwWidth == 0) answer.dwWidth = static_cast<DWORD>(stream.info.rcFrame.right - stream.info.rcFrame.left);
    if (answer.dwHeight == 0) answer.dwHeight = static_cast<DWORD>(stream.info.rcFrame.bottom - stream.info.rcFrame.top);
  }
  std::strcpy(answer.szFileType, "AVI file");
  // Copies no more than the caller's size, so a shorter record gets the leading fields.
  std::memcpy(info, &answer, std::min<std::size_t>(static_cast<std::size_t>(size), sizeof answer));
  return AVIERR_OK;
}

// The index counts only streams of the wanted type, or every stream when type is 0. With an audio
// stream before a video stream, video index 0 finds stream 1.
HRESULT WINAPI AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index) {
  if (stream == nullptr) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (file == nullptr || index < 0) return AVIERR_BADPARAM;
  LONG seen = 0;
  for (std::size_t s = 0; s < file->contents.streams.size(); ++s) {
    if (type != 0 && file->contents.streams[s].info.fccType != type) continue;
    if (seen++ == index) {
      *stream = StreamObject(*file, s);
      return AVIERR_OK;
    }
  }
  return AVIERR_NODATA;
}

HRESULT WINAPI AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO* info) {
  if (stream == nullptr) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (file == nullptr || info == nullptr) return AVIERR_BADPARAM;
  if (!file->writing) return AVIERR_READONLY;
  if (file->contents.streams.size() >= 100) return AVIERR_UNSUPPORTED;
  AviStream created;
  created.info = *info;
  if (created.info.dwScale == 0) created.info.dwScale = 1;
  // The caller's length is dropped, because the samples written later decide it.
  created.info.dwLength = 0;
  file->contents.streams.push_back(std::move(created));
  // The first video stream with a width sets the file's frame size; later ones leave it alone.
  if (info->fccType == streamtypeVIDEO && file->contents.width == 0) {
    file->contents.width = static_cast<DWORD>(info->rcFrame.right - info->rcFrame.left);
    file->contents.height = static_cast<DWORD>(info->rcFrame.bottom - info->rcFrame.top);
  }
  *stream = StreamObject(*file, file->contents.streams.size() - 1);
  return AVIERR_OK;
}

// No compression takes place: apart from 0 and the plain DIB handler every choice is refused, and
// the new object passes its writes on to the source. It keeps one reference to the source until
// its own last release.
HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                       const void* handler) {
  if (compressed == nullptr) return AVIERR_BADPARAM;
  *compressed = nullptr;
  if (source == nullptr || handler != nullptr) return AVIERR_BADPARAM;
  if (options != nullptr && options->fccHandler != 0 && options->fccHandler != comptypeDIB) {
    return AVIERR_NOCOMPRESSOR;
  }
  auto* stream = new AviStreamObject;
  stream->source = source;
  AVIStreamAddRef(source);
  *compressed = stream;
  return AVIERR_OK;
}

ULONG WINAPI AVIStreamAddRef(PAVISTREAM stream) {
  if (stream == nullptr) return 0;
  // Each reference to a file's stream holds the file.
  if (stream->source == nullptr) AVIFileAddRef(stream->file);
  return ++stream->references;
}

// A count of 0 is refused because a file's stream object outlives its last reference; counting
// down again would wrap and also take a reference from the file that belongs to someone else.
ULONG WINAPI AVIStreamRelease(PAVISTREAM stream) {
  if (stream == nullptr || stream->references == 0) return 0;
  // Kept in a local because AVIFileRelease below may delete the stream object.
  const ULONG left = --stream->references;
  if (stream->source != nullptr) {
    if (left == 0) {
      // This can be the last reference to the file, in which case the file is written out here.
      AVIStreamRelease(stream->source);
      delete stream;
    }
    return left;
  }
  // A file's stream object lives as long as its file; each reference holds the file.
  AVIFileRelease(stream->file);
  return left;
}

HRESULT WINAPI AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFO* info, LONG size) {
  if (stream == nullptr || info == nullptr || size < 0) return AVIERR_BADPARAM;
  AVISTREAMINFO answer = stream->stream().info;
  if (stream->owner()->writing) answer.dwLength = static_cast<DWORD>(stream->stream().written.size());
  std::memcpy(info, &answer, std::min<std::size_t>(static_cast<std::size_t>(size), sizeof answer));
  return AVIERR_OK;
}

// Must succeed before the first AVIStreamWrite, which refuses a stream without a format. A video
// format has to be an uncompressed DIB header with a valid image size; for other types the bytes
// are taken as they are.
HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM stream, LONG, const void* format, LONG size) {
  if (stream == nullptr || format == nullptr || size <= 0) return AVIERR_BADPARAM;
  if (!stream->owner()->writing) return AVIERR_READONLY;
  AviStream& target = stream->stream();
  if (target.info.fccType == streamtypeVIDEO) {
    if (static_cast<std::size_t>(size) < sizeof(BITMAPINFOHEADER)) return AVIERR_BADFORMAT;
    BITMAPINFOHEADER header;
    std::memcpy(&header, format, sizeof header);
    if (header.biCompression != BI_RGB || orv::vfw::DibImageSize(header) == 0) return AVIERR_BADFORMAT;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(format);
  target.format.assign(bytes, bytes + size);
  return AVIERR_OK;
}

// On entry size is the room in the buffer, on return the full length, so a call with a null buffer
// asks how much is needed. With a format of 1064 bytes and room for 40, 40 are copied and 1064 is
// reported, still with AVIERR_OK.
HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM stream, LONG, void* format, LONG* size) {
  if (stream == nullptr || size == nullptr) return AVIERR_BADPARAM;
  const std::vector<std::uint8_t>& own = stream->stream().format;
  const std::size_t copied = std::min(own.size(), static_cast<std::size_t>(std::max<LONG>(*size, 0)));
  if (format != nullptr && copied != 0) std::memcpy(format, own.data(), copied);
  *size = static_cast<LONG>(own.size());
  return AVIERR_OK;
}

HRESULT WINAPI AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bytes, DWORD flags,
                              LONG* samples_written, LONG* bytes_written) {
  // Both counts are cleared before the checks, so a refused write reports 0.
  if (samples_written != nullptr) *samples_written = 0;
  if (bytes_written != nullptr) *bytes_written = 0;
  // Takes one sample per call. A null buffer is accepted with 0 bytes and adds an empty sample,
  // which counts towards the length.
  if (stream == nullptr || samples != 1 || bytes < 0 || (buffer == nullptr && bytes != 0)) return AVIERR_BADPARAM;
  if (!stream->owner()->writing) return AVIERR_READONLY;
  AviStream& target = stream->stream();
  if (target.format.empty()) return AVIERR_BADFORMAT;
  // Samples are appended: a start before the end, or leaving a gap, is not written.
  if (start != static_cast<LONG>(target.written.size())) return AVIERR_BADPARAM;
  const auto* data = static_cast<const std::uint8_t*>(buffer);
  target.written.emplace_back(data, data + bytes);
  // Grows in step with written, so that both use the same index; flags other than the key frame
  // one are dropped.
  target.flags.push_back(flags & AVIIF_KEYFRAME);
  if (samples_written != nullptr) *samples_written = 1;
  if (bytes_written != nullptr) *bytes_written = bytes;
  return AVIERR_OK;
}

LONG WINAPI AVIStreamStart(PAVISTREAM stream) {
  return stream == nullptr ? -1 : static_cast<LONG>(stream->stream().info.dwStart);
}

LONG WINAPI AVIStreamLength(PAVISTREAM stream) {
  if (stream == nullptr) return -1;
  if (stream->owner()->writing) return static_cast<LONG>(stream->stream().written.size());
  return static_cast<LONG>(stream->stream().info.dwLength);
}

LONG WINAPI AVIStreamSampleToTime(PAVISTREAM stream, LONG sample) {
  if (stream == nullptr) return -1;
  const AVISTREAMINFO& info = stream->stream().info;
  if (info.dwRate == 0) return -1;
  // Sample 45 at rate 15 and scale 1 gives 45 * 1000 / 15 = 3000 ms. The clamp keeps the result
  // within a LONG.
  return static_cast<LONG>(std::clamp<long double>(static_cast<long double>(sample) * info.dwScale * 1000 / info.dwRate,
                                                    -0x7FFFFFFF, 0x7FFFFFFF));
}

LONG WINAPI AVIStreamTimeToSample(PAVISTREAM stream, LONG milliseconds) {
  if (stream == nullptr) return -1;
  const AVISTREAMINFO& info = stream->stream().info;
  if (info.dwScale == 0) return -1;
  // The reverse conversion, rounded towards 0: at 15 frames a second 3000 ms gives sample 45 and
  // 100 ms gives 1.
  return static_cast<LONG>(std::clamp<long double>(
      static_cast<long double>(milliseconds) * info.dwRate / (1000.0L * info.dwScale), -0x7FFFFFFF, 0x7FFFFFFF));
}

// Prepares the header and colour table that precede every frame. Only uncompressed video is
// accepted, and since nothing is converted, a wanted format must match in depth, width and height.
PGETFRAME WINAPI AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted) {
  if (stream == nullptr) return nullptr;
  const AviStream& source = stream->stream();
  if (source.info.fccType != streamtypeVIDEO || source.format.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  auto reader = std::make_unique<AviFrameReader>();
  std::memcpy(&reader->header, source.format.data(), sizeof reader->header);
  BITMAPINFOHEADER& header = reader->header;
  const WORD depth = header.biBitCount;
  if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0 ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
    return nullptr;
  }
  if (wanted != nullptr && (wanted->biBitCount != depth || wanted->biWidth != header.biWidth ||
                            wanted->biHeight != header.biHeight)) {
    return nullptr;
  }
  // The colour table must be inside the format; the frame's header answers only what it holds.
  const std::size_t entries = orv::vfw::DibColorEntries(header);
  // With 256 colours and a 40-byte header the format must hold at least 40 + 256 * 4 = 1064 bytes.
  if (entries > 256 || header.biSize + entries * sizeof(RGBQUAD) > source.format.size()) return nullptr;
  // Cleared so that DibImageSize computes the size from the dimensions instead of returning the
  // stored one: 320 by 240 at 8 bits gives 76800.
  header.biSizeImage = 0;
  reader->image_size = orv::vfw::DibImageSize(header);
  if (reader->image_size == 0) return nullptr;
  // The packed block holds just the basic header, so a longer original size would make readers
  // look for the colours in the wrong place.
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biSizeImage = static_cast<DWORD>(reader->image_size);
  reader->table_bytes = entries * sizeof(RGBQUAD);
  // The table's place depends on the original biSize, which the local header no longer has.
  const std::uint8_t* table = source.format.data() + reinterpret_cast<const BITMAPINFOHEADER*>(source.format.data())->biSize;
  reader->packed.resize(sizeof header + reader->table_bytes);
  std::memcpy(reader->packed.data(), &header, sizeof header);
  std::memcpy(reader->packed.data() + sizeof header, table, reader->table_bytes);
  reader->stream = stream;
  // Keeps the stream and its file, and with it the frame bytes, alive until
  // AVIStreamGetFrameClose.
  AVIStreamAddRef(stream);
  return reader.release();
}

// Returns a pointer into the reader's own buffer, which the next call overwrites and closing the
// reader frees. The position is an index into the samples, and a missing or short one gives null.
LPVOID WINAPI AVIStreamGetFrame(PGETFRAME reader, LONG position) {
  if (reader == nullptr || position < 0) return nullptr;
  AviStreamObject* stream = reader->stream;
  AviStream& source = stream->stream();
  // The frame's bytes; a frame that holds less than a whole image cannot be drawn.
  const std::uint8_t* frame = nullptr;
  if (stream->owner()->writing) {
    if (static_cast<std::size_t>(position) >= source.written.size()) return nullptr;
    const std::vector<std::uint8_t>& sample = source.written[static_cast<std::size_t>(position)];
    if (sample.size() < reader->image_size) return nullptr;
    frame = sample.data();
  } else {
    if (static_cast<std::size_t>(position) >= source.samples.size()) return nullptr;
    const orv::vfw::ByteRange range = source.samples[static_cast<std::size_t>(position)];
    if (range.size < reader->image_size) return nullptr;
    // Ranges count from the start of the whole file's bytes, which the owner holds.
    frame = stream->owner()->bytes.data() + range.offset;
  }
  const std::size_t prefix = sizeof(BITMAPINFOHEADER) + reader->table_bytes;
  reader->packed.resize(prefix + reader->image_size);
  // Only the bits are replaced; the header and colours before them stay from opening. Bytes beyond
  // the image size are left out.
  std::memcpy(reader->packed.data() + prefix, frame, reader->image_size);
  return reader->packed.data();
}

HRESULT WINAPI AVIStreamGetFrameClose(PGETFRAME reader) {
  if (reader == nullptr) return AVIERR_BADPARAM;
  // Comes before the delete, because the stream pointer is read from the reader.
  AVIStreamRelease(reader->stream);
  delete reader;
  return AVIERR_OK;
}
