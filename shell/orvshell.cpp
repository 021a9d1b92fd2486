// ORVSHELL: the system's main program. One copy runs; it checks the installation (starting the
// set-up helper when it can mend it), initialises the display library, the device manager and
// the module libraries, and opens its view, which does the rest.
#include <array>

#include "config/orvcfg.h"
#include "common/mediamdl/mdl_factory.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/afxwin.h"
#include "platform/kernel/module.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/task.h"
#include "shell/mediavw/mediavw.h"
#include "shell/modulmgr/module_libraries.h"
#include "support/qx_setng/qx_setng.h"
#include "support/qxinit/qxinit.h"

namespace {

constexpr const char* kFatal = "FATAL ERROR invalid INSTALLATION\nPlease reinstall the Orvanta Manager\n";
constexpr const char* kCaption = "Orvanta Manager";

class COrvshellApp : public CWinApp {
public:
  BOOL InitInstance() override;
  int ExitInstance() override;

private:
  std::array<HINSTANCE, orv::shell::kModuleLibraries.size()> m_hModules{};
};

BOOL COrvshellApp::InitInstance() {
  if (HWND running = ::FindWindow(nullptr, COrvshellView::kTitle)) {
    ::BringWindowToTop(running);
    return FALSE;
  }
  const LONG check = QX_SETTINGS(QX_SET_INSTALLCHECK, 0, QX_SETTINGS_GENERAL, nullptr);
  if (check == QX_INSTALL_FATAL) {
    ::MessageBox(HWND(), kFatal, kCaption, MB_OK);
    return FALSE;
  }
  if (check < 0 && ::WinExec("ORVadd.exe", SW_SHOWNORMAL).value() < 32) {
    ::MessageBox(HWND(), kFatal, kCaption, MB_OK);
    return FALSE;
  }
  DEVINITIALIZE();
  INITDEVMGRDLL();
  // A module library that is not installed is skipped: no init, no module.
  for (std::size_t i = 0; i < orv::shell::kModuleLibraries.size(); ++i) {
    HINSTANCE library = ::LoadLibrary(orv::shell::kModuleLibraries[i].file);
    if (library.value() < 32) continue;
    m_hModules[i] = library;
    if (auto init = reinterpret_cast<MDLINITPROC>(::GetProcAddress(library, MAKEINTRESOURCE(ORD_MDL_INIT)))) init();
  }
  WORD do_not_leave = 0;
  if (CONFIGREADITEM("\\users\\default\\orv\\shell\\donotleave", CONFIG_WORD, &do_not_leave, sizeof do_not_leave) !=
      CONFIG_OK) {
    do_not_leave = 0;
  }
  g_wDoNotLeave = do_not_leave;
  TRACE("Shell INIT: Do not leave %u\n", g_wDoNotLeave);
  auto* view = new COrvshellView;
  m_pMainWnd = view;
  if (!view->Create(nullptr, COrvshellView::kTitle, WS_POPUP | WS_CLIPCHILDREN, CFrameWnd::rectDefault, nullptr,
                    nullptr)) {
    m_pMainWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

int COrvshellApp::ExitInstance() {
  // A session that ends quits the loop with the view still there: it goes (and its modules
  // with it) while their libraries are loaded.
  CWnd* main = m_pMainWnd;
  if (main != nullptr && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
  for (HINSTANCE& library : m_hModules) {
    if (library.value() >= 32) ::FreeLibrary(library);
    library = HINSTANCE();
  }
  return CWinApp::ExitInstance();
}

COrvshellApp theApp;

}  // namespace

ORV_PROGRAM(ORVSHELL, AfxWinMain);
