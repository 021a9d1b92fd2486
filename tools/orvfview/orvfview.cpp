// ORVFVIEW.DLL: the text-file viewer. VEXASHOWFILE shows the beginning of a text file read-only
// in a modal dialog of the library's own, without a parent window.
#include "platform/kernel/module_definition.h"
#include "tools/orvfview/orvfview.h"
#include "tools/orvfview/show_file_dlg.h"

namespace {

HINSTANCE g_library;

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_library = instance;
  return 1;
}

}  // namespace

int WINAPI VEXASHOWFILE(LPCSTR lpszFileName, LPCSTR lpszTitle, WORD) {
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(g_library);
  CShowFileDlg dialog(lpszFileName, lpszTitle);
  const int result = dialog.DoModal();
  AfxSetResourceHandle(previous == AfxGetInstanceHandle() ? HINSTANCE() : previous);
  // The caller need not be a class library program, whose idle time would free the wrappers.
  AfxDeleteTempMap();
  return result;
}

ORV_LIBRARY(ORVFVIEW, LibMain, nullptr, ORV_EXPORT(100, "VEXASHOWFILE", VEXASHOWFILE));
