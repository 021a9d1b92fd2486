// Message maps: the one way the class library dispatches messages.
//
//   class CClockWnd : public CWnd {
//   protected:
//     afx_msg void OnPaint();
//     afx_msg void OnTimer(UINT nIDEvent);
//     DECLARE_MESSAGE_MAP()
//   };
//
//   // clang-format off
//   BEGIN_MESSAGE_MAP(CClockWnd, CWnd)
//     ON_WM_PAINT()
//     ON_WM_TIMER()
//     ON_COMMAND(ID_CLOCK_RESET, OnReset)
//   END_MESSAGE_MAP()
//   // clang-format on
//
// Each entry is a message (or a command id and notification code) and an adapter made for the
// handler: the adapter unpacks wParam and lParam into the handler's parameters and packs its
// answer into the LRESULT. The handler's type is checked when the map is compiled. CWnd looks
// for an entry from the most derived class's map up to its own, and a message nobody maps goes
// to Default(): the window's previous procedure.
#pragma once

#include <type_traits>

#include "platform/classlib/geometry.h"

// The adapters below are templates, so these declarations are enough here. The class that declares
// a handler must be complete where a map names it, because Target then needs to know its bases.
class CWnd;
class CDC;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

using LPCREATESTRUCT = CREATESTRUCT*;
using LPMINMAXINFO = MINMAXINFO*;
using LPWINDOWPOS = WINDOWPOS*;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// Marks a message handler; it says nothing to the compiler.
#define afx_msg

namespace orv::classlib::msg {

// End closes a table, Message rows carry just a message number, and Command rows also fill in the
// notification code and the ids.
enum class Kind : BYTE { End, Message, Command };

using Adapter = LRESULT (*)(CWnd* wnd, WPARAM wParam, LPARAM lParam);

// Declared without their classes' headers, so the adapters can turn a handle into an object
// pointer while CWnd and CDC are still incomplete.
ORV_API CWnd* WndFromHandle(HWND hwnd);
ORV_API CDC* DcFromHandle(HDC dc);

// Has no definition, so an adapter given something other than a member pointer does not compile.
template <class>
struct MemberClass;
// For void (CClockWnd::*)(UINT), F is the function type void(UINT) and C is CClockWnd.
template <class C, class F>
struct MemberClass<F C::*> {
  using type = C;
};
// Gives the class that declares the member, which need not be the class that owns the map: a
// handler inherited from a base and named as ThisClass::member yields the base.
template <auto M>
using ClassOf = typename MemberClass<decltype(M)>::type;

// Whether handler M has the signature F (a function type such as void(UINT)).
template <auto M, class F>
inline constexpr bool kHas = std::is_same_v<decltype(M), F ClassOf<M>::*>;

// Goes down from CWnd to the handler's class with no check at run time, so wnd must really be an
// object of the class whose map holds the entry. Taking the entry from the object's own chain of
// maps, reached through its virtual GetMessageMap, ensures that.
template <auto M>
ClassOf<M>* Target(CWnd* wnd) {
  // Gives a readable error ahead of the static_cast, which cannot go from CWnd to an unrelated
  // class.
  static_assert(std::is_base_of_v<CWnd, ClassOf<M>>,
                "a message handler must be a member of a window class");
  return static_cast<ClassOf<M>*>(wnd);
}

// Both halves are unsigned words. An lParam of 0x00C80140 gives Low 320 and High 200.
inline WORD Low(LPARAM lParam) { return LOWORD(static_cast<DWORD_PTR>(lParam)); }
inline WORD High(LPARAM lParam) { return HIWORD(static_cast<DWORD_PTR>(lParam)); }
// For coordinates, which can be negative. Low and High cannot give that, since a WORD has no sign:
// -5 would come out as 65531.
inline CPoint PointOf(LPARAM lParam) { return CPoint(MAKEPOINT(lParam)); }
// A window handle fits in a word here, so it can come in wParam or share lParam with another
// value, as in Activate and CtlColor.
inline CWnd* WndOf(WORD value) { return WndFromHandle(HWND(value)); }

// The fixed result 0 tells the sender that the message was processed. Command entries use this
// adapter too, so a command handler takes no arguments and is not told which control or code it
// was called for.
template <auto M>
LRESULT Void(CWnd* w, WPARAM, LPARAM) {
  // The match is exact: a const handler, or one whose parameters would merely convert, is rejected
  // too.
  static_assert(kHas<M, void()>, "expected afx_msg void OnXxx()");
  (Target<M>(w)->*M)();
  return 0;
}

// The handler's answer is the message's result. A FALSE from OnQueryEndSession, for one, refuses
// the end of the session.
template <auto M>
LRESULT Bool(CWnd* w, WPARAM, LPARAM) {
  static_assert(kHas<M, BOOL()>, "expected afx_msg BOOL OnXxx()");
  return (Target<M>(w)->*M)();
}

// Separate from Bool because kHas compares types exactly, and BOOL and UINT are different types.
template <auto M>
LRESULT Uint(CWnd* w, WPARAM, LPARAM) {
  static_assert(kHas<M, UINT()>, "expected afx_msg UINT OnXxx()");
  return (Target<M>(w)->*M)();
}

// The result goes back signed, so a handler's -1, which makes the window's creation fail, stays
// -1; 0 lets it go on.
template <auto M>
LRESULT Create(CWnd* w, WPARAM, LPARAM lParam) {
  static_assert(kHas<M, int(LPCREATESTRUCT)>, "expected afx_msg int OnCreate(LPCREATESTRUCT)");
  return (Target<M>(w)->*M)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}

// wParam holds the device context to erase in. A nonzero answer says that the background is done.
template <auto M>
LRESULT DcBool(CWnd* w, WPARAM wParam, LPARAM) {
  static_assert(kHas<M, BOOL(CDC*)>, "expected afx_msg BOOL OnEraseBkgnd(CDC*)");
  return (Target<M>(w)->*M)(DcFromHandle(HDC(wParam)));
}

template <auto M>
LRESULT UintArg(CWnd* w, WPARAM wParam, LPARAM) {
  static_assert(kHas<M, void(UINT)>, "expected afx_msg void OnXxx(UINT)");
  (Target<M>(w)->*M)(wParam);
  return 0;
}

template <auto M>
LRESULT BoolArg(CWnd* w, WPARAM wParam, LPARAM) {
  static_assert(kHas<M, void(BOOL)>, "expected afx_msg void OnXxx(BOOL)");
  (Target<M>(w)->*M)(static_cast<BOOL>(wParam));
  return 0;
}

// Width and height come from the unsigned halves, since a client area has no negative size:
// 0x01E00280 is 640 wide and 480 high.
template <auto M>
LRESULT Size(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(UINT, int, int)>, "expected afx_msg void OnSize(UINT, int, int)");
  (Target<M>(w)->*M)(wParam, Low(lParam), High(lParam));
  return 0;
}

// The position is negative for a window that starts left of or above the origin, so the halves go
// through PointOf and not through Low and High as in Size.
template <auto M>
LRESULT Move(CWnd* w, WPARAM, LPARAM lParam) {
  static_assert(kHas<M, void(int, int)>, "expected afx_msg void OnMove(int, int)");
  CPoint point = PointOf(lParam);
  (Target<M>(w)->*M)(point.x, point.y);
  return 0;
}

// wParam carries the MK_ flags for the keys and buttons held down.
template <auto M>
LRESULT Mouse(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(UINT, CPoint)>,
                "expected afx_msg void OnXxx(UINT nFlags, CPoint point)");
  (Target<M>(w)->*M)(wParam, PointOf(lParam));
  return 0;
}

// The low word is the repeat count, the high word the scan code and key-state bits. An lParam of
// 0x001E0001 gives nRepCnt 1 and nFlags 0x001E.
template <auto M>
LRESULT Key(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(UINT, UINT, UINT)>,
                "expected afx_msg void OnXxx(UINT nChar, UINT nRepCnt, UINT nFlags)");
  (Target<M>(w)->*M)(wParam, Low(lParam), High(lParam));
  return 0;
}

// wParam names the other window: for OnSetFocus the one that lost the focus, for OnKillFocus the
// one that gets it.
template <auto M>
LRESULT Wnd(CWnd* w, WPARAM wParam, LPARAM) {
  static_assert(kHas<M, void(CWnd*)>, "expected afx_msg void OnXxx(CWnd*)");
  (Target<M>(w)->*M)(WndOf(wParam));
  return 0;
}

// The low word of lParam is the other window in the switch; the high word is nonzero when this
// window is minimised.
template <auto M>
LRESULT Activate(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(UINT, CWnd*, BOOL)>,
                "expected afx_msg void OnActivate(UINT, CWnd*, BOOL)");
  (Target<M>(w)->*M)(wParam, WndOf(Low(lParam)), static_cast<BOOL>(High(lParam)));
  return 0;
}

template <auto M>
LRESULT ActivateApp(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(BOOL, HTASK)>, "expected afx_msg void OnActivateApp(BOOL, HTASK)");
  (Target<M>(w)->*M)(static_cast<BOOL>(wParam), HTASK(Low(lParam)));
  return 0;
}

// The low word is the hit-test code and the high word the mouse message. A TRUE answer says that
// the cursor is settled.
template <auto M>
LRESULT SetCursor(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, BOOL(CWnd*, UINT, UINT)>,
                "expected afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT)");
  return (Target<M>(w)->*M)(WndOf(wParam), Low(lParam), High(lParam));
}

// Same layout as SetCursor, but the answer is an MA_ code, which says whether to activate the
// window and whether to drop the click.
template <auto M>
LRESULT MouseActivate(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, int(CWnd*, UINT, UINT)>,
                "expected afx_msg int OnMouseActivate(CWnd*, UINT, UINT)");
  return (Target<M>(w)->*M)(WndOf(wParam), Low(lParam), High(lParam));
}

template <auto M>
LRESULT ShowWindow(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(BOOL, UINT)>, "expected afx_msg void OnShowWindow(BOOL, UINT)");
  (Target<M>(w)->*M)(static_cast<BOOL>(wParam), Low(lParam));
  return 0;
}

// The low word is the control and the high word the CTLCOLOR_ type.
template <auto M>
LRESULT CtlColor(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, HBRUSH(CDC*, CWnd*, UINT)>,
                "expected afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT)");
  HBRUSH brush = (Target<M>(w)->*M)(DcFromHandle(HDC(wParam)), WndOf(Low(lParam)), High(lParam));
  // A handle is an object of its own type here, so the brush goes back as its number.
  return brush.value();
}

// lParam is left packed because its meaning depends on wParam: for WM_PARENTNOTIFY it names a
// child window or holds a point, according to the event.
template <auto M>
LRESULT UintLparam(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(UINT, LPARAM)>, "expected afx_msg void OnXxx(UINT, LPARAM)");
  (Target<M>(w)->*M)(wParam, lParam);
  return 0;
}

// The handler gets the sender's own record, not a copy, so what OnGetMinMaxInfo or
// OnWindowPosChanging writes there is what the sender reads back.
template <auto M, class Record>
LRESULT Pointer(CWnd* w, WPARAM, LPARAM lParam) {
  static_assert(kHas<M, void(Record*)>, "expected afx_msg void OnXxx(record*)");
  (Target<M>(w)->*M)(reinterpret_cast<Record*>(lParam));
  return 0;
}

// wParam is the id of the control that needs drawing or measuring, and 0 for a menu.
template <auto M, class Record>
LRESULT IdPointer(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, void(int, Record*)>, "expected afx_msg void OnXxx(int nIDCtl, record*)");
  (Target<M>(w)->*M)(wParam, reinterpret_cast<Record*>(lParam));
  return 0;
}

// Hit-test codes are 16-bit and some are negative (HTTRANSPARENT, HTERROR).
template <auto M>
LRESULT HitTest(CWnd* w, WPARAM, LPARAM lParam) {
  static_assert(kHas<M, UINT(CPoint)>, "expected afx_msg UINT OnNcHitTest(CPoint)");
  // A handler's HTTRANSPARENT (-1) reaches this line as a large unsigned number. Cutting it to 16
  // signed bits makes it -1 again before it widens to LRESULT.
  return static_cast<std::int16_t>((Target<M>(w)->*M)(PointOf(lParam)));
}

template <auto M>
LRESULT Cursor(CWnd* w, WPARAM, LPARAM) {
  static_assert(kHas<M, HCURSOR()>, "expected afx_msg HCURSOR OnXxx()");
  return (Target<M>(w)->*M)().value();
}

template <auto M>
LRESULT Message(CWnd* w, WPARAM wParam, LPARAM lParam) {
  static_assert(kHas<M, LRESULT(WPARAM, LPARAM)>, "expected afx_msg LRESULT OnXxx(WPARAM, LPARAM)");
  return (Target<M>(w)->*M)(wParam, lParam);
}

}  // namespace orv::classlib::msg

// The macros fill rows by position, so the order of the fields here and in ORV_ON_MSG_,
// ORV_ON_CMD_ and END_MESSAGE_MAP must change together.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;  // commands: the notification code (0 for menus and buttons)
  UINT nID;    // commands: the id
  // Upper end of an id range; ORV_ON_CMD_ repeats the id here, which makes a range of one.
  UINT nLastID;
  orv::classlib::msg::Kind kind;
  // nullptr in the End row, so a search must test kind before it calls this.
  orv::classlib::msg::Adapter pfn;
};

// One class's table and the way to its base's. The base is reached by a function call, so its
// static map is built when first asked for, whatever order the files initialise in.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // nullptr for CWnd's own map
  const AFX_MSGMAP_ENTRY* lpEntries;     // ends with an entry of kind End
};

// Leaves the class in its protected section, so members declared after it need their own access
// specifier.
#define DECLARE_MESSAGE_MAP()                   \
protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function and an array that END_MESSAGE_MAP closes; just entry macros may stand between.
// ThisClass and TheBaseClass spare those macros a class argument. The assertion accepts a more
// distant ancestor as well, and naming one leaves the maps of the classes in between out of the
// chain.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static_assert(std::is_base_of_v<TheBaseClass, ThisClass>);                      \
    static const AFX_MSGMAP_ENTRY entries[] = {
// clang-format off
#define END_MESSAGE_MAP()                                                           \
      {0, 0, 0, 0, ::orv::classlib::msg::Kind::End, nullptr}};                      \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &messageMap;                                                             \
  }
// clang-format on

#define ORV_ON_MSG_(message, adapter) \
  {message, 0, 0, 0, ::orv::classlib::msg::Kind::Message, adapter},
// The handler becomes a template argument, so each entry points at an adapter compiled for that
// one member.
#define ORV_ON_(message, adapter, member) \
  ORV_ON_MSG_(message, &::orv::classlib::msg::adapter<&ThisClass::member>)
// The parentheses around the adapter keep the comma between its template arguments from splitting
// it into two macro arguments.
#define ORV_ON_RECORD_(message, adapter, member, record) \
  ORV_ON_MSG_(message, (&::orv::classlib::msg::adapter<&ThisClass::member, record>))

// For messages without a macro below; the handler unpacks wParam and lParam itself.
#define ON_MESSAGE(message, memberFxn) ORV_ON_(message, Message, memberFxn)
// A command from a menu, an accelerator or a button (notification code 0).
#define ON_COMMAND(id, memberFxn) ORV_ON_CMD_(0, id, memberFxn)
// A control's notification `code` for the control with that id.
#define ON_CONTROL(code, id, memberFxn) ORV_ON_CMD_(code, id, memberFxn)
// clang-format off
#define ORV_ON_CMD_(code, id, member)                                     \
  {WM_COMMAND, (code), (id), (id), ::orv::classlib::msg::Kind::Command, \
   &::orv::classlib::msg::Void<&ThisClass::member>},
// clang-format on

#define ON_WM_CREATE() ORV_ON_(WM_CREATE, Create, OnCreate)
// The ON_WM_ macros take no argument: the handler's name is fixed, and a class that uses one must
// have a member of just that name.
#define ON_WM_DESTROY() ORV_ON_(WM_DESTROY, Void, OnDestroy)
#define ON_WM_NCDESTROY() ORV_ON_(WM_NCDESTROY, Void, OnNcDestroy)
#define ON_WM_PAINT() ORV_ON_(WM_PAINT, Void, OnPaint)
#define ON_WM_ERASEBKGND() ORV_ON_(WM_ERASEBKGND, DcBool, OnEraseBkgnd)
#define ON_WM_TIMER() ORV_ON_(WM_TIMER, UintArg, OnTimer)
#define ON_WM_SIZE() ORV_ON_(WM_SIZE, Size, OnSize)
#define ON_WM_MOVE() ORV_ON_(WM_MOVE, Move, OnMove)
#define ON_WM_CLOSE() ORV_ON_(WM_CLOSE, Void, OnClose)
#define ON_WM_LBUTTONDOWN() ORV_ON_(WM_LBUTTONDOWN, Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() ORV_ON_(WM_LBUTTONUP, Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ORV_ON_(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ORV_ON_(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() ORV_ON_(WM_RBUTTONUP, Mouse, OnRButtonUp)
#define ON_WM_MOUSEMOVE() ORV_ON_(WM_MOUSEMOVE, Mouse, OnMouseMove)
#define ON_WM_KEYDOWN() ORV_ON_(WM_KEYDOWN, Key, OnKeyDown)
#define ON_WM_KEYUP() ORV_ON_(WM_KEYUP, Key, OnKeyUp)
#define ON_WM_CHAR() ORV_ON_(WM_CHAR, Key, OnChar)
#define ON_WM_SETFOCUS() ORV_ON_(WM_SETFOCUS, Wnd, OnSetFocus)
#define ON_WM_KILLFOCUS() ORV_ON_(WM_KILLFOCUS, Wnd, OnKillFocus)
#define ON_WM_ACTIVATE() ORV_ON_(WM_ACTIVATE, Activate, OnActivate)
#define ON_WM_ACTIVATEAPP() ORV_ON_(WM_ACTIVATEAPP, ActivateApp, OnActivateApp)
#define ON_WM_SETCURSOR() ORV_ON_(WM_SETCURSOR, SetCursor, OnSetCursor)
#define ON_WM_MOUSEACTIVATE() ORV_ON_(WM_MOUSEACTIVATE, MouseActivate, OnMouseActivate)
#define ON_WM_SHOWWINDOW() ORV_ON_(WM_SHOWWINDOW, ShowWindow, OnShowWindow)
#define ON_WM_QUERYNEWPALETTE() ORV_ON_(WM_QUERYNEWPALETTE, Bool, OnQueryNewPalette)
#define ON_WM_PALETTECHANGED() ORV_ON_(WM_PALETTECHANGED, Wnd, OnPaletteChanged)
#define ON_WM_PALETTEISCHANGING() ORV_ON_(WM_PALETTEISCHANGING, Wnd, OnPaletteIsChanging)
// One message serves every control type; the handler tells them apart by its UINT.
#define ON_WM_CTLCOLOR() ORV_ON_(WM_CTLCOLOR, CtlColor, OnCtlColor)
#define ON_WM_SYSCOMMAND() ORV_ON_(WM_SYSCOMMAND, UintLparam, OnSysCommand)
#define ON_WM_GETMINMAXINFO() ORV_ON_RECORD_(WM_GETMINMAXINFO, Pointer, OnGetMinMaxInfo, MINMAXINFO)
#define ON_WM_WINDOWPOSCHANGING() \
  ORV_ON_RECORD_(WM_WINDOWPOSCHANGING, Pointer, OnWindowPosChanging, WINDOWPOS)
#define ON_WM_WINDOWPOSCHANGED() \
  ORV_ON_RECORD_(WM_WINDOWPOSCHANGED, Pointer, OnWindowPosChanged, WINDOWPOS)
#define ON_WM_NCHITTEST() ORV_ON_(WM_NCHITTEST, HitTest, OnNcHitTest)
#define ON_WM_DRAWITEM() ORV_ON_RECORD_(WM_DRAWITEM, IdPointer, OnDrawItem, DRAWITEMSTRUCT)
#define ON_WM_MEASUREITEM() \
  ORV_ON_RECORD_(WM_MEASUREITEM, IdPointer, OnMeasureItem, MEASUREITEMSTRUCT)
#define ON_WM_PARENTNOTIFY() ORV_ON_(WM_PARENTNOTIFY, UintLparam, OnParentNotify)
#define ON_WM_QUERYENDSESSION() ORV_ON_(WM_QUERYENDSESSION, Bool, OnQueryEndSession)
#define ON_WM_ENDSESSION() ORV_ON_(WM_ENDSESSION, BoolArg, OnEndSession)
#define ON_WM_QUERYDRAGICON() ORV_ON_(WM_QUERYDRAGICON, Cursor, OnQueryDragIcon)
#define ON_WM_GETDLGCODE() ORV_ON_(WM_GETDLGCODE, Uint, OnGetDlgCode)
#define ON_WM_ENABLE() ORV_ON_(WM_ENABLE, BoolArg, OnEnable)
