// QXVTEXT.DRV's entries through the teletext device: enable, query and escape, the opens and
// closes, the chip interface's answers at open and reset, the attribute word and the page
// selection's answers.
#include <cstring>
#include <filesystem>

#include "drivers/vtext/tests/qxvtext_fixture.h"
#include "platform/gdi/gdi.h"

namespace orv::testkit {
namespace {

QXNOTIFYPROC NoNotify() {
  return [](WORD, QXEVENT*) -> DWORD { return 0; };
}

// The event types a notify procedure of the test received.
std::vector<WORD>& Received() {
  static std::vector<WORD> received;
  return received;
}
DWORD Receive(WORD code, QXEVENT* event) {
  if (code == QXEVNT_VT) Received().push_back(reinterpret_cast<QXVTEVENT*>(event)->wType);
  return 0;
}

TEST_F(QxvtextTest, EnableQueryAndEscape) {
  const HINSTANCE library = LoadLibrary("QXVTEXT.DRV");
  ASSERT_GE(library.value(), 32);
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  auto query = reinterpret_cast<QXQUERYPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_QUERY)));
  EXPECT_EQ(enable("vtext", 0, nullptr), QxDescriptorSize(10));
  char name[QX_NAME_BUFFER] = {};
  EXPECT_EQ(query(name, 0), QX_OK);
  EXPECT_STREQ(name, "TELETEXT");
  EXPECT_EQ(query(nullptr, 0), QX_ERROR_FAILED);

  std::vector<BYTE> storage(QxDescriptorSize(10));
  auto* desc = reinterpret_cast<QXDESC*>(storage.data());
  ASSERT_EQ(enable("vtext", 3, desc), QX_OK);
  EXPECT_EQ(desc->dwHardwareID, 0x8513u);
  EXPECT_EQ(desc->wDevClass, QXDEV_TELETEXT);
  EXPECT_EQ(desc->wVersion, 256);
  EXPECT_STREQ(desc->szDevName, "TELETEXT");
  EXPECT_EQ(desc->wUnit, 3);
  EXPECT_EQ(desc->nDevSize, 12);
  const std::vector<WORD> ids(desc->lpFunctionIds, desc->lpFunctionIds + desc->nFunctions);
  EXPECT_EQ(ids, (std::vector<WORD>{0, 1, 2, 7, 21, 22, 9, 10, 19, 23}));

  QXDEVICE device{};
  WORD in = QX_ESC_USER;
  struct Case {
    const char* what;
    QXDEVICE* device;
    WORD code;
    void* in;
    WORD expected;
  } cases[] = {
      {"user commands", &device, QX_ESC_QUERYCOMMAND, &in, QX_OK},
      {"a null in", &device, QX_ESC_QUERYCOMMAND, nullptr, QX_ERROR_NOTSUPPORTED},
      {"another code", &device, 5, &in, QX_ERROR_FAILED},
      {"no record", nullptr, QX_ESC_QUERYCOMMAND, &in, QX_ERROR_FAILED},
  };
  device.lpDesc = desc;
  for (const Case& c : cases) EXPECT_EQ(QxEscape(desc, c.device, c.code, c.in, nullptr), c.expected) << c.what;
  WORD other = 7;
  EXPECT_EQ(QxEscape(desc, &device, QX_ESC_QUERYCOMMAND, &other, nullptr), QX_ERROR_NOTSUPPORTED);

  // Without the id item the enable fails and leaves the descriptor alone.
  CONFIGWRITEITEM("\\hardware\\devices\\vtext\\id", CONFIG_DELETE, nullptr, 0);
  std::vector<BYTE> untouched(QxDescriptorSize(10), 0xAB);
  EXPECT_EQ(enable("vtext", 0, reinterpret_cast<QXDESC*>(untouched.data())), 0xFFFF);
  EXPECT_EQ(untouched, std::vector<BYTE>(QxDescriptorSize(10), 0xAB));
  FreeLibrary(library);
}

TEST_F(QxvtextTest, AThirdOpenFailsAndTheLastCloseReturnsToPage100) {
  Tune(1);
  CDevvt& vt = OpenVt();
  QXDESC* desc = vt.GetDescriptor();
  QXDEVICE second{};
  QXDEVICE third{};
  EXPECT_EQ(QxOpen(desc, &second, NoNotify()), QX_OK);
  EXPECT_EQ(QxOpen(desc, &third, NoNotify()), QX_ERROR_FAILED);
  EXPECT_EQ(QxClose(desc, &second), QX_OK);

  const HWND window = PlaceWindow(vt);
  ASSERT_TRUE(window);
  Advance(3000);
  EXPECT_TRUE(Has(TakeEvents(), {QXEVNT_VT_PAGEUPDATE, 100, 0}));
  ASSERT_EQ(vt.SelectPage(1, 150, 0), QX_OK);
  Advance(3000);
  TakeEvents();

  ASSERT_EQ(vt.Close(), QX_OK);
  EXPECT_FALSE(PageWindow());
  EXPECT_FALSE(orv::outside::TheVxk().state().module_open);
  // Open again: the first page is 100 again, and nothing was in the window.
  ASSERT_EQ(vt.Open(&module_), QX_OK);
  PlaceWindow(vt);
  const std::vector<Event> events = TakeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (Event{QXEVNT_VT_PAGESEARCH, 100, 0}));
  Advance(3000);
  EXPECT_TRUE(Has(TakeEvents(), {QXEVNT_VT_PAGEUPDATE, 100, 0}));
}

// The face a font of that name draws with, or "" when it falls back to another.
std::string FaceOf(const char* face) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HFONT font = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, face);
  const HGDIOBJ old = SelectObject(dc, font);
  char name[LF_FACESIZE] = {};
  GetTextFace(dc, sizeof name, name);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return std::strcmp(name, face) == 0 ? name : "";
}

TEST_F(QxvtextTest, TheFontsServeFromTheFirstOpenToTheLastClose) {
  Tune(1);
  EXPECT_EQ(FaceOf("VexaCurrier"), "");
  CDevvt& vt = OpenVt();
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("WINDOWS\\SYSTEM\\vexacur.fot")));
  EXPECT_TRUE(std::filesystem::exists(home_.OnC("WINDOWS\\SYSTEM\\vexaline.fot")));
  EXPECT_EQ(FaceOf("VexaCurrier"), "VexaCurrier");
  EXPECT_EQ(FaceOf("VexaCurrierLineDraw"), "VexaCurrierLineDraw");
  // The window's end leaves them.
  PlaceWindow(vt);
  ASSERT_TRUE(PageWindow());
  DestroyWindow(PageWindow());
  EXPECT_EQ(FaceOf("VexaCurrier"), "VexaCurrier");
  ASSERT_EQ(vt.Close(), QX_OK);
  EXPECT_EQ(FaceOf("VexaCurrier"), "");
  // The resource files made then serve the next open.
  ASSERT_EQ(vt.Open(&module_), QX_OK);
  EXPECT_EQ(FaceOf("VexaCurrierLineDraw"), "VexaCurrierLineDraw");
  ASSERT_EQ(vt.Close(), QX_OK);
  // Without the font files the open fails.
  std::filesystem::remove(home_.OnC("WINDOWS\\SYSTEM\\vexaline.ttf"));
  std::filesystem::remove(home_.OnC("WINDOWS\\SYSTEM\\vexaline.fot"));
  EXPECT_EQ(vt.Open(&module_), QX_ERROR_FAILED);
  EXPECT_EQ(FaceOf("VexaCurrier"), "");
}

TEST_F(QxvtextTest, TheChipInterfacesAnswersAtOpenAndReset) {
  struct Case {
    const char* what;
    int channel;      // tuned before the open
    bool failVxk;     // the device interface cannot be opened
    WORD openResult;  // the open's answer
    bool badSignal;   // event 4 at the open
    bool message;     // the no-teletext message over the page window
  } cases[] = {
      {"a noisy channel", 6, false, QX_OK, true, false},
      {"teletext", 1, false, QX_OK, false, false},
      {"no teletext", 5, false, QX_OK, false, true},
      {"no device interface", 1, true, QX_ERROR_FAILED, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tune(c.channel);
    if (c.failVxk) orv::outside::TheVxk().Fail("VXK_OPENMODULE");
    CreateManager();
    CDevvt& vt = Filed<CDevvt>("vtext");
    // The device takes its events once it is open: the open's own event goes to a record of
    // the test's.
    QXDEVICE device{};
    Received().clear();
    EXPECT_EQ(QxOpen(vt.GetDescriptor(), &device, Receive), c.openResult);
    EXPECT_EQ(Received() == std::vector<WORD>{QXEVNT_VT_BADSIGNAL}, c.badSignal);
    if (c.openResult == QX_OK) {
      ASSERT_EQ(vt.Open(&module_), QX_OK);
      ASSERT_EQ(QxClose(vt.GetDescriptor(), &device), QX_OK);
      const HWND window = PlaceWindow(vt);
      ASSERT_TRUE(window);
      EXPECT_EQ(GetWindow(window, GW_CHILD) != nullptr, c.message);
      ASSERT_EQ(vt.Close(), QX_OK);
    }
    DeleteManager();
    orv::outside::TheVxk().Reset();
  }
}

TEST_F(QxvtextTest, SelectPageWithoutWindowAndOutOfRange) {
  Tune(1);
  CDevvt& vt = OpenVt();
  for (int flag : {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 0x4000}) {
    EXPECT_EQ(vt.SelectPage(flag, 150, 0), QX_ERROR_FAILED) << flag;
  }
  PlaceWindow(vt);
  struct Case {
    DWORD flags;
    WORD page;
    WORD expected;
  } cases[] = {
      {1, 99, QX_ERROR_FAILED}, {1, 900, QX_ERROR_FAILED}, {1, 150, QX_OK},
      {3, 150, QX_ERROR_FAILED}, {0x20001, 150, QX_ERROR_FAILED}, {64, 0, QX_OK},
      {1024, 0, QX_OK},         {2048, 0, QX_OK},           {0x100, 0, QX_OK},
  };
  QXDESC* desc = vt.GetDescriptor();
  for (const Case& c : cases) {
    EXPECT_EQ(QxSelectPage(desc, c.flags, c.page, 0), c.expected) << std::hex << c.flags << " " << std::dec << c.page;
  }
}

TEST_F(QxvtextTest, TheAttributeWord) {
  Tune(1);
  CDevvt& vt = OpenVt();
  PlaceWindow(vt);
  // The open leaves flashing on and concealed text hidden.
  struct Case {
    DWORD flags;
    WORD expected;
  } cases[] = {
      {0x2, 0x1002},  {0x8, 0x100A},  {0x1, 0x1000},    {0x2000, 0x0000}, {0x1000, 0x1000},
      {0x8000, 0x5000}, {0x4000, 0x1000}, {0x20, 0x1000}, {0x10040, 0x1000}, {0x0A, 0x100A},
  };
  for (const Case& c : cases) {
    TakePaints();
    EXPECT_EQ(vt.SetAttributes(c.flags, 0, RGB(1, 2, 3)), QX_OK) << std::hex << c.flags;
    PumpUntilIdle();
    const std::vector<qxvtext::TtPaintRecord> paints = TakePaints();
    // Each call redraws the window with the new word.
    ASSERT_FALSE(paints.empty()) << std::hex << c.flags;
    EXPECT_EQ(paints.back().attributes, c.expected) << std::hex << c.flags;
  }
}

}  // namespace
}  // namespace orv::testkit
