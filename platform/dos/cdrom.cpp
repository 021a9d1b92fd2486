// INT 2Fh 15xxh over the session's CD-ROM drives.
#include "platform/dos/cdrom.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/dos/dos.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/iso9660.h"
#include "platform/kernel/session.h"

namespace orv::dos {

// Defined here, out of line, so that the class has one home for its virtual table under the common
// C++ ABIs.
CdRomDrive::~CdRomDrive() = default;

namespace {

// Request header fields.
constexpr int kHeaderCommand = 2;
constexpr int kHeaderStatus = 3;
constexpr int kHeaderTransfer = 14;  // IOCTL and read long: the far transfer address
constexpr int kHeaderCount = 18;     // IOCTL: transfer count; read long: sectors
constexpr int kHeaderStart = 20;     // read long: the first sector
constexpr int kHeaderAddressing = 13;
constexpr int kHeaderReadMode = 24;
constexpr WORD kStatusError = 0x8000;
constexpr WORD kStatusDone = 0x0100;

enum : BYTE {
  kCommandIoctlInput = 3,
  kCommandIoctlOutput = 12,
  kCommandDeviceOpen = 13,
  kCommandDeviceClose = 14,
  kCommandReadLong = 128,
};

// Shared state behind the INT 2Fh functions, guarded by g_mutex. Slot 0 is drive A and slot 25 is
// drive Z; an empty slot is a letter without a CD-ROM drive.
struct Extensions {
  bool installed = false;
  BYTE major = 2, minor = 23;
  std::array<std::shared_ptr<CdRomDrive>, 26> drives;
};

std::mutex g_mutex;
Extensions g_extensions;
// Kept outside the lock, so that a key press from another thread need not wait for g_mutex.
std::atomic<int> g_door_presses{0};
bool g_hooked = false;

// Returns a shared copy and lets go of the lock. The caller can then run a slow drive operation
// without blocking others, and the drive outlives a RemoveCdRomDrive that comes in the middle of
// it.
std::shared_ptr<CdRomDrive> DriveNumbered(WORD number) {
  std::lock_guard lock(g_mutex);
  return number < 26 ? g_extensions.drives[number] : nullptr;
}

void Fail(REGS& regs, WORD error) {
  regs.x.ax = error;
  regs.x.cflag = 1;
}

// IOCTL input: the control block's code decides what is read into it.
WORD IoctlInput(CdRomDrive& drive, BYTE* control, WORD count) {
  // Byte 0 is the code and the answer follows it, so each case first checks that the block can
  // hold both: 1 + 4 = 5 bytes for a dword, 1 + 1 + 1 + 4 = 7 for the disc information.
  if (count < 1) return kCdErrorGeneral;
  switch (control[0]) {
    case 6: {  // device status
      if (count < 5) return kCdErrorGeneral;
      DWORD bits = 0;
      const WORD error = drive.Status(bits);
      if (error == 0) StoreDword(control + 1, bits);
      return error;
    }
    case 8: {  // volume size
      if (count < 5) return kCdErrorGeneral;
      DWORD sectors = 0;
      const WORD error = drive.VolumeSize(sectors);
      if (error == 0) StoreDword(control + 1, sectors);
      return error;
    }
    case 10: {  // audio disc information
      if (count < 7) return kCdErrorGeneral;
      BYTE first = 0, last = 0;
      DWORD lead_out = 0;
      const WORD error = drive.DiscInfo(first, last, lead_out);
      if (error == 0) {
        control[1] = first;
        control[2] = last;
        // Drives count in logical blocks, while the audio answers are Red Book addresses. Block 0
        // becomes 150 frames, which is 00:02:00 or 0x000200.
        StoreDword(control + 3, RedBookOf(lead_out));
      }
      return error;
    }
    case 11: {  // audio track information
      if (count < 7) return kCdErrorGeneral;
      CdTrack track;
      // Byte 1 is input here: the caller puts the track number there, and the answer starts at
      // byte 2.
      const WORD error = drive.TrackInfo(control[1], track);
      if (error == 0) {
        StoreDword(control + 2, RedBookOf(track.start));
        control[6] = track.control;
      }
      return error;
    }
    default:
      return kCdErrorUnknownCommand;
  }
}

WORD ReadLong(CdRomDrive& drive, BYTE* header) {
  const bool raw = header[kHeaderReadMode] != 0;
  const DWORD sector_bytes = raw ? kRawSector : kCookedSector;
  const WORD sectors = LoadWord(header + kHeaderCount);
  // The whole transfer is checked once before any sector is read: 3 cooked sectors need 3 * 2048 =
  // 6144 bytes inside one block. The loop below relies on this and stops at the first error,
  // leaving the sectors already read in the buffer.
  BYTE* out = RealModePointer(LoadDword(header + kHeaderTransfer), DWORD{sectors} * sector_bytes);
  if (out == nullptr) return kCdErrorGeneral;
  DWORD start = LoadDword(header + kHeaderStart);
  // Mode 1 gives the start as a Red Book address: 0x000200 is 2 * 75 - 150 = block 0. Other modes
  // are taken as a logical block.
  if (header[kHeaderAddressing] == 1) start = BlockOfRedBook(start);
  for (WORD index = 0; index < sectors; ++index) {
    if (const WORD error = drive.ReadSector(start + index, raw, out + index * sector_bytes); error != 0) {
      return error;
    }
  }
  return 0;
}

// One device request: its status word gets the done bit, and the error bit with the error code.
void DeviceRequest(REGS& regs, SREGS& segments) {
  auto drive = DriveNumbered(regs.x.cx);
  if (!drive) return Fail(regs, kDosErrorInvalidDrive);
  // The header's first byte is its own length, so it is mapped twice: first the fixed 13 bytes to
  // read that length, then the full length it claims.
  BYTE* header = RealModePointer(segments.es, regs.x.bx, 13);
  if (header == nullptr || header[0] < 13) return Fail(regs, kCdErrorGeneral);
  if (RealModePointer(segments.es, regs.x.bx, header[0]) == nullptr) return Fail(regs, kCdErrorGeneral);
  WORD error = 0;
  const BYTE command = header[kHeaderCommand];
  const bool ioctl = command == kCommandIoctlInput || command == kCommandIoctlOutput;
  // The lengths cover the last field each command uses: an IOCTL reads its count from bytes 18 and
  // 19, and a read long has its mode at byte 24.
  if ((ioctl && header[0] < 20) || (command == kCommandReadLong && header[0] < 27)) {
    error = kCdErrorGeneral;
  } else if (command == kCommandDeviceOpen) {
    error = drive->OpenDevice();
  } else if (command == kCommandDeviceClose) {
    error = drive->CloseDevice();
  } else if (ioctl) {
    const WORD count = LoadWord(header + kHeaderCount);
    BYTE* control = RealModePointer(LoadDword(header + kHeaderTransfer), count);
    if (control == nullptr || count == 0) {
      error = kCdErrorGeneral;
    } else if (command == kCommandIoctlInput) {
      error = IoctlInput(*drive, control, count);
    } else if (control[0] == 0) {
      error = drive->Eject();
    } else if (control[0] == 5) {
      error = drive->CloseTray();
    } else {
      error = kCdErrorUnknownCommand;
    }
  } else if (command == kCommandReadLong) {
    error = ReadLong(*drive, header);
  } else {
    error = kCdErrorUnknownCommand;
  }
  // Once the header is usable, a drive error is reported in this word and not in the carry. Error
  // 3 gives 0x0100 | 0x8000 | 3 = 0x8103; success gives 0x0100.
  StoreWord(header + kHeaderStatus, static_cast<WORD>(kStatusDone | (error != 0 ? kStatusError | error : 0)));
  regs.x.cflag = 0;
}

// The drive's file system for 1505h and 150Fh; DOS error 21 while it has no readable disc.
std::optional<IsoVolume> VolumeOf(const std::shared_ptr<CdRomDrive>& drive, WORD& error) {
  DWORD bits = 0;
  DWORD sectors = 0;
  if (drive->Status(bits) != 0 || (bits & (kCdStatusDoorOpen | kCdStatusNoDisc)) != 0 ||
      drive->VolumeSize(sectors) != 0) {
    error = kDosErrorNotReady;
    return std::nullopt;
  }
  // The reader holds its own reference to the drive, so the volume can go on reading even if the
  // drive is removed from its letter.
  auto reader = [drive](DWORD block, BYTE* out) { return drive->ReadSector(block, false, out) == 0; };
  auto volume = IsoVolume::Open(reader, sectors);
  // The second form is tried only when the first finds no volume; the error is set when both fail.
  if (!volume) volume = IsoVolume::Open(reader, sectors, true);
  if (!volume) error = kDosErrorFileNotFound;
  return volume;
}

void ReadVolumeDescriptor(REGS& regs, SREGS& segments) {
  auto drive = DriveNumbered(regs.x.cx);
  if (!drive) return Fail(regs, kDosErrorInvalidDrive);
  BYTE* out = RealModePointer(segments.es, regs.x.bx, kCookedSector);
  if (out == nullptr) return Fail(regs, kCdErrorGeneral);
  DWORD bits = 0;
  if (drive->Status(bits) != 0 || (bits & (kCdStatusDoorOpen | kCdStatusNoDisc)) != 0) {
    return Fail(regs, kDosErrorNotReady);
  }
  // DX counts descriptors from the first one, so a caller walks the set by raising it one at a
  // time.
  if (drive->ReadSector(kVolumeDescriptorBlock + regs.x.dx, false, out) != 0) {
    return Fail(regs, kDosErrorNotReady);
  }
  // The first byte is the descriptor's type, and 255 marks the end of the set. Passing it on in AX
  // tells the caller where to stop.
  regs.x.ax = out[0] == 255 ? 255 : 1;
  regs.x.cflag = 0;
}

void DirectoryEntry(REGS& regs, SREGS& segments) {
  // Only CL holds the drive, because CH carries the copy flag. DriveNumbered(CX) would take a set
  // flag for part of the number.
  auto drive = DriveNumbered(regs.h.cl);
  if (!drive) return Fail(regs, kDosErrorInvalidDrive);
  BYTE* name = RealModePointer(segments.es, regs.x.bx, 1);
  BYTE* out = RealModePointer(HIWORD(regs.x.ptr), LOWORD(regs.x.ptr), 255);
  if (name == nullptr || out == nullptr) return Fail(regs, kDosErrorFileNotFound);
  // The name runs to its NUL inside its block.
  std::string path;
  // Each byte is checked before it is read, so a path without a NUL ends at the edge of its block,
  // or after 260 characters.
  for (DWORD at = 0; at < 260; ++at) {
    const BYTE* c = RealModePointer(segments.es, static_cast<WORD>(regs.x.bx + at), 1);
    if (c == nullptr || *c == 0) break;
    path.push_back(static_cast<char>(*c));
  }
  // A drive prefix is dropped and its letter not compared: "D:\\DATA" is looked up as "\\DATA" on
  // the drive that CL names.
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  WORD error = 0;
  auto volume = VolumeOf(drive, error);
  if (!volume) return Fail(regs, error);
  auto entry = volume->Find(path);
  if (!entry) return Fail(regs, kDosErrorFileNotFound);
  // The caller's buffer is taken as 255 bytes: a shorter record is padded with zeros and a longer
  // one is cut.
  std::memset(out, 0, 255);
  std::memcpy(out, entry->record.data(), std::min<std::size_t>(entry->record.size(), 255));
  regs.x.ax = 1;  // copied as ISO 9660
  regs.x.cflag = 0;
}

// Called with g_mutex held. The handlers run later, on an interrupt call, and take the lock
// themselves where they read the shared state.
void RegisterLocked() {
  SetInterruptHandler(0x2F, kCdInstallationCheck, [](REGS& regs, SREGS&) {
    std::lock_guard lock(g_mutex);
    WORD count = 0, first = 0;
    // Counting down leaves the lowest letter in `first`: with drives at D and F it sees 5, then 3,
    // and answers count 2, first 3. Without drives both stay 0.
    for (WORD letter = 26; letter-- > 0;) {
      if (!g_extensions.drives[letter]) continue;
      ++count;
      first = letter;
    }
    regs.x.bx = count;
    regs.x.cx = first;
    regs.x.cflag = 0;
  });
  SetInterruptHandler(0x2F, kCdDriveCheck, [](REGS& regs, SREGS&) {
    regs.x.ax = DriveNumbered(regs.x.cx) ? 0x5AD8 : 0;
    regs.x.bx = 0xADAD;
    regs.x.cflag = 0;
  });
  SetInterruptHandler(0x2F, kCdVersion, [](REGS& regs, SREGS&) {
    std::lock_guard lock(g_mutex);
    regs.h.bh = g_extensions.major;
    regs.h.bl = g_extensions.minor;
    regs.x.cflag = 0;
  });
  SetInterruptHandler(0x2F, kCdReadVolumeDescriptor, ReadVolumeDescriptor);
  SetInterruptHandler(0x2F, kCdDirectoryEntry, DirectoryEntry);
  SetInterruptHandler(0x2F, kCdDeviceRequest, DeviceRequest);
}

// Registers the cleanup once per session. Without a running session nothing is marked, so a later
// call tries again; the cleanup clears g_hooked so that the next session registers its own.
void HookSessionEndLocked() {
  if (g_hooked || !Session::Running()) return;
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_extensions = Extensions{};
    g_hooked = false;
  });
  g_hooked = true;
}

}  // namespace

void InstallCdRomExtensions(BYTE major, BYTE minor) {
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  g_extensions.installed = true;
  g_extensions.major = major;
  g_extensions.minor = minor;
  RegisterLocked();
}

// Takes away the handlers but leaves the drives at their letters, so a later install serves them
// again.
void RemoveCdRomExtensions() {
  std::lock_guard lock(g_mutex);
  g_extensions.installed = false;
  for (WORD function : {kCdInstallationCheck, kCdReadVolumeDescriptor, kCdDriveCheck, kCdVersion,
                        kCdDirectoryEntry, kCdDeviceRequest}) {
    SetInterruptHandler(0x2F, function, nullptr);
  }
}

// Works before or after the install, since the handlers look drives up on each call. Letters
// outside 'A' to 'Z', lower case included, are ignored.
void AddCdRomDrive(char letter, std::shared_ptr<CdRomDrive> drive) {
  if (letter < 'A' || letter > 'Z') return;
  std::lock_guard lock(g_mutex);
  HookSessionEndLocked();
  g_extensions.drives[letter - 'A'] = std::move(drive);
}

void RemoveCdRomDrive(char letter) {
  if (letter < 'A' || letter > 'Z') return;
  std::lock_guard lock(g_mutex);
  g_extensions.drives[letter - 'A'].reset();
}

void PressCdDoorKey() { ++g_door_presses; }

// Reads and clears in one atomic step, so a press arriving at that moment is counted in this call
// or the next and is not lost.
int TakeCdDoorKeyPresses() { return g_door_presses.exchange(0); }

std::shared_ptr<CdRomDrive> CdRomDriveAt(char letter) {
  if (letter < 'A' || letter > 'Z') return nullptr;
  std::lock_guard lock(g_mutex);
  return g_extensions.drives[letter - 'A'];
}

}  // namespace orv::dos
