// ORVUNINST.EXE: the de-installer. One instance at a time; it needs the install log, and shows
// its main dialog with the packages recorded there.
#include "platform/kernel/file.h"
#include "platform/kernel/module_definition.h"
#include "tools/common/language_ini.h"
#include "tools/orvuninst/deinstall_dlg.h"

namespace {

constexpr int kReadWrite = 6;

class CDeinstallApp : public CWinApp {
public:
  BOOL InitInstance() override {
    if (HWND running = ::FindWindow(nullptr, orv::uninst::kDeinstallCaption)) {
      ::BringWindowToTop(running);
      return FALSE;
    }
    SetDialogBkColor(RGB(0xC0, 0xC0, 0xC0), RGB(0, 0, 0));
    const orv::uninst::CRemovalContext context;
    if (::_access(context.strLogPath.c_str(), kReadWrite) != 0) {
      const CLanguageIni texts("orvuninst.ini");
      char text[256];
      texts.GetTextByIds(0, CDeinstallDlg::kMissingLogText,
                            CDeinstallDlg::kMissingLogText + CDeinstallDlg::kDefaultOffset, text, sizeof text);
      ::MessageBox(HWND(), text, orv::uninst::kDeinstallCaption, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    auto* dialog = new CDeinstallDlg;
    if (!dialog->Create()) {
      delete dialog;
      return FALSE;
    }
    m_pMainWnd = dialog;
    return TRUE;
  }
};

CDeinstallApp theApp;

}  // namespace

ORV_PROGRAM(ORVUNINST, AfxWinMain);
