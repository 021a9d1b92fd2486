// CWinApp: the program object, and AfxWinMain, the WinMain a program module hands the loader:
//
//   class CShellApp : public CWinApp {
//   public:
//     BOOL InitInstance() override;
//   };
//   CShellApp theApp;                       // made when the module is loaded
//   ORV_PROGRAM(ORVSHELL, AfxWinMain);
//
// One program object serves every task of its module: two instances of a program are two tasks
// of one module with one global object. What belongs to a running instance — the main window,
// the command line, the show command, the message loop and its exit code — is kept per task
// (TaskLocal below): each task reads and writes its own value through the same member. What
// belongs to the module (m_hInstance, m_pszAppName) is shared. InitInstance, Run and ExitInstance
// run once per task, in that task.
#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "platform/classlib/wnd.h"

namespace orv::classlib {

ORV_API WORD CurrentTaskKey();

// A member whose value each task has for itself; a task that never set it reads T{}.
template <class T>
class TaskLocal {
public:
  TaskLocal() = default;
  TaskLocal(const TaskLocal&) = delete;
  TaskLocal& operator=(const TaskLocal&) = delete;

  TaskLocal& operator=(T value) {
    values_[CurrentTaskKey()] = value;
    return *this;
  }
  operator T() const {
    auto found = values_.find(CurrentTaskKey());
    return found != values_.end() ? found->second : T{};
  }
  T operator->() const requires std::is_pointer_v<T> { return static_cast<T>(*this); }
  // (CMainFrame*)m_pMainWnd, as programs write it.
  template <class U>
  requires std::is_pointer_v<T> && std::is_base_of_v<std::remove_pointer_t<T>, U>
  explicit operator U*() const { return static_cast<U*>(static_cast<T>(*this)); }
  // Drops the running task's value.
  void Forget() { values_.erase(CurrentTaskKey()); }

private:
  std::map<WORD, T> values_;
};

}  // namespace orv::classlib

class ORV_API CWinApp : public CObject {
  DECLARE_DYNAMIC(CWinApp)
public:
  // The name is the caption of AfxMessageBox; without one the module's name is used.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName;
  HINSTANCE m_hInstance;
  orv::classlib::TaskLocal<HINSTANCE> m_hPrevInstance;
  orv::classlib::TaskLocal<LPSTR> m_lpCmdLine;
  orv::classlib::TaskLocal<int> m_nCmdShow;
  // When this window is destroyed the task's loop ends (WM_QUIT with code 0).
  orv::classlib::TaskLocal<CWnd*> m_pMainWnd;

  // FALSE ends the task at once (after ExitInstance).
  virtual BOOL InitInstance();
  // The message loop: OnIdle while the queue is empty, until WM_QUIT; then ExitInstance. A task
  // whose InitInstance left no main window has nothing to run: it ends at once.
  virtual int Run();
  // lCount counts the calls since the last message. Frees the task's temporary wrappers; TRUE
  // asks for another call before waiting.
  virtual BOOL OnIdle(LONG lCount);
  // The task's exit code: the WM_QUIT code.
  virtual int ExitInstance();
  // Offers the message to the CWnd objects from its window up to the top-level one.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // One message from the queue, dispatched; FALSE for WM_QUIT.
  virtual BOOL PumpMessage();

  // The background and text colours of every dialog of the program from now on.
  void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));

  // Resources of the program's module, and the system's.
  HCURSOR LoadCursor(LPCSTR lpszResourceName) const {
    return ::LoadCursor(m_hInstance, lpszResourceName);
  }
  HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const {
    return ::LoadCursor(HINSTANCE(), lpszCursorName);
  }
  HICON LoadIcon(LPCSTR lpszResourceName) const {
    return ::LoadIcon(m_hInstance, lpszResourceName);
  }
  HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
  HICON LoadStandardIcon(LPCSTR lpszIconName) const {
    return ::LoadIcon(HINSTANCE(), lpszIconName);
  }

private:
  friend struct CWinAppAccess;
  std::string app_name_;
  orv::classlib::TaskLocal<int> exit_code_;
};

// The program object of the running task's module; nullptr in a task without one.
ORV_API CWinApp* AfxGetApp();
// The running task's module instance.
ORV_API HINSTANCE AfxGetInstanceHandle();
ORV_API LPCSTR AfxGetAppName();

// The WinMain of every program module that has a CWinApp.
ORV_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// MessageBox owned by the task's main window, with the program's name as caption.
ORV_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string resource nIDPrompt of the program's module.
ORV_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// Formats as wsprintf does (cut at its 1024 characters) and writes the text to the debugger
// output. Always compiled in: the session's trace switch decides whether anyone sees it.
ORV_API void AfxTrace(LPCSTR lpszFormat, ...);
#define TRACE(...) ::AfxTrace(__VA_ARGS__)
#define TRACE0(sz) ::AfxTrace("%s", sz)
#define TRACE1(sz, p1) ::AfxTrace(sz, p1)
#define TRACE2(sz, p1, p2) ::AfxTrace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) ::AfxTrace(sz, p1, p2, p3)
