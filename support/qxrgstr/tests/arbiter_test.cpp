/*
 * Runs the arbiter as a loaded library and checks which device classes it lets open together,
 * whose name a refusal gives, and what it traces. The fixture loads the configuration library
 * first and stores the trace switches through it, because the arbiter reads them once while
 * loading. Tests then pass descriptors to Register, which turns the result into an empty string or
 * the holder's name. What is held carries over from call to call within a test, so the order of
 * the steps matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/orvcfg.h"
#include "platform/kernel/module.h"
#include "platform/kernel/trace.h"
#include "platform/testing/session_fixture.h"
#include "support/qxrgstr/qxrgstr.h"

namespace {

QXDESC Descriptor(WORD device_class, const char* name, DWORD hardware = 0) {
  QXDESC desc{};
  desc.nSize = sizeof(QXDESC);
  desc.wDevClass = device_class;
  desc.dwHardwareID = hardware;
  // Copies one byte less than the field holds; the zeroed descriptor supplies the final NUL.
  std::strncpy(desc.szDevName, name, sizeof desc.szDevName - 1);
  return desc;
}

class ArbiterTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("QXRGSTR.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
  }
  // Both switches are written even when 0, so each test starts from known values. The arbiter must
  // be loaded after the writes to see them.
  void Load(WORD talk = 0, WORD regtalk = 0) {
    config_ = LoadLibrary("ORVCFG.DLL");
    auto write = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(config_, "CONFIGWRITEITEM"));
    write("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, 2);
    write("\\hardware\\devices\\common\\regtalk", CONFIG_WORD, &regtalk, 2);
    arbiter_ = LoadLibrary("QXRGSTR.DLL");
    ASSERT_GE(arbiter_.value(), 32);
    register_ = reinterpret_cast<REGISTERDEVICEPROC>(GetProcAddress(arbiter_, MAKEINTRESOURCE(ORD_REGISTERDEVICE)));
    // Found by its name in mixed case, while the other entry is found by ordinal, so both kinds of
    // lookup are tried.
    deregister_ = reinterpret_cast<DEREGISTERDEVICEPROC>(GetProcAddress(arbiter_, "DeregisterDevice"));
    ASSERT_TRUE(register_ && deregister_);
  }
  // "" when granted, else the holder named.
  std::string Register(const QXDESC& desc) {
    char holder[64];
    // The filling shows whether the arbiter ends the name with a NUL itself; without one, the
    // returned text would run on into the x's.
    std::memset(holder, 'x', sizeof holder);
    WORD result = register_(&desc, holder);
    if (result == QXREG_GRANTED) return "";
    EXPECT_EQ(result, QXREG_REFUSED);
    return holder;
  }
  HINSTANCE config_, arbiter_;
  REGISTERDEVICEPROC register_ = nullptr;
  DEREGISTERDEVICEPROC deregister_ = nullptr;
};

TEST_F(ArbiterTest, SharedHardwareExcludesInFixedCombinations) {
  Load();
  QXDESC tv = Descriptor(QXDEV_TV_ANALOG, "TV Board");
  QXDESC vcd = Descriptor(QXDEV_CD_VIDEO, "Video CD");
  QXDESC pcd = Descriptor(QXDEV_CD_PHOTO, "Photo CD");
  QXDESC vtx = Descriptor(QXDEV_TELETEXT, "Teletext");
  EXPECT_EQ(Register(tv), "");
  // This refusal must not leave the video CD's bit set, or the photo CD in the next step would be
  // refused too.
  EXPECT_EQ(Register(vcd), "TV Board");
  EXPECT_EQ(Register(pcd), "");  // the rules are not symmetric
  // TV is held as well, but teletext is refused only by the two picture CDs, so the photo CD is
  // named.
  EXPECT_EQ(Register(vtx), "Photo CD");
  deregister_(&pcd);
  EXPECT_EQ(Register(vtx), "");
  // TV, teletext and photo CD held: the video CD hears of the last held in its list.
  EXPECT_EQ(Register(pcd), "");
  // The video CD's list runs photo CD, TV, teletext, so teletext is named although the photo CD
  // registered last: the order of the list decides, not that of the calls.
  EXPECT_EQ(Register(vcd), "Teletext");
  deregister_(&tv);
  deregister_(&vtx);
  deregister_(&pcd);
  EXPECT_EQ(Register(vcd), "");
  EXPECT_EQ(Register(tv), "Video CD");
  EXPECT_EQ(Register(pcd), "Video CD");
}

TEST_F(ArbiterTest, ClassesWithoutHardwareAreAlwaysGranted) {
  Load();
  QXDESC vcd = Descriptor(QXDEV_CD_VIDEO, "Video CD");
  EXPECT_EQ(Register(vcd), "");
  // Three kinds are mixed here: classes that take nothing, those that take the audio bit (7, 10,
  // 12 and 15), which no rule refuses, and numbers outside the table (0, 17 and 0x4242).
  for (WORD device_class : {0, 1, 2, 3, 6, 7, 10, 12, 14, 15, 17, 0x4242}) {
    SCOPED_TRACE(device_class);
    QXDESC other = Descriptor(device_class, "other");
    EXPECT_EQ(Register(other), "");
    EXPECT_EQ(deregister_(&other), 0);
  }
  QXDESC tv = Descriptor(QXDEV_TV_DIGITAL, "TV");
  EXPECT_EQ(Register(tv), "Video CD");  // deregistering the others released nothing
}

TEST_F(ArbiterTest, ALaterHolderOfTheSameClassIsTheOneNamed) {
  Load();
  QXDESC first = Descriptor(QXDEV_TV_ANALOG, "First TV");
  QXDESC second = Descriptor(QXDEV_TV_DIGITAL, "Second TV");
  QXDESC vcd = Descriptor(QXDEV_CD_VIDEO, "Video CD");
  EXPECT_EQ(Register(first), "");
  // Analog and digital TV share one bit and one holder slot, so the second is granted and
  // overwrites the name.
  EXPECT_EQ(Register(second), "");
  EXPECT_EQ(Register(vcd), "Second TV");
  // A long name is cut to the 39 characters the holder slot keeps.
  QXDESC longer = Descriptor(QXDEV_TV_ANALOG, "A television board with a very long name indeed");
  EXPECT_EQ(Register(longer), "");
  EXPECT_EQ(Register(vcd), "A television board with a very long nam");
}

TEST_F(ArbiterTest, TracesWhenTheSwitchIsOn) {
  // The capture starts before the library is loaded, so output during loading would show up too.
  orv::TraceCapture trace;
  Load(0, 1);  // talk off, regtalk on
  QXDESC tv = Descriptor(QXDEV_TV_ANALOG, "TV Board", 0x1234);
  QXDESC vcd = Descriptor(QXDEV_CD_VIDEO, "Video CD", 0xABCDEF);
  QXDESC mixer = Descriptor(QXDEV_VIDEOMIXER, "Mixer");
  Register(tv);
  Register(vcd);
  Register(mixer);
  deregister_(&tv);
  // The video mixer has the trace name "unknown", and hardware numbers are padded to eight hex
  // digits. A refusal adds to the open line and then names the holder.
  EXPECT_EQ(trace.text(),
            "qxregister: open 00001234 tv\n"
            "qxregister: open 00abcdef cd-video: denied\nconflicting: TV Board\n"
            "qxregister: open 00000000 unknown\n"
            "qxregister: close 00001234 tv\n");
}

TEST_F(ArbiterTest, SilentWhenTheSwitchIsOff) {
  orv::TraceCapture trace;
  Load(0, 0);
  QXDESC tv = Descriptor(QXDEV_TV_ANALOG, "TV Board");
  Register(tv);
  // The capture covers loading as well as registering, so neither may write anything with both
  // switches off.
  EXPECT_EQ(trace.text(), "");
}

}  // namespace
