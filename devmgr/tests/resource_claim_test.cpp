// Opening a device whose hardware another open device holds: the holder's module is asked to give
// it back (module code 18) and the open goes on, or gives up after asking each holder once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "support/qxrgstr/qxrgstr.h"

namespace {

using orv::testkit::CountLines;
using orv::testkit::DeviceCallback;
using orv::testkit::DevMgrTest;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeModule;

// The trace line of an open that gives up: it appears once when asking did not free the hardware
// and not at all when it did.
constexpr char kEndlessLoop[] = "@@@ FATAL ERROR: From DEVICE: break in endless loop";

// The TV and the video CD exclude each other on the shared overlay hardware.
class ResourceClaimTest : public DevMgrTest {
protected:
  // The descriptors are set before a test creates its manager. One test replaces the TV's in
  // between to give it a long name.
  void SetUp() override {
    DevMgrTest::SetUp();
    WriteDeviceKey("tv");
    WriteDeviceKey("cd_video");
    Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG));
    Driver().SetDescriptor("cd_video", FakeDescriptor().WithClass(QXDEV_CD_VIDEO));
  }
};

TEST_F(ResourceClaimTest, TheHoldersModuleClosesAndTheOpenGoesOn) {
  CDevMgr& manager = CreateManager();
  CDevice* tv = manager.GETDEVINFO("tv");
  CDevice* vcd = manager.GETDEVINFO("cd_video");
  FakeModule tvModule;
  FakeModule cdModule;
  // The TV is closed from inside the video CD's Open, which is waiting for this callback to
  // return, so the manager must allow a device to close in the middle of another's open.
  tvModule.on_callback = [&](const DeviceCallback& call) -> DWORD {
    if (call.code == QX_MC_RELEASE) tv->Close();
    return 0;
  };
  ASSERT_EQ(tv->Open(&tvModule), QX_OK);
  orv::TraceCapture trace;
  EXPECT_EQ(vcd->Open(&cdModule), QX_OK);
  EXPECT_TRUE(vcd->IsOpen());
  EXPECT_FALSE(tv->IsOpen());
  ASSERT_EQ(tvModule.Codes(), std::vector<WORD>{QX_MC_RELEASE});
  EXPECT_EQ(tvModule.calls[0].sender, tv);
  const std::vector<std::string> lines = trace.lines();
  // Result 2 is the arbiter's refusal and 0 its grant, so the claim was tried twice: once before
  // the TV's module was asked and once after it had closed.
  EXPECT_EQ(CountLines(lines, "From DEVICE: Device <cd_video> was REGISTERED with result-code: 2"), 1);
  EXPECT_EQ(CountLines(lines, "From DEVICE: Device <cd_video> was REGISTERED with result-code: 0"), 1);
  EXPECT_EQ(CountLines(lines, "From DEVICE: Device <tv> was DEREGISTERED with result-code: 0"), 1);
  EXPECT_EQ(CountLines(lines, kEndlessLoop), 0);
  // The driver of the holder closed before the video CD's opened.
  std::vector<std::string> order;
  for (const auto& call : Driver().AllCalls()) {
    if (call.id == QX_FN_OPEN || call.id == QX_FN_CLOSE) {
      order.push_back(call.device + (call.id == QX_FN_OPEN ? " open" : " close"));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tv open", "tv close", "cd_video open"}));
}

TEST_F(ResourceClaimTest, AHolderThatDoesNotGiveWayIsAskedOnceAndTheOpenAnswers1) {
  CDevMgr& manager = CreateManager();
  CDevice* tv = manager.GETDEVINFO("tv");
  CDevice* vcd = manager.GETDEVINFO("cd_video");
  FakeModule stubborn;
  FakeModule cdModule;
  ASSERT_EQ(tv->Open(&stubborn), QX_OK);
  Driver().ClearCalls();
  orv::TraceCapture trace;
  EXPECT_EQ(vcd->Open(&cdModule), QX_ERROR_NOTSUPPORTED);
  EXPECT_FALSE(vcd->IsOpen());
  EXPECT_FALSE(vcd->GetLink().IsValid());
  EXPECT_EQ(stubborn.Codes(), std::vector<WORD>{QX_MC_RELEASE});
  EXPECT_TRUE(tv->IsOpen());
  const std::vector<std::string> lines = trace.lines();
  // Two refusals but one release request: the first names the TV and its module is asked, the
  // second names the TV again and ends the loop. Without that stop a module that keeps its device
  // would be asked for ever.
  EXPECT_EQ(CountLines(lines, "From DEVICE: Device <cd_video> was REGISTERED with result-code: 2"), 2);
  EXPECT_EQ(CountLines(lines, kEndlessLoop), 1);
  // The driver was never asked to open.
  EXPECT_TRUE(Driver().Calls("cd_video").empty());
}

TEST_F(ResourceClaimTest, AHolderNamedByNoDeviceEndsTheOpenAfterOneAttempt) {
  CDevMgr& manager = CreateManager();
  // Some other program holds the TV hardware under a name the manager does not know.
  QXDESC stranger{};
  stranger.nSize = sizeof stranger;
  stranger.wDevClass = QXDEV_TV_ANALOG;
  std::strcpy(stranger.szDevName, "elsewhere");
  char holder[QX_NAME_BUFFER] = {};
  // The claim goes straight to the arbiter, past the manager. The refusal then names a holder that
  // no device matches, so there is no module to ask, a second attempt would be pointless and just
  // one is traced.
  ASSERT_EQ(REGISTERDEVICE(&stranger, holder), QXREG_GRANTED);

  FakeModule module;
  orv::TraceCapture trace;
  EXPECT_EQ(manager.GETDEVINFO("cd_video")->Open(&module), QX_ERROR_NOTSUPPORTED);
  const std::vector<std::string> lines = trace.lines();
  EXPECT_EQ(CountLines(lines, "From DEVICE: Device <cd_video> was REGISTERED with result-code: 2"), 1);
  EXPECT_EQ(CountLines(lines, kEndlessLoop), 1);
  // The same open succeeds once the claim is given back, so the failed attempt left nothing behind
  // that blocks it.
  DEREGISTERDEVICE(&stranger);
  EXPECT_EQ(manager.GETDEVINFO("cd_video")->Open(&module), QX_OK);
}

TEST_F(ResourceClaimTest, AHolderWithALongNameIsFoundByWhatTheArbiterKeeps) {
  // The arbiter keeps 39 characters of a holder's name.
  const std::string longName(50, 't');
  Driver().SetDescriptor("tv", FakeDescriptor().WithClass(QXDEV_TV_ANALOG).WithDeviceName(longName));
  CDevMgr& manager = CreateManager();
  CDevice* tv = manager.GETDEVINFO("tv");
  FakeModule tvModule;
  tvModule.on_callback = [&](const DeviceCallback& call) -> DWORD {
    if (call.code == QX_MC_RELEASE) tv->Close();
    return 0;
  };
  ASSERT_EQ(tv->Open(&tvModule), QX_OK);
  // The holder's name comes back cut to QXREG_HOLDER_SIZE - 1 characters, 39 of the 50 here.
  // Looking for a full match would miss the TV, and the open would end as it does for an unknown
  // holder.
  EXPECT_EQ(manager.FindByDevName(longName.substr(0, QXREG_HOLDER_SIZE - 1).c_str()), tv);
  FakeModule cdModule;
  EXPECT_EQ(manager.GETDEVINFO("cd_video")->Open(&cdModule), QX_OK);
  EXPECT_FALSE(tv->IsOpen());
}

TEST_F(ResourceClaimTest, ASecondHolderIsAskedInItsTurn) {
  // TV, teletext and photo CD exclude the video CD; each refusal names the last one held.
  WriteDeviceKey("vtext");
  WriteDeviceKey("cd_photo");
  Driver().SetDescriptor("vtext", FakeDescriptor().WithClass(QXDEV_TELETEXT));
  Driver().SetDescriptor("cd_photo", FakeDescriptor().WithClass(QXDEV_CD_PHOTO));
  CDevMgr& manager = CreateManager();
  std::vector<std::string> released;
  auto closing = [&](const char* name) {
    // The name is captured by value because the parameter is gone once closing returns. The
    // manager and released outlive the modules and can be referred to.
    return [&manager, &released, name](const DeviceCallback& call) -> DWORD {
      if (call.code == QX_MC_RELEASE) {
        released.push_back(name);
        manager.GETDEVINFO(name)->Close();
      }
      return 0;
    };
  };
  FakeModule tvModule;
  FakeModule vtModule;
  FakeModule photoModule;
  tvModule.on_callback = closing("tv");
  vtModule.on_callback = closing("vtext");
  photoModule.on_callback = closing("cd_photo");
  ASSERT_EQ(manager.GETDEVINFO("tv")->Open(&tvModule), QX_OK);
  ASSERT_EQ(manager.GETDEVINFO("vtext")->Open(&vtModule), QX_OK);
  ASSERT_EQ(manager.GETDEVINFO("cd_photo")->Open(&photoModule), QX_OK);
  FakeModule cdModule;
  EXPECT_EQ(manager.GETDEVINFO("cd_video")->Open(&cdModule), QX_OK);
  // Each refusal names a holder not asked before, so the loop goes on until none is left. The
  // order is not that of the opens, which was tv, vtext, cd_photo.
  EXPECT_EQ(released, (std::vector<std::string>{"vtext", "tv", "cd_photo"}));
}

}  // namespace
