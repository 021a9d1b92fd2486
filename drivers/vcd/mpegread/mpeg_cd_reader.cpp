/*
 * Presents an MPEG file on a CD as one run of raw sectors, fetched one at a time through real-mode
 * INT 2Fh calls. OpenCdi or OpenFile sets the drive, first sector and sector count; Load then
 * fills buffer_, and Read, Seek and Tell work on it through sector_, offset_ and fill_. One block
 * of DOS memory carries each request header and its data, so an answer has to be used or copied
 * before the next request overwrites it.
 */
#include "drivers/vcd/mpegread/mpeg_cd_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include <string>

#include "drivers/vcd/mpegread/mpeg_trace.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/iso9660.h"

namespace {

constexpr DWORD kRaw = orv::dos::kRawSector;
constexpr DWORD kCooked = orv::dos::kCookedSector;
constexpr DWORD kHeaderBytes = 27;
constexpr DWORD kDosBytes = kHeaderBytes + kRaw;  // 2379
constexpr int kZeroHead = 24;
constexpr int kZeroTail = 4;
constexpr DWORD kMaxFileSectors = 100 * 60 * 75;  // no disc holds more

DWORD Big32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

using orv::dos::LoadDword;
using orv::dos::StoreDword;

// A read long request for one sector into the buffer behind the header.
void ReadLongHeader(BYTE* header, WORD segment, DWORD block, bool raw) {
  // Clearing the header also leaves the addressing mode at 0, which makes block a logical sector
  // number.
  std::memset(header, 0, kHeaderBytes);
  header[0] = kHeaderBytes;
  header[2] = 128;
  // The driver runs in real mode and needs a segment and offset: the DOS block's segment, with the
  // data right behind the header.
  StoreDword(header + 14, MAKELONG(static_cast<WORD>(kHeaderBytes), segment));
  header[18] = 1;
  StoreDword(header + 20, block);
  header[24] = raw ? 1 : 0;
}

bool EndsWith(const std::string& name, const char* tail) {
  const std::size_t length = std::strlen(tail);
  return name.size() >= length && name.compare(name.size() - length, length, tail) == 0;
}

}  // namespace

MpegCdReader::~MpegCdReader() { Close(); }

bool MpegCdReader::AllocateBuffer() {
  dos_block_ = GlobalDOSAlloc(kDosBytes);
  // GlobalDOSAlloc answers two names for the same memory: the selector in the low word, for this
  // program, and the real-mode segment in the high word, for the driver.
  dos_bytes_ = dos_block_ != 0 ? orv::dos::SelectorPointer(LOWORD(dos_block_)) : nullptr;
  if (dos_bytes_ == nullptr) {
    SetMpegReaderError(MPEG_CD_ERROR_NOMEMORY);
    return false;
  }
  kind_ = MPEG_READER_CD;
  return true;
}

void MpegCdReader::Close() {
  if (dos_block_ != 0) GlobalDOSFree(LOWORD(dos_block_));
  // Clearing the handle lets the destructor follow an explicit Close without freeing the block
  // twice.
  dos_block_ = 0;
  dos_bytes_ = nullptr;
  fill_ = offset_ = 0;
  kind_ = MPEG_READER_DESTROYED;
}

// INT 2Fh through the DPMI host's real-mode call, ES the buffer's segment.
bool MpegCdReader::Request(WORD function, WORD bx, WORD dx, WORD cx, WORD si, WORD di, WORD* ax) {
  // The zeroed structure leaves SS:SP at 0, for which the DPMI host supplies a real-mode stack.
  REALMODECALL call{};
  call.eax = function;
  call.ebx = bx;
  call.ecx = cx;
  call.edx = dx;
  call.esi = si;
  call.edi = di;
  call.es = HIWORD(dos_block_);
  REGS regs{};
  regs.x.ax = orv::dos::kDpmiSimulateRealModeInterrupt;
  regs.h.bl = 0x2F;
  regs.x.ptr = reinterpret_cast<DWORD_PTR>(&call);
  SREGS segments{};
  int86x(0x31, &regs, &regs, &segments);
  if (ax != nullptr) *ax = static_cast<WORD>(call.eax);
  // The carry of INT 31h tells whether the host made the call; bit 0 of call.flags is the carry
  // the real-mode handler returned.
  return regs.x.cflag == 0 && (call.flags & 1) == 0;
}

bool MpegCdReader::ReadBlock(DWORD block, BYTE* out) {
  ReadLongHeader(dos_bytes_, HIWORD(dos_block_), block, false);
  // Byte 4 is the high half of the request's status word, and its top bit reports a device error.
  if (!Request(orv::dos::kCdDeviceRequest, 0, 0, drive_) || (dos_bytes_[4] & 0x80) != 0) return false;
  std::memcpy(out, dos_bytes_ + kHeaderBytes, kCooked);
  return true;
}

bool MpegCdReader::Load(DWORD sector) {
  // Emptied before anything can fail, so that a failed load leaves no bytes of the previous sector
  // to be read as this one.
  fill_ = offset_ = 0;
  sector_ = sector;
  // Running past the last sector is the normal end of the file and sets no error.
  if (sector >= sectors_) return false;
  ReadLongHeader(dos_bytes_, HIWORD(dos_block_), start_ + sector, true);
  if (!Request(orv::dos::kCdDeviceRequest, 0, 0, drive_) || (dos_bytes_[4] & 0x80) != 0) {
    SetMpegReaderError(MPEG_CD_ERROR_READ);
    return false;
  }
  std::memcpy(buffer_, dos_bytes_ + kHeaderBytes, kRaw);
  // The first 24 bytes are sync, header and subheader, the last 4 the checksum. Zeroing them keeps
  // their values out of the start-code search, while positions still count 2352 bytes a sector.
  std::memset(buffer_, 0, kZeroHead);
  std::memset(buffer_ + kRaw - kZeroTail, 0, kZeroTail);
  fill_ = static_cast<LONG>(kRaw);
  return true;
}

bool MpegCdReader::OpenCdi() {
  using orv::mpeg::kReaderTag;
  if (!AllocateBuffer()) return false;
  REGS regs{};
  regs.x.ax = orv::dos::kCdInstallationCheck;
  int86(0x2F, &regs, &regs);
  // BX is the number of CD drives and CX the first of them, so zero in BX means there is no drive
  // to ask.
  if (regs.x.cflag != 0 || regs.x.bx == 0) {
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  drive_ = regs.x.cx;
  // The volume size bounds every extent the directories give.
  BYTE* header = dos_bytes_;
  std::memset(header, 0, kHeaderBytes);
  // A control request (command 3) with a five-byte block: code 8 asks for the volume size, which
  // comes back as a DWORD behind the code byte.
  header[0] = 26;
  header[2] = 3;
  StoreDword(header + 14, MAKELONG(static_cast<WORD>(kHeaderBytes), HIWORD(dos_block_)));
  header[18] = 5;
  dos_bytes_[kHeaderBytes] = 8;
  if (!Request(orv::dos::kCdDeviceRequest, 0, 0, drive_) || (dos_bytes_[4] & 0x80) != 0) {
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  const DWORD blocks = LoadDword(dos_bytes_ + kHeaderBytes + 1);
  auto volume = orv::dos::IsoVolume::Open([this](DWORD block, BYTE* out) { return ReadBlock(block, out); }, blocks,
                                          true);
  if (!volume) {
    orv::mpeg::TraceLine(kReaderTag, "Open()", "ERROR: no CD-i disc in the drive");
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  // From the root, entering MPEGAV: the first .rtf or .DAT file.
  std::optional<orv::dos::IsoEntry> found;
  orv::dos::IsoEntry directory = volume->Root();
  std::vector<orv::dos::IsoEntry> entries;
  // A matching file wins over entering MPEGAV, wherever the two stand in the list. The depth limit
  // ends the descent even if directories lead back to themselves.
  for (int depth = 0; !found && depth < 8 && volume->List(directory, entries); ++depth) {
    std::optional<orv::dos::IsoEntry> next;
    for (const orv::dos::IsoEntry& entry : entries) {
      if (entry.directory) {
        if (entry.name == "MPEGAV" && !next) next = entry;
      } else if (EndsWith(entry.name, ".rtf") || EndsWith(entry.name, ".DAT")) {
        found = entry;
        break;
      }
    }
    if (found || !next) break;
    directory = *next;
  }
  if (!found) {
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  start_ = found->extent;
  // The directory counts 2048 bytes a sector, this reader 2352: an entry of 20480 bytes is 10
  // sectors and a size_ of 23520.
  sectors_ = found->size / kCooked;
  size_ = static_cast<LONG>(sectors_ * kRaw);
  return Seek(0, MPEG_SEEK_SET) == 0;
}

bool MpegCdReader::OpenFile(WORD drive, const char* path) {
  if (!AllocateBuffer()) return false;
  drive_ = drive;
  // The path goes into the buffer's sector part, the entry comes back behind it.
  const std::size_t length = std::strlen(path);
  const WORD name_at = static_cast<WORD>(kHeaderBytes);
  const WORD entry_at = static_cast<WORD>(kHeaderBytes + 1024);
  // A path of 1023 characters and its terminator just fill the space before entry_at.
  if (length >= 1024) {
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  std::memcpy(dos_bytes_ + name_at, path, length + 1);
  if (!Request(orv::dos::kCdDirectoryEntry, name_at, 0, static_cast<WORD>(0x0100 | drive), HIWORD(dos_block_),
               entry_at)) {
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  const BYTE* record = dos_bytes_ + entry_at;
  const DWORD record_length = record[0];
  const DWORD name_length = record[32];
  // The system use area follows 33 fixed bytes and the name, on an even offset. A name of 14 gives
  // 47, rounded to 48, so the XA mark is looked for at 54 and 55.
  DWORD system_use = 33 + name_length;
  if (system_use % 2 != 0) ++system_use;
  if (record_length < 33 || system_use + 8 > record_length ||
      record[system_use + 6] != 'X' || record[system_use + 7] != 'A') {
    SetMpegReaderError(MPEG_CD_ERROR_NOTXA);
    return false;
  }
  // ISO 9660 stores these numbers in both byte orders; offsets 6 and 14 are the big-endian copies.
  start_ = Big32(record + 6);
  sectors_ = Big32(record + 14) / kCooked;
  // Checked before the multiplication: 450000 sectors of 2352 bytes are 1058400000, which still
  // fits a LONG.
  if (sectors_ > kMaxFileSectors) {
    SetMpegReaderError(MPEG_CD_ERROR_NOFILE);
    return false;
  }
  size_ = static_cast<LONG>(sectors_ * kRaw);
  return Seek(0, MPEG_SEEK_SET) == 0;
}

LONG MpegCdReader::Read(void* buffer, LONG count) {
  auto* out = static_cast<BYTE*>(buffer);
  LONG done = 0;
  while (done < count) {
    // An empty buffer means sector_ itself is not loaded yet, so it is tried and not passed over;
    // otherwise the next one follows.
    if (offset_ >= fill_ && !Load(fill_ > 0 ? sector_ + 1 : sector_)) break;
    const LONG take = std::min(count - done, fill_ - offset_);
    std::memcpy(out + done, buffer_ + offset_, static_cast<std::size_t>(take));
    offset_ += take;
    done += take;
  }
  return done;
}

LONG MpegCdReader::Write(const void*, LONG) { return -1; }

// Once a sector is used up offset_ is 2352, which already gives the start of the next sector.
LONG MpegCdReader::Tell() { return static_cast<LONG>(sector_ * kRaw) + offset_; }

LONG MpegCdReader::Seek(LONG offset, int whence) {
  // Bits of a started byte belong to the old position; BitReader::GiveBack and the audio test in
  // AnalyseMpegStream count on their being dropped here.
  bits_left = 0;
  LONG target = offset;
  if (whence == MPEG_SEEK_CUR) target += Tell();
  if (whence == MPEG_SEEK_END) target += size_;
  target = ClampToBase(target);
  if (target < 0 || target > size_) return -1;
  const auto sector = static_cast<DWORD>(target / static_cast<LONG>(kRaw));
  if (sector < sectors_) {
    // A sector already in the buffer is kept, so short steps back cost no disc access. Target 5000
    // is sector 2, offset 296.
    if (!(fill_ > 0 && sector == sector_) && !Load(sector)) return -1;
    offset_ = target % static_cast<LONG>(kRaw);
  } else {
    // Only a target equal to size_ comes here; no sector lies there, and the next Read ends at
    // once with nothing.
    fill_ = offset_ = 0;
    sector_ = sector;
  }
  return target;
}

int MpegCdReader::DiscType() {
  if (dos_bytes_ == nullptr) return 0;
  WORD ax = 0;
  if (!Request(orv::dos::kCdReadVolumeDescriptor, static_cast<WORD>(kHeaderBytes), 0, drive_, 0, 0, &ax)) return 0;
  const BYTE* descriptor = dos_bytes_ + kHeaderBytes;
  // Byte 1 starts the volume descriptor's standard identifier; offset 1024 lies in its application
  // area, where an XA disc carries its mark.
  if (std::memcmp(descriptor + 1, "CD-I ", 5) == 0) return MPEG_DISC_CDI;
  if (std::memcmp(descriptor + 1024, "CD-XA001", 8) == 0) return MPEG_DISC_XA;
  return MPEG_DISC_OTHER;
}
