// Buffered file reading with RIFF chunks: files on the DOS drives or a block of memory.
#pragma once

#include "platform/kernel/wintypes.h"

using FOURCC = DWORD;
using HMMIO = WORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
inline constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
inline constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
inline constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');
inline constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

// Open flags.
inline constexpr DWORD MMIO_READ = 0x00000000;
inline constexpr DWORD MMIO_WRITE = 0x00000001;
inline constexpr DWORD MMIO_READWRITE = 0x00000002;
inline constexpr DWORD MMIO_CREATE = 0x00001000;
inline constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// Descend flags.
inline constexpr UINT MMIO_FINDCHUNK = 0x0010;
inline constexpr UINT MMIO_FINDRIFF = 0x0020;
inline constexpr UINT MMIO_FINDLIST = 0x0040;

inline constexpr UINT MMIOERR_BASE = 256;
inline constexpr UINT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
inline constexpr UINT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
inline constexpr UINT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
inline constexpr UINT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;
inline constexpr UINT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
inline constexpr UINT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;
inline constexpr UINT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
inline constexpr UINT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;
inline constexpr UINT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;

struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;  // FOURCC_MEM: read the block at pchBuffer
  void* pIOProc;
  UINT wErrorRet;    // why mmioOpen failed
  WORD htask;
  LONG cchBuffer;
  char* pchBuffer;
  char* pchNext;
  char* pchEndRead;
  char* pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;       // RIFF and LIST chunks
  DWORD dwDataOffset;   // where the chunk's data begins in the file
  DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;

// Opens for reading only (other flags answer 0 with MMIOERR_CANNOTWRITE in wErrorRet).
ORV_API HMMIO WINAPI mmioOpen(LPSTR fileName, LPMMIOINFO info, DWORD flags);
ORV_API UINT WINAPI mmioClose(HMMIO mmio, UINT flags);
// Reads at most what the file holds from the current position; -1 for a bad handle.
ORV_API LONG WINAPI mmioRead(HMMIO mmio, char* buffer, LONG bytes);
ORV_API LONG WINAPI mmioSeek(HMMIO mmio, LONG offset, int origin);
// Finds a chunk from the current position, within the parent's data (or the file). With
// MMIO_FINDRIFF/MMIO_FINDLIST ckid is RIFF/LIST and fccType is looked for; with MMIO_FINDCHUNK
// ckid; without flags the chunk at the position is taken. Leaves the position at the data (after
// the form type of RIFF and LIST chunks). A chunk whose header does not fit, or whose data reaches
// past its parent, is not found.
ORV_API UINT WINAPI mmioDescend(HMMIO mmio, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Moves past the end of the chunk, with its pad byte.
ORV_API UINT WINAPI mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT flags);
ORV_API FOURCC WINAPI mmioStringToFOURCC(LPCSTR text, UINT flags);
