// Auxiliary devices as the stand-ins register them: numbers in order, capabilities copied up to
// the size asked, volumes by channel, private messages to the device's driver, and bad numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/mmsystem/mmsystem.h"
#include "platform/testing/headless_session.h"

namespace {

using AuxDeviceTest = orv::testing::HeadlessSessionTest;

// The fixed maker 66 and product 16 give the test known values to find again in the copied
// capabilities. The name copy stops one byte short of the array's end, leaving the last byte for
// the terminator.
orv::mm::AuxDeviceInfo Device(const char* name, DWORD support) {
  orv::mm::AuxDeviceInfo info;
  info.caps.wMid = 66;
  info.caps.wPid = 16;
  std::strncpy(info.caps.szPname, name, sizeof info.caps.szPname - 1);
  info.caps.wTechnology = AUXCAPS_AUXIN;
  info.caps.dwSupport = support;
  return info;
}

TEST_F(AuxDeviceTest, DevicesAnswerCapabilitiesVolumesAndMessages) {
  EXPECT_EQ(auxGetNumDevs(), 0u);
  // Registering returns the new device's number, counted from 0, and the calls below use these
  // numbers directly.
  EXPECT_EQ(orv::mm::RegisterAuxDevice(Device("Stereo", AUXCAPS_VOLUME | AUXCAPS_LRVOLUME)), 0u);
  std::vector<DWORD> hooked;
  orv::mm::AuxDeviceInfo mono = Device("Mono", AUXCAPS_VOLUME);
  // The hook refers to the local vector, so the vector must outlive the device's registration.
  mono.volumeHook = [&](DWORD volume) { hooked.push_back(volume); };
  mono.message = [](UINT message, DWORD param1, DWORD param2) -> DWORD { return message + param1 + param2; };
  EXPECT_EQ(orv::mm::RegisterAuxDevice(std::move(mono)), 1u);
  EXPECT_EQ(orv::mm::RegisterAuxDevice(Device("Fixed", 0)), 2u);
  ASSERT_EQ(auxGetNumDevs(), 3u);

  AUXCAPS caps{};
  ASSERT_EQ(auxGetDevCaps(1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Mono");
  EXPECT_EQ(caps.wMid, 66);
  EXPECT_EQ(caps.wPid, 16);
  AUXCAPS part{};
  // A marker in the second field shows that a two-byte copy leaves everything after wMid as the
  // caller had it.
  part.wPid = 0x5555;
  ASSERT_EQ(auxGetDevCaps(0, &part, 2), MMSYSERR_NOERROR);  // only the maker fits
  EXPECT_EQ(part.wMid, 66);
  EXPECT_EQ(part.wPid, 0x5555);

  DWORD volume = 0;
  EXPECT_EQ(auxGetVolume(0, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  EXPECT_EQ(auxSetVolume(0, 0x12345678), MMSYSERR_NOERROR);
  EXPECT_EQ(auxGetVolume(0, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x12345678u);
  // One channel: the left volume serves both.
  EXPECT_EQ(auxSetVolume(1, 0x12345678), MMSYSERR_NOERROR);
  // The low word is the left channel, so 0x5678 replaces the 0x1234 in the high word. The hook
  // receives this adjusted value, not the one passed in.
  EXPECT_EQ(auxGetVolume(1, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x56785678u);
  EXPECT_EQ(hooked, std::vector<DWORD>{0x56785678u});
  // Device 2 was registered without AUXCAPS_VOLUME, so reading its volume is refused as well as
  // setting it.
  EXPECT_EQ(auxSetVolume(2, 0), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(auxGetVolume(2, &volume), MMSYSERR_NOTSUPPORTED);

  // The driver returns the sum of its arguments, so the result is right only if all three arrive
  // and the answer comes back unchanged.
  EXPECT_EQ(auxOutMessage(1, 0x4403, 3, 10105), 0x4403u + 3 + 10105);
  EXPECT_EQ(auxOutMessage(0, 0x4403, 0, 0), MMSYSERR_NOTSUPPORTED);

  // 3 is the first number past the registered devices, and 0xFFFFFFFF is AUX_MAPPER, which gets no
  // device of its own here.
  for (UINT bad : {3u, 0xFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(auxGetDevCaps(bad, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(auxGetVolume(bad, &volume), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(auxSetVolume(bad, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(auxOutMessage(bad, 0x4403, 0, 0), MMSYSERR_BADDEVICEID);
  }
  orv::mm::ClearAuxDevices();
  EXPECT_EQ(auxGetNumDevs(), 0u);
}

}  // namespace
