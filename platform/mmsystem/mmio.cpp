/*
 * Serves reads, seeks and RIFF chunk navigation over either a file or a caller's memory block,
 * behind one kind of handle. Opening fixes the source and its size; after that every operation
 * looks the handle up under one mutex and works on a position kept with it. Descending reads chunk
 * headers from that position and leaves it at the chunk's data, while ascending computes the
 * chunk's end from the record that descending filled in. A caller therefore descends into a parent
 * first, passes its record as the limit when looking for children, and ascends with the same
 * record to go on.
 */
#include "platform/mmsystem/mmio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/kernel/file.h"
#include "platform/mmsystem/handle_map.h"
#include "platform/mmsystem/mmsystem.h"

namespace {

// A non-null memory pointer decides which source is used. The position is kept here rather than in
// the DOS file, and may lie past size after a seek.
struct MmioFile {
  HFILE file = HFILE_ERROR;     // a DOS file, or
  const char* memory = nullptr;  // a block of memory
  std::uint64_t size = 0;
  std::uint64_t position = 0;
};

std::mutex g_mutex;
orv::mm::HandleMap<MmioFile> g_files;

MmioFile* Find(HMMIO mmio) { return g_files.Find(mmio); }

// Reads up to `bytes` at the position; answers what it read.
std::uint64_t ReadAt(MmioFile& file, char* buffer, std::uint64_t bytes) {
  if (file.position >= file.size) return 0;
  bytes = std::min(bytes, file.size - file.position);
  if (bytes == 0) return 0;
  if (file.memory != nullptr) {
    std::memcpy(buffer, file.memory + file.position, bytes);
  } else {
    // Each file read seeks first, so it does not depend on where the DOS file pointer was left.
    if (_llseek(file.file, static_cast<LONG>(file.position), 0) < 0) return 0;
    long got = _hread(file.file, buffer, static_cast<long>(bytes));
    // After a short or failed read the position moves only by what arrived.
    bytes = got > 0 ? static_cast<std::uint64_t>(got) : 0;
  }
  file.position += bytes;
  return bytes;
}

// Assembles the bytes lowest first, as RIFF stores them, whatever the alignment of the buffer.
DWORD Dword(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
         (static_cast<DWORD>(at[3]) << 24);
}

}  // namespace

HMMIO WINAPI mmioOpen(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
  auto fail = [info](UINT error) -> HMMIO {
    if (info != nullptr) info->wErrorRet = error;
    return 0;
  };
  if ((flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) != 0) return fail(MMIOERR_CANNOTWRITE);
  MmioFile file;
  if (info != nullptr && info->fccIOProc == FOURCC_MEM) {
    if (info->pchBuffer == nullptr || info->cchBuffer < 0) return fail(MMIOERR_CANNOTOPEN);
    // The block is not copied, so the caller must keep it alive and in place until the handle is
    // closed.
    file.memory = info->pchBuffer;
    file.size = static_cast<std::uint64_t>(info->cchBuffer);
  } else {
    if (fileName == nullptr) return fail(MMIOERR_CANNOTOPEN);
    OFSTRUCT found{};
    file.file = OpenFile(fileName, &found, OF_READ | OF_SHARE_DENY_NONE);
    if (file.file == HFILE_ERROR) return fail(MMIOERR_FILENOTFOUND);
    // Seeking to the end yields the size, which is taken once here and bounds all later reads.
    LONG size = _llseek(file.file, 0, 2);
    if (size < 0) {
      _lclose(file.file);
      return fail(MMIOERR_CANNOTSEEK);
    }
    file.size = static_cast<std::uint64_t>(size);
  }
  std::lock_guard lock(g_mutex);
  HMMIO handle = g_files.Add(file);
  if (info != nullptr) {
    info->wErrorRet = 0;
    info->hmmio = handle;
  }
  return handle;
}

UINT WINAPI mmioClose(HMMIO mmio, UINT) {
  std::lock_guard lock(g_mutex);
  MmioFile* file = Find(mmio);
  if (file == nullptr) return MMSYSERR_INVALHANDLE;
  // Only a file needs closing; a memory block stays the caller's.
  if (file->memory == nullptr) _lclose(file->file);
  g_files.Remove(mmio);
  return 0;
}

LONG WINAPI mmioRead(HMMIO mmio, char* buffer, LONG bytes) {
  std::lock_guard lock(g_mutex);
  MmioFile* file = Find(mmio);
  if (file == nullptr || bytes < 0 || (buffer == nullptr && bytes > 0)) return -1;
  return static_cast<LONG>(ReadAt(*file, buffer, static_cast<std::uint64_t>(bytes)));
}

LONG WINAPI mmioSeek(HMMIO mmio, LONG offset, int origin) {
  std::lock_guard lock(g_mutex);
  MmioFile* file = Find(mmio);
  if (file == nullptr) return -1;
  // Origins 0, 1 and 2 count from the start, the position and the end. The sum is done in 64 bits,
  // and a target past the end is accepted as long as it fits a LONG.
  std::int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<std::int64_t>(file->position)
                                                     : static_cast<std::int64_t>(file->size);
  if (origin < 0 || origin > 2) return -1;
  std::int64_t target = base + offset;
  if (target < 0 || target > 0x7FFFFFFF) return -1;
  file->position = static_cast<std::uint64_t>(target);
  return static_cast<LONG>(target);
}

UINT WINAPI mmioDescend(HMMIO mmio, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  if (chunk == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(g_mutex);
  MmioFile* file = Find(mmio);
  if (file == nullptr) return MMSYSERR_INVALHANDLE;
  std::uint64_t end = file->size;
  // A parent's data offset lies 8 bytes after its start and its size includes the form type: a
  // RIFF chunk at 0 with size 36 ends at 8 + 36 = 44.
  if (parent != nullptr) end = std::min<std::uint64_t>(end, std::uint64_t{parent->dwDataOffset} + parent->cksize);
  // The wanted ID and type are read before the search, because chunk is also where the result
  // goes.
  const FOURCC wantedId = (flags & MMIO_FINDRIFF) != 0 ? FOURCC_RIFF
                          : (flags & MMIO_FINDLIST) != 0 ? FOURCC_LIST
                                                         : chunk->ckid;
  const FOURCC wantedType = chunk->fccType;
  for (;;) {
    std::uint64_t start = file->position;
    BYTE header[12];
    if (start + 8 > end || ReadAt(*file, reinterpret_cast<char*>(header), 8) != 8) {
      return MMIOERR_CHUNKNOTFOUND;
    }
    FOURCC id = Dword(header);
    DWORD size = Dword(header + 4);
    // Computed in 64 bits, so a huge size in a header cannot wrap round and pass the limit check.
    std::uint64_t dataEnd = start + 8 + size;
    bool form = id == FOURCC_RIFF || id == FOURCC_LIST;
    FOURCC type = 0;
    if (form) {
      if (size < 4 || ReadAt(*file, reinterpret_cast<char*>(header + 8), 4) != 4) return MMIOERR_CHUNKNOTFOUND;
      type = Dword(header + 8);
    }
    bool matches = (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) == 0 ||
                   (id == wantedId && ((flags & MMIO_FINDCHUNK) != 0 || type == wantedType));
    if (dataEnd > end) return MMIOERR_CHUNKNOTFOUND;  // reaches past what holds it
    if (matches) {
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = type;
      chunk->dwDataOffset = static_cast<DWORD>(start + 8);
      chunk->dwFlags = 0;
      file->position = start + 8 + (form ? 4 : 0);
      return 0;
    }
    // Chunks start at even offsets: one at 12 with size 5 has data from 20 to 25, and the next
    // header is at 26. Only the chunk's header has been read, so nested chunks are skipped along
    // with it.
    file->position = dataEnd + (size & 1);
  }
}

UINT WINAPI mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT) {
  if (chunk == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(g_mutex);
  MmioFile* file = Find(mmio);
  if (file == nullptr) return MMSYSERR_INVALHANDLE;
  // Depends only on the record, so it works wherever reading stopped inside the chunk.
  std::uint64_t next = std::uint64_t{chunk->dwDataOffset} + chunk->cksize + (chunk->cksize & 1);
  // The extra 1 accepts a last chunk of odd size whose pad byte is absent from the file.
  if (next > file->size + 1) return MMIOERR_CANNOTSEEK;
  file->position = next;
  return 0;
}

FOURCC WINAPI mmioStringToFOURCC(LPCSTR text, UINT flags) {
  // Shorter texts are padded with spaces: "wav" with the upper-case flag gives "WAV ". A null text
  // gives four spaces, and characters after the fourth are ignored.
  char code[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text != nullptr && text[i] != '\0'; ++i) {
    char c = text[i];
    if ((flags & 0x0010) != 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // MMIO_TOUPPER
    code[i] = c;
  }
  return mmioFOURCC(code[0], code[1], code[2], code[3]);
}
