// The device requests of the CD-ROM extensions: INT 2Fh 1510h, sent through INT 31h 0300h with
// the request header, control block and sector buffer in conventional memory.
#include <cstring>

#include "drivers/cd/qxgcd/qxgcd.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dpmi.h"

namespace qxgcd {
namespace {

// Turns each drive operation into a request block and has the CD-ROM extensions carry it out in
// real mode. Header, Ioctl and ReadLong fill the shared blocks, Send issues the interrupt and
// judges the outcome, and the public functions copy their answers from the control block. There is
// one set of blocks for all requests, so results must be taken out before the next call. The
// blocks have to be allocated first; without them the requests return false.
constexpr WORD kStatusError = 0x8000;

using orv::dos::LoadDword;
using orv::dos::LoadWord;
using orv::dos::StoreDword;
using orv::dos::StoreWord;

// Sends the request in the header block: false when the call or the request failed.
bool Send() {
  State& state = TheState();
  if (state.header.bytes == nullptr) return false;
  REALMODECALL call{};
  call.eax = orv::dos::kCdDeviceRequest;
  call.ecx = state.drive;
  // ES:BX must point at the request header. The block starts on a segment boundary, so the offset
  // is 0.
  call.ebx = 0;
  call.es = state.header.Segment();
  REGS regs{};
  regs.x.ax = orv::dos::kDpmiSimulateRealModeInterrupt;
  regs.h.bl = 0x2F;
  regs.h.bh = 0;
  regs.x.cx = 0;
  regs.x.ptr = reinterpret_cast<DWORD_PTR>(&call);
  SREGS segments{};
  int86x(0x31, &regs, &regs, &segments);
  // Two carry flags count: the first says the DPMI call itself failed, the second is the carry
  // that the real-mode interrupt left behind.
  if (regs.x.cflag != 0 || (call.flags & 1) != 0) return false;
  const WORD status = LoadWord(state.header.bytes + 3);
  return (status & kStatusError) == 0;
}

// Clears the whole 30-byte block, so no status from the previous request survives. It does not
// test the pointer; callers must.
void Header(BYTE length, BYTE command) {
  BYTE* header = TheState().header.bytes;
  std::memset(header, 0, 30);
  header[0] = length;
  header[2] = command;
}

// IOCTL input or output with the control block, `count` bytes of it.
bool Ioctl(BYTE command, BYTE code, WORD count, BYTE argument = 0) {
  State& state = TheState();
  if (state.header.bytes == nullptr || state.control.bytes == nullptr) return false;
  Header(26, command);
  std::memset(state.control.bytes, 0, 30);
  state.control.bytes[0] = code;
  state.control.bytes[1] = argument;
  // A real-mode far pointer: offset 0 in the low word, segment in the high word.
  StoreDword(state.header.bytes + 14, MAKELONG(0, state.control.Segment()));
  StoreWord(state.header.bytes + 18, count);
  return Send();
}

bool ReadLong(DWORD red_book, BYTE mode) {
  State& state = TheState();
  if (state.header.bytes == nullptr || state.sector.bytes == nullptr) return false;
  Header(27, 128);
  state.header.bytes[13] = 1;  // Red Book addressing
  StoreDword(state.header.bytes + 14, MAKELONG(0, state.sector.Segment()));
  StoreWord(state.header.bytes + 18, 1);
  StoreDword(state.header.bytes + 20, red_book);
  state.header.bytes[24] = mode;
  return Send();
}

}  // namespace

bool CheckExtensions(WORD& drive) {
  REGS regs{};
  regs.x.ax = orv::dos::kCdInstallationCheck;
  regs.x.bx = 0;
  int86(0x2F, &regs, &regs);
  // BX went in as 0 and stays 0 when nobody answers. The caller's drive is then left unchanged.
  if (regs.x.cflag != 0 || regs.x.bx == 0) return false;
  drive = regs.x.cx;
  return true;
}

// Major times 100 plus minor: BH 2 and BL 20 give 220. No answer counts as 100.
WORD ExtensionsVersion() {
  REGS regs{};
  regs.x.ax = orv::dos::kCdVersion;
  regs.x.bx = 0;
  int86(0x2F, &regs, &regs);
  if (regs.x.cflag != 0 || regs.x.bx == 0) return 100;
  return static_cast<WORD>(regs.h.bh * 100 + regs.h.bl);
}

bool DeviceOpen() {
  if (TheState().header.bytes == nullptr) return false;
  Header(13, 13);
  return Send();
}

bool DeviceClose() {
  if (TheState().header.bytes == nullptr) return false;
  Header(13, 14);
  return Send();
}

// The five bytes are the code byte plus the doubleword read from offset 1.
bool DeviceStatus(DWORD& bits) {
  if (!Ioctl(3, 6, 5)) return false;
  bits = LoadDword(TheState().control.bytes + 1);
  return true;
}

DriveState StatusTest() {
  DWORD bits = 0;
  if (!DeviceStatus(bits)) return DriveState::Failed;
  // The door is tested before the disc, so an open tray reports DoorOpen even if both bits are
  // set.
  if ((bits & orv::dos::kCdStatusDoorOpen) != 0) return DriveState::DoorOpen;
  if ((bits & orv::dos::kCdStatusNoDisc) != 0) return DriveState::NoDisc;
  return DriveState::Ready;
}

bool VolumeSize(DWORD& sectors) {
  if (!Ioctl(3, 8, 5)) return false;
  sectors = LoadDword(TheState().control.bytes + 1);
  return true;
}

bool AudioDiscInfo(BYTE& lowest, BYTE& highest) {
  if (!Ioctl(3, 10, 7)) return false;
  lowest = TheState().control.bytes[1];
  highest = TheState().control.bytes[2];
  return true;
}

// The track number goes in at byte 1; the start address returns in bytes 2 to 5 and the control
// byte at 6, seven bytes in all.
bool AudioTrackInfo(BYTE track, DWORD& start, BYTE& control) {
  if (!Ioctl(3, 11, 7, track)) return false;
  start = LoadDword(TheState().control.bytes + 2);
  control = TheState().control.bytes[6];
  return true;
}

bool Eject() { return Ioctl(12, 0, 1); }
bool CloseTray() { return Ioctl(12, 5, 1); }

bool ReadVolumeDescriptor() {
  State& state = TheState();
  if (state.sector.bytes == nullptr) return false;
  std::memset(state.sector.bytes, 0, 2400);
  // The low byte is the frame and the next one the second: 0x0210 is second 2, frame 16. That is
  // frame 166, or logical sector 16 after the 150-frame lead, where ISO 9660 volume descriptors
  // begin.
  return ReadLong(0x00000210, 0);  // 00:02:16
}

// The result is ignored, since the read is made only for its effect on the drive.
void PrimingRead() { ReadLong(0x00000022, 1); }  // 00:00:34, raw

}  // namespace qxgcd
