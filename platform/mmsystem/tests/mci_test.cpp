/*
 * Exercises the MCI command layer with a fake device type in place of real hardware. The fixture
 * registers the type with a factory, and each open makes a FakeDevice that writes the commands it
 * receives into a log owned by the fixture. Notifications are posted to a plain window and stay
 * queued until a test collects them, so their order can be checked. Playing leaves its
 * notification pending, which lets the tests end it by a newer play, a finish call, a close or the
 * removal of the type.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/mmsystem/mci.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::mm::MciDevice;

// A device that logs what it gets, answers `answer`, and defers the notification of MCI_PLAY.
struct Log {
  // Device id and message in order of arrival, from every fake device of the test together.
  std::vector<std::pair<MCIDEVICEID, UINT>> commands;
  // Counted in the destructor, so it shows that a device object was really released and not just
  // unlisted.
  int destroyed = 0;
};

class FakeDevice : public MciDevice {
public:
  explicit FakeDevice(Log& log) : log_(log) {}
  ~FakeDevice() override { ++log_.destroyed; }
  // The command is logged before it is answered, so refused ones appear too. The deferral must be
  // made while the play command is being handled; without it, a successful return would send the
  // notification at once.
  MCIERROR Command(MCIDEVICEID id, UINT message, DWORD, DWORD_PTR) override {
    log_.commands.emplace_back(id, message);
    if (message == MCI_PLAY) orv::mm::DeferMciNotify(id);
    if (message == MCI_SEEK) return MCIERR_OUTOFRANGE;
    return 0;
  }

private:
  // Belongs to the fixture and has to outlive every device, since even the destructor writes to
  // it.
  Log& log_;
};

class MciTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // The factory captures the fixture, so the type must not stay registered after the fixture is
    // gone.
    orv::mm::RegisterMciDeviceType(
        "Fake",
        [this](MCIDEVICEID, DWORD, DWORD_PTR param, std::unique_ptr<MciDevice>& device) -> MCIERROR {
          auto* open = reinterpret_cast<MCI_OPEN_PARMS*>(param);
          // The element is null when only a type is named. An element called "busy" makes the open
          // fail inside the factory, before any device exists.
          if (open->lpstrElementName != nullptr && std::strcmp(open->lpstrElementName, "busy") == 0)
            return MCIERR_DEVICE_NOT_READY;
          // Ownership passes to the MCI layer, which destroys the device on close.
          device = std::make_unique<FakeDevice>(log_);
          return 0;
        },
        MCI_DEVTYPE_OTHER);
    window_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Closes whatever a test left open while log_ still exists. A test may have unregistered the
    // type already.
    orv::mm::UnregisterMciDeviceType("Fake");
    HeadlessSessionTest::TearDown();
  }

  // The odd spelling "fAKE" shows that type names match without regard to case. The callback
  // window is always filled in but matters only when flags holds MCI_NOTIFY.
  MCIDEVICEID OpenFake(DWORD flags = MCI_OPEN_TYPE, const char* element = nullptr) {
    MCI_OPEN_PARMS open{};
    open.dwCallback = window_.value();
    open.lpstrDeviceType = "fAKE";
    open.lpstrElementName = element;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    return open.wDeviceID;
  }

  // The MM_MCINOTIFY messages waiting for the window, as (code, device).
  std::vector<std::pair<WPARAM, LPARAM>> Notifications() {
    std::vector<std::pair<WPARAM, LPARAM>> found;
    MSG msg;
    // Messages are removed as they are read, so each call returns only what was posted since the
    // one before.
    while (PeekMessage(&msg, window_, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE | PM_NOYIELD))
      found.emplace_back(msg.wParam, msg.lParam);
    return found;
  }

  DWORD Callback() const { return window_.value(); }

  Log log_;
  HWND window_;
};

using Notices = std::vector<std::pair<WPARAM, LPARAM>>;

TEST_F(MciTest, OpensByNameOrTypeGivingTheLowestFreeIdAndClosesAll) {
  MCIDEVICEID first = OpenFake();
  MCIDEVICEID second = OpenFake();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(mciSendCommand(first, MCI_CLOSE, 0, 0), 0u);
  MCI_OPEN_PARMS by_type{};
  // With MCI_OPEN_TYPE_ID the pointer field carries a type number, matched against the one given
  // at registration.
  by_type.lpstrDeviceType = MAKEINTRESOURCE(MCI_DEVTYPE_OTHER);
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&by_type)), 0u);
  // Id 1 was freed by the close and is reused although 2 is still open.
  EXPECT_EQ(by_type.wDeviceID, first);
  EXPECT_EQ(orv::mm::OpenMciDevices(), (std::vector<MCIDEVICEID>{1, 2}));

  // Of the two commands sent to all devices here, only the close is accepted.
  EXPECT_EQ(mciSendCommand(MCI_ALL_DEVICE_ID, MCI_STOP, 0, 0), MCIERR_CANNOT_USE_ALL);
  EXPECT_EQ(mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0), 0u);
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
  // The first device, the one opened by type into its id, and the second.
  EXPECT_EQ(log_.destroyed, 3);
  EXPECT_EQ(mciSendCommand(first, MCI_STOP, 0, 0), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MciTest, RefusedOpensKeepNoId) {
  struct Case {
    DWORD flags;
    const char* type;
    const char* element;
    MCIERROR expected;
  };
  // In order: an unregistered type, a type flag without a name, an extension tied to no type,
  // neither type nor element, and a refusal by the device's own factory.
  const Case cases[] = {
      {MCI_OPEN_TYPE, "nothing", nullptr, MCIERR_INVALID_DEVICE_NAME},
      {MCI_OPEN_TYPE, nullptr, nullptr, MCIERR_INVALID_DEVICE_NAME},
      {MCI_OPEN_ELEMENT, nullptr, "a.wav", MCIERR_EXTENSION_NOT_FOUND},
      {0, nullptr, nullptr, MCIERR_MISSING_DEVICE_NAME},
      {MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, "fake", "busy", MCIERR_DEVICE_NOT_READY},
  };
  for (const Case& c : cases) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = c.type;
    open.lpstrElementName = c.element;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, c.flags, reinterpret_cast<DWORD_PTR>(&open)), c.expected);
    EXPECT_EQ(open.wDeviceID, 0u);
  }
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, 0), MCIERR_NULL_PARAMETER_BLOCK);
  EXPECT_TRUE(orv::mm::OpenMciDevices().empty());
  // The "busy" case got as far as the factory, so receiving id 1 here proves that the failed open
  // gave its id back.
  EXPECT_EQ(OpenFake(), 1u);
}

TEST_F(MciTest, ATypeNamedWithItsElementOpensThatElement) {
  MCI_OPEN_PARMS open{};
  // The name is split at the exclamation mark: "Fake" selects the type and "busy" reaches the
  // factory as the element, which refuses it.
  open.lpstrDeviceType = "Fake!busy";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), MCIERR_DEVICE_NOT_READY);
  open.lpstrDeviceType = "Fake!D";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  EXPECT_EQ(open.wDeviceID, 1u);
  // The split does not show in the caller's block: the type string is still whole and the element
  // still null.
  EXPECT_STREQ(open.lpstrDeviceType, "Fake!D");
  EXPECT_EQ(open.lpstrElementName, nullptr);
  // The element would now be named twice, once after the mark and once in its own field.
  open.lpstrElementName = "E";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)),
            MCIERR_DUPLICATE_FLAGS);
  open.lpstrDeviceType = "Other!D";
  open.lpstrElementName = nullptr;
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)),
            MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciTest, NotifiesSuccessOnlyWhenAskedAndWhenTheCommandSucceeded) {
  MCIDEVICEID id = OpenFake(MCI_OPEN_TYPE | MCI_NOTIFY);
  MCI_GENERIC_PARMS generic{Callback()};
  EXPECT_EQ(mciSendCommand(id, MCI_STOP, 0, reinterpret_cast<DWORD_PTR>(&generic)), 0u);
  EXPECT_EQ(mciSendCommand(id, MCI_STOP, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&generic)), 0u);
  MCI_SEEK_PARMS seek{Callback(), 5};
  EXPECT_EQ(mciSendCommand(id, MCI_SEEK, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&seek)), MCIERR_OUTOFRANGE);
  // One notice is from the open and one from the second stop. The first stop did not ask, and the
  // seek failed, so neither adds any.
  EXPECT_EQ(Notifications(), (Notices{{MCI_NOTIFY_SUCCESSFUL, id}, {MCI_NOTIFY_SUCCESSFUL, id}}));
}

TEST_F(MciTest, APendingNotificationIsSupersededFinishedOrAbortedByTheClose) {
  MCIDEVICEID id = OpenFake();
  MCI_PLAY_PARMS play{Callback(), 0, 0};
  const auto play_param = reinterpret_cast<DWORD_PTR>(&play);
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, play_param), 0u);
  // The play has succeeded, but its notification was deferred and nothing is posted yet.
  EXPECT_TRUE(Notifications().empty());
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, play_param), 0u);  // supersedes the first
  EXPECT_EQ(Notifications(), (Notices{{MCI_NOTIFY_SUPERSEDED, id}}));

  // The end of the play, reported from the device's own thread.
  std::thread service([id] { EXPECT_TRUE(orv::mm::FinishMciNotify(id, MCI_NOTIFY_SUCCESSFUL)); });
  // Joining first makes sure the pending notification is used up before the second finish is
  // tried.
  service.join();
  // A notification can be finished once; after that the call returns false and posts nothing.
  EXPECT_FALSE(orv::mm::FinishMciNotify(id, MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(Notifications(), (Notices{{MCI_NOTIFY_SUCCESSFUL, id}}));

  // A command without MCI_NOTIFY leaves a pending one alone; the close aborts it.
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, play_param), 0u);
  EXPECT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), 0u);
  MCI_GENERIC_PARMS close{Callback()};
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&close)), 0u);
  // The aborted play is reported before the close's own success.
  EXPECT_EQ(Notifications(), (Notices{{MCI_NOTIFY_ABORTED, id}, {MCI_NOTIFY_SUCCESSFUL, id}}));
  EXPECT_FALSE(orv::mm::FinishMciNotify(id, MCI_NOTIFY_SUCCESSFUL));
}

TEST_F(MciTest, UnregisteringATypeClosesItsDevices) {
  MCIDEVICEID id = OpenFake();
  MCI_PLAY_PARMS play{Callback(), 0, 0};
  EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  // Another spelling again, as unregistering ignores case too.
  orv::mm::UnregisterMciDeviceType("FAKE");
  EXPECT_FALSE(orv::mm::IsMciDeviceTypeRegistered("fake"));
  EXPECT_EQ(log_.destroyed, 1);
  // The device still receives a proper MCI_CLOSE before it is destroyed, so it can release what it
  // holds.
  EXPECT_EQ(log_.commands.back(), (std::pair<MCIDEVICEID, UINT>{id, MCI_CLOSE}));
  EXPECT_EQ(Notifications(), (Notices{{MCI_NOTIFY_ABORTED, id}}));
}

TEST_F(MciTest, ErrorTextsAreCutToTheBuffer) {
  char text[128];
  EXPECT_TRUE(mciGetErrorString(MCIERR_OUTOFRANGE, text, sizeof text));
  EXPECT_STREQ(text, "The specified parameter is out of range for the specified command.");
  EXPECT_TRUE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, text, sizeof text));
  EXPECT_STREQ(text, "The specified device is not open or is not recognized by MCI.");
  // Nine bytes hold eight characters and the terminator.
  EXPECT_TRUE(mciGetErrorString(MCIERR_HARDWARE, text, 9));
  EXPECT_STREQ(text, "There is");
  // An unknown code also empties the buffer, so the text from the call before does not linger.
  EXPECT_FALSE(mciGetErrorString(MCIERR_CUSTOM_DRIVER_BASE + 3, text, sizeof text));
  EXPECT_STREQ(text, "");
  // With no room even for a terminator the call fails, although the code is known.
  EXPECT_FALSE(mciGetErrorString(MCIERR_OUTOFRANGE, text, 0));
  EXPECT_FALSE(mciGetErrorString(MCIERR_OUTOFRANGE, nullptr, 10));
}

}  // namespace
