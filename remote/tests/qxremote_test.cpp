// QXREMOTE through the device manager's remote device: key bytes in, key codes out, the repeat
// schedule on the system tick, the entries' results, and the handler on both paths.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/kernel/module.h"
#include "remote/tests/remote_fixture.h"

namespace orv::remotetest {
namespace {

using orv::testkit::HasLine;

class QxRemoteTest : public RemoteTest {
protected:
  void SetUp() override {
    RemoteTest::SetUp();
    SetSystem("3.10", 0);
  }
  // The settings must be written before the manager is built and the device opened, because the
  // driver reads them when it is enabled. The open is checked here, so a test that expects it to
  // fail has to call Build and OPEN itself. A test that opens with other settings calls
  // DeleteManager first.
  CDevRemMouse& Opened(WORD com = 2, WORD delay = 0) {
    WriteRemoteSettings(0xB001, com, delay);
    CDevRemMouse& remote = Build();
    EXPECT_EQ(remote.OPEN(&view_), QX_OK);
    return remote;
  }
  // Empties the view as it reads, so each expectation sees just the codes sent since the last
  // Take. Without the clear, a late repeat could not be told from an earlier press.
  std::vector<WORD> Take() {
    std::vector<WORD> codes = view_.Codes();
    view_.keys.clear();
    return codes;
  }
  WORD Escape(CDevRemMouse& remote, WORD code, WORD in) {
    return QxEscape(remote.GetDescriptor(), remote.GetDeviceRecord(), code, &in, nullptr);
  }

  orv::testkit::FakeView view_;
};

TEST_F(QxRemoteTest, EachKeyByteSendsItsCode) {
  Opened();
  // Only the low four bits of an ordinary byte choose the key: 0x24 has index 4 and sends 16 like
  // byte 4, and 0x4B has index 11 and sends 4 like byte 11. Bytes 12 and 16 are left out because
  // they send separate press and release codes.
  const std::pair<BYTE, WORD> table[] = {{4, 16}, {5, 32}, {6, 48}, {7, 64}, {8, 1}, {9, 2}, {10, 3},
                                         {11, 4}, {13, 80}, {0x24, 16}, {0x4B, 4}};
  for (auto [byte, code] : table) {
    Byte(byte);
    EXPECT_EQ(Take(), std::vector<WORD>{code}) << int{byte};
  }
  // Indexes without a key send nothing.
  for (BYTE byte : {0, 1, 2, 3, 14, 15, 0x2E}) {
    // The high bits do not help here either: 0x2E has index 14, which has no key.
    Byte(byte);
    EXPECT_TRUE(Take().empty()) << int{byte};
  }
}

// Power (byte 12) and OK (byte 16) send a press code with bit 0x1000 set, then the same code
// without it when the next byte arrives. The release comes before whatever that next byte sends.
TEST_F(QxRemoteTest, PowerAndOkAreHeldUntilTheNextByte) {
  Opened();
  Byte(12);
  EXPECT_EQ(Take(), std::vector<WORD>{0x1060});
  Byte(4);
  EXPECT_EQ(Take(), (std::vector<WORD>{0x0060, 16}));
  // The second 12 only releases the first and is not a new press, so the pair sends 0x1060 and
  // 0x0060 and leaves nothing held. That is why the next 12 below presses again.
  Byte(12);
  Byte(12);
  EXPECT_EQ(Take(), (std::vector<WORD>{0x1060, 0x0060}));
  // Power does not repeat.
  Byte(12);
  for (int tick = 0; tick < 40; ++tick) Tick();
  EXPECT_EQ(Take(), std::vector<WORD>{0x1060});
  Byte(0);
  EXPECT_EQ(Take(), std::vector<WORD>{0x0060});

  // Byte 16 has index 0, which alone would send nothing, so it has to be recognised as a whole
  // byte before the low bits are used.
  Byte(16);
  for (int tick = 0; tick < 20; ++tick) Tick();
  EXPECT_EQ(Take(), std::vector<WORD>{0x1100});
  // 0x18 has index 8: it first lets OK go with 0x0100, then sends code 1. With delay 0 that key's
  // first repeat is due on the tenth tick, so the ten ticks below bring exactly one more 1.
  Byte(0x18);
  EXPECT_EQ(Take(), (std::vector<WORD>{0x0100, 1}));
  for (int tick = 0; tick < 10; ++tick) Tick();
  EXPECT_EQ(Take(), std::vector<WORD>{1});
  // A release lets OK go and stops the repeat.
  Byte(16);
  Byte(0);
  for (int tick = 0; tick < 20; ++tick) Tick();
  EXPECT_EQ(Take(), (std::vector<WORD>{0x1100, 0x0100}));
}

// The wait before a repeat starts at 10 ticks for delay 0 and shrinks by 2 each time down to 1, so
// repeats fall on ticks 10, 18, 24, 28, 30, 31, 32. Delay 50 halves the first wait to 5, then
// waits 3 and 1, giving ticks 5, 8, 9 and each tick after. Delay 100 repeats from the first tick.
TEST_F(QxRemoteTest, HeldKeysRepeatFasterByTheDelayAndStopAtTheNextByte) {
  struct Case {
    WORD delay;
    std::vector<int> ticks;  // the ticks after the press that repeat, within the first 32
  };
  const Case cases[] = {
      {0, {10, 18, 24, 28, 30, 31, 32}},
      {50, {5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
      {100, {}},
      {250, {}},  // above 100 counts as 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // The delay is read when the device is set up, so each case needs its own manager, which the
    // end of the loop deletes.
    CDevRemMouse& remote = Opened(2, c.delay);
    Byte(4);
    ASSERT_EQ(Take(), std::vector<WORD>{16});
    std::vector<int> repeats;
    for (int tick = 1; tick <= 32; ++tick) {
      Tick();
      const std::vector<WORD> codes = Take();
      for (WORD code : codes) EXPECT_EQ(code, 16);
      if (!codes.empty()) repeats.push_back(tick);
      // Even when the wait is down to one tick, a tick may send one code at most; repeats must not
      // pile up.
      EXPECT_LE(codes.size(), 1u);
    }
    std::vector<int> expected = c.ticks;
    // The cases at 100 and above leave their list empty and are filled in here with all 32 ticks.
    if (c.delay >= 100) {
      for (int tick = 1; tick <= 32; ++tick) expected.push_back(tick);
    }
    EXPECT_EQ(repeats, expected);
    Byte(0);
    // Twelve ticks exceed the longest first wait of 10, so a repeat that survived the release
    // would show at any delay.
    for (int tick = 0; tick < 12; ++tick) Tick();
    EXPECT_TRUE(Take().empty());
    // Mute never repeats.
    Byte(13);
    for (int tick = 0; tick < 12; ++tick) Tick();
    EXPECT_EQ(Take(), std::vector<WORD>{80});
    EXPECT_EQ(remote.CLOSE(), QX_OK);
    DeleteManager();
  }
}

// Calls the driver's entries directly, without the device manager, so the results and the
// descriptor can be checked one by one. The order matters: the driver remembers whether it is
// enabled, and the failed attempts must come before the first success.
TEST_F(QxRemoteTest, EnableDisableAndQueryAnswerAsTheirCallersExpect) {
  HINSTANCE library = LoadLibrary("QXREMOTE.DRV");
  ASSERT_GE(library.value(), 32);
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  auto disable = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
  auto query = reinterpret_cast<QXQUERYPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_QUERY)));
  ASSERT_TRUE(enable && disable && query);

  char name[QX_NAME_BUFFER] = "remotemouse";
  char other[QX_NAME_BUFFER] = "tv";
  EXPECT_EQ(query(nullptr, 0), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(query(name, 0), QX_OK);
  EXPECT_EQ(query(other, 0), QX_ERROR_ILLEGALPARAM);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: qxQuery(): ERROR: Function called with wrong device name = tv"));
  // A name that is not the driver's answers with the bytes a descriptor needs, here with room for
  // three function ids, and accepts a null descriptor.
  EXPECT_EQ(enable(other, 0, nullptr), QxDescriptorSize(3));

  // The descriptor ends in a list of function ids, so the buffer is sized for three of them and
  // aligned by hand.
  alignas(QXDESC) unsigned char storage[QxDescriptorSize(3)];
  auto* desc = reinterpret_cast<QXDESC*>(storage);
  // Without settings, then with an id the driver does not know: 2, and still not enabled.
  EXPECT_EQ(enable(name, 0, desc), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(),
                      "\tRemote Control: qxEnable(): ERROR: reading hardware settings failed (dwDeviceID = 0, wReturn = 3)."));
  WriteRemoteSettings(0xB003, 2, 0);
  EXPECT_EQ(enable(name, 0, desc), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: qxEnable(): ERROR: An unknown remote device (B003) is installed."));
  WriteRemoteSettings(0xB002, 2, 0);
  // The earlier failures left the driver disabled, so this call fills the whole descriptor: the 3
  // passed in becomes wUnit, and the id from the settings becomes dwHardwareID.
  ASSERT_EQ(enable(name, 3, desc), QX_OK);
  EXPECT_EQ(desc->wDevClass, QXDEV_REMOTE);
  EXPECT_EQ(desc->wVersion, 0x0102);
  EXPECT_EQ(desc->dwHardwareID, 0xB002u);
  EXPECT_EQ(desc->wUnit, 3);
  EXPECT_EQ(desc->nDevSize, sizeof(QXDEVICE));
  EXPECT_STREQ(desc->szDevName, "vexa remote control device driver");
  ASSERT_EQ(desc->nFunctions, 3);
  for (WORD id = 0; id < 3; ++id) EXPECT_EQ(desc->lpFunctionIds[id], id);

  // A second enable answers 0 and leaves its descriptor alone.
  alignas(QXDESC) unsigned char second[QxDescriptorSize(3)];
  // The pattern makes a write to the second descriptor visible.
  std::memset(second, 0xAB, sizeof second);
  EXPECT_EQ(enable(name, 0, reinterpret_cast<QXDESC*>(second)), QX_OK);
  EXPECT_TRUE(std::all_of(std::begin(second), std::end(second), [](unsigned char b) { return b == 0xAB; }));
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: qxEnable(): MESSAGE: The device is already enabled."));

  // Disabling empties the function list and may be repeated without error. A null descriptor is
  // refused even while the driver is enabled.
  EXPECT_EQ(disable(desc), QX_OK);
  EXPECT_EQ(desc->nFunctions, 0);
  EXPECT_EQ(disable(desc), QX_OK);
  ASSERT_EQ(enable(name, 0, desc), QX_OK);
  EXPECT_EQ(disable(nullptr), QX_ERROR_ILLEGALPARAM);
  FreeLibrary(library);
}

// Walks the driver through its states: not enabled, enabled but closed, open, and closed again.
// The same call answers differently in each, so steps cannot be reordered freely.
TEST_F(QxRemoteTest, OpenCloseAndEscapeResults) {
  HINSTANCE library = LoadLibrary("QXREMOTE.DRV");
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  auto disable = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
  auto open = reinterpret_cast<QXOPENPROC>(GetProcAddress(library, "DEVOPEN"));
  auto close = reinterpret_cast<QXDEVPROC>(GetProcAddress(library, "DEVCLOSE"));
  ASSERT_TRUE(enable && disable && open && close);
  QXDEVICE device{};
  alignas(QXDESC) unsigned char storage[QxDescriptorSize(3)] = {};
  auto* desc = reinterpret_cast<QXDESC*>(storage);
  // Before the enable, open and close both answer QX_ERROR_FAILED although their arguments are
  // usable; the state is what fails them.
  EXPECT_EQ(open(desc, &device, &CDevMgr::EventProc), QX_ERROR_FAILED);
  EXPECT_EQ(close(&device), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevOpen(): MESSAGE: Call qxEnable() before."));

  WriteRemoteSettings(0xB001, 2, 0);
  char name[QX_NAME_BUFFER] = "remotemouse";
  ASSERT_EQ(enable(name, 0, desc), QX_OK);
  EXPECT_EQ(open(desc, nullptr, &CDevMgr::EventProc), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(open(desc, &device, nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(open(nullptr, &device, &CDevMgr::EventProc), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(close(&device), QX_OK);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevClose(): MESSAGE: The device is already closed."));

  ASSERT_EQ(open(desc, &device, &CDevMgr::EventProc), QX_OK);
  // The record's size is split in two: the fixed part in nSize and the remainder in nExtraSize,
  // which together make sizeof(QXDEVICE).
  EXPECT_EQ(device.nSize, QX_DEVICE_FIXEDSIZE);
  EXPECT_EQ(device.nExtraSize, sizeof(QXDEVICE) - QX_DEVICE_FIXEDSIZE);
  EXPECT_EQ(device.lpDesc, desc);
  EXPECT_EQ(device.bOpened, 1);
  EXPECT_EQ(device.lpNtyProc, &CDevMgr::EventProc);
  EXPECT_TRUE(FindWindow("PostMessageReceiceWindow", nullptr));
  // Opening twice is no error, but an open device cannot be disabled; it has to be closed first.
  EXPECT_EQ(open(desc, &device, &CDevMgr::EventProc), QX_OK);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevOpen(): MESSAGE: device is already open."));
  EXPECT_EQ(disable(desc), QX_ERROR_FAILED);

  struct EscapeCase {
    WORD code;
    WORD in;
    WORD result;
  };
  // For QX_ESC_QUERYCOMMAND the answer depends on the value passed in: 1 and 100 give QX_OK, 30
  // and 31 give 1. The other codes are sent with 0 and answer by code alone.
  const EscapeCase escapes[] = {{QX_ESC_QUERYCOMMAND, 1, QX_OK},      {QX_ESC_QUERYCOMMAND, 100, QX_OK},
                                {QX_ESC_QUERYCOMMAND, 30, 1},         {QX_ESC_QUERYCOMMAND, 31, 1},
                                {QX_ESC_USER, 0, QX_OK},              {QX_ESC_SHELLACTIVE, 0, 1},
                                {QX_ESC_SHELLINACTIVE, 0, 1},         {QX_ESC_SETVOLUME, 0, 1}};
  for (const EscapeCase& escape : escapes) {
    WORD in = escape.in;
    EXPECT_EQ(QxEscape(desc, &device, escape.code, &in, nullptr), escape.result) << escape.code << " " << in;
  }
  WORD in = 1;
  EXPECT_EQ(QxEscape(desc, nullptr, QX_ESC_QUERYCOMMAND, &in, nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxEscape(desc, &device, QX_ESC_QUERYCOMMAND, nullptr, nullptr), QX_ERROR_ILLEGALPARAM);

  EXPECT_EQ(close(&device), QX_OK);
  EXPECT_EQ(device.bOpened, 0);
  EXPECT_EQ(device.lpNtyProc, nullptr);
  EXPECT_FALSE(FindWindow("PostMessageReceiceWindow", nullptr));
  // The arguments are the ones that worked while the device was open; after the close the same
  // record is refused.
  EXPECT_EQ(QxEscape(desc, &device, QX_ESC_QUERYCOMMAND, &in, nullptr), QX_ERROR_ILLEGALPARAM);
  // The receiver's end posts no quit message into the task that opened the device.
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  // A close with a record that is not the open one still closes: nothing hears the keys after.
  ASSERT_EQ(open(desc, &device, &CDevMgr::EventProc), QX_OK);
  EXPECT_EQ(close(nullptr), QX_ERROR_ILLEGALPARAM);
  EXPECT_FALSE(FindWindow("PostMessageReceiceWindow", nullptr));
  EXPECT_EQ(orv::ports::RemoteListenerName(), "");
  // The refused close above has already shut the device, so this one finds it closed and answers
  // QX_OK, and the disable is no longer blocked.
  EXPECT_EQ(close(&device), QX_OK);
  EXPECT_EQ(disable(desc), QX_OK);
  FreeLibrary(library);
}

// A stand-in for the autostart program's window, counting the commands it is sent.
std::vector<WPARAM> g_commands;
// A window procedure cannot reach the fixture, so the commands go into a global that SetUp clears
// for each test.
LRESULT CALLBACK AutostartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.push_back(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class HandlerTest : public QxRemoteTest {
protected:
  void SetUp() override {
    QxRemoteTest::SetUp();
    g_commands.clear();
    WNDCLASS window_class{};
    window_class.lpfnWndProc = AutostartProc;
    window_class.lpszClassName = "TestAutostart";
    RegisterClass(&window_class);
    // The window carries the title of the real autostart window but a class of its own, so the
    // driver's command cannot depend on the class name.
    autostart_ = CreateWindow("TestAutostart", "ORVANTA_Autostart", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              nullptr, nullptr);
  }
  HWND autostart_;
};

TEST_F(HandlerTest, TheSerialHandlerServesUntilTheCloseHandsTheRemoteBack) {
  // com 5 on Windows 3.10 still takes the serial handler.
  CDevRemMouse& remote = Opened(5);
  HWND receiver = FindWindow("PostMessageReceiceWindow", nullptr);
  char listener[32];
  wsprintf(listener, "listen REMOTE.DLL window %04X", receiver.value());
  EXPECT_EQ(Log(), std::vector<std::string>{listener});
  Byte(9);
  EXPECT_EQ(Take(), std::vector<WORD>{2});
  EXPECT_EQ(remote.CLOSE(), QX_OK);
  // 0xF000 is the command on which the autostart program installs its own handler again. It is
  // sent once, and by the end of the close nobody is listening, so the port is free for it.
  EXPECT_EQ(g_commands, std::vector<WPARAM>{0xF000});
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevClose(): Send QXREMOTE deinstalled messagehandler to ORVAUTO"));
  EXPECT_EQ(orv::ports::RemoteListenerName(), "");
  // The library was let go; the next open loads and installs it again.
  EXPECT_FALSE(GetModuleHandle("REMOTE"));
  ASSERT_EQ(remote.OPEN(&view_), QX_OK);
  Byte(8);
  EXPECT_EQ(Take(), std::vector<WORD>{1});
  EXPECT_TRUE(GetModuleHandle("REMOTE"));
}

TEST_F(HandlerTest, TheVirtualDeviceServesOnWindows95AndNothingIsHandedBack) {
  // SetSystem writes the version in decimal, so 0x10A reaches HARDWARE.INI as 266.
  SetSystem("3.95", 0x10A);
  CDevRemMouse& remote = Opened(5);
  HWND receiver = FindWindow("PostMessageReceiceWindow", nullptr);
  char installed[48];
  wsprintf(installed, "VxD driver callback window %04X", receiver.value());
  // The callback is registered before the device starts to listen, and REMOTE.DLL is not loaded on
  // this path.
  EXPECT_EQ(Log(), (std::vector<std::string>{installed, "listen VxD"}));
  EXPECT_FALSE(GetModuleHandle("REMOTE"));
  Byte(12);
  Byte(10);
  EXPECT_EQ(Take(), (std::vector<WORD>{0x1060, 0x0060, 3}));
  EXPECT_EQ(remote.CLOSE(), QX_OK);
  EXPECT_TRUE(g_commands.empty());
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevClose(): Message: VxD callback disabled"));
  EXPECT_EQ(Log().back(), "stop VxD");

  // Another com setting takes the serial handler on Windows 95 too.
  DeleteManager();
  ClearRemoteLog();
  CDevRemMouse& serial = Opened(1);
  EXPECT_EQ(orv::ports::RemoteListenerName().rfind("REMOTE.DLL", 0), 0u);
  EXPECT_EQ(serial.CLOSE(), QX_OK);
  // The virtual device's close added nothing to the list, so the single command comes from this
  // serial close.
  EXPECT_EQ(g_commands, std::vector<WPARAM>{0xF000});
}

TEST_F(HandlerTest, AMissingHandlerFailsTheOpenButAMissingLibraryDoesNot) {
  // Windows 95 without the virtual device.
  SetSystem("3.95", 0);
  WriteRemoteSettings(0xB001, 5, 0);
  // Opened would report this failing open as an error, so the steps are done by hand. The failure
  // must also leave no receiver window behind.
  CDevRemMouse& remote = Build();
  EXPECT_EQ(remote.OPEN(&view_), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevOpen(): ERROR: Could not find the VxD, check your installation"));
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevOpen(): ERROR: Can not open receiver window"));
  EXPECT_FALSE(FindWindow("PostMessageReceiceWindow", nullptr));
  DeleteManager();

  // Without REMOTE.DLL the device opens and hears nothing.
  SetSystem("3.10", 0);
  std::filesystem::remove(home_.OnC("ORV\\REMOTE.DLL"));
  // Opened itself checks that the open succeeds without the library; the byte that follows then
  // finds no listener, and the close still answers QX_OK.
  CDevRemMouse& silent = Opened(2);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tRemote Control: DevOpen(): MESSAGE: Driver not loaded"));
  Byte(4);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(silent.CLOSE(), QX_OK);
}

}  // namespace
}  // namespace orv::remotetest
