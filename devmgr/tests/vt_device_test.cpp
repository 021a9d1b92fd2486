// CDevvt through the fake driver: the page requests without a device record, the page window,
// the traces that are always written, and the teletext events.
#include "devmgr/device/vt_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/kernel/trace.h"

namespace {

using orv::testkit::DevMgrTest;
using orv::testkit::FakeCall;
using orv::testkit::FakeDescriptor;
using orv::testkit::FakeEvent;
using orv::testkit::FakeModule;
using orv::testkit::HasLine;
using Lines = std::vector<std::string>;

// The line a member writes: "\tCDevvt: <member>: <message>".
std::string VtLine(const std::string& member, const std::string& message) {
  // The member carries its own "::" and "()", so VtLine("::Close()", "x") gives "\tCDevvt:
  // ::Close(): x". The tests compare against this whole text, tab included.
  return "\tCDevvt: " + member + ": " + message;
}

// The common ground of the teletext tests: each one builds a CDevvt over the fake driver, opens it
// with a fake module and compares the driver's calls, the module's codes and the trace lines. A
// test that needs fewer driver functions sets them before MakeVt, because the device is created in
// there.
class VtDeviceTest : public DevMgrTest {
protected:
  // The device key and the descriptor have to be in place before CreateManager, which builds the
  // devices from them. Filed then hands back the manager's own object as a reference, so it must
  // not be used once the manager is gone.
  CDevvt& MakeVt() {
    WriteDeviceKey("vtext");
    FakeDescriptor descriptor = FakeDescriptor().WithClass(QXDEV_TELETEXT).WithDeviceSize(12);
    // Makes the fake record calls that carry no device record as their first argument. The page
    // requests are of that kind, so their recorded arguments start with the first real value.
    descriptor.record_without_device = true;
    Driver().SetDescriptor("vtext", descriptor);
    CreateManager();
    return Filed<CDevvt>("vtext");
  }
};

// The driver offers open, close and escape here, so each further member has to answer
// QX_ERROR_NOTSUPPORTED by itself. The calls sit in a table of lambdas that hold vt and rect by
// reference, and both outlive the loop.
TEST_F(VtDeviceTest, MembersWithoutTheirFunctionsAnswer1AndSaySo) {
  Driver().SetFunctions("vtext", {QX_FN_OPEN, QX_FN_CLOSE, QX_FN_ESCAPE});
  CDevvt& vt = MakeVt();
  FakeModule module;
  ASSERT_EQ(vt.Open(&module), QX_OK);
  CRect rect(0, 0, 400, 300);
  struct Case {
    const char* what;
    std::function<int()> call;
    std::string line;
  } cases[] = {
      {"record", [&] { return vt.Record(1, 2, 3); },
       VtLine("::Record()", "*** VTEXT: RECORD *** Not Supported")},
      {"attributes", [&] { return vt.SetAttributes(1, 2, 3); },
       VtLine("::SetAttributes()", "ERR *** SetAttributes *** Not Supported")},
      {"select page", [&] { return vt.SelectPage(0, 100, 0); },
       VtLine("::SelectPage()", "*** SelectPage NOT SUPPORTED ***")},
      {"page window", [&] { return vt.SetVideoRect(&rect, HWND(3), HWND(0)); },
       VtLine("::SetVideoRect()", "SetVideoRect (400; 300)")},
      {"video parameters", [&] { return vt.GETVIDEOPARMS(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so a line written by an earlier member cannot satisfy a later
    // check.
    orv::TraceCapture trace;
    Driver().ClearCalls();
    EXPECT_EQ(c.call(), QX_ERROR_NOTSUPPORTED);
    // The refusal has to come from the device object: nothing may reach the driver, not even a
    // call it would reject.
    EXPECT_TRUE(Driver().Calls("vtext").empty());
    // An empty line in the table means that no trace is expected to be named for this member, so
    // the check is left out. The page window does write its size line although the driver lacks
    // the function.
    if (!c.line.empty()) {
      EXPECT_TRUE(HasLine(trace.lines(), c.line)) << trace.text();
    }
  }
}

// The requests go to the driver with exactly three values and no device record in front, and the
// driver's answer comes back unchanged: the 6 set for the record function is both the result and
// the number in the trace.
TEST_F(VtDeviceTest, PageRequestsPassTheirValuesWithoutADeviceRecord) {
  CDevvt& vt = MakeVt();
  FakeModule module;
  ASSERT_EQ(vt.Open(&module), QX_OK);
  Driver().SetAnswer("vtext", QX_FN_RECORD, 6);
  Driver().ClearCalls();
  orv::TraceCapture trace;

  EXPECT_EQ(vt.Record(0x10, 7, 0x12345678), 6);
  EXPECT_EQ(vt.SetAttributes(0x20, 8, 0x00FF00FF), QX_OK);
  // The flags are the module's 16-bit value, widened with its sign.
  EXPECT_EQ(vt.SelectPage(-1, 100, -2), QX_OK);
  EXPECT_EQ(vt.SelectPage(0x8001, 101, 0), QX_OK);

  const std::vector<FakeCall> calls = Driver().Calls("vtext");
  ASSERT_EQ(calls.size(), 4u);
  // Page requests widen 16 bits to 32 with the sign: -1 becomes 0xFFFFFFFF, -2 becomes 0xFFFFFFFE,
  // and 0x8001 has its top bit set and becomes 0xFFFF8001. The page number, 100 or 101, arrives as
  // it is.
  const std::vector<std::vector<std::uintptr_t>> expected = {
      {0x10, 7, 0x12345678},
      {0x20, 8, 0x00FF00FF},
      {0xFFFFFFFF, 100, 0xFFFFFFFE},
      {0xFFFF8001, 101, 0},
  };
  const std::vector<WORD> ids = {QX_FN_RECORD, QX_FN_SETATTRIBUTES, QX_FN_SELECTPAGE,
                                 QX_FN_SELECTPAGE};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].id, ids[i]);
    // Comparing the whole vector checks the number of arguments as well as their values, so an
    // added device record would show up here.
    EXPECT_EQ(calls[i].args, expected[i]);
  }
  for (const std::string& line :
       {VtLine("::Record()", "*** VTEXT: RECORD ***"), VtLine("::Record()", "Calling fkt..."),
        VtLine("::Record()", "Calling fkt returned 6"),
        VtLine("::SetAttributes()", "SetAttributes..."),
        VtLine("::SelectPage()", "*** SelectPage ***")}) {
    EXPECT_TRUE(HasLine(trace.lines(), line)) << line << "\n" << trace.text();
  }
}

// A window of 1024 by 768 must reach the driver uncut. Hiding goes through the same driver
// function, with an empty rectangle and the show flag cleared, so both calls end up in the one
// handler.
TEST_F(VtDeviceTest, ThePageWindowIsPlacedWithoutASizeLimit) {
  CDevvt& vt = MakeVt();
  FakeModule module;
  ASSERT_EQ(vt.Open(&module), QX_OK);
  std::vector<QXVIDEORECT> rects;
  Driver().SetHandler("vtext", QX_FN_SETVIDEORECT, [&](const FakeCall& call) -> WORD {
    // The record is copied during the call, since the pointer belongs to the caller and need not
    // be valid after the handler returns. Argument 1 is the rectangle.
    rects.push_back(*call.Arg<QXVIDEORECT*>(1));
    return QX_OK;
  });
  orv::TraceCapture trace;
  CRect rect(0, 0, 1024, 768);
  EXPECT_EQ(vt.SetVideoRect(&rect, HWND(3), HWND(4)), QX_OK);
  vt.HideVideo();
  ASSERT_EQ(rects.size(), 2u);
  // The fields are listed as x1, x2, y1, y2, so the expected values pair 0 with 1024 and 0 with
  // 768, followed by the show flag.
  EXPECT_EQ((std::vector<WORD>{rects[0].x1, rects[0].x2, rects[0].y1, rects[0].y2, rects[0].bShow}),
            (std::vector<WORD>{0, 1024, 0, 768, 1}));
  EXPECT_EQ((std::vector<WORD>{rects[1].x1, rects[1].x2, rects[1].y1, rects[1].y2, rects[1].bShow}),
            (std::vector<WORD>{0, 0, 0, 0, 0}));
  // HideVideo takes no windows, so the device has to remember those of the last placement, 3 and
  // 4, and send them again with the empty rectangle.
  EXPECT_EQ(rects[1].hParentWindow, HWND(3));
  EXPECT_EQ(rects[1].hPlacementOrder, HWND(4));
  EXPECT_TRUE(HasLine(trace.lines(), VtLine("::SetVideoRect()", "SetVideoRect (1024; 768)")));
  EXPECT_TRUE(HasLine(trace.lines(), VtLine("::SetVideoRect()", "SetVideoRect (NULL)")));
}

// Walks one device through a failed open, a close while not open, a good open and a real close.
// The order matters: the failed open must leave the device closed, or the close after it would
// reach the driver.
TEST_F(VtDeviceTest, OpenAndCloseAreTraced) {
  CDevvt& vt = MakeVt();
  FakeModule module;
  orv::TraceCapture trace;
  Driver().SetAnswer("vtext", QX_FN_OPEN, QX_ERROR_FAILED);
  EXPECT_EQ(vt.Open(&module), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace.lines(), VtLine("::Open()", "Calling CDevice::Open...")));
  EXPECT_TRUE(HasLine(trace.lines(), VtLine("::Open()", "VideoTextDriver returns FAILED *******")));

  // Closing a device that is not open answers 0 without the driver.
  Driver().ClearCalls();
  // Cleared before each step, so that a line found afterwards was written by that step alone.
  trace.Clear();
  EXPECT_EQ(vt.Close(), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), "@@@ why calling close ???? @@")) << trace.text();
  EXPECT_TRUE(Driver().Calls("vtext").empty());

  Driver().SetAnswer("vtext", QX_FN_OPEN, QX_OK);
  trace.Clear();
  EXPECT_EQ(vt.Open(&module), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), VtLine("::Open()", "VideoTextDriver returns OK *******")));
  trace.Clear();
  EXPECT_EQ(vt.Close(), QX_OK);
  EXPECT_TRUE(HasLine(trace.lines(), VtLine("::Close()", "Calling CDevice::Close() @@@@")));
  EXPECT_EQ(Driver().CallIds("vtext").back(), QX_FN_CLOSE);
}

// Every teletext event reaches the driver's notify entry in the same form, and its type word alone
// selects the module code. The page number goes into wParam and the second value into lParam.
TEST_F(VtDeviceTest, TeletextEventsBecomeModuleCodesByTheirType) {
  struct Case {
    WORD type;
    const char* line;  // null: no line
  } cases[] = {
      {QXEVNT_VT_PAGEUPDATE, nullptr},
      {QXEVNT_VT_PAGENOTAVAILABLE, "VTEXT: QXEVNT_VT_PAGENOTAVAILABLE"},
      {QXEVNT_VT_PAGESEARCH, "VTEXT: QXEVNT_VT_PAGESEARCH"},
      {QXEVNT_VT_BADSIGNAL, "VTEXT: QXEVNT_VT_BADSIGNAL"},
      {QXEVNT_VT_TOPDETECTED, "VTEXT: QXEVNT_VT_TOPDETECTED"},
      {QXEVNT_VT_FLOFDETECTED, "VTEXT: QXEVNT_VT_FLOFDETECTED"},
      {QXEVNT_VT_SUBTITLE, "VTEXT: QXEVNT_VT_SUBTITLE"},
      {QXEVNT_VT_NEWSFLASH, "VTEXT: QXEVNT_VT_NEWSFLASH"},
      {QXEVNT_VT_HIDDENTEXT, "VTEXT: QXEVNT_VT_HIDDENTEXT"},
      {QXEVNT_VT_STATIONNAME, "VTEXT: QXEVNT_VT_STATIONNAME"},
      {12, "VTEXT: Event (12) not supported"},
  };
  // One open device serves all cases; the module's calls are cleared on each pass so that exactly
  // one call per event can be required.
  CDevvt& vt = MakeVt();
  FakeModule module;
  ASSERT_EQ(vt.Open(&module), QX_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    module.calls.clear();
    orv::TraceCapture trace;
    FakeEvent event = orv::testkit::TeletextEvent(100, 0x8001, 3, c.type);
    EXPECT_EQ(Driver().Send("vtext", event), QX_OK);
    ASSERT_EQ(module.calls.size(), 1u);
    EXPECT_EQ(module.calls[0].code, c.type);
    EXPECT_EQ(module.calls[0].wParam, 100);
    // Unlike the flags of SelectPage, this value is widened without its sign: 0x8001 stays 0x8001
    // and does not become 0xFFFF8001.
    EXPECT_EQ(module.calls[0].lParam, DWORD_PTR{0x8001});  // zero-extended
    Lines lines = trace.lines();
    if (c.line != nullptr) {
      EXPECT_TRUE(HasLine(lines, VtLine("::EventProc()", c.line))) << trace.text();
    } else {
      // Page updates must leave the trace completely empty, not merely without a line of their
      // own. Type 12, in contrast, is named as unsupported and still passed to the module.
      EXPECT_TRUE(trace.text().empty()) << trace.text();
    }
  }

  // A record too short for the teletext fields, and other codes, go to the base.
  module.calls.clear();
  FakeEvent cut = orv::testkit::TeletextEvent(100, 0, 0, QXEVNT_VT_SUBTITLE);
  // The size in the head is cut down to the bare head while the memory behind it stays, so the
  // refusal must come from checking nSize.
  cut.head()->nSize = sizeof(QXEVENT);
  EXPECT_EQ(Driver().Send("vtext", cut), QX_ERROR_ILLEGALPARAM);
  FakeEvent release(QX_MC_RELEASE, sizeof(QXEVENT));
  EXPECT_EQ(Driver().Send("vtext", release), QX_OK);
  // The list holds the release code alone, which also proves that the cut event before it told the
  // module nothing.
  EXPECT_EQ(module.Codes(), std::vector<WORD>{QX_MC_RELEASE});
}

}  // namespace
