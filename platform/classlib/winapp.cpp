/*
 * Runs a program module's tasks through its program object and tells which object belongs to the
 * running task. The constructor puts each object in a list. AfxWinMain picks the one that lies in
 * the module's image, binds it to the instance handle, stores the task's start values and drives
 * InitInstance, Run and ExitInstance. AfxGetApp then finds the object by that handle, and the
 * other Afx functions build on it, falling back on the task's own data where there is no object.
 */
#include "platform/classlib/winapp.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"

namespace {

// Every program object of the modules loaded now, in the order they were made.
std::vector<CWinApp*>& Apps() {
  // Created by the first constructor that asks, whatever the order of static initialisation, and
  // never freed, so program objects destroyed at exit can still remove themselves.
  static auto* apps = new std::vector<CWinApp*>;
  return *apps;
}

const void* ImageBase(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// The program object lives in the module's own image, as does the module's definition: the
// loader knows the one, the image tells which object goes with it.
CWinApp* AppOfModule(HINSTANCE instance) {
  orv::Module* module = orv::Session::Get().modules().Find(instance);
  if (module == nullptr || module->definition == nullptr) return nullptr;
  const void* base = ImageBase(module->definition);
  if (base == nullptr) return nullptr;
  for (CWinApp* app : Apps()) {
    // Addresses in one image share one load base, so equality ties the object to the module. If an
    // image held two objects, the one constructed first would win.
    if (ImageBase(app) == base) return app;
  }
  return nullptr;
}

}  // namespace

namespace orv::classlib {
WORD CurrentTaskKey() { return GetCurrentTask().value(); }
}  // namespace orv::classlib

struct CWinAppAccess {
  static void Bind(CWinApp* app, HINSTANCE instance) {
    app->m_hInstance = instance;
    // A name given to the constructor wins. The module's name fills only an empty one, so later
    // tasks of the module leave it alone.
    if (app->app_name_.empty()) {
      orv::Module* module = orv::Session::Get().modules().Find(instance);
      if (module != nullptr) app->app_name_ = module->name;
    }
    // Taken again because assigning app_name_ may have moved its buffer.
    app->m_pszAppName = app->app_name_.c_str();
  }
  static void SetExitCode(CWinApp* app, int code) { app->exit_code_ = code; }
  // The values are keyed by task handle, so a later task with the same handle value would
  // otherwise start with this one's window and exit code.
  static void EndTask(CWinApp* app) {
    app->m_hPrevInstance.Forget();
    app->m_lpCmdLine.Forget();
    app->m_nCmdShow.Forget();
    app->m_pMainWnd.Forget();
    app->exit_code_.Forget();
  }
};

IMPLEMENT_DYNAMIC(CWinApp, CObject)

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(nullptr), m_hInstance() {
  if (lpszAppName != nullptr) app_name_ = lpszAppName;
  m_pszAppName = app_name_.c_str();
  Apps().push_back(this);
}

CWinApp::~CWinApp() { std::erase(Apps(), this); }

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) { AfxSetDialogBkColor(clrCtlBk, clrCtlText); }

int CWinApp::Run() {
  if (static_cast<CWnd*>(m_pMainWnd) == nullptr) return ExitInstance();
  for (;;) {
    MSG msg;
    // PM_NOREMOVE leaves the message for PumpMessage to take. The count starts again at 0 after
    // each message. Once OnIdle returns FALSE the loop breaks, and GetMessage waits.
    for (LONG idle = 0; !::PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);) {
      if (!OnIdle(idle++)) break;
    }
    if (!PumpMessage()) return ExitInstance();
  }
}

BOOL CWinApp::PumpMessage() {
  MSG msg;
  if (!::GetMessage(&msg, HWND(), 0, 0)) {
    // The low 16 bits are read as signed: 0xFFFF becomes -1, not 65535.
    CWinAppAccess::SetExitCode(this, static_cast<std::int16_t>(msg.wParam));
    return FALSE;
  }
  if (!PreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount == 0) AfxDeleteTempMap();
  return FALSE;
}

int CWinApp::ExitInstance() { return exit_code_; }

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  // The walk ends after the first window without WS_CHILD, because GetParent would go on from a
  // popup to its owner. A message with no window skips the loop and is dispatched normally.
  for (HWND hwnd = pMsg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if ((::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return FALSE;
}

CWinApp* AfxGetApp() {
  orv::Task* task = orv::Scheduler::Current();
  // An object not yet bound has a null m_hInstance, so a null task instance must not reach the
  // comparison below.
  if (task == nullptr || !task->instance()) return nullptr;
  for (CWinApp* app : Apps()) {
    if (app->m_hInstance == task->instance()) return app;
  }
  return nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  if (CWinApp* app = AfxGetApp()) return app->m_hInstance;
  orv::Task* task = orv::Scheduler::Current();
  return task != nullptr ? task->instance() : HINSTANCE();
}

LPCSTR AfxGetAppName() {
  if (CWinApp* app = AfxGetApp()) return app->m_pszAppName;
  orv::Task* task = orv::Scheduler::Current();
  return task != nullptr ? task->name().c_str() : "";
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AppOfModule(hInstance);
  if (app == nullptr) {
    OutputDebugString("AfxWinMain: the program's module has no CWinApp\r\n");
    return -1;
  }
  // Must precede InitInstance: until the handle is set, AfxGetApp cannot find the object.
  CWinAppAccess::Bind(app, hInstance);
  app->m_hPrevInstance = hPrevInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  int code;
  if (app->InitInstance()) {
    code = app->Run();
  } else {
    if (CWnd* main = app->m_pMainWnd) main->DestroyWindow();
    code = app->ExitInstance();
  }
  AfxDeleteTempMap();
  // Comes after ExitInstance, which reads the exit code dropped here.
  CWinAppAccess::EndTask(app);
  return code;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? static_cast<CWnd*>(app->m_pMainWnd) : nullptr;
  return ::MessageBox(main != nullptr ? main->m_hWnd : HWND(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  char text[512];
  if (LoadString(AfxGetInstanceHandle(), nIDPrompt, text, sizeof text) == 0) text[0] = '\0';
  return AfxMessageBox(text, nType, nIDHelp);
}

void AfxTrace(LPCSTR lpszFormat, ...) {
  char text[1025];
  va_list args;
  va_start(args, lpszFormat);
  orv::FormatBoundedV(text, sizeof text, lpszFormat, args);
  va_end(args);
  OutputDebugString(text);
}
