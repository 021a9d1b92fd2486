// CDevInternet: the internet module's device, filed without a driver being enabled.
#include "devmgr/device/internet_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devmgr/devmgr/devmgr.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeModule;
using orv::testkit::FakeView;

class InternetDeviceTest : public DevMgrTest {
protected:
  // The device key is written before CreateManager, since the manager files its devices from the
  // keys. The returned device belongs to the manager and must not be used after DeleteManager.
  CDevInternet& Build(const std::string& fileName) {
    WriteDeviceKey("internet", "internet", fileName);
    CreateManager();
    return Filed<CDevInternet>("internet");
  }
};

TEST_F(InternetDeviceTest, EveryOpenAnswersZeroWithoutADriverAndIsNeverRegistered) {
  orv::TraceCapture trace;
  CDevInternet& internet = Build(orv::testkit::kFakeDriverFile);
  // The library its file names is loaded, but nothing of it is called.
  EXPECT_GE(internet.GetLibrary().value(), 32);
  // No descriptor, since the driver was not asked for one.
  EXPECT_EQ(internet.GetDescriptor(), nullptr);

  FakeModule module;
  FakeView view;
  EXPECT_EQ(internet.OPEN(&module), QX_OK);
  EXPECT_EQ(internet.Open(&view), QX_OK);
  // The cast makes the same call through the base class, the way code that knows only CDevice
  // would.
  EXPECT_EQ(static_cast<CDevice&>(internet).Open(&module), QX_OK);
  // QX_OK does not mean open here: after three successful opens the device still reports closed
  // and has no valid link.
  EXPECT_FALSE(internet.IsOpen());
  EXPECT_FALSE(internet.GetLink().IsValid());
  EXPECT_EQ(internet.CLOSE(), QX_OK);
  EXPECT_EQ(static_cast<CDevice&>(internet).Close(), QX_OK);
  EXPECT_EQ(trace.text().find("REGISTERED"), std::string::npos) << trace.text();
  EXPECT_NE(trace.text().find("Close Internet 0"), std::string::npos) << trace.text();

  for (WORD code : {WORD{QXEVNT_PHONE}, WORD{QX_MC_SOUNDGIVEN}, WORD{QX_MC_RELEASE}}) {
    // Events are answered with 0 and are not passed on to the module, whose call list stays empty.
    EXPECT_EQ(internet.EventProc(code, nullptr), 0u) << code;
  }
  EXPECT_TRUE(module.calls.empty());

  // At the end the library's disable entry is called once, with no descriptor; nothing else.
  DeleteManager();
  std::vector<FakeCall> disables;
  // The calls can be examined only after DeleteManager, because the disable call is made while the
  // manager is taken down.
  for (const FakeCall& call : Driver().AllCalls()) {
    EXPECT_NE(call.id, QX_ORDINAL_ENABLE);
    EXPECT_NE(call.id, QX_ORDINAL_QUERY);
    if (call.id == QX_ORDINAL_DISABLE) disables.push_back(call);
  }
  ASSERT_EQ(disables.size(), 1u);
  EXPECT_EQ(disables[0].Arg<const QXDESC*>(0), nullptr);
}

TEST_F(InternetDeviceTest, AMissingLibraryStillLeavesTheDeviceFiled) {
  orv::TraceCapture trace;
  // The failed load is only traced. The device is filed all the same, and Open and Close answer as
  // they do with a library.
  CDevInternet& internet = Build("QXINET.DLL");
  EXPECT_NE(trace.text().find("LoadLibrary for QXINET.DLL failed"), std::string::npos)
      << trace.text();
  FakeModule module;
  EXPECT_EQ(internet.Open(&module), QX_OK);
  EXPECT_EQ(internet.Close(), QX_OK);
}

}  // namespace
