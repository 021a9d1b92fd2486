// The page engine on the world's teletext: searches, arrivals, time-outs, page steps, the
// carousel's subpages, typed digits, the page reset after a channel change, station names and
// the presets' pages requested ahead.
#include <algorithm>
#include <filesystem>
#include <set>

#include "drivers/vtext/tests/qxvtext_fixture.h"
#include "platform/kernel/trace.h"
#include "platform/present/presenter.h"

namespace orv::testkit {
namespace {

class QxvtextPagesTest : public QxvtextTest {
protected:
  // The device open on world channel `channel` with the page window placed and page 100 shown.
  CDevvt& ShowFirstPage(int channel = 1) {
    Tune(channel);
    CDevvt& vt = OpenVt();
    window_ = PlaceWindow(vt);
    Advance(3000);
    EXPECT_TRUE(Has(TakeEvents(), {QXEVNT_VT_PAGEUPDATE, 100, 0}));
    return vt;
  }
  static int CountOf(const std::vector<Event>& events, WORD type, WORD page) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const Event& e) { return e.type == type && e.page == page; }));
  }
  HWND window_;
};

TEST_F(QxvtextPagesTest, ASearchArrivesAndRequestsAhead) {
  CDevvt& vt = ShowFirstPage();
  orv::outside::TheVxk().ClearStreams();
  ASSERT_EQ(vt.SelectPage(1, 150, 0), QX_OK);
  EXPECT_EQ(TakeEvents(), (std::vector<Event>{{QXEVNT_VT_PAGESEARCH, 150, 0}}));
  // The same page while it is searched: 0, nothing new.
  EXPECT_EQ(vt.SelectPage(1, 150, 0), QX_OK);
  EXPECT_TRUE(TakeEvents().empty());
  Advance(3000);
  const std::vector<Event> events = TakeEvents();
  ASSERT_TRUE(Has(events, {QXEVNT_VT_PAGEUPDATE, 150, 0}));
  const auto update = std::find(events.begin(), events.end(), Event{QXEVNT_VT_PAGEUPDATE, 150, 0});
  EXPECT_EQ(module_.calls.size(), 0u);
  (void)update;
  // The old page once more, the new page's neighbours both ways.
  const std::vector<std::pair<WORD, BYTE>> requests = Requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), std::pair<WORD, BYTE>{0x100, 1}), requests.end());
  EXPECT_EQ(std::count(requests.begin(), requests.end(), std::pair<WORD, BYTE>{0x150, 3}), 2);
  // The old page's watch is gone: page 100 is no longer watched by the window.
  auto delWatch = reinterpret_cast<TTIADDWATCHPROC>(
      GetProcAddress(GetModuleHandle("VEXATTI.DLL"), "TTI_DelTeletextWatch"));
  ASSERT_NE(delWatch, nullptr);
  EXPECT_EQ(delWatch(window_, TTIW_PAGE, 0x100, nullptr), TTI_ERR_WATCHNOTINSTALLED);
  EXPECT_EQ(delWatch(window_, TTIW_PAGE, 0x150, nullptr), TTI_OK);
}

TEST_F(QxvtextPagesTest, ATimeOutFallsBack) {
  Tune(1);
  CDevvt& vt = OpenVt();
  PlaceWindow(vt);
  // Page 555 is not sent; while the reset's grace lasts it may be watched. Nothing was shown yet.
  ASSERT_EQ(vt.SelectPage(1, 555, 0), QX_OK);
  TakeEvents();
  Advance(62000);
  std::vector<Event> events = TakeEvents();
  Advance(5000);
  for (const Event& event : TakeEvents()) events.push_back(event);
  const auto missing = std::find(events.begin(), events.end(), Event{QXEVNT_VT_PAGENOTAVAILABLE, 555, 0});
  ASSERT_NE(missing, events.end());
  // The fallback is page 100, searched and shown.
  EXPECT_NE(std::find(missing, events.end(), Event{QXEVNT_VT_PAGESEARCH, 100, 0}), events.end());
  EXPECT_NE(std::find(missing, events.end(), Event{QXEVNT_VT_PAGEUPDATE, 100, 0}), events.end());
}

TEST_F(QxvtextPagesTest, PageStepsSkipPagesNotSent) {
  CDevvt& vt = ShowFirstPage();
  // The first minute after the reset every page may be watched.
  ASSERT_EQ(vt.SelectPage(1, 899, 0), QX_OK);
  EXPECT_EQ(vt.SelectPage(4, 0, 0), QX_ERROR_FAILED);
  Advance(61000);
  TakeEvents();
  ASSERT_EQ(vt.SelectPage(1, 104, 0), QX_OK);
  Advance(3000);
  TakeEvents();
  ASSERT_EQ(vt.SelectPage(4, 0, 0), QX_OK);
  EXPECT_EQ(TakeEvents().front(), (Event{QXEVNT_VT_PAGESEARCH, 120, 0}));
  ASSERT_EQ(vt.SelectPage(2, 0, 0), QX_OK);
  EXPECT_EQ(TakeEvents().front(), (Event{QXEVNT_VT_PAGESEARCH, 104, 0}));
}

TEST_F(QxvtextPagesTest, TheCarouselsSubpages) {
  CDevvt& vt = ShowFirstPage();
  ASSERT_EQ(vt.SelectPage(1, 102, 0), QX_OK);
  Advance(3000);
  // Each change of the carousel as the chip interface tells it, a second apart: the chip holds
  // the newest subpage.
  const auto changes = [&](int count) {
    for (int i = 0; i < count; ++i) {
      PostMessage(window_, TTIM_NOTIFY, TTIW_PAGE, static_cast<LPARAM>(MAKELONG(0x102, TTIN_PAGEUPDATED)));
      Advance(1000);
    }
  };
  changes(12);
  std::set<DWORD_PTR> codes;
  WORD count = 0;
  for (const DeviceCallback& call : module_.calls) {
    if (call.code != QXEVNT_VT_PAGEUPDATE || call.wParam != 102) continue;
    codes.insert(call.lParam);
  }
  EXPECT_EQ(codes, (std::set<DWORD_PTR>{1, 2, 3, 4}));
  (void)count;
  TakeEvents();
  // Previous from the automatic choice goes to the last stored subpage, next wraps to the first.
  TakePaints();
  ASSERT_EQ(vt.SelectPage(8, 0, 0), QX_OK);
  std::vector<qxvtext::TtPaintRecord> paints = TakePaints();
  ASSERT_FALSE(paints.empty());
  const qxvtext::TtPaintRecord last = paints.back();
  ASSERT_EQ(vt.SelectPage(16, 0, 0), QX_OK);
  paints = TakePaints();
  ASSERT_FALSE(paints.empty());
  const qxvtext::TtPaintRecord first = paints.back();
  EXPECT_NE(std::memcmp(first.row0 + 4, last.row0 + 4, 2), 0);
  // A chosen subpage stays on screen while the others arrive and are stored.
  changes(6);
  EXPECT_GT(CountOf(TakeEvents(), QXEVNT_VT_PAGEUPDATE, 102), 0);
  InvalidateRect(window_, nullptr, TRUE);
  PumpUntilIdle();
  for (const qxvtext::TtPaintRecord& paint : TakePaints()) {
    if (paint.kind != qxvtext::TtPaintRecord::Page) continue;
    EXPECT_EQ(std::memcmp(paint.row0 + 4, first.row0 + 4, 2), 0);
  }
}

TEST_F(QxvtextPagesTest, TypedDigitsInTheHeader) {
  CDevvt& vt = ShowFirstPage();
  struct Case {
    int typed;
    const char* header;
  } cases[] = {{1, "1--"}, {12, "12-"}, {123, "123"}, {0, "100"}, {4321, "999"}};
  for (const Case& c : cases) {
    TakePaints();
    ASSERT_EQ(vt.SelectPage(4096, c.typed, 0), QX_OK);
    const std::vector<qxvtext::TtPaintRecord> paints = TakePaints();
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().kind, qxvtext::TtPaintRecord::RowZero);
    EXPECT_EQ(std::string(paints.back().header, 3), c.header) << c.typed;
  }
}

TEST_F(QxvtextPagesTest, AResetAfterAChannelChange) {
  CDevvt& vt = ShowFirstPage(1);
  ASSERT_EQ(vt.SelectPage(1, 150, 0), QX_OK);
  Advance(3000);
  Tune(2);
  TakeEvents();
  TakePaints();
  ASSERT_EQ(vt.SelectPage(0x4000, 0, 0), QX_OK);
  EXPECT_EQ(TakeEvents().front(), (Event{QXEVNT_VT_PAGESEARCH, 100, 0}));
  Advance(3000);
  const std::vector<Event> events = TakeEvents();
  EXPECT_TRUE(Has(events, {QXEVNT_VT_PAGEUPDATE, 100, 0}));
  EXPECT_EQ(CountOf(events, QXEVNT_VT_PAGEUPDATE, 150), 0);

  // A channel without teletext: the message, and the reset answers 0.
  Tune(5);
  ASSERT_EQ(vt.SelectPage(0x4000, 0, 0), QX_OK);
  PumpUntilIdle();
  EXPECT_TRUE(GetWindow(window_, GW_CHILD));
  // Back on a channel with teletext the next reset opens the chip interface again.
  Advance(6000);
  EXPECT_FALSE(GetWindow(window_, GW_CHILD));
  Tune(3);
  TakeEvents();
  ASSERT_EQ(vt.SelectPage(0x4000, 0, 0), QX_OK);
  Advance(3000);
  EXPECT_TRUE(Has(TakeEvents(), {QXEVNT_VT_PAGEUPDATE, 100, 0}));
}

TEST_F(QxvtextPagesTest, EachChannelsStationName) {
  home_.WriteFile("WINDOWS\\TT_VPS.INI",
                  "[ShortNames]\r\n0x1D01=Kanal Nord\r\n0x1D02=Rundblick\r\n0x1D03=Lindenkanal\r\n0x1D04=Wetterbild\r\n"
                  "0x1D05=Stadtfenster\r\n0x1D06=Sportwelle\r\n");
  CDevvt& vt = ShowFirstPage(1);
  const char* names[] = {"Kanal Nord", "Rundblick", "Lindenkanal", "Wetterbild", "Stadtfenster", "Sportwelle"};
  for (int channel : {1, 2, 3, 4, 6}) {  // channel 5 has no teletext: its reset reads nothing
    Tune(channel);
    orv::TraceCapture trace;
    vt.SelectPage(0x4000, 0, 0);
    EXPECT_NE(trace.text().find(std::string("[qxvtext.dll] TT_VPS: name=") + names[channel - 1]), std::string::npos)
        << channel << "\n" << trace.text();
  }
}

TEST_F(QxvtextPagesTest, PresetPagesRequestedAhead) {
  struct Case {
    const char* what;
    bool byChannel;
    bool matching;
    const char* pages;
    std::vector<std::pair<WORD, BYTE>> expected;
  } cases[] = {
      {"by channel", true, true, "300,470-471", {{0x300, 1}, {0x470, 2}}},
      {"by frequency", false, true, "300", {{0x300, 1}}},
      {"another station", false, false, "300", {}},
      {"malformed", true, true, "300,abc,470", {{0x300, 1}}},
  };
  CDevvt& vt = ShowFirstPage(1);
  WriteWord("\\users\\default\\orv\\tv\\channels\\curstation", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONFIGWRITEITEM("\\hardware\\devices\\vtext\\presets", CONFIG_DELETE, nullptr, 0);
    CONFIGWRITEITEM("\\users\\default\\orv\\tv\\channels\\0", CONFIG_DELETE, nullptr, 0);
    if (c.byChannel) {
      WriteWord("\\hardware\\devices\\vtext\\presets\\0\\channel", c.matching ? 0 : 7);
    } else {
      WriteDword("\\hardware\\devices\\vtext\\presets\\0\\frequence", Frequency(1) + (c.matching ? 0 : 1));
      QXTVSTATION station{};
      station.station.nSize = sizeof station;
      station.station.dFrequency = Frequency(1);
      CONFIGWRITEITEM("\\users\\default\\orv\\tv\\channels\\0\\station", CONFIG_BINARY, &station, sizeof station);
    }
    WriteString("\\hardware\\devices\\vtext\\presets\\0\\pages", c.pages);
    orv::outside::TheVxk().ClearStreams();
    ASSERT_EQ(vt.SelectPage(0x4000, 0, 0), QX_OK);
    std::vector<std::pair<WORD, BYTE>> requests = Requests();
    std::vector<std::pair<WORD, BYTE>> presets;
    for (const auto& request : requests) {
      if (request.first == 0x300 || request.first == 0x470) presets.push_back(request);
    }
    EXPECT_EQ(presets, c.expected);
  }
}

TEST_F(QxvtextPagesTest, LinksByStepAndByMouse) {
  CDevvt& vt = ShowFirstPage();
  TakePaints();
  // The index page lists the pages: the first link is highlighted, then the last and back.
  ASSERT_EQ(vt.SelectPage(128, 0, 0), QX_OK);
  std::vector<qxvtext::TtPaintRecord> paints = TakePaints();
  ASSERT_FALSE(paints.empty());
  ASSERT_EQ(paints.back().kind, qxvtext::TtPaintRecord::HighlightOn);
  const RECT firstLink = paints.back().cells;
  EXPECT_EQ(firstLink.right - firstLink.left, 3);
  ASSERT_EQ(vt.SelectPage(256, 0, 0), QX_OK);
  ASSERT_EQ(vt.SelectPage(128, 0, 0), QX_OK);
  paints = TakePaints();
  ASSERT_FALSE(paints.empty());
  EXPECT_EQ(paints.back().cells.top, firstLink.top);
  EXPECT_EQ(paints.back().cells.left, firstLink.left);
  // 512 selects the highlighted link's page: the index lists 101 first.
  TakeEvents();
  ASSERT_EQ(vt.SelectPage(512, 0, 0), QX_OK);
  EXPECT_EQ(TakeEvents().front(), (Event{QXEVNT_VT_PAGESEARCH, 101, 0}));
  Advance(3000);
  TakeEvents();

  // The mouse: 480 by 384 pixels make cells of 8 by 16, the page centred 80 pixels in.
  ASSERT_EQ(vt.SelectPage(1, 100, 0), QX_OK);
  Advance(3000);
  TakeEvents();
  TakePaints();
  const int x = 80 + static_cast<int>(firstLink.left) * 8 + 12;
  const int y = static_cast<int>(firstLink.top) * 16 + 8;
  SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(GetCapture(), window_);
  SendMessage(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 4, y));
  paints = TakePaints();
  ASSERT_EQ(paints.size(), 1u);  // the move stays on the highlighted link
  EXPECT_EQ(paints.front().kind, qxvtext::TtPaintRecord::HighlightOn);
  SendMessage(window_, WM_LBUTTONUP, 0, MAKELPARAM(x + 4, y));
  EXPECT_NE(GetCapture(), window_);
  EXPECT_EQ(TakeEvents().front(), (Event{QXEVNT_VT_PAGESEARCH, 101, 0}));
}

TEST_F(QxvtextPagesTest, WithoutTeletextTheWindowShowsTheMessage) {
  Tune(5);
  CDevvt& vt = OpenVt();
  window_ = PlaceWindow(vt);
  ASSERT_TRUE(window_);
  const HWND message = GetWindow(window_, GW_CHILD);
  ASSERT_TRUE(message);
  char text[64] = {};
  GetWindowText(message, text, sizeof text);
  EXPECT_STREQ(text, "NO TELETEXT SIGNAL!");
  // Centred in the page window, which is black around it.
  RECT box{};
  GetWindowRect(message, &box);
  EXPECT_NEAR((box.left + box.right) / 2, 240, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, 192, 1);
  PumpUntilIdle();
  EXPECT_EQ(Screen().at(10, 10), 0x00000000u);
  // Kept beside the test for review.
  orv::present::WritePng(Screen(), (std::filesystem::current_path() / "vtext_no_teletext.png").string());
  // Five seconds later, or at a click, it is gone.
  Advance(5100);
  EXPECT_FALSE(GetWindow(window_, GW_CHILD));
}

}  // namespace
}  // namespace orv::testkit
