// The CD-ROM extensions over scripted drives, reached as a protected-mode caller does: device
// requests in conventional memory through the DPMI host's real-mode interrupt call.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/dos/cdrom.h"
#include "platform/dos/dpmi.h"
#include "platform/testing/session_fixture.h"

namespace {

using namespace orv::dos;

// A drive with three tracks whose sectors hold their block number; `fail` makes every request
// answer that error.
class ScriptedDrive : public CdRomDrive {
public:
  WORD Status(DWORD& bits) override { return fail ? fail : (bits = status, 0); }
  WORD VolumeSize(DWORD& sectors) override { return fail ? fail : (sectors = 3000, 0); }
  WORD DiscInfo(BYTE& first, BYTE& last, DWORD& lead_out) override {
    if (fail) return fail;
    first = 1;
    last = 3;
    lead_out = 3000;
    return 0;
  }
  WORD TrackInfo(BYTE number, CdTrack& track) override {
    if (fail) return fail;
    if (number < 1 || number > 3) return kCdErrorSectorNotFound;
    track.start = (number - 1) * 1000u;
    track.control = number == 1 ? 0x40 : 0;
    return 0;
  }
  WORD ReadSector(DWORD block, bool raw, BYTE* out) override {
    if (fail) return fail;
    if (block >= 3000) return kCdErrorSectorNotFound;
    std::memset(out, raw ? 0xEE : 0, raw ? kRawSector : kCookedSector);
    StoreDword(out + (raw ? 16 : 0), block);
    return 0;
  }
  WORD Eject() override { return fail ? fail : (++ejects, 0); }
  WORD CloseTray() override { return fail ? fail : (++closes, 0); }

  DWORD status = kCdStatusDataAudioVideo;
  WORD fail = 0;
  int ejects = 0, closes = 0;
};

class CdRomTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    header_ = GlobalDOSAlloc(30);
    buffer_ = GlobalDOSAlloc(2 * kRawSector);
    ASSERT_NE(header_, 0u);
    ASSERT_NE(buffer_, 0u);
  }
  BYTE* Header() { return SelectorPointer(LOWORD(header_)); }
  BYTE* Buffer() { return SelectorPointer(LOWORD(buffer_)); }

  // INT 2Fh through INT 31h 0300h; the carry of the real-mode call.
  bool Call(WORD ax, WORD bx, WORD cx, WORD dx, WORD es, REALMODECALL* out = nullptr) {
    REALMODECALL call{};
    call.eax = ax;
    call.ebx = bx;
    call.ecx = cx;
    call.edx = dx;
    call.es = es;
    REGS regs{};
    regs.x.ax = kDpmiSimulateRealModeInterrupt;
    regs.h.bl = 0x2F;
    regs.x.ptr = reinterpret_cast<DWORD_PTR>(&call);
    SREGS segments{};
    int86x(0x31, &regs, &regs, &segments);
    EXPECT_EQ(regs.x.cflag, 0);
    if (out != nullptr) *out = call;
    return (call.flags & 1) == 0;
  }
  // A device request to drive `drive`: the status word.
  WORD Request(WORD drive, BYTE length, BYTE command, std::map<int, BYTE> bytes = {},
               std::map<int, DWORD> dwords = {}) {
    std::memset(Header(), 0, 30);
    Header()[0] = length;
    Header()[2] = command;
    for (auto [at, value] : bytes) Header()[at] = value;
    for (auto [at, value] : dwords) StoreDword(Header() + at, value);
    EXPECT_TRUE(Call(kCdDeviceRequest, 0, drive, 0, HIWORD(header_)));
    return LoadWord(Header() + 3);
  }
  // IOCTL input with the buffer as control block.
  WORD Ioctl(WORD drive, BYTE code, BYTE argument = 0) {
    std::memset(Buffer(), 0, 16);
    Buffer()[0] = code;
    Buffer()[1] = argument;
    return Request(drive, 26, 3, {}, {{14, MAKELONG(0, HIWORD(buffer_))}, {18, 7}});
  }

  DWORD header_ = 0, buffer_ = 0;
};

TEST_F(CdRomTest, WithoutTheExtensionsNothingAnswers) {
  REGS regs{};
  regs.x.ax = kCdInstallationCheck;
  int86(0x2F, &regs, &regs);
  EXPECT_NE(regs.x.cflag, 0);
  // Installed without drives: no drive reported.
  InstallCdRomExtensions();
  regs = REGS{};
  regs.x.ax = kCdInstallationCheck;
  int86(0x2F, &regs, &regs);
  EXPECT_EQ(regs.x.cflag, 0);
  EXPECT_EQ(regs.x.bx, 0);
  RemoveCdRomExtensions();
  regs.x.ax = kCdVersion;
  int86(0x2F, &regs, &regs);
  EXPECT_NE(regs.x.cflag, 0);
}

TEST_F(CdRomTest, DrivesVersionAndDriveCheck) {
  InstallCdRomExtensions(2, 19);
  AddCdRomDrive('F', std::make_shared<ScriptedDrive>());
  AddCdRomDrive('D', std::make_shared<ScriptedDrive>());
  REGS regs{};
  regs.x.ax = kCdInstallationCheck;
  int86(0x2F, &regs, &regs);
  EXPECT_EQ(regs.x.bx, 2);
  EXPECT_EQ(regs.x.cx, 3);  // D
  regs.x.ax = kCdVersion;
  int86(0x2F, &regs, &regs);
  EXPECT_EQ(regs.h.bh, 2);
  EXPECT_EQ(regs.h.bl, 19);
  for (auto [drive, served] : {std::pair{3, true}, {4, false}, {5, true}, {30, false}}) {
    regs.x.ax = kCdDriveCheck;
    regs.x.cx = static_cast<WORD>(drive);
    int86(0x2F, &regs, &regs);
    EXPECT_EQ(regs.x.bx, 0xADAD);
    EXPECT_EQ(regs.x.ax != 0, served) << drive;
  }
}

TEST_F(CdRomTest, DeviceRequestsReadTheDriveIntoConventionalMemory) {
  InstallCdRomExtensions();
  auto drive = std::make_shared<ScriptedDrive>();
  AddCdRomDrive('E', drive);
  AddCdRomDrive('F', std::make_shared<ScriptedDrive>());
  EXPECT_EQ(Ioctl(4, 6), 0x0100);
  EXPECT_EQ(LoadDword(Buffer() + 1), kCdStatusDataAudioVideo);
  EXPECT_EQ(Ioctl(4, 8), 0x0100);
  EXPECT_EQ(LoadDword(Buffer() + 1), 3000u);
  EXPECT_EQ(Ioctl(4, 10), 0x0100);
  EXPECT_EQ(Buffer()[1], 1);
  EXPECT_EQ(Buffer()[2], 3);
  EXPECT_EQ(LoadDword(Buffer() + 3), RedBookOf(3000));
  // Track 1 starts at 00:02:00; track 2 at block 1000, 00:15:25.
  EXPECT_EQ(Ioctl(4, 11, 1), 0x0100);
  EXPECT_EQ(LoadDword(Buffer() + 2), 0x00000200u);
  EXPECT_EQ(Buffer()[6], 0x40);
  EXPECT_EQ(Ioctl(4, 11, 2), 0x0100);
  EXPECT_EQ(LoadDword(Buffer() + 2), 0x00000F19u);
  EXPECT_EQ(Ioctl(4, 11, 9), 0x8000 | 0x0100 | kCdErrorSectorNotFound);

  // Read long: two cooked sectors by logical block, one raw by Red Book address (00:02:16 is 16).
  EXPECT_EQ(Request(4, 27, 128, {{13, 0}, {24, 0}}, {{14, MAKELONG(0, HIWORD(buffer_))}, {18, 2}, {20, 40}}), 0x0100);
  EXPECT_EQ(LoadDword(Buffer()), 40u);
  EXPECT_EQ(LoadDword(Buffer() + kCookedSector), 41u);
  EXPECT_EQ(Request(4, 27, 128, {{13, 1}, {24, 1}}, {{14, MAKELONG(0, HIWORD(buffer_))}, {18, 1}, {20, 0x210}}), 0x0100);
  EXPECT_EQ(LoadDword(Buffer() + 16), 16u);
  EXPECT_EQ(Buffer()[0], 0xEE);
  // Two raw sectors do not fit a buffer a paragraph short of them: refused.
  const DWORD small = GlobalDOSAlloc(2 * kRawSector - 16);
  EXPECT_EQ(Request(4, 27, 128, {{24, 1}}, {{14, MAKELONG(0, HIWORD(small))}, {18, 2}, {20, 0}}),
            0x8000 | 0x0100 | kCdErrorGeneral);

  // Eject and close; an unknown command; the other drive answers for itself.
  std::memset(Buffer(), 0, 4);
  EXPECT_EQ(Request(4, 26, 12, {}, {{14, MAKELONG(0, HIWORD(buffer_))}, {18, 1}}), 0x0100);
  Buffer()[0] = 5;
  EXPECT_EQ(Request(4, 26, 12, {}, {{14, MAKELONG(0, HIWORD(buffer_))}, {18, 1}}), 0x0100);
  EXPECT_EQ(drive->ejects, 1);
  EXPECT_EQ(drive->closes, 1);
  EXPECT_EQ(Request(4, 13, 99), 0x8000 | 0x0100 | kCdErrorUnknownCommand);
  drive->fail = kCdErrorNotReady;
  EXPECT_EQ(Ioctl(4, 6), 0x8000 | 0x0100 | kCdErrorNotReady);
  EXPECT_EQ(Ioctl(5, 6), 0x0100);
  // A drive nobody serves: the call fails with invalid drive.
  REALMODECALL call{};
  EXPECT_FALSE(Call(kCdDeviceRequest, 0, 7, 0, HIWORD(header_), &call));
  EXPECT_EQ(LOWORD(call.eax), kDosErrorInvalidDrive);
}

TEST_F(CdRomTest, AHeaderOutsideConventionalMemoryIsRefused) {
  InstallCdRomExtensions();
  AddCdRomDrive('E', std::make_shared<ScriptedDrive>());
  REALMODECALL call{};
  EXPECT_FALSE(Call(kCdDeviceRequest, 0, 4, 0, 0x0040, &call));  // the BIOS data area
  // A header running past its block's end.
  EXPECT_FALSE(Call(kCdDeviceRequest, 20, 4, 0, HIWORD(header_), &call));
}

TEST_F(CdRomTest, ConventionalMemoryIsHandedOutAndTakenBack) {
  const DWORD first = GlobalDOSAlloc(100);
  ASSERT_NE(first, 0u);
  EXPECT_NE(HIWORD(first), HIWORD(header_));
  EXPECT_EQ(RealModePointer(HIWORD(first), 0, 100), SelectorPointer(LOWORD(first)));
  EXPECT_EQ(RealModePointer(HIWORD(first), 50, 63), nullptr);  // 100 bytes take 7 paragraphs
  EXPECT_EQ(SelectorPointer(LOWORD(first))[99], 0);
  EXPECT_EQ(GlobalDOSFree(LOWORD(first)), 0);
  EXPECT_EQ(GlobalDOSFree(LOWORD(first)), LOWORD(first));
  EXPECT_EQ(SelectorPointer(LOWORD(first)), nullptr);
  EXPECT_EQ(GlobalDOSAlloc(0x100000), 0u);  // more than lies below 640 KB
  orv::dos::testing::FailDosAllocAfter(0);
  EXPECT_EQ(GlobalDOSAlloc(16), 0u);
}

TEST(RedBook, AddressesPutBlockZeroAtTwoSeconds) {
  EXPECT_EQ(RedBookOf(0), 0x00000200u);
  EXPECT_EQ(RedBookOf(16), 0x00000210u);
  EXPECT_EQ(RedBookOf(4500 - 150), 0x00010000u);
  for (DWORD block : {0u, 1u, 74u, 75u, 4349u, 330000u}) EXPECT_EQ(BlockOfRedBook(RedBookOf(block)), block);
}

}  // namespace
