/*
 * Gives buffered streams over DOS file handles, turning CR LF into LF on reading and back on
 * writing in text mode. Bytes read ahead and bytes waiting to be written never coexist: Fill
 * flushes before it reads, and Put gives back the read-ahead before it stores. This keeps the
 * handle's position computable, which seeking and telling rely on. A stream from dos_fopen belongs
 * to the caller until dos_fclose, which flushes, closes and frees it.
 */
#include "platform/kernel/dos_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/file.h"

// The handle's position lies past the unread part of 'in' and before everything in 'out'. 'error'
// stays set once raised, while dos_fseek clears 'eof'.
struct DOSFILE {
  HFILE file = HFILE_ERROR;
  bool text = true;
  bool append = false;
  bool can_read = false;
  bool can_write = false;
  bool eof = false;
  bool error = false;
  std::vector<char> in;  // read ahead from the file, not yet handed out
  std::size_t in_pos = 0;
  std::vector<char> out;  // written, not yet in the file
};

namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr UINT kReadError = static_cast<UINT>(HFILE_ERROR);
constexpr int kSeekSet = 0;
constexpr int kSeekCur = 1;
constexpr int kSeekEnd = 2;

bool Flush(DOSFILE& stream) {
  if (stream.out.empty()) return true;
  // Done at each flush, because reads or seeks may have moved the position since the last one.
  if (stream.append) _llseek(stream.file, 0, kSeekEnd);
  bool complete = true;
  for (std::size_t done = 0; complete && done < stream.out.size();) {
    // A newline that adds two bytes can bring the buffer to 4097, which goes out as 4096 and then
    // 1.
    const UINT size = static_cast<UINT>(std::min(stream.out.size() - done, kBufferSize));
    complete = _lwrite(stream.file, stream.out.data() + done, size) == size;
    done += size;
  }
  // Cleared after a failure too, so the bytes that were not written are dropped and not tried
  // again; the error flag records it.
  stream.out.clear();
  if (!complete) stream.error = true;
  return complete;
}

// Gives back what was read ahead, so the file position is the stream's own again.
void DropReadAhead(DOSFILE& stream) {
  const std::size_t left = stream.in.size() - stream.in_pos;
  // With 4096 bytes read and 100 handed out, the handle moves back by 3996.
  if (left > 0) _llseek(stream.file, -static_cast<LONG>(left), kSeekCur);
  stream.in.clear();
  stream.in_pos = 0;
}

bool Fill(DOSFILE& stream) {
  if (!Flush(stream)) return false;
  stream.in.resize(kBufferSize);
  stream.in_pos = 0;
  const UINT got = _lread(stream.file, stream.in.data(), kBufferSize);
  if (got == kReadError) {
    stream.in.clear();
    stream.error = true;
    return false;
  }
  stream.in.resize(got);
  if (got == 0) stream.eof = true;
  return got > 0;
}

// The next raw byte, or -1 at the end.
int RawByte(DOSFILE& stream) {
  // Fill fails both at the end and on an error, so -1 covers both; the stream's flags tell them
  // apart.
  if (stream.in_pos == stream.in.size() && !Fill(stream)) return -1;
  return static_cast<unsigned char>(stream.in[stream.in_pos++]);
}

// The next character as the stream's mode reads it.
int NextChar(DOSFILE& stream) {
  int c = RawByte(stream);
  if (c != '\r' || !stream.text) return c;
  int next = RawByte(stream);
  if (next == '\n') return '\n';
  // Stepping back works even when the second byte came from a refill, since RawByte has just moved
  // in_pos to at least 1.
  if (next >= 0) --stream.in_pos;  // a lone CR stays
  return c;
}

void Put(DOSFILE& stream, const char* data, std::size_t size) {
  if (!stream.in.empty()) DropReadAhead(stream);
  for (std::size_t i = 0; i < size; ++i) {
    if (stream.text && data[i] == '\n') stream.out.push_back('\r');
    stream.out.push_back(data[i]);
    // The result is not needed here; a failed flush sets the error flag, which the callers of Put
    // check.
    if (stream.out.size() >= kBufferSize) Flush(stream);
  }
}

}  // namespace

DOSFILE* dos_fopen(LPCSTR path, LPCSTR mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  const char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
  const bool update = std::strchr(mode, '+') != nullptr;
  auto stream = std::make_unique<DOSFILE>();
  // Text is the default; only a 'b' somewhere in the mode turns the translation off.
  stream->text = std::strchr(mode, 'b') == nullptr;
  stream->can_read = kind == 'r' || update;
  stream->can_write = kind != 'r' || update;
  stream->append = kind == 'a';
  const int access = kind == 'r' ? (update ? OF_READWRITE : OF_READ) : (update ? OF_READWRITE : OF_WRITE);
  if (kind == 'w') {
    stream->file = _lcreat(path, 0);
  } else {
    stream->file = _lopen(path, access);
    if (stream->file == HFILE_ERROR && kind == 'a') stream->file = _lcreat(path, 0);
  }
  if (stream->file == HFILE_ERROR) return nullptr;
  return stream.release();
}

int dos_fclose(DOSFILE* stream) {
  if (stream == nullptr) return -1;
  std::unique_ptr<DOSFILE> owned(stream);
  // Must come before the handle is closed, and its result decides the return value. The stream is
  // freed either way.
  const bool flushed = Flush(*owned);
  _lclose(owned->file);
  return flushed ? 0 : -1;
}

LPSTR dos_fgets(LPSTR buffer, int size, DOSFILE* stream) {
  if (buffer == nullptr || size <= 0 || stream == nullptr || !stream->can_read) return nullptr;
  int length = 0;
  // Leaves room for the NUL: with size 5, "abcdef" is read as "abcd" and the next call continues
  // at "ef".
  while (length < size - 1) {
    const int c = NextChar(*stream);
    if (c < 0) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  return length == 0 || stream->error ? nullptr : buffer;
}

int dos_fputs(LPCSTR text, DOSFILE* stream) {
  if (text == nullptr || stream == nullptr || !stream->can_write) return -1;
  Put(*stream, text, std::strlen(text));
  return stream->error ? -1 : 0;
}

std::size_t dos_fread(void* buffer, std::size_t size, std::size_t count, DOSFILE* stream) {
  if (buffer == nullptr || stream == nullptr || !stream->can_read || size == 0) return 0;
  char* bytes = static_cast<char*>(buffer);
  const std::size_t wanted = size * count;
  std::size_t got = 0;
  while (got < wanted) {
    const int c = NextChar(*stream);
    if (c < 0) break;
    bytes[got++] = static_cast<char>(c);
  }
  // Counts whole items only: 10 bytes with a size of 4 give 2. In text mode these are bytes after
  // translation.
  return got / size;
}

std::size_t dos_fwrite(const void* buffer, std::size_t size, std::size_t count, DOSFILE* stream) {
  if (buffer == nullptr || stream == nullptr || !stream->can_write || size == 0) return 0;
  Put(*stream, static_cast<const char*>(buffer), size * count);
  return stream->error ? 0 : count;
}

int dos_fseek(DOSFILE* stream, long offset, int origin) {
  if (stream == nullptr || origin < kSeekSet || origin > kSeekEnd) return -1;
  if (!Flush(*stream)) return -1;
  // The caller counts from the stream's position, not the handle's. With 3996 bytes unread, an
  // offset of 10 becomes -3986. It must be worked out before the buffer is cleared.
  if (origin == kSeekCur) offset -= static_cast<long>(stream->in.size() - stream->in_pos);
  stream->in.clear();
  stream->in_pos = 0;
  stream->eof = false;
  return _llseek(stream->file, static_cast<LONG>(offset), origin) == HFILE_ERROR ? -1 : 0;
}

long dos_ftell(DOSFILE* stream) {
  if (stream == nullptr) return -1;
  const LONG position = _llseek(stream->file, 0, kSeekCur);
  if (position < 0) return -1;
  // Unread bytes are taken off and waiting ones added, so a handle at 4096 with 3996 unread gives
  // 100. Waiting bytes include the CRs added in text mode.
  return position - static_cast<long>(stream->in.size() - stream->in_pos) +
         static_cast<long>(stream->out.size());
}

// Handing out the last byte does not yet set this; a further read has to find the end first.
int dos_feof(DOSFILE* stream) { return stream != nullptr && stream->eof && stream->in_pos == stream->in.size(); }

int dos_ferror(DOSFILE* stream) { return stream != nullptr && stream->error; }
