// A program for the program object tests: its InitInstance makes a frame titled after the
// command line, with a view painted in the colour the command line names. The frame answers
// kQueryMainWindow with the main window of the task handling it, and kQueryCommandLine with the
// length of that task's command line. "fail" as command line makes InitInstance fail,
// "nowindow" makes it succeed without a main window.
#include <cstring>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/module_definition.h"

namespace {

constexpr UINT kQueryMainWindow = WM_USER + 1;
constexpr UINT kQueryCommandLine = WM_USER + 2;
constexpr UINT kShowBox = WM_USER + 3;

class CClassView : public CView {
  DECLARE_DYNCREATE(CClassView)
protected:
  void OnDraw(CDC* pDC) override {
    LPCSTR line = AfxGetApp()->m_lpCmdLine;
    CBrush brush(std::strstr(line, "blue") != nullptr ? RGB(0, 0, 255) : RGB(255, 0, 0));
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, &brush);
  }
};

IMPLEMENT_DYNCREATE(CClassView, CView)

class CClassFrame : public CFrameWnd {
protected:
  afx_msg LRESULT OnQueryMainWindow(WPARAM, LPARAM) {
    CWnd* main = AfxGetApp()->m_pMainWnd;
    return main != nullptr ? main->m_hWnd.value() : 0;
  }
  afx_msg LRESULT OnQueryCommandLine(WPARAM, LPARAM) {
    return std::strlen(AfxGetApp()->m_lpCmdLine);
  }
  afx_msg LRESULT OnShowBox(WPARAM, LPARAM) { return AfxMessageBox("Hello", MB_OKCANCEL); }
  DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CClassFrame, CFrameWnd)
  ON_MESSAGE(kQueryMainWindow, OnQueryMainWindow)
  ON_MESSAGE(kQueryCommandLine, OnQueryCommandLine)
  ON_MESSAGE(kShowBox, OnShowBox)
END_MESSAGE_MAP()
// clang-format on

class CClassApp : public CWinApp {
public:
  BOOL InitInstance() override {
    TRACE("CLASSAPP: InitInstance \"%s\" %s\r\n", static_cast<LPCSTR>(m_lpCmdLine),
          AfxGetApp() == this ? "is the app" : "is not the app");
    if (std::strcmp(m_lpCmdLine, "fail") == 0) return FALSE;
    if (std::strcmp(m_lpCmdLine, "nowindow") == 0) return TRUE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CClassView);
    auto* frame = new CClassFrame;
    if (!frame->Create(nullptr, m_lpCmdLine, WS_OVERLAPPEDWINDOW, CRect(20, 20, 220, 140), nullptr,
                       nullptr, 0, &context)) {
      return FALSE;
    }
    m_pMainWnd = frame;
    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
  }

  int ExitInstance() override {
    TRACE("CLASSAPP: ExitInstance \"%s\" %d\r\n", static_cast<LPCSTR>(m_lpCmdLine),
          CWinApp::ExitInstance());
    return CWinApp::ExitInstance() + 40;
  }
};

CClassApp theApp;

}  // namespace

ORV_PROGRAM(CLASSAPP, AfxWinMain);
