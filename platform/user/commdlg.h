// The common dialogs (COMMDLG): choosing a file to open or save, and a colour; with the Win16
// records and values. In a session without a user a policy answers them (SetCommonDialogPolicy),
// as MessageBox is answered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/user.h"

using LPOFNHOOKPROC = UINT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// lpstrFilter: pairs of description and pattern ("Text files\0*.txt\0All files\0*.*\0\0"); a
// pattern may list several, separated by ';'. nFilterIndex counts the pairs from 1. Hooks and
// custom templates are not supported: OFN_ENABLEHOOK / OFN_ENABLETEMPLATE... are ignored.
struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: the initial name (or empty); out: the full DOS path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the name without its path, when given
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;  // none: the current directory
  LPCSTR lpstrTitle;       // none: "Open" or "Save As"
  DWORD Flags;
  UINT nFileOffset;     // out: where the name starts in lpstrFile
  UINT nFileExtension;  // out: where the extension starts (after the dot), or the end
  LPCSTR lpstrDefExt;   // appended (without dot) to a name typed without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

enum : DWORD {
  OFN_READONLY = 0x00000001,
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_NOCHANGEDIR = 0x00000008,
  OFN_SHOWHELP = 0x00000010,
  OFN_ENABLEHOOK = 0x00000020,
  OFN_ENABLETEMPLATE = 0x00000040,
  OFN_ENABLETEMPLATEHANDLE = 0x00000080,
  OFN_NOVALIDATE = 0x00000100,
  OFN_ALLOWMULTISELECT = 0x00000200,
  OFN_EXTENSIONDIFFERENT = 0x00000400,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
  OFN_CREATEPROMPT = 0x00002000,
  OFN_SHAREAWARE = 0x00004000,
  OFN_NOREADONLYRETURN = 0x00008000,
  OFN_NOTESTFILECREATE = 0x00010000,
};

// TRUE after OK with lpstrFile filled; FALSE after Cancel (CommDlgExtendedError 0) or an error.
ORV_API BOOL WINAPI GetOpenFileName(LPOPENFILENAME ofn);
ORV_API BOOL WINAPI GetSaveFileName(LPOPENFILENAME ofn);
// The name part of a path into title (size bytes at most): 0, or the size it needs when
// it is too small, or -1 for a bad name.
ORV_API short WINAPI GetFileTitle(LPCSTR file, LPSTR title, WORD size);

using LPCCHOOKPROC = UINT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// lpCustColors: 16 colours the dialog shows and may be chosen from; it keeps them.
struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;  // in with CC_RGBINIT: the colour selected at first; out: the choice
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPCHOOSECOLOR = CHOOSECOLOR*;

enum : DWORD {
  CC_RGBINIT = 0x00000001,
  CC_FULLOPEN = 0x00000002,
  CC_PREVENTFULLOPEN = 0x00000004,
  CC_SHOWHELP = 0x00000008,
  CC_ENABLEHOOK = 0x00000010,
  CC_ENABLETEMPLATE = 0x00000020,
  CC_ENABLETEMPLATEHANDLE = 0x00000040,
};

ORV_API BOOL WINAPI ChooseColor(LPCHOOSECOLOR cc);

// Why the last common dialog call of the task failed; 0 after Cancel.
ORV_API DWORD WINAPI CommDlgExtendedError();

// The print dialog. Only its no-dialog form is offered: PD_RETURNDEFAULT answers the default
// printer (WIN.INI [windows] device=), with PD_RETURNDC a DC on it; the caller frees hDevMode and
// hDevNames (GlobalFree) and deletes the DC. FALSE without a default printer.
struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using LPPRINTDLG = PRINTDLG*;
enum : DWORD { PD_RETURNDC = 0x00000100, PD_RETURNDEFAULT = 0x00000400, PD_NOPAGENUMS = 0x00000008 };
// DEVNAMES: offsets of the driver, device and port names in the block.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
enum : DWORD { PDERR_NODEFAULTPRN = 0x1008, PDERR_CREATEICFAILURE = 0x100A };
ORV_API BOOL WINAPI PrintDlg(LPPRINTDLG pd);
enum : DWORD {
  CDERR_DIALOGFAILURE = 0xFFFF,
  CDERR_STRUCTSIZE = 0x0001,
  CDERR_INITIALIZATION = 0x0002,
  CDERR_NOTEMPLATE = 0x0003,
  CDERR_NOHINSTANCE = 0x0004,
  CDERR_LOADSTRFAILURE = 0x0005,
  CDERR_FINDRESFAILURE = 0x0006,
  CDERR_LOADRESFAILURE = 0x0007,
  CDERR_LOCKRESFAILURE = 0x0008,
  CDERR_MEMALLOCFAILURE = 0x0009,
  CDERR_MEMLOCKFAILURE = 0x000A,
  CDERR_NOHOOK = 0x000B,
  FNERR_SUBCLASSFAILURE = 0x3001,
  FNERR_INVALIDFILENAME = 0x3002,
  FNERR_BUFFERTOOSMALL = 0x3003,
  CCERR_CHOOSECOLORCODES = 0x5000,
};

// The ids of the file dialog's controls, for tests that drive it.
enum : int {
  kFileNameEdit = 1152,
  kFileList = 1120,
  kFolderList = 1121,
  kFolderText = 1088,
  kTypeCombo = 1136,
  kDriveCombo = 1137,
  kReadOnlyCheck = 1040,
};

namespace orv::user {

struct CommonDialogRequest {
  enum class Kind { Open, Save, Color } kind = Kind::Open;
  HWND owner;
  std::string title;
  DWORD flags = 0;
  // Files: the initial folder (a full DOS path), the initial name, and the chosen filter's
  // pattern.
  std::string folder;
  std::string file;
  std::string pattern;
  std::string default_extension;  // without its dot
  // Colours: the initial colour (with CC_RGBINIT, else black) and the custom ones.
  COLORREF color = 0;
  std::vector<COLORREF> custom_colors;
};

struct CommonDialogAnswer {
  bool ok = false;   // false: Cancel
  std::string file;  // a name relative to the request's folder, or a full DOS path
  bool read_only = false;
  COLORREF color = 0;
};

using CommonDialogPolicy = std::function<CommonDialogAnswer(const CommonDialogRequest&)>;

// A null policy cancels, unless a user sees the screen (the x11 presenter): then the dialog is
// shown. A policy's answer stands for the user's choice: it is not checked against the flags.
ORV_API void SetCommonDialogPolicy(CommonDialogPolicy policy);
// Shows the real dialog as a modal dialog, in any session, and answers what was chosen in it.
ORV_API CommonDialogAnswer ShowCommonDialog(const CommonDialogRequest& request);
inline CommonDialogAnswer (*const kShowCommonDialog)(const CommonDialogRequest&) =
    &ShowCommonDialog;
ORV_API std::vector<CommonDialogRequest> CommonDialogLog();
ORV_API void ClearCommonDialogLog();

// The colours of the colour dialog's grid, row by row (6 rows of 8).
ORV_API const std::vector<COLORREF>& BasicColors();

}  // namespace orv::user
