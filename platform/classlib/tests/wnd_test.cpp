/*
 * Tests how CWnd objects and window handles are tied together and how messages reach mapped
 * handlers. A probe window logs what each handler received, so tests compare text lines instead of
 * inspecting state; a window class with its own procedure stands for windows the library did not
 * make. Further tests follow the binding through creation, subclassing, attaching and temporary
 * wrappers. Self-deleting windows count their final callbacks and destructors, so that a missed or
 * doubled deletion shows up in the totals.
 */
#include "platform/classlib/wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::testing::HeadlessSessionTest;

// Lies above WM_USER itself, which the plain window procedure answers, so the two can be told
// apart on a subclassed window.
constexpr UINT kUserMessage = WM_USER + 5;
constexpr UINT kMenuCommand = 301;
constexpr UINT kControlCommand = 302;
constexpr UINT kNotifyCode = 4;

// Writes a window as its handle's number, or "null" for a null pointer, so handlers that are given
// no window still leave a comparable line.
std::string Named(CWnd* wnd) {
  return wnd == nullptr ? "null" : std::to_string(wnd->m_hWnd.value());
}

// Maps one message of each handler shape and records what its handler was given.
class CProbeWnd : public CWnd {
public:
  std::vector<std::string> log;
  CREATESTRUCT seen_create{};
  // The handle the object held while OnCreate ran. It stays empty if OnCreate is not reached, and
  // one test relies on that.
  HWND hwnd_in_create;

protected:
  // Joins the name and the numbers with single spaces, as in "OnSize 2 640 480". Only this
  // overload has a default list, which keeps a call with just a name unambiguous.
  void Log(const std::string& name, std::initializer_list<long> args = {}) {
    std::string line = name;
    for (long arg : args) line += " " + std::to_string(arg);
    log.push_back(line);
  }
  // For handlers with a window among their arguments; the type of the braced values picks between
  // the two overloads.
  void Log(const std::string& name, std::initializer_list<std::string> args) {
    std::string line = name;
    for (const std::string& arg : args) line += " " + arg;
    log.push_back(line);
  }

  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    // Copies the structure because the pointer is good only while the message is being handled.
    // This handler writes no log line.
    seen_create = *cs;
    hwnd_in_create = m_hWnd;
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnTimer(UINT id) { Log("OnTimer", {id}); }
  afx_msg void OnSize(UINT type, int cx, int cy) { Log("OnSize", {type, cx, cy}); }
  afx_msg void OnMove(int x, int y) { Log("OnMove", {x, y}); }
  afx_msg void OnLButtonDown(UINT flags, CPoint point) {
    Log("OnLButtonDown", {flags, point.x, point.y});
  }
  afx_msg void OnLButtonUp(UINT flags, CPoint point) {
    Log("OnLButtonUp", {flags, point.x, point.y});
  }
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point) {
    Log("OnLButtonDblClk", {flags, point.x, point.y});
  }
  afx_msg void OnRButtonDown(UINT flags, CPoint point) {
    Log("OnRButtonDown", {flags, point.x, point.y});
  }
  afx_msg void OnRButtonUp(UINT flags, CPoint point) {
    Log("OnRButtonUp", {flags, point.x, point.y});
  }
  afx_msg void OnMouseMove(UINT flags, CPoint point) {
    Log("OnMouseMove", {flags, point.x, point.y});
  }
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    Log("OnKeyDown", {ch, repeat, flags});
  }
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags) { Log("OnKeyUp", {ch, repeat, flags}); }
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags) { Log("OnChar", {ch, repeat, flags}); }
  afx_msg void OnSetFocus(CWnd* old) { Log("OnSetFocus", {Named(old)}); }
  afx_msg void OnKillFocus(CWnd* next) { Log("OnKillFocus", {Named(next)}); }
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized) {
    Log("OnActivate", {std::to_string(state), Named(other), std::to_string(minimized)});
  }
  afx_msg void OnActivateApp(BOOL active, HTASK task) {
    Log("OnActivateApp", {active, task.value()});
  }
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
    Log("OnSetCursor", {Named(wnd), std::to_string(hit), std::to_string(message)});
    // TRUE differs from the 0 that most rows expect, so the table can see that the handler's
    // answer becomes the message result.
    return TRUE;
  }
  afx_msg int OnMouseActivate(CWnd* top, UINT hit, UINT message) {
    Log("OnMouseActivate", {Named(top), std::to_string(hit), std::to_string(message)});
    return MA_NOACTIVATE;
  }
  afx_msg void OnShowWindow(BOOL show, UINT status) { Log("OnShowWindow", {show, status}); }
  afx_msg BOOL OnQueryNewPalette() {
    Log("OnQueryNewPalette");
    return TRUE;
  }
  afx_msg void OnPaletteChanged(CWnd* focus) { Log("OnPaletteChanged", {Named(focus)}); }
  afx_msg void OnPaletteIsChanging(CWnd* realize) { Log("OnPaletteIsChanging", {Named(realize)}); }
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type) {
    Log("OnCtlColor", {std::to_string(dc->m_hDC.value()), Named(wnd), std::to_string(type)});
    // The brush handle travels back as the message result. A stock brush needs no deletion.
    return HBRUSH(GetStockObject(GRAY_BRUSH));
  }
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    Log("OnEraseBkgnd", {dc->m_hDC.value()});
    return TRUE;
  }
  afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
    Log("OnSysCommand", {id, static_cast<long>(lParam)});
  }
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) {
    Log("OnGetMinMaxInfo", {info->ptMaxSize.x});
    // Logs first and overwrites second, so the log keeps the incoming value while the sender finds
    // 123 in its own record.
    info->ptMaxSize.x = 123;
  }
  afx_msg void OnWindowPosChanging(WINDOWPOS* pos) { Log("OnWindowPosChanging", {pos->cx}); }
  afx_msg void OnWindowPosChanged(WINDOWPOS* pos) { Log("OnWindowPosChanged", {pos->cy}); }
  // Above the screen the window is transparent: a negative answer must keep its sign.
  afx_msg UINT OnNcHitTest(CPoint point) {
    // Points on the screen go to the base class, so real clicks still hit the window normally.
    if (point.y >= 0) return CWnd::OnNcHitTest(point);
    Log("OnNcHitTest", {point.x, point.y});
    // HTTRANSPARENT is -1. As a 16-bit UINT it is 65535, and the sender must get -1 back.
    return static_cast<UINT>(HTTRANSPARENT);
  }
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    // Logs the low 16 bits of the pointer and never follows it, which lets the test pass a made-up
    // address.
    Log("OnDrawItem",
        {static_cast<long>(id), static_cast<long>(reinterpret_cast<LPARAM>(item) & 0xFFFF)});
  }
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) {
    Log("OnMeasureItem",
        {static_cast<long>(id), static_cast<long>(reinterpret_cast<LPARAM>(item) & 0xFFFF)});
  }
  afx_msg void OnParentNotify(UINT message, LPARAM lParam) {
    Log("OnParentNotify", {message, static_cast<long>(lParam)});
  }
  afx_msg BOOL OnQueryEndSession() {
    Log("OnQueryEndSession");
    // The system's procedure would answer TRUE, so FALSE can only have come from here.
    return FALSE;
  }
  afx_msg void OnEndSession(BOOL ending) { Log("OnEndSession", {ending}); }
  afx_msg void OnEnable(BOOL enable) { Log("OnEnable", {enable}); }
  afx_msg LRESULT OnUserMessage(WPARAM wParam, LPARAM lParam) {
    Log("OnUserMessage", {wParam, static_cast<long>(lParam)});
    // The sum makes a result that depends on both parameters: 9 and 11 give 20.
    return wParam + lParam;
  }
  afx_msg void OnMenuCommand() { Log("OnMenuCommand"); }
  afx_msg void OnControlNotify() { Log("OnControlNotify"); }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_ACTIVATEAPP()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEACTIVATE()
  ON_WM_SHOWWINDOW()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
  ON_WM_PALETTEISCHANGING()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOMMAND()
  ON_WM_GETMINMAXINFO()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_NCHITTEST()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_PARENTNOTIFY()
  ON_WM_QUERYENDSESSION()
  ON_WM_ENDSESSION()
  ON_WM_ENABLE()
  ON_MESSAGE(kUserMessage, OnUserMessage)
  ON_COMMAND(kMenuCommand, OnMenuCommand)
  ON_CONTROL(kNotifyCode, kControlCommand, OnControlNotify)
END_MESSAGE_MAP()
// clang-format on

// Takes the timer over from its base, leaves the rest to it, and lets WM_CLOSE reach the
// system's procedure after seeing it.
class CDerivedProbeWnd : public CProbeWnd {
protected:
  // Logs under another name than the base handler, so the log shows which of the two ran.
  afx_msg void OnTimer(UINT id) { Log("Derived OnTimer", {id}); }
  afx_msg void OnClose() {
    Log("Derived OnClose");
    // Passing the message on is what destroys the window; the handler by itself only logs.
    CWnd::OnClose();
  }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CDerivedProbeWnd, CProbeWnd)
  ON_WM_TIMER()
  ON_WM_CLOSE()
END_MESSAGE_MAP()
// clang-format on

// A window class of the plain kind, with its own procedure: answers WM_USER with 42 and counts
// the messages it sees.
int g_plain_messages = 0;
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Counts before looking at the message, so the WM_USER it answers itself is included.
  ++g_plain_messages;
  if (message == WM_USER) return 42;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class WndTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // The counter is a global and would otherwise carry over from an earlier test.
    g_plain_messages = 0;
    WNDCLASS plain{};
    plain.lpfnWndProc = PlainProc;
    plain.lpszClassName = "Plain";
    // A system colour used as a class background is given as its index plus one, so that index 0
    // is not taken for no brush.
    plain.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&plain);
  }
  void TearDown() override {
    // Frees the wrappers FromHandle made during the test while the session still exists.
    AfxDeleteTempMap();
    HeadlessSessionTest::TearDown();
  }

  // A popup without border or caption, at (10,10): its client area starts at that same point,
  // which the mouse test uses to convert coordinates.
  static BOOL CreatePopup(CWnd& wnd, LPCSTR title = "probe") {
    return wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), title, WS_POPUP | WS_VISIBLE, 10, 10,
                        100, 80, HWND(), HMENU());
  }
  // Placed at x = 200, to the right of the probe popup that ends at 110, so the two do not cover
  // each other.
  static HWND CreatePlain(LPCSTR title = "plain", DWORD style = WS_POPUP | WS_VISIBLE,
                          HWND parent = HWND(), WORD id = 0) {
    return CreateWindow("Plain", title, style, 200, 10, 100, 80, parent, HMENU(id), HINSTANCE(),
                        nullptr);
  }
};

TEST_F(WndTest, AfxRegisterWndClassNamesAClassAfterItsParameters) {
  LPCSTR first = AfxRegisterWndClass(CS_DBLCLKS, HCURSOR(), HBRUSH(COLOR_WINDOW + 1));
  ASSERT_NE(first, nullptr);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::string(first).rfind("Afx:", 0), 0u) << first;
  // Equal parameters give the same name, and a different brush gives another one. Callers can
  // therefore ask again freely instead of keeping the name.
  EXPECT_STREQ(AfxRegisterWndClass(CS_DBLCLKS, HCURSOR(), HBRUSH(COLOR_WINDOW + 1)), first);
  EXPECT_STRNE(AfxRegisterWndClass(CS_DBLCLKS, HCURSOR(), HBRUSH(COLOR_BTNFACE + 1)), first);
  WNDCLASS info;
  // GetClassInfo fills the structure from the registered class, which shows that the name stands
  // for a real registration with the library's procedure.
  ASSERT_TRUE(GetClassInfo(HINSTANCE(), first, &info));
  EXPECT_EQ(info.lpfnWndProc, &AfxWndProc);
  EXPECT_EQ(info.style, CS_DBLCLKS);
  EXPECT_EQ(info.hbrBackground, HBRUSH(COLOR_WINDOW + 1));
}

TEST_F(WndTest, TheObjectIsBoundFromTheWindowsFirstMessage) {
  CProbeWnd probe;
  // Its address serves as a recognisable creation parameter; the value is not used.
  int param = 0;
  ASSERT_TRUE(probe.CreateEx(0, AfxRegisterWndClass(0), "probe", WS_OVERLAPPEDWINDOW, 5, 6, 150,
                             100, HWND(), HMENU(), &param));
  // WM_GETMINMAXINFO comes before WM_NCCREATE, and the object saw it.
  ASSERT_FALSE(probe.log.empty());
  // 640 is the value before the handler replaced it with 123.
  EXPECT_EQ(probe.log.front(), "OnGetMinMaxInfo 640");
  // The member was already set when OnCreate ran, so a handler may use its window there.
  EXPECT_EQ(probe.hwnd_in_create, probe.m_hWnd);
  EXPECT_EQ(probe.seen_create.lpCreateParams, &param);
  EXPECT_EQ(probe.seen_create.x, 5);
  EXPECT_EQ(probe.seen_create.cx, 150);
  EXPECT_STREQ(probe.seen_create.lpszName, "probe");
  // The object itself is found by both lookups; FromHandle does not make a second wrapper for a
  // bound window.
  EXPECT_EQ(CWnd::FromHandlePermanent(probe.m_hWnd), &probe);
  EXPECT_EQ(CWnd::FromHandle(probe.m_hWnd), &probe);
  // Creating twice with one object is refused.
  EXPECT_FALSE(CreatePopup(probe));
}

// One message to send, the single log line it must produce, and the result the sender must get.
struct DispatchCase {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::string logged;
  LRESULT result;
};

TEST_F(WndTest, EachHandlerGetsItsMessageUnpacked) {
  CProbeWnd probe;
  ASSERT_TRUE(CreatePopup(probe));
  HWND other = CreatePlain();
  std::string o = std::to_string(other.value());
  // Narrows to WORD so that a negative low half cannot spill into the high one: -10 becomes 0xFFF6
  // and must be unpacked as -10 again.
  auto lp = [](int low, int high) {
    return MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high));
  };
  LPARAM record = 0x4242;  // a record's address; handlers see the same pointer
  // The expected numbers are the packed fields in decimal. The flags 0xC01E read 49182, the record
  // 0x4242 reads 16962, and the parent notification keeps its lParam whole, 6*65536 + 5 = 393221.
  // Window arguments appear as the handle of the plain window, or as null where the message
  // carries 0.
  const DispatchCase cases[] = {
      {WM_TIMER, 7, 0, "OnTimer 7", 0},
      {WM_SIZE, SIZE_MAXIMIZED, lp(640, 480), "OnSize 2 640 480", 0},
      {WM_MOVE, 0, lp(-10, 20), "OnMove -10 20", 0},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, lp(-3, 7), "OnLButtonDown 5 -3 7", 0},
      {WM_LBUTTONUP, 0, lp(1, 2), "OnLButtonUp 0 1 2", 0},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, lp(3, 4), "OnLButtonDblClk 1 3 4", 0},
      {WM_RBUTTONDOWN, MK_RBUTTON, lp(5, 6), "OnRButtonDown 2 5 6", 0},
      {WM_RBUTTONUP, MK_CONTROL, lp(7, 8), "OnRButtonUp 8 7 8", 0},
      {WM_MOUSEMOVE, 0, lp(9, 10), "OnMouseMove 0 9 10", 0},
      {WM_KEYDOWN, 'A', lp(3, 0x1E), "OnKeyDown 65 3 30", 0},
      {WM_KEYUP, 'A', lp(1, 0xC01E), "OnKeyUp 65 1 49182", 0},
      {WM_CHAR, 'a', lp(1, 0x1E), "OnChar 97 1 30", 0},
      {WM_SETFOCUS, other.value(), 0, "OnSetFocus " + o, 0},
      {WM_KILLFOCUS, 0, 0, "OnKillFocus null", 0},
      {WM_ACTIVATE, WA_CLICKACTIVE, lp(other.value(), 1), "OnActivate 2 " + o + " 1", 0},
      {WM_ACTIVATEAPP, TRUE, lp(0x1234, 0), "OnActivateApp 1 4660", 0},
      {WM_SETCURSOR, other.value(), lp(HTCLIENT, WM_MOUSEMOVE), "OnSetCursor " + o + " 1 512",
       TRUE},
      {WM_MOUSEACTIVATE, 0, lp(HTCAPTION, WM_LBUTTONDOWN), "OnMouseActivate null 2 513",
       MA_NOACTIVATE},
      {WM_SHOWWINDOW, TRUE, 3, "OnShowWindow 1 3", 0},
      {WM_QUERYNEWPALETTE, 0, 0, "OnQueryNewPalette", TRUE},
      {WM_PALETTECHANGED, other.value(), 0, "OnPaletteChanged " + o, 0},
      {WM_PALETTEISCHANGING, 0, 0, "OnPaletteIsChanging null", 0},
      {WM_CTLCOLOR, 0x77, lp(other.value(), 3), "OnCtlColor 119 " + o + " 3",
       GetStockObject(GRAY_BRUSH).value()},
      {WM_ERASEBKGND, 0x78, 0, "OnEraseBkgnd 120", TRUE},
      {WM_SYSCOMMAND, 0xF060, 77, "OnSysCommand 61536 77", 0},
      {WM_NCHITTEST, 0, lp(100, -50), "OnNcHitTest 100 -50", HTTRANSPARENT},
      {WM_DRAWITEM, 12, record, "OnDrawItem 12 16962", 0},
      {WM_MEASUREITEM, 13, record, "OnMeasureItem 13 16962", 0},
      {WM_PARENTNOTIFY, WM_LBUTTONDOWN, lp(5, 6), "OnParentNotify 513 393221", 0},
      {WM_QUERYENDSESSION, 0, 0, "OnQueryEndSession", FALSE},
      {WM_ENDSESSION, TRUE, 0, "OnEndSession 1", 0},
      {WM_ENABLE, FALSE, 0, "OnEnable 0", 0},
      {kUserMessage, 9, 11, "OnUserMessage 9 11", 20},
      {WM_COMMAND, kMenuCommand, 0, "OnMenuCommand", 0},
      {WM_COMMAND, kControlCommand, lp(other.value(), kNotifyCode), "OnControlNotify", 0},
  };
  for (const DispatchCase& c : cases) {
    probe.log.clear();
    EXPECT_EQ(probe.SendMessage(c.message, c.wParam, c.lParam), c.result) << c.logged;
    // The log was cleared just before, so equality proves that one handler ran, once, and no other
    // logged.
    EXPECT_EQ(probe.log, std::vector<std::string>{c.logged});
  }

  // This message needs a real record, because the handler reads and writes through the pointer.
  MINMAXINFO info{};
  info.ptMaxSize.x = 640;
  probe.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMaxSize.x, 123);
  WINDOWPOS position{};
  position.cx = 31;
  position.cy = 32;
  // Drops the line left by WM_GETMINMAXINFO, since the comparison below covers the whole log.
  probe.log.clear();
  probe.SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  probe.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  EXPECT_EQ(probe.log,
            (std::vector<std::string>{"OnWindowPosChanging 31", "OnWindowPosChanged 32"}));
}

TEST_F(WndTest, CommandsNeedTheirIdAndNotificationCode) {
  CProbeWnd probe;
  ASSERT_TRUE(CreatePopup(probe));
  probe.log.clear();
  // The menu command with a notification code, the control's id with code 0, an id nobody maps.
  probe.SendMessage(WM_COMMAND, kMenuCommand, MAKELPARAM(0, 1));
  // The control's entry asks for code 4, and this sends 0. The right id alone is not enough.
  probe.SendMessage(WM_COMMAND, kControlCommand, 0);
  probe.SendMessage(WM_COMMAND, 999, 0);
  EXPECT_TRUE(probe.log.empty());
  // Unmatched commands are harmless: the window is still there.
  EXPECT_TRUE(IsWindow(probe.m_hWnd));
}

TEST_F(WndTest, TheMostDerivedHandlerWinsAndTheRestFallThrough) {
  CDerivedProbeWnd probe;
  ASSERT_TRUE(CreatePopup(probe, "derived"));
  probe.log.clear();
  probe.SendMessage(WM_TIMER, 3);
  probe.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
  // The timer stops at the derived map and does not run the base handler as well. The button
  // message has no entry there and is found in the base class's map.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"Derived OnTimer 3", "OnLButtonDown 0 1 1"}));

  // Nobody maps WM_SETTEXT or WM_GETTEXT: the system's procedure keeps the text.
  probe.SetWindowText("renamed");
  CString title;
  probe.GetWindowText(title);
  EXPECT_EQ(title, "renamed");

  // The handler passes WM_CLOSE on with Default(), and the system's procedure destroys the window.
  HWND hwnd = probe.m_hWnd;
  probe.log.clear();
  probe.SendMessage(WM_CLOSE);
  ASSERT_FALSE(probe.log.empty());
  EXPECT_EQ(probe.log.front(), "Derived OnClose");
  EXPECT_FALSE(IsWindow(hwnd));
  // Destruction cleared both directions of the binding: the object no longer holds the handle, and
  // the handle no longer leads to the object.
  EXPECT_EQ(probe.m_hWnd, HWND());
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(WndTest, RealInputReachesTheHandlers) {
  CProbeWnd probe;
  ASSERT_TRUE(CreatePopup(probe));
  // Lets the messages from creation arrive first, so that clearing the log leaves room for the
  // input alone.
  PumpUntilIdle();
  probe.log.clear();
  Click(30, 40);
  PumpUntilIdle();
  // The click is at screen (30,40) and the client area starts at (10,10), giving (20,30). The flag
  // 1 is the left button, held during the press and gone at the release. The lines are searched
  // for, since input may bring other messages along.
  EXPECT_NE(std::find(probe.log.begin(), probe.log.end(), "OnLButtonDown 1 20 30"),
            probe.log.end());
  EXPECT_NE(std::find(probe.log.begin(), probe.log.end(), "OnLButtonUp 0 20 30"), probe.log.end());
  probe.log.clear();
  probe.SetTimer(5, 100);
  Advance(110);  // two system ticks
  PumpUntilIdle();
  EXPECT_NE(std::find(probe.log.begin(), probe.log.end(), "OnTimer 5"), probe.log.end());
  // The timer is stopped explicitly, as the window lives on until the probe goes out of scope.
  probe.KillTimer(5);
}

// A window of a plain class, taken over: the object maps what it wants, the rest goes to the
// window's own procedure.
TEST_F(WndTest, SubclassingKeepsTheOldProcedureForDefault) {
  HWND plain = CreatePlain();
  CProbeWnd probe;
  ASSERT_TRUE(probe.SubclassWindow(plain));
  // The handle now runs the library's procedure, and the old one is kept for messages without a
  // handler.
  EXPECT_EQ(GetWindowProc(plain), &AfxWndProc);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), &probe);
  // The mapped user message is answered by the probe, 1 + 2 = 3.
  EXPECT_EQ(probe.SendMessage(kUserMessage, 1, 2), 3);
  int before = g_plain_messages;
  // WM_USER is not mapped, so it goes through to the plain procedure, which counts it and answers
  // 42.
  EXPECT_EQ(probe.SendMessage(WM_USER), 42);
  EXPECT_EQ(g_plain_messages, before + 1);
  // A mapped message does not reach the old procedure unless its handler passes it on.
  probe.SendMessage(WM_TIMER, 1);
  EXPECT_EQ(g_plain_messages, before + 1);

  CProbeWnd second;
  // The window already belongs to the first probe; a second object cannot take it over.
  EXPECT_FALSE(second.SubclassWindow(plain));

  EXPECT_EQ(probe.UnsubclassWindow(), plain);
  // Unsubclassing puts the original procedure back, so the next timer message bypasses the probe.
  EXPECT_EQ(GetWindowProc(plain), &PlainProc);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  probe.log.clear();
  SendMessage(plain, WM_TIMER, 1, 0);
  EXPECT_TRUE(probe.log.empty());
  // The probe has let go of the window, so its destructor will not destroy it and the test has to.
  DestroyWindow(plain);
}

TEST_F(WndTest, CreatingAWindowOfAPlainClassSubclassesItAfterwards) {
  CProbeWnd parent;
  ASSERT_TRUE(CreatePopup(parent));
  CProbeWnd child;
  ASSERT_TRUE(child.Create("Plain", "child", WS_VISIBLE, CRect(1, 2, 31, 22), &parent, 77));
  // Its creation messages went to its own procedure only.
  EXPECT_EQ(child.hwnd_in_create, HWND());
  EXPECT_EQ(GetDlgCtrlID(child.m_hWnd), 77);
  // Lookup by control id gives the bound child object itself, not a temporary wrapper.
  EXPECT_EQ(parent.GetDlgItem(77), &child);
  EXPECT_EQ(child.GetParent(), &parent);
  EXPECT_EQ(child.SendMessage(WM_USER), 42);
  EXPECT_EQ(child.SendMessage(kUserMessage, 2, 2), 4);
  // The style passed in was just WS_VISIBLE; Create adds WS_CHILD.
  EXPECT_TRUE(child.GetStyle() & WS_CHILD);
}

TEST_F(WndTest, FromHandleWrapsAForeignWindowForTheTask) {
  HWND plain = CreatePlain();
  EXPECT_EQ(CWnd::FromHandle(HWND()), nullptr);
  // The permanent lookup knows bound objects only and does not make one up, unlike FromHandle.
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  CWnd* wrapper = CWnd::FromHandle(plain);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->m_hWnd, plain);
  // Asking again gives the same wrapper, so repeated lookups do not pile up temporaries.
  EXPECT_EQ(CWnd::FromHandle(plain), wrapper);
  // The wrapper is a handle with the calls on it; the window's messages do not go through it.
  EXPECT_EQ(wrapper->SendMessage(WM_USER), 42);
  CString title;
  wrapper->GetWindowText(title);
  EXPECT_EQ(title, "plain");
  // Freed with the task's other temporaries: the window lives on.
  AfxDeleteTempMap();
  EXPECT_TRUE(IsWindow(plain));
  // The old wrapper was freed, so its pointer must not be used any more; a fresh lookup makes
  // another.
  EXPECT_EQ(CWnd::FromHandle(plain)->m_hWnd, plain);
  AfxDeleteTempMap();
  DestroyWindow(plain);
}

TEST_F(WndTest, AttachBindsWithoutTakingTheMessages) {
  HWND plain = CreatePlain();
  CProbeWnd probe;
  ASSERT_TRUE(probe.Attach(plain));
  // The object already has a window, so attaching again is refused, even for the same handle.
  EXPECT_FALSE(probe.Attach(plain));
  EXPECT_EQ(CWnd::FromHandle(plain), &probe);
  // Attaching leaves the window's procedure alone, which is how it differs from subclassing. The
  // timer message below therefore misses the probe's handler.
  EXPECT_EQ(GetWindowProc(plain), &PlainProc);
  probe.SendMessage(WM_TIMER, 1);
  EXPECT_TRUE(probe.log.empty());
  EXPECT_EQ(probe.Detach(), plain);
  EXPECT_EQ(probe.m_hWnd, HWND());
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  // Detach breaks the binding in both directions and leaves the window itself alive.
  EXPECT_TRUE(IsWindow(plain));
  // DestroyWindow through an attached object unbinds it though the window's messages never
  // came through the object.
  ASSERT_TRUE(probe.Attach(plain));
  EXPECT_TRUE(probe.DestroyWindow());
  EXPECT_FALSE(IsWindow(plain));
  EXPECT_EQ(probe.m_hWnd, HWND());
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
}

TEST_F(WndTest, AnObjectThatDiesTakesItsWindowAlong) {
  HWND hwnd;
  {
    CProbeWnd probe;
    ASSERT_TRUE(CreatePopup(probe));
    // The handle is copied out because the object is gone when the checks run.
    hwnd = probe.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

// Heap objects that delete themselves once their window is gone.
int g_post_nc_destroy = 0;
// These globals outlive the objects, which can no longer be asked once they have deleted
// themselves.
int g_destructed = 0;
bool g_unbound_when_deleted = false;

class CSelfDeletingWnd : public CWnd {
public:
  explicit CSelfDeletingWnd(bool fail_create = false) : fail_create_(fail_create) {}
  // Records whether the handle was already cleared. If it were still set, the base destructor
  // would find a window to destroy.
  ~CSelfDeletingWnd() override {
    ++g_destructed;
    g_unbound_when_deleted = !m_hWnd;
  }

protected:
  // Returning -1 from OnCreate makes the creation fail and the window go away again.
  afx_msg int OnCreate(LPCREATESTRUCT cs) { return fail_create_ ? -1 : CWnd::OnCreate(cs); }
  void PostNcDestroy() override {
    ++g_post_nc_destroy;
    // Must be the last statement, as no member may be touched after it. It also means that objects
    // of this class have to be made with new.
    delete this;
  }
  DECLARE_MESSAGE_MAP()

private:
  bool fail_create_;
};

// clang-format off
BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()
// clang-format on

class SelfDeletingTest : public WndTest {
protected:
  void SetUp() override {
    WndTest::SetUp();
    // Totals start at zero for each test, so the tests can expect exact numbers.
    g_post_nc_destroy = g_destructed = 0;
    g_unbound_when_deleted = false;
  }
};

TEST_F(SelfDeletingTest, PostNcDestroyDeletesEachObjectOnce) {
  auto* parent = new CSelfDeletingWnd;
  ASSERT_TRUE(CreatePopup(*parent));
  auto* child = new CSelfDeletingWnd;
  ASSERT_TRUE(
      child->Create(AfxRegisterWndClass(0), "child", WS_VISIBLE, CRect(0, 0, 10, 10), parent, 1));
  // Both handles are saved first: once the parent is destroyed, neither object may be read.
  HWND parent_hwnd = parent->m_hWnd;
  HWND child_hwnd = child->m_hWnd;
  DestroyWindow(parent_hwnd);
  // Destroying the parent window destroys its child as well, so one call ends both objects.
  EXPECT_EQ(g_post_nc_destroy, 2);
  EXPECT_EQ(g_destructed, 2);
  EXPECT_TRUE(g_unbound_when_deleted);
  EXPECT_EQ(CWnd::FromHandlePermanent(parent_hwnd), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(child_hwnd), nullptr);
  PumpUntilIdle();
  // Still 2 after the queue has run, so nothing deleted an object late or a second time.
  EXPECT_EQ(g_destructed, 2);
}

TEST_F(SelfDeletingTest, DestroyWindowThroughTheObject) {
  auto* wnd = new CSelfDeletingWnd;
  ASSERT_TRUE(CreatePopup(*wnd));
  HWND hwnd = wnd->m_hWnd;
  // The call returns its result although the object deletes itself on the way, so the destroying
  // code must not touch members afterwards.
  EXPECT_TRUE(wnd->DestroyWindow());  // the object is gone now
  EXPECT_EQ(g_post_nc_destroy, 1);
  EXPECT_EQ(g_destructed, 1);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SelfDeletingTest, AFailedCreationEndsTheObjectOnce) {
  // OnCreate refuses: the window got as far as WM_NCDESTROY.
  EXPECT_FALSE(CreatePopup(*new CSelfDeletingWnd(true)));
  EXPECT_EQ(g_post_nc_destroy, 1);
  EXPECT_EQ(g_destructed, 1);
  // No such class: no window ever existed.
  auto* orphan = new CSelfDeletingWnd;
  EXPECT_FALSE(orphan->CreateEx(0, "NoSuchClass", "x", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
  // The totals run on from the first half, so 2 means one more callback. PostNcDestroy is called
  // although there was no window, which means a caller must not delete or use the object after a
  // failed CreateEx.
  EXPECT_EQ(g_post_nc_destroy, 2);
  EXPECT_EQ(g_destructed, 2);
}

}  // namespace
