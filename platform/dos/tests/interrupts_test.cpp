// The interrupt-call service: handlers by function and by AH, an unserved call, and the
// multiplex interrupt's device-entry query.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/testing/session_fixture.h"

namespace {

class InterruptsTest : public orv::testing::SessionTest {};

// Adds 100h to AX, a visible trace that this entry was the one called.
void Device(REGS* regs) { regs->x.ax = static_cast<WORD>(regs->x.ax + 0x100); }

TEST_F(InterruptsTest, HandlersServeTheirFunctionAndUnservedCallsSetTheCarry) {
  orv::dos::SetInterruptHandler(0x21, 0x4400, [](REGS& regs, SREGS&) {
    regs.x.dx = 0x80;
    regs.x.cflag = 0;
  });
  orv::dos::SetInterruptHandler(0x10, 0x4F00, [](REGS& regs, SREGS& segments) {
    regs.x.bx = regs.h.al;
    segments.es = 0x1234;
  }, true);
  REGS regs{};
  regs.x.ax = 0x4400;
  // Set beforehand, so the zero checked below can only come from the handler.
  regs.x.cflag = 1;
  int86(0x21, &regs, &regs);
  EXPECT_EQ(regs.x.dx, 0x80);
  EXPECT_EQ(regs.x.cflag, 0);

  // AH alone serves every AL.
  SREGS segments{};
  REGS in{};
  REGS out{};
  // No exact entry exists for 4F10h; the look-up falls back to 4F00h by AH. The handler still sees
  // AL as 10h and copies it to BX.
  in.x.ax = 0x4F10;
  EXPECT_EQ(int86x(0x10, &in, &out, &segments), 0x4F10);
  EXPECT_EQ(out.x.bx, 0x10);
  EXPECT_EQ(segments.es, 0x1234);

  // Another function of the same interrupt, another interrupt: carry, registers kept.
  for (auto [number, ax] : {std::pair{0x21, 0x4401}, std::pair{0x2F, 0x1600}}) {
    // 4401h differs from the registered 4400h only in AL, which an exact registration does not
    // cover. BX must come back as 7 because the registers are copied out even when nothing serves
    // the call.
    REGS call{};
    call.x.ax = static_cast<WORD>(ax);
    call.x.bx = 7;
    REGS back{};
    int86(number, &call, &back);
    EXPECT_EQ(back.x.cflag, 1) << number;
    EXPECT_EQ(back.x.bx, 7);
  }
  // Removed again.
  orv::dos::SetInterruptHandler(0x21, 0x4400, nullptr);
  regs = {};
  regs.x.ax = 0x4400;
  int86(0x21, &regs, &regs);
  EXPECT_EQ(regs.x.cflag, 1);
}

TEST_F(InterruptsTest, TheMultiplexInterruptGivesALoadedDevicesEntry) {
  auto query = [](WORD id) {
    REGS regs{};
    regs.x.ax = orv::dos::kGetDeviceEntryPoint;
    regs.x.bx = id;
    // A nonzero start value shows that an unknown device has its pointer written as 0, not merely
    // left alone.
    regs.x.ptr = 99;
    int86(0x2F, &regs, &regs);
    return regs.x.ptr;
  };
  EXPECT_EQ(query(0x4D52), 0u);
  orv::dos::LoadVirtualDevice(0x4D52, Device);
  const DWORD_PTR entry = query(0x4D52);
  ASSERT_NE(entry, 0u);
  REGS call{};
  call.x.ax = 1;
  // The entry is called directly, without another interrupt: 1 + 100h gives 101h.
  reinterpret_cast<orv::dos::VXDENTRY>(entry)(&call);
  EXPECT_EQ(call.x.ax, 0x101);
  // A neighbouring id stays unknown while the first device is loaded.
  EXPECT_EQ(query(0x4D53), 0u);
  orv::dos::UnloadVirtualDevice(0x4D52);
  EXPECT_EQ(query(0x4D52), 0u);
}

}  // namespace
