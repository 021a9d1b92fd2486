// CDevRemMouse through the fake driver: opened by the shell's view with the resource claim, the
// keys reaching the view's remote-key handler, and nothing else reaching it.
#include "devmgr/device/remote_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeEvent;
using orv::testkit::FakeView;
using orv::testkit::HasLine;
using orv::testkit::RemoteKeyEvent;

class RemoteDeviceTest : public DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    Driver().SetDescriptor("remotemouse",
                           FakeDescriptor().WithClass(QXDEV_REMOTE).WithDeviceSize(20));
    Driver().SetFunctions("remotemouse", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  }

  // The sound device is filed as well so that one test can hand the remote the mixer. The keys are
  // written on each call, since a test may delete the manager and build a second one.
  CDevRemMouse& Build() {
    WriteDeviceKey("sound");
    WriteDeviceKey("remotemouse");
    CreateManager();
    return Filed<CDevRemMouse>("remotemouse");
  }

  FakeView view_;
};

TEST_F(RemoteDeviceTest, TheViewOpensTheDeviceAndReceivesItsKeys) {
  CDevRemMouse& remote = Build();
  orv::TraceCapture trace;
  // The shell's view opens it with itself.
  ASSERT_EQ(remote.OPEN(&view_), QX_OK);
  EXPECT_TRUE(remote.IsOpen());
  EXPECT_TRUE(HasLine(trace.lines(),
                      "From DEVICE: Device <remotemouse> was REGISTERED with result-code: 0"));
  const std::vector<FakeCall> opens = Driver().Calls("remotemouse");
  ASSERT_FALSE(opens.empty());
  const FakeCall& open = opens.back();
  EXPECT_EQ(open.id, QX_FN_OPEN);
  EXPECT_EQ(open.Arg<QXDESC*>(0), remote.GetDescriptor());
  EXPECT_EQ(open.Arg<QXDEVICE*>(1), remote.GetDeviceRecord());
  // The driver is given the manager's own event function, so a key travels from the driver through
  // the manager to the device and on to the view.
  EXPECT_EQ(open.Arg<QXNOTIFYPROC>(2), &CDevMgr::EventProc);

  // The key code is the view's code, and the view's answer is the device's.
  view_.answer = 5;
  FakeEvent key = RemoteKeyEvent(0x2B);
  EXPECT_EQ(Driver().Send("remotemouse", key), 5u);
  ASSERT_EQ(view_.keys.size(), 1u);
  EXPECT_EQ(view_.keys[0].sender, &remote);
  EXPECT_EQ(view_.keys[0].code, 0x2B);
  EXPECT_EQ(view_.keys[0].wParam, 0);
  EXPECT_EQ(view_.keys[0].lParam, 0u);

  // Open already, through the slot as well.
  EXPECT_EQ(static_cast<CDevice&>(remote).Open(&view_), QX_ERROR_FAILED);

  trace.Clear();
  ASSERT_EQ(remote.CLOSE(), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(),
                      "From DEVICE: Device <remotemouse> was DEREGISTERED with result-code: 0"));
  FakeEvent late = RemoteKeyEvent(0x2C);
  // After the close the manager has no route for the device, and the driver gets QX_ERROR_FAILED.
  // An open device that refuses an event answers QX_ERROR_ILLEGALPARAM instead.
  EXPECT_EQ(Driver().Send("remotemouse", late), QX_ERROR_FAILED);
  EXPECT_EQ(view_.Codes(), std::vector<WORD>{0x2B});
}

TEST_F(RemoteDeviceTest, NoSoundGivenVideoGivenOrReleaseReachesTheView) {
  CDevRemMouse& remote = Build();
  ASSERT_EQ(remote.Open(&view_), QX_OK);
  for (WORD code : {WORD{QX_MC_SOUNDGIVEN}, WORD{QX_MC_VIDEOGIVEN}, WORD{QX_MC_RELEASE}}) {
    EXPECT_EQ(remote.EventProc(code, nullptr), QX_ERROR_ILLEGALPARAM) << code;
  }
  // Handing it the sound mixer tells the view nothing either.
  EXPECT_EQ(manager()->ACTIVATE(&remote, 0, 1), QX_OK);
  FakeEvent state = orv::testkit::StateEvent(QX_STATE_ENDED, 0, 1);
  EXPECT_EQ(Driver().Send("remotemouse", state), QX_ERROR_ILLEGALPARAM);
  // A key record too short to hold its key.
  FakeEvent cut = RemoteKeyEvent(0x10);
  // The head now claims only the bare event, so the key lies outside the record even though its
  // bytes are still in the buffer. The size is what counts, and no key is read.
  cut.head()->nSize = sizeof(QXEVENT);
  EXPECT_EQ(Driver().Send("remotemouse", cut), QX_ERROR_ILLEGALPARAM);
  EXPECT_TRUE(view_.keys.empty());
}

TEST_F(RemoteDeviceTest, AKeySentWhileTheDriverOpensReachesTheView) {
  CDevRemMouse& remote = Build();
  // The key is sent from inside the driver's open call, before Open knows the result. It arrives
  // only if the view and the event route are in place before the driver is called.
  Driver().SetHandler("remotemouse", QX_FN_OPEN, [&](const FakeCall&) -> WORD {
    FakeEvent key = RemoteKeyEvent(0x01);
    Driver().Send("remotemouse", key);
    return QX_OK;
  });
  ASSERT_EQ(remote.Open(&view_), QX_OK);
  EXPECT_EQ(view_.Codes(), std::vector<WORD>{0x01});
}

// Because the route is set up ahead of the driver's answer, a refusal has to take everything back:
// the claim (the trace line), the link, and the route, shown by the later key answering
// QX_ERROR_FAILED.
TEST_F(RemoteDeviceTest, AFailedOpenLeavesNoClaimNoRoutingAndNoLink) {
  CDevRemMouse& remote = Build();
  Driver().SetAnswer("remotemouse", QX_FN_OPEN, QX_ERROR_FAILED);
  orv::TraceCapture trace;
  EXPECT_EQ(remote.Open(&view_), QX_ERROR_FAILED);
  EXPECT_FALSE(remote.IsOpen());
  EXPECT_FALSE(remote.GetLink().IsValid());
  EXPECT_TRUE(HasLine(trace.lines(),
                      "From DEVICE: Device <remotemouse> was DEREGISTERED with result-code: 0"));
  FakeEvent key = RemoteKeyEvent(0x2B);
  EXPECT_EQ(Driver().Send("remotemouse", key), QX_ERROR_FAILED);
  EXPECT_TRUE(view_.keys.empty());

  // The next open succeeds.
  Driver().SetAnswer("remotemouse", QX_FN_OPEN, QX_OK);
  EXPECT_EQ(remote.Open(&view_), QX_OK);
}

TEST_F(RemoteDeviceTest, OpenWithoutFunction0OrWithoutAViewIsRefusedBeforeTheClaim) {
  CDevRemMouse& remote = Build();
  orv::TraceCapture trace;
  // The cast names the Open that takes a view. REGISTERED is part of DEREGISTERED too, so one
  // search of the trace rules out both a claim and its release.
  EXPECT_EQ(remote.Open(static_cast<CRemoteKeyView*>(nullptr)), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(trace.text().find("REGISTERED"), std::string::npos) << trace.text();
  // The functions are changed between two managers, and remote is no longer usable from here on.
  DeleteManager();

  Driver().SetFunctions("remotemouse", {QX_FN_CLOSE, QX_FN_ESCAPE});
  CDevRemMouse& without = Build();
  EXPECT_EQ(without.Open(&view_), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(trace.text().find("REGISTERED"), std::string::npos) << trace.text();
  EXPECT_FALSE(without.IsOpen());
}

}  // namespace
