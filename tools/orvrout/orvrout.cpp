// ORVROUT.EXE: the signal routing tool, one modal dialog. A second start brings the running
// tool to the top instead.
#include "platform/kernel/module_definition.h"
#include "tools/common/language_ini.h"
#include "tools/orvrout/routing_dlg.h"

namespace {

class CRoutingApp : public CWinApp {
public:
  BOOL InitInstance() override {
    CLanguageIni texts("orvcfg.ini");
    if (HWND running = ::FindWindow(nullptr, CRoutingDlg::CaptionOf(texts).c_str())) {
      ::BringWindowToTop(running);
      return FALSE;
    }
    SetDialogBkColor(RGB(0xC0, 0xC0, 0xC0), RGB(0, 0, 0));
    CRoutingDlg dialog(texts);
    dialog.DoModal();
    return FALSE;
  }
};

CRoutingApp theApp;

}  // namespace

ORV_PROGRAM(ORVROUT, AfxWinMain);
