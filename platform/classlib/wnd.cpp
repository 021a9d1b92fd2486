/*
 * Ties window handles to CWnd objects and carries window messages to their handlers. CreateEx
 * leaves a note for its thread, and the window's first message makes AfxWndProc bind the waiting
 * object; SubclassWindow instead takes over a window that exists. Each message then runs through
 * CWndAccess::Call, WindowProc and OnWndMsg, which searches the message maps; what no entry takes
 * goes to the previous or the system's default procedure. Bound objects are in a session-wide map,
 * while wrappers for other handles are kept per thread until AfxDeleteTempMap. WM_NCDESTROY undoes
 * the binding and ends in PostNcDestroy, where the object may delete itself.
 */
#include "platform/classlib/wnd.h"

#include "platform/classlib/ctrl.h"
#include "platform/classlib/menu.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/classlib/dc.h"
#include "platform/classlib/exception.h"
#include "platform/classlib/gdiobj.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"

namespace {

// The window a task is creating through CreateEx, until its first message binds it.
struct Creating {
  CWnd* wnd;
  // Set by the first message, so that windows created by handlers during the same creation do not
  // claim the object too.
  bool bound = false;
};

// What each task keeps for itself; a task runs on its own thread, so this is per task. A thread
// that joins the session as a task more than once (a test) keeps it across its tasks, which is
// harmless: it holds only temporary wrappers, and those only carry a handle.
struct TaskState {
  // Points into the stack frame of a running CreateEx, which puts the outer value back before it
  // returns.
  Creating* creating = nullptr;
  MSG current{};  // the message being handled, for Default()
  std::map<WORD, std::unique_ptr<CWnd>> temporaries;

  void DropTemporaries() {
    // With the handle cleared, the CWnd destructor does nothing: it neither looks into the
    // permanent map nor touches the window.
    for (auto& [handle, wnd] : temporaries) wnd->m_hWnd = HWND();
    temporaries.clear();
  }
  ~TaskState() { DropTemporaries(); }
};

thread_local TaskState t_state;

// The permanent objects, for the whole session: window handles are the session's. Static CWnd
// objects (wndTop ...) may look into the map when the library ends, so it is freed only by the
// library's own finaliser, which runs after every static destructor of it and of its users.
std::unordered_map<WORD, CWnd*>* g_permanent = nullptr;

std::unordered_map<WORD, CWnd*>& Permanent() {
  if (g_permanent == nullptr) g_permanent = new std::unordered_map<WORD, CWnd*>;
  return *g_permanent;
}

__attribute__((destructor)) void FreePermanent() {
  delete g_permanent;
  // A lookup after this starts a new, empty map instead of reading freed memory.
  g_permanent = nullptr;
}

}  // namespace

struct CWndAccess {
  // Sets both directions of the link, which must agree: the destructor, Detach and EndOfWindow act
  // only if the map names the same object. An existing entry would be overwritten, so callers
  // first check that the handle is free.
  static void Bind(CWnd* wnd, HWND hwnd) {
    Permanent()[hwnd.value()] = wnd;
    wnd->m_hWnd = hwnd;
  }

  static LRESULT Call(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages nest: a handler for WM_SIZE may send another message to a window. Saving and
    // restoring lets Default() in the outer handler still see WM_SIZE afterwards.
    MSG saved = t_state.current;
    t_state.current = MSG{hwnd, message, wParam, lParam, 0, {}};
    LRESULT result = 0;
    try {
      result = wnd->WindowProc(message, wParam, lParam);
    } catch (const CException& e) {
      // An exception must not cross the window manager.
      AfxTrace("Window message 0x%04X ended with %s\r\n", message,
               e.GetRuntimeClass()->m_lpszClassName);
      // -1 from WM_CREATE makes the creation fail; for other messages the result is 0.
      result = message == WM_CREATE ? -1 : 0;
    }
    // Done after WindowProc, so a WM_NCDESTROY handler still has its handle and previous
    // procedure. The object may be gone after this call, and only thread state is used from here
    // on.
    if (message == WM_NCDESTROY) EndOfWindow(wnd, hwnd);
    t_state.current = saved;
    return result;
  }

  static void EndOfWindow(CWnd* wnd, HWND hwnd) {
    auto found = Permanent().find(hwnd.value());
    // The pointer is compared before it is used. If a handler has already detached the object,
    // nothing more happens to it, and PostNcDestroy is not called.
    if (found == Permanent().end() || found->second != wnd) return;
    Permanent().erase(found);
    wnd->m_hWnd = HWND();
    wnd->m_pfnSuper = nullptr;
    // m_pMainWnd reads the running task's value, so only the loop of the task that owns this main
    // window is told to quit.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      PostQuitMessage(0);
    }
    // Must stay last, since an override may delete the object.
    wnd->PostNcDestroy();
  }
};

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr) {
    Creating* creating = t_state.creating;
    // No object is waiting, or the waiting one already has its window: this window belongs to
    // nobody and gets the system's default handling.
    if (creating == nullptr || creating->bound)
      return ::DefWindowProc(hwnd, message, wParam, lParam);
    creating->bound = true;
    wnd = creating->wnd;
    CWndAccess::Bind(wnd, hwnd);
  }
  return CWndAccess::Call(wnd, hwnd, message, wParam, lParam);
}

// The class name is built from the arguments, so equal arguments lead to the same class. Instance
// 0x12 with style 3 and no cursor, brush or icon gives "Afx:12:3:0:0:0". Returns nullptr if
// registration fails.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::set<std::string> names;
  HINSTANCE instance = AfxGetInstanceHandle();
  char name[64];
  orv::FormatBounded(name, sizeof name, "Afx:%x:%x:%x:%x:%x", instance.value(), nClassStyle,
                     hCursor.value(), hbrBackground.value(), hIcon.value());
  // Set elements do not move when others are added, so the returned pointer stays valid across
  // later calls.
  LPCSTR stable = names.insert(name).first->c_str();
  WNDCLASS existing;
  if (!GetClassInfo(instance, stable, &existing)) {
    WNDCLASS window_class{};
    window_class.style = nClassStyle;
    window_class.lpfnWndProc = AfxWndProc;
    window_class.hInstance = instance;
    window_class.hIcon = hIcon;
    window_class.hCursor = hCursor;
    window_class.hbrBackground = hbrBackground;
    window_class.lpszClassName = stable;
    if (RegisterClass(&window_class) == 0) return nullptr;
  }
  return stable;
}

void AfxDeleteTempMap() {
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CMenu::DeleteTempMap();
}

namespace orv::classlib::msg {
CWnd* WndFromHandle(HWND hwnd) { return CWnd::FromHandle(hwnd); }
}  // namespace orv::classlib::msg

IMPLEMENT_DYNCREATE(CWnd, CObject)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(), m_pfnSuper(nullptr) {}

// Stores the handle without entering it in either map. The wndTop family is made this way, so
// destroying those objects destroys no window.
CWnd::CWnd(HWND hwnd) : m_hWnd(hwnd), m_pfnSuper(nullptr) {}

CWnd::~CWnd() {
  // Only a permanently bound object takes its window with it; a wrapper or a detached object fails
  // this test. Without a running session there is no window to destroy.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this && orv::Session::Running()) {
    // Too late for the derived class's handlers: only this class's part of the object is left.
    CWnd::DestroyWindow();
  }
  // Reached with a handle still set when the window was not destroyed above. The entry must go, or
  // the map would keep a pointer to a dead object.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) Permanent().erase(m_hWnd.value());
}

// A permanent object comes first; otherwise the thread's wrapper for this handle is made or
// reused. A wrapper lives only until the next DeleteTempMap, which OnIdle triggers, so callers
// must not keep the pointer across messages.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  std::unique_ptr<CWnd>& slot = t_state.temporaries[hwnd.value()];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    // Set directly, not through Attach, which would make the wrapper permanent.
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto found = Permanent().find(hwnd.value());
  return found != Permanent().end() ? found->second : nullptr;
}

void CWnd::DeleteTempMap() { t_state.DropTemporaries(); }

// Links object and handle but leaves the window procedure as it is, so messages reach the object
// only if the window already uses AfxWndProc. Fails if either side is already bound.
BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !hwnd || FromHandlePermanent(hwnd) != nullptr) return FALSE;
  CWndAccess::Bind(this, hwnd);
  return TRUE;
}

// Gives up the handle and leaves the window alive. The window procedure is not restored;
// UnsubclassWindow does that first.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd && FromHandlePermanent(hwnd) == this) Permanent().erase(hwnd.value());
  m_hWnd = HWND();
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd) != nullptr) return FALSE;
  // Bound before the procedure is swapped, so AfxWndProc finds the object from the first message
  // it gets.
  CWndAccess::Bind(this, hwnd);
  WNDPROC old = SetWindowProc(hwnd, AfxWndProc);
  // A window of an AfxWndProc class had nobody before: its previous procedure is DefWindowProc.
  m_pfnSuper = old != AfxWndProc ? old : nullptr;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  HWND item = ::GetDlgItem(pParent->m_hWnd, nID);
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return HWND();
  // Needs m_hWnd, so it comes before Detach. With no previous procedure, AfxWndProc stays in place
  // and, finding no object, uses the system default.
  if (m_pfnSuper != nullptr) SetWindowProc(m_hWnd, m_pfnSuper);
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  // The fields run in CREATESTRUCT order, nearly the reverse of the parameters: height before
  // width, y before x.
  CREATESTRUCT cs{lpParam,
                  AfxGetInstanceHandle(),
                  nIDorHMenu,
                  hWndParent,
                  orv::classlib::Coord(nHeight),
                  orv::classlib::Coord(nWidth),
                  orv::classlib::Coord(y),
                  orv::classlib::Coord(x),
                  static_cast<LONG>(dwStyle),
                  lpszWindowName,
                  lpszClassName,
                  dwExStyle};
  // An override may change any field, which is why everything below reads cs and not the
  // parameters.
  if (!PreCreateWindow(cs)) {
    // Gives an object that deletes itself in PostNcDestroy the same ending as a destroyed window,
    // so nothing of it may be used after this.
    PostNcDestroy();
    return FALSE;
  }
  WNDCLASS window_class;
  // The note is left only for classes whose procedure is AfxWndProc. With another class it would
  // stay unclaimed, and a child window of an AfxWndProc class made during the creation could take
  // the object.
  bool common_procedure = cs.lpszClass != nullptr &&
                          GetClassInfo(cs.hInstance, cs.lpszClass, &window_class) &&
                          window_class.lpfnWndProc == AfxWndProc;
  Creating creating{this};
  // A WM_CREATE handler may create child windows through CreateEx, so calls nest and each puts
  // back the note of the one around it.
  Creating* outer = t_state.creating;
  if (common_procedure) t_state.creating = &creating;
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                               static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  t_state.creating = outer;
  if (!hwnd) {
    // A window that was bound has had its WM_NCDESTROY, and with it PostNcDestroy.
    if (!creating.bound) PostNcDestroy();
    return FALSE;
  }
  // A window of another class is taken over only now. Its WM_CREATE went to its own procedure, so
  // the object's OnCreate does not run for it.
  if (!creating.bound) SubclassWindow(hwnd);
  return TRUE;
}

// Turns the corners into a size, so left 10 and right 110 give width 100. The child's id travels
// in the menu argument, and pContext arrives as the creation parameter.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd != nullptr ? pParentWnd->m_hWnd : HWND(), HMENU(nID), pContext);
}

BOOL CWnd::DestroyWindow() {
  HWND hwnd = m_hWnd;
  if (!hwnd) return FALSE;
  // The object may be gone when this returns (PostNcDestroy), so only the handle is used after.
  BOOL destroyed = ::DestroyWindow(hwnd);
  // A window that was only attached never showed its WM_NCDESTROY to the object.
  auto found = Permanent().find(hwnd.value());
  // If the map still names this object, WM_NCDESTROY did not reach it, so it still exists and its
  // members may be written. In the usual case EndOfWindow has already removed the entry.
  if (destroyed && found != Permanent().end() && found->second == this) {
    Permanent().erase(found);
    m_hWnd = HWND();
  }
  return destroyed;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PostNcDestroy() {}

// The root of every map chain: no entries and no base map, which ends the search in FindEntry.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, orv::classlib::msg::Kind::End, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Searches from the most derived map towards the base and takes the first match, so a derived
// class's entry hides its base's. Code and id count only for commands: an entry for ids 100 to 109
// takes id 105 if the code is equal too.
const AFX_MSGMAP_ENTRY* CWnd::FindEntry(orv::classlib::msg::Kind kind, UINT message, UINT code,
                                        UINT id) const {
  using orv::classlib::msg::Kind;
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->kind != Kind::End; ++entry) {
      if (entry->kind != kind || entry->nMessage != message) continue;
      if (kind == Kind::Command && (entry->nCode != code || id < entry->nID || id > entry->nLastID))
        continue;
      return entry;
    }
  }
  return nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A command that no command entry takes goes on to the search for a plain WM_COMMAND entry, and
  // then to the default procedure.
  if (message == WM_COMMAND && OnCommand(wParam, lParam)) {
    *pResult = 0;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindEntry(orv::classlib::msg::Kind::Message, message, 0, 0);
  if (entry == nullptr) {
    // Owner-drawn controls bound to objects draw themselves when no map takes the message.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_COMPAREITEM ||
        message == WM_DELETEITEM) {
      return orv::classlib::ReflectOwnerDraw(m_hWnd, message, wParam, lParam, pResult);
    }
    return FALSE;
  }
  // The handler may end the object (DestroyWindow, then PostNcDestroy): nothing of it is used
  // after.
  *pResult = entry->pfn(this, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window falls back on the procedure it had before, which keeps a control's own
  // behaviour for messages the object does not handle.
  if (m_pfnSuper != nullptr) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Win16 WM_COMMAND: the id in wParam, the control in the low word of lParam, the code in the high.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // With lParam 0x01000014 the code is 0x0100; the control's handle, 0x0014, is not used here.
  return OnCmdMsg(wParam, HIWORD(static_cast<DWORD_PTR>(lParam)));
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode) {
  const AFX_MSGMAP_ENTRY* entry =
      FindEntry(orv::classlib::msg::Kind::Command, WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (entry == nullptr) return FALSE;
  // Command handlers get no parameters and their result is dropped: finding an entry is what
  // counts as handled.
  entry->pfn(this, 0, 0);
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Repeats the current message with its original parameters, so values a handler changed in its own
// arguments have no effect. It relies on CWndAccess::Call having recorded the message.
LRESULT CWnd::Default() {
  const MSG& current = t_state.current;
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // Without a window to insert after, the null handle is passed, which the API reads as HWND_TOP.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : HWND(), x, y,
                        cx, cy, nFlags);
}

// The count passed on includes the terminating null: a title of 3 characters asks for 4.
// ReleaseBuffer then sets the string's length from that null.
void CWnd::GetWindowText(CString& rString) const {
  int length = GetWindowTextLength();
  LPSTR buffer = rString.GetBuffer(length);
  ::GetWindowText(m_hWnd, buffer, length + 1);
  rString.ReleaseBuffer();
}

// The wrapper is a temporary, so it should not be kept across messages; the device context itself
// goes back through ReleaseDC.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return pDC != nullptr ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

void CWnd::ScreenToClient(LPRECT lpRect) const {
  // The API converts single points, so the corners go separately. With the client area at (100,
  // 50), the rectangle (110, 60, 210, 160) becomes (10, 10, 110, 110).
  POINT corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
  ::ScreenToClient(m_hWnd, &corners[0]);
  ::ScreenToClient(m_hWnd, &corners[1]);
  *lpRect = CRect(corners[0], corners[1]);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  POINT corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
  ::ClientToScreen(m_hWnd, &corners[0]);
  ::ClientToScreen(m_hWnd, &corners[1]);
  *lpRect = CRect(corners[0], corners[1]);
}

// This and the handlers below are the base versions that overrides call for standard processing.
// Each passes on the message being handled, not its own arguments, which is why the parameters are
// unnamed.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// The object is still bound here; EndOfWindow runs after the handler returns.
void CWnd::OnNcDestroy() { Default(); }
// The default procedure validates the update region. An override that neither paints nor calls
// this would keep getting WM_PAINT.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
// The system's default for WM_CLOSE destroys the window, and for a main window that ends the
// task's loop. An override that does not call this keeps the window open.
void CWnd::OnClose() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, HTASK) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnPaletteIsChanging(CWnd*) { Default(); }
// The result carries a brush handle as a number, so it is wrapped back into the handle type.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return HBRUSH(static_cast<int>(Default())); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
UINT CWnd::OnNcHitTest(CPoint) { return static_cast<UINT>(Default()); }
// Runs only through a map entry for WM_DRAWITEM, and such an entry keeps OnWndMsg from passing the
// message to ReflectOwnerDraw.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
