// The CD-ROM extensions of DOS: the drive interface that a CD-ROM drive implements, and the
// INT 2Fh functions 15xxh that reach the drives installed in the session.
//
//   1500h  installation check: BX the number of drives, CX the first drive (0 = A)
//   1505h  read a volume descriptor: CX drive, ES:BX buffer, DX index (0 the first)
//   150Bh  drive check: CX drive; AX nonzero for a CD-ROM drive, BX ADADh
//   150Ch  version: BX major (BH) and minor (BL)
//   150Fh  directory entry: CL drive, CH bit 0 copy as ISO 9660, ES:BX path, SI:DI buffer
//   1510h  device request: CX drive, ES:BX request header
//
// Buffers and request headers are real-mode addresses in conventional memory (platform/dos/
// dpmi.h), as a protected-mode caller passes them through INT 31h 0300h. Sector addresses are
// logical block numbers; Red Book addresses put logical block 0 at 00:02:00.
#pragma once

#include <memory>

#include "platform/kernel/wintypes.h"

namespace orv::dos {

inline constexpr WORD kCdInstallationCheck = 0x1500;
inline constexpr WORD kCdReadVolumeDescriptor = 0x1505;
inline constexpr WORD kCdDriveCheck = 0x150B;
inline constexpr WORD kCdVersion = 0x150C;
inline constexpr WORD kCdDirectoryEntry = 0x150F;
inline constexpr WORD kCdDeviceRequest = 0x1510;

inline constexpr int kCookedSector = 2048;
inline constexpr int kRawSector = 2352;
inline constexpr DWORD kLeadInFrames = 150;  // 00:02:00

// Device status bits (IOCTL input code 6).
enum : DWORD {
  kCdStatusDoorOpen = 0x001,
  kCdStatusDoorUnlocked = 0x002,
  kCdStatusCookedAndRaw = 0x004,
  kCdStatusReadWrite = 0x008,
  kCdStatusDataAudioVideo = 0x010,
  kCdStatusInterleaving = 0x020,
  kCdStatusRedBook = 0x200,
  kCdStatusNoDisc = 0x800,
};

// Device request errors (the low byte of a failed request's status word) and the DOS errors
// of functions 1505h and 150Fh.
enum : WORD {
  kCdErrorUnknownUnit = 1,
  kCdErrorNotReady = 2,
  kCdErrorUnknownCommand = 3,
  kCdErrorSectorNotFound = 8,
  kCdErrorGeneral = 12,
  kDosErrorFileNotFound = 2,
  kDosErrorPathNotFound = 3,
  kDosErrorInvalidDrive = 15,
  kDosErrorNotReady = 21,
};

// A track as the table of contents gives it.
struct CdTrack {
  DWORD start = 0;   // logical block
  BYTE control = 0;  // bit 6: a data track
};

// One CD-ROM drive. Every operation answers 0 or a device request error.
class ORV_API CdRomDrive {
public:
  virtual ~CdRomDrive();
  virtual WORD Status(DWORD& bits) = 0;
  // The volume size: the disc's logical blocks up to the lead-out.
  virtual WORD VolumeSize(DWORD& sectors) = 0;
  // The lowest and highest track and the lead-out's logical block.
  virtual WORD DiscInfo(BYTE& first, BYTE& last, DWORD& lead_out) = 0;
  virtual WORD TrackInfo(BYTE number, CdTrack& track) = 0;
  // One sector: 2048 bytes of user data (cooked) or the whole 2352-byte frame (raw).
  virtual WORD ReadSector(DWORD block, bool raw, BYTE* out) = 0;
  virtual WORD Eject() = 0;
  virtual WORD CloseTray() = 0;
  virtual WORD OpenDevice() { return 0; }
  virtual WORD CloseDevice() { return 0; }
};

// Installs the extensions with their version (2.23 was the last) for the running session;
// until then, and after the session ends, INT 2Fh 15xxh is not served.
ORV_API void InstallCdRomExtensions(BYTE major = 2, BYTE minor = 23);
ORV_API void RemoveCdRomExtensions();
// Adds a drive at a letter ('A' to 'Z'); a drive already there is replaced.
ORV_API void AddCdRomDrive(char letter, std::shared_ptr<CdRomDrive> drive);
ORV_API void RemoveCdRomDrive(char letter);
// The drive at a letter, null for none.
ORV_API std::shared_ptr<CdRomDrive> CdRomDriveAt(char letter);

// Little-endian fields of request headers and control blocks.
inline WORD LoadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD LoadDword(const BYTE* p) { return LoadWord(p) | (DWORD{LoadWord(p + 2)} << 16); }
inline void StoreWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}
inline void StoreDword(BYTE* p, DWORD value) {
  StoreWord(p, LOWORD(value));
  StoreWord(p + 2, HIWORD(value));
}

// The drive's door key (the presenter's eject key), from any thread. A drive takes the presses
// when it next serves a request, each opening or closing its door.
ORV_API void PressCdDoorKey();
ORV_API int TakeCdDoorKeyPresses();

// Red Book address (frame, second, minute, 0 from the low byte up) of a logical block, and back.
constexpr DWORD RedBookOf(DWORD block) {
  const DWORD frames = block + kLeadInFrames;
  return (frames % 75) | (((frames / 75) % 60) << 8) | ((frames / 4500) << 16);
}
constexpr DWORD BlockOfRedBook(DWORD address) {
  const DWORD frames = (address & 0xFF) + 75 * ((address >> 8) & 0xFF) + 4500 * ((address >> 16) & 0xFF);
  return frames - kLeadInFrames;  // an address in the lead-in wraps to a block no disc has
}

}  // namespace orv::dos
