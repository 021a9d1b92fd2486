// The common dialogs: the file dialog of Windows 3.1 (name field and file list, folder list, type
// and drive lists) and the colour grid, both built in memory on the dialog manager; the policy
// that answers them without a user; and the Win16 results they hand back.
#include "platform/user/commdlg.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/printer_spooler.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/global.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/trace.h"
#include "platform/user/controls_styles.h"
#include "platform/user/dialog_template.h"
#include "platform/user/edit.h"
#include "platform/user/listbox.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// The mutex guards both the policy and the log, because the public functions below may be called
// from other threads than the one asking for a dialog.
struct PolicyState {
  std::mutex mutex;
  CommonDialogPolicy policy;
  std::vector<CommonDialogRequest> log;
};

// A function-local static, so the state is built on first use, and that first use may come from
// any thread.
PolicyState& Policy() {
  static PolicyState state;
  return state;
}

// One code per thread. The dialog entry points set it to 0 before they check their arguments, so
// FALSE with a code of 0 means the user or the policy cancelled.
thread_local DWORD t_last_error = 0;

// Only the presenter named "x11" counts as having a user in front of it; no presenter, or one of
// another name, means nobody could answer a dialog.
bool UserSeesTheScreen() {
  present::Presenter* presenter = WM().presenter();
  return presenter != nullptr && std::strcmp(presenter->name(), "x11") == 0;
}

// Every request is logged, whoever answers it. An installed policy goes first, then the real
// dialog if a user can see it; otherwise the empty answer is returned, the same one a cancelled
// dialog gives.
CommonDialogAnswer Answer(const CommonDialogRequest& request) {
  CommonDialogPolicy policy;
  {
    // The policy is copied under the lock and called after it is released. The mutex is not
    // recursive, so a policy that read the log or replaced itself would otherwise deadlock.
    std::lock_guard lock(Policy().mutex);
    Policy().log.push_back(request);
    policy = Policy().policy;
  }
  if (policy) return policy(request);
  if (UserSeesTheScreen()) return ShowCommonDialog(request);
  return {};
}

// DOS paths.

std::string CurrentFolder() {
  char buffer[260] = "";
  if (_getcwd(buffer, sizeof buffer) == nullptr) return "C:\\";
  return buffer;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string::npos; }

// Matches exactly a drive root such as "c:\". Roots are singled out because they have no directory
// entry for a file search to find.
bool IsRoot(const std::string& path) {
  return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

// Adds a backslash only where one is lacking: "c:\" and "*.*" give "c:\*.*", while "c:\docs" gives
// "c:\docs\*.*".
std::string Join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (!out.empty() && out.back() != '\\') out += '\\';
  out += name;
  return out;
}

// A name against a full folder: "x:..." names its drive, "\..." the folder's root; "." and ".."
// are walked. The result is a full path in lower case, as the dialog showed paths.
std::string Resolve(const std::string& folder, std::string_view name) {
  // A folder without a drive letter cannot serve as a base, so the current folder takes its place;
  // drive then always has its two characters.
  std::string base = folder.size() >= 2 && folder[1] == ':' ? folder : CurrentFolder();
  std::string drive = base.substr(0, 2);
  std::string rest(name);
  std::replace(rest.begin(), rest.end(), '/', '\\');
  std::vector<std::string> parts;
  auto split_into = [&parts](std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find('\\', start);
      if (end == std::string_view::npos) end = path.size();
      std::string_view part = path.substr(start, end - start);
      // A ".." at the root has nothing to remove and is ignored, so the result cannot climb above
      // the drive.
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        // Empty parts are skipped along with ".", which absorbs leading, trailing and doubled
        // backslashes.
        parts.emplace_back(part);
      }
      start = end + 1;
    }
  };
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest.erase(0, 2);
    if (rest.empty() || rest[0] != '\\') {
      // A drive's own current folder is not kept: its root stands for it.
      rest.insert(0, "\\");
    }
  }
  // Only a relative name starts from the folder's own parts. "..\temp" against "c:\docs\old"
  // collects docs and old, drops old, adds temp and gives "c:\docs\temp".
  if (rest.empty() || rest[0] != '\\') split_into(std::string_view(base).substr(2));
  split_into(rest);
  std::string out = drive + "\\";
  // The backslash goes between parts only, so a path with no parts left stays "c:\" and other
  // paths end without a backslash, the form that IsRoot and FolderOf rely on.
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "\\" : "") + parts[i];
  return ansi::Lowered(out);
}

// Keeps the backslash of a root, since "c:" alone would not name the root folder. In "c:\a.txt"
// the slash is at 2 and the result is "c:\"; in "c:\docs\a.txt" it is at 7 and the result is
// "c:\docs".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return path;
  return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

// The colon also ends the folder part, so "a:note.txt" gives "note.txt". A path ending in a
// separator gives an empty name, which IsValidName then refuses.
std::string NameOf(const std::string& path) {
  std::size_t slash = path.find_last_of("\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  // GetDriveType takes a drive number counted from 0 for A, so 'c' becomes 2; a result of 0 means
  // there is no such drive.
  if (IsRoot(path)) return GetDriveType(ansi::ToLower(path[0]) - 'a') != 0;
  if (HasWildcards(path)) return false;
  // The attributes passed to the search widen it and do not restrict it: plain files are found
  // too, so the attribute of the entry found must be tested for _A_SUBDIR.
  find_t found{};
  return _dos_findfirst(path.c_str(), _A_SUBDIR | _A_HIDDEN | _A_SYSTEM, &found) == 0 &&
         (static_cast<unsigned char>(found.attrib) & _A_SUBDIR) != 0;
}

// Patterns are refused first, because the search would report success for the first file that
// matched one. Hidden, system and read-only files count as existing.
bool IsFile(const std::string& path) {
  if (HasWildcards(path)) return false;
  find_t found{};
  return _dos_findfirst(path.c_str(), _A_HIDDEN | _A_SYSTEM | _A_RDONLY, &found) == 0 &&
         (static_cast<unsigned char>(found.attrib) & _A_SUBDIR) == 0;
}

// Expects the bare name from NameOf, not a path. The empty name is refused, which is how "c:\" is
// turned down as a file.
bool IsValidName(std::string_view name) {
  return !name.empty() && name.find_first_of("*?\"<>|") == std::string_view::npos;
}

// Splits a list such as "*.txt; *.doc" at the semicolons and drops leading blanks, giving "*.txt"
// and "*.doc". Blank entries are skipped, and the result is never empty because "*.*" fills in.
std::vector<std::string> Patterns(const std::string& pattern) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t end = pattern.find(';', start);
    if (end == std::string::npos) end = pattern.size();
    std::string one = pattern.substr(start, end - start);
    one.erase(0, one.find_first_not_of(' '));
    if (!one.empty()) out.push_back(one);
    start = end + 1;
  }
  if (out.empty()) out.push_back("*.*");
  return out;
}

struct Filter {
  std::string description;
  std::string pattern;
};

// The pairs of a Win16 filter list, up to its empty string.
std::vector<Filter> ParseFilters(LPCSTR list) {
  // The list is a run of null-terminated strings in pairs: "Text\0*.txt\0\0" yields one filter
  // with the description "Text" and the pattern "*.txt".
  std::vector<Filter> out;
  if (list == nullptr) return out;
  // Bounds the walk when a caller's list lacks its closing empty string.
  constexpr std::size_t kMaxFilters = 64;
  while (*list != '\0' && out.size() < kMaxFilters) {
    Filter filter;
    filter.description = list;
    list += filter.description.size() + 1;
    // A description with no pattern after it ends the list and is dropped.
    if (*list == '\0') break;
    filter.pattern = list;
    list += filter.pattern.size() + 1;
    out.push_back(std::move(filter));
  }
  return out;
}

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

std::string ItemText(HWND dialog, int id) {
  char text[260] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The length is asked for first, and a negative one, the list box's error value for a bad index,
// gives an empty string. The terminating null that LB_GETTEXT adds lands on the string's own
// terminator, so no extra byte is needed.
std::string ListText(HWND dialog, int id, int index) {
  LRESULT length = Send(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  Send(dialog, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return text;
}

// The file dialog.

struct FileDialog {
  // Borrowed from the caller of ShowFileDialog, which stays on the stack until the modal dialog
  // has ended.
  const CommonDialogRequest* request = nullptr;
  std::vector<Filter> filters;
  std::string folder;
  std::string pattern;
  HWND hwnd;
  CommonDialogAnswer answer;
};

// The file dialogs open on this thread, held by pointer because each lives in its ShowFileDialog
// frame. It is a list and not a single pointer, so that a dialog opened while another is up does
// not displace it.
std::vector<FileDialog*>& FileDialogs() {
  static thread_local std::vector<FileDialog*> dialogs;
  return dialogs;
}

// Returns null for a window not yet known. A dialog's hwnd is stored only at WM_INITDIALOG, so
// messages that arrive during creation find nothing and get default handling.
template <class Dialog>
Dialog* Find(std::vector<Dialog*>& dialogs, HWND hwnd) {
  for (Dialog* dialog : dialogs) {
    if (dialog->hwnd == hwnd) return dialog;
  }
  return nullptr;
}

// Rebuilds the folder text and the file, folder and drive lists from dialog.folder and
// dialog.pattern. The name field is left alone, so that InitFileDialog can put a file name there.
void Refresh(FileDialog& dialog) {
  HWND hwnd = dialog.hwnd;
  SetDlgItemText(hwnd, kFolderText, dialog.folder.c_str());
  Send(hwnd, kFileList, LB_RESETCONTENT);
  // LB_DIR takes one pattern at a time and adds to what the list holds, so the list is emptied
  // once before the loop and not inside it.
  for (const std::string& pattern : Patterns(dialog.pattern)) {
    std::string search = Join(dialog.folder, pattern);
    Send(hwnd, kFileList, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(search.c_str()));
  }
  Send(hwnd, kFolderList, LB_RESETCONTENT);
  std::string folders = Join(dialog.folder, "*.*");
  // DDL_EXCLUSIVE keeps ordinary files out, leaving entries in brackets such as "[docs]" and
  // "[..]", the form EnterSelectedFolder takes apart.
  Send(hwnd, kFolderList, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE,
       reinterpret_cast<LPARAM>(folders.c_str()));
  Send(hwnd, kDriveCombo, CB_RESETCONTENT);
  Send(hwnd, kDriveCombo, CB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
  // Drives are listed as "[-c-]", so the entry to select is built in that form. The start index
  // 0xFFFF is -1 in 16 bits and makes the search begin at the first entry.
  std::string drive = std::string("[-") + ansi::ToLower(dialog.folder[0]) + "-]";
  Send(hwnd, kDriveCombo, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(drive.c_str()));
}

// Expects a folder that Resolve has already made full. Callers that only changed the pattern pass
// dialog.folder itself; assigning a string to itself leaves it intact.
void ChangeFolder(FileDialog& dialog, const std::string& folder) {
  dialog.folder = folder;
  Refresh(dialog);
  // Selected, so that the next name typed replaces the pattern.
  SetDlgItemText(dialog.hwnd, kFileNameEdit, dialog.pattern.c_str());
  Send(dialog.hwnd, kFileNameEdit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// True for Yes or OK. The box borrows the dialog's own title, so messages from a Save As dialog
// are headed the same way.
bool Ask(HWND hwnd, const std::string& text, UINT type) {
  char caption[64] = "";
  GetWindowText(hwnd, caption, sizeof caption);
  int answer = MessageBox(hwnd, text.c_str(), caption, type);
  return answer == IDYES || answer == IDOK;
}

void Tell(HWND hwnd, const std::string& text) { Ask(hwnd, text, MB_OK | MB_ICONEXCLAMATION); }

// OK with the name field's text: a pattern filters the list, a folder is entered, a file ends the
// dialog once the flags are satisfied.
void Accept(FileDialog& dialog) {
  HWND hwnd = dialog.hwnd;
  std::string text = ItemText(hwnd, kFileNameEdit);
  // When the text is all blanks the search finds nothing and this erases the whole string; the
  // next line then has nothing to do and the empty test leaves the dialog open.
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  if (text.empty()) return;
  const DWORD flags = dialog.request->flags;
  if (HasWildcards(text)) {
    // The text is cut after the last backslash or colon. "c:\docs\*.txt" enters "c:\docs" with the
    // pattern "*.txt", and "a:*.txt" goes to the root of drive a. Folder and pattern change only
    // once the folder is known to exist, so a mistyped path leaves the lists as they were.
    std::size_t slash = text.find_last_of("\\:");
    if (slash != std::string::npos) {
      std::string folder = Resolve(dialog.folder, text.substr(0, slash + 1));
      if (!IsFolder(folder)) {
        Tell(hwnd, folder + "\nThis path does not exist.\nCheck the path and try again.");
        return;
      }
      dialog.folder = folder;
    }
    dialog.pattern = text.substr(slash == std::string::npos ? 0 : slash + 1);
    ChangeFolder(dialog, dialog.folder);
    return;
  }
  std::string full = Resolve(dialog.folder, text);
  // Tested before the default extension is added; otherwise typing "docs" would look for
  // "docs.txt" and not open the folder docs.
  if (IsFolder(full)) {
    ChangeFolder(dialog, full);
    return;
  }
  std::string name = NameOf(full);
  if (!IsValidName(name)) {
    Tell(hwnd, text + "\nThis is not a valid file name.");
    return;
  }
  const std::string& extension = dialog.request->default_extension;
  // With the default extension "txt", "report" becomes "report.txt". Any dot in the name prevents
  // this, so "report." stays as typed. The existence tests below must see the completed name.
  if (name.find('.') == std::string::npos && !extension.empty()) {
    full += "." + extension;
    name = NameOf(full);
  }
  // OFN_FILEMUSTEXIST implies the path check, so the user hears that the folder is missing before
  // hearing about the file.
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !IsFolder(FolderOf(full))) {
    Tell(hwnd, FolderOf(full) + "\nThis path does not exist.\nCheck the path and try again.");
    return;
  }
  bool exists = IsFile(full);
  const bool save = dialog.request->kind == CommonDialogRequest::Kind::Save;
  if ((flags & OFN_FILEMUSTEXIST) != 0 && !exists) {
    Tell(hwnd, name + "\nThis file does not exist.\nCheck the file name and try again.");
    return;
  }
  if (save && exists && (flags & OFN_OVERWRITEPROMPT) != 0 &&
      !Ask(hwnd, full + " already exists.\nDo you want to replace it?",
           MB_YESNO | MB_ICONEXCLAMATION)) {
    return;
  }
  // Reached only without OFN_FILEMUSTEXIST, which has already turned a missing file away.
  // Answering No returns to the open dialog with the typed name still in the field.
  if (!save && !exists && (flags & OFN_CREATEPROMPT) != 0 &&
      !Ask(hwnd, full + "\nThis file does not exist.\nDo you want to create it?",
           MB_YESNO | MB_ICONQUESTION)) {
    return;
  }
  // The answer must be complete before EndDialog, because ShowFileDialog hands it back as soon as
  // the dialog loop returns IDOK.
  dialog.answer.ok = true;
  dialog.answer.file = full;
  dialog.answer.read_only = IsDlgButtonChecked(hwnd, kReadOnlyCheck) != 0;
  EndDialog(hwnd, IDOK);
}

void EnterSelectedFolder(FileDialog& dialog) {
  int index = static_cast<int>(Send(dialog.hwnd, kFolderList, LB_GETCURSEL));
  if (index < 0) return;
  std::string item = ListText(dialog.hwnd, kFolderList, index);
  // Takes only bracketed entries with something between the brackets. "[docs]" is stripped to
  // "docs" and "[..]" to "..", which Resolve turns into the parent folder.
  if (item.size() < 3 || item.front() != '[' || item.back() != ']') return;
  ChangeFolder(dialog, Resolve(dialog.folder, item.substr(1, item.size() - 2)));
}

void InitFileDialog(FileDialog& dialog) {
  HWND hwnd = dialog.hwnd;
  for (const Filter& filter : dialog.filters) {
    Send(hwnd, kTypeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
  }
  for (std::size_t i = 0; i < dialog.filters.size(); ++i) {
    if (dialog.filters[i].pattern == dialog.pattern) {
      Send(hwnd, kTypeCombo, CB_SETCURSEL, static_cast<WPARAM>(i));
      break;
    }
  }
  // Hiding wins over ticking: with both flags set the box stays unticked, so Accept reports
  // read_only as false.
  if ((dialog.request->flags & OFN_HIDEREADONLY) != 0) {
    ShowWindow(GetDlgItem(hwnd, kReadOnlyCheck), SW_HIDE);
  } else if ((dialog.request->flags & OFN_READONLY) != 0) {
    CheckDlgButton(hwnd, kReadOnlyCheck, 1);
  }
  Send(hwnd, kFileNameEdit, EM_LIMITTEXT, 127);
  // Refresh and not ChangeFolder, because the field is to open on the caller's file name if there
  // is one, and on the pattern only if there is none.
  Refresh(dialog);
  const std::string& file = dialog.request->file;
  SetDlgItemText(hwnd, kFileNameEdit, file.empty() ? dialog.pattern.c_str() : file.c_str());
}

BOOL CALLBACK FileDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<FileDialog*>(lParam);
    // The window handle must be stored before InitFileDialog, which reaches the controls through
    // it, and it is what lets Find match later messages.
    dialog->hwnd = hwnd;
    InitFileDialog(*dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  FileDialog* dialog = Find(FileDialogs(), hwnd);
  if (dialog == nullptr) return FALSE;
  int id = static_cast<int>(wParam);
  // Win16 packing: wParam is the control's id alone, and the notification code sits in the high
  // word of lParam.
  int code = HIWORD(static_cast<DWORD_PTR>(lParam));
  switch (id) {
    case IDOK:
      // Enter in the folder list opens the folder.
      if (GetFocus() == GetDlgItem(hwnd, kFolderList)) {
        EnterSelectedFolder(*dialog);
      } else {
        Accept(*dialog);
      }
      return TRUE;
    case IDCANCEL:
      EndDialog(hwnd, IDCANCEL);
      return TRUE;
    case kFileList:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        // The name goes into the field first because Accept reads the field, not the list. A
        // double click is thus handled like a click followed by OK.
        int index = static_cast<int>(Send(hwnd, kFileList, LB_GETCURSEL));
        if (index >= 0)
          SetDlgItemText(hwnd, kFileNameEdit, ListText(hwnd, kFileList, index).c_str());
        if (code == LBN_DBLCLK) Accept(*dialog);
      }
      return TRUE;
    case kFolderList:
      if (code == LBN_DBLCLK) EnterSelectedFolder(*dialog);
      return TRUE;
    case kTypeCombo:
      if (code == CBN_SELCHANGE) {
        int index = static_cast<int>(Send(hwnd, kTypeCombo, CB_GETCURSEL));
        if (index >= 0 && index < static_cast<int>(dialog->filters.size())) {
          dialog->pattern = dialog->filters[static_cast<std::size_t>(index)].pattern;
          ChangeFolder(*dialog, dialog->folder);
        }
      }
      return TRUE;
    case kDriveCombo:
      if (code == CBN_SELCHANGE) {
        int index = static_cast<int>(Send(hwnd, kDriveCombo, CB_GETCURSEL));
        // The length check keeps an entry that is too long out of the buffer. The text then stays
        // empty, fails the test for five characters below, and the folder does not change. For
        // "[-c-]" the letter is at index 2 and the dialog goes to "c:\".
        char item[16] = "";
        if (index >= 0 && Send(hwnd, kDriveCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index)) <
                              static_cast<LRESULT>(sizeof item)) {
          Send(hwnd, kDriveCombo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(item));
        }
        // "[-c-]"
        if (std::strlen(item) == 5) ChangeFolder(*dialog, std::string(1, item[2]) + ":\\");
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Places are in dialog units. WS_CHILD and WS_VISIBLE are added here, so callers pass only what is
// particular to the control.
DialogItemTemplate Item(const char* class_name, const char* text, int id, int x, int y, int cx,
                        int cy, DWORD style) {
  DialogItemTemplate item;
  item.class_name = class_name;
  item.text.name = text;
  item.id = static_cast<WORD>(id);
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.style = WS_CHILD | WS_VISIBLE | style;
  return item;
}

// All labels share this id, which is -1 in 16 bits; a control that the code must address needs an
// id of its own.
constexpr int kNoId = 0xFFFF;

DialogTemplate FileDialogTemplate(const CommonDialogRequest& request) {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog.x = 36;
  dialog.y = 24;
  dialog.cx = 264;
  dialog.cy = 134;
  dialog.caption = request.title;
  dialog.has_font = true;
  dialog.point_size = 8;
  dialog.face = "MS Sans Serif";
  // LBS_NOTIFY is what makes the lists report clicks and double clicks; without it the LBN_ cases
  // in FileDialogProc would not run.
  const DWORD list = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY;
  // The order here is the tab order, and a label's mnemonic moves to the next control that can
  // take the focus. Each label must therefore stay ahead of the control it names.
  dialog.items = {
      Item("STATIC", "File &Name:", kNoId, 6, 6, 76, 9, SS_LEFT),
      Item("EDIT", "", kFileNameEdit, 6, 16, 90, 12,
           WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL),
      Item("LISTBOX", "", kFileList, 6, 32, 90, 68, list),
      Item("STATIC", "&Directories:", kNoId, 110, 6, 92, 9, SS_LEFT),
      Item("STATIC", "", kFolderText, 110, 18, 92, 9, SS_LEFT | SS_NOPREFIX),
      Item("LISTBOX", "", kFolderList, 110, 32, 92, 68, list),
      Item("STATIC", "List Files of &Type:", kNoId, 6, 104, 90, 9, SS_LEFT),
      Item("COMBOBOX", "", kTypeCombo, 6, 114, 90, 36,
           CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP),
      Item("STATIC", "Dri&ves:", kNoId, 110, 104, 92, 9, SS_LEFT),
      Item("COMBOBOX", "", kDriveCombo, 110, 114, 92, 68,
           CBS_DROPDOWNLIST | CBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP),
      Item("BUTTON", "OK", IDOK, 208, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
      Item("BUTTON", "Cancel", IDCANCEL, 208, 24, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP),
      Item("BUTTON", "&Read Only", kReadOnlyCheck, 208, 68, 50, 12,
           BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP),
  };
  return dialog;
}

CommonDialogAnswer ShowFileDialog(const CommonDialogRequest& request) {
  FileDialog dialog;
  dialog.request = &request;
  dialog.folder = request.folder.empty() ? Resolve(CurrentFolder(), "") : request.folder;
  dialog.pattern = request.pattern.empty() ? "*.*" : request.pattern;
  // Registered before the dialog is created and removed as soon as it ends, since the list must
  // not keep a pointer into this frame once the function returns.
  FileDialogs().push_back(&dialog);
  int result = DialogBoxFromTemplate(HINSTANCE(), FileDialogTemplate(request), request.owner,
                                     FileDialogProc, reinterpret_cast<LPARAM>(&dialog));
  std::erase(FileDialogs(), &dialog);
  // Any result but IDOK, a dialog that could not be created included, gives the empty answer and
  // so reads as a cancel.
  if (result != IDOK) return {};
  return dialog.answer;
}

// The colour dialog.

constexpr int kBasicCount = 48;
// ChooseColor copies this many entries from the caller's array with a literal 16; the two must
// agree.
constexpr int kCustomCount = 16;
constexpr int kColumns = 8;

// The selected index runs through both grids, basic colours first, and -1 means that no swatch is
// selected.
struct ColorDialog {
  const CommonDialogRequest* request = nullptr;
  HWND hwnd;
  int selected = -1;  // 0-47 basic, 48-63 custom
  CommonDialogAnswer answer;
};

std::vector<ColorDialog*>& ColorDialogs() {
  static thread_local std::vector<ColorDialog*> dialogs;
  return dialogs;
}

// Index 50 is custom colour 2. Custom places beyond the colours supplied show as white. The index
// must not be negative, so callers test for -1 first.
COLORREF SwatchColor(const ColorDialog& dialog, int index) {
  if (index < kBasicCount) return BasicColors()[static_cast<std::size_t>(index)];
  std::size_t custom = static_cast<std::size_t>(index - kBasicCount);
  const auto& colors = dialog.request->custom_colors;
  return custom < colors.size() ? colors[custom] : RGB(255, 255, 255);
}

// Swatch places in dialog units: the basic grid under its label, the custom rows under theirs.
RECT SwatchRect(HWND hwnd, int index) {
  // The basic grid fills rows 0 to 5, row 6 is left for the second label, and the custom rows are
  // 7 and 8. Index 57 is custom colour 9: row 7 + 9 / 8 = 8 and column 57 % 8 = 1, so its corner
  // is at 22, 110 in dialog units.
  int row = index < kBasicCount ? index / kColumns : 7 + (index - kBasicCount) / kColumns;
  int column = index % kColumns;
  RECT rect{static_cast<std::int16_t>(6 + column * 16), static_cast<std::int16_t>(14 + row * 12),
            static_cast<std::int16_t>(6 + column * 16 + 13),
            static_cast<std::int16_t>(14 + row * 12 + 9)};
  // From here on the rectangle is in pixels, the unit that painting and mouse positions use.
  MapDialogRect(hwnd, &rect);
  return rect;
}

int SwatchAt(HWND hwnd, POINT point) {
  for (int index = 0; index < kBasicCount + kCustomCount; ++index) {
    RECT rect = SwatchRect(hwnd, index);
    // Widened by the 2 pixels that PaintColors uses for the selection frame, so a click on the
    // frame still hits its swatch.
    InflateRect(&rect, 2, 2);
    if (PtInRect(&rect, point)) return index;
  }
  return -1;
}

void PaintColors(ColorDialog& dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog.hwnd, &paint);
  for (int index = 0; index < kBasicCount + kCustomCount; ++index) {
    RECT rect = SwatchRect(dialog.hwnd, index);
    // A new brush is made for each swatch and must be deleted at once, or every repaint would leak
    // 64 of them. The stock brushes used for the frames are not ours to delete.
    HBRUSH brush = CreateSolidBrush(SwatchColor(dialog, index));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    FrameRect(dc, &rect, HBRUSH(static_cast<int>(GetStockObject(GRAY_BRUSH).value())));
    if (index == dialog.selected) {
      RECT frame = rect;
      InflateRect(&frame, 2, 2);
      FrameRect(dc, &frame, HBRUSH(static_cast<int>(GetStockObject(BLACK_BRUSH).value())));
    }
  }
  EndPaint(dialog.hwnd, &paint);
}

// The whole window is erased and redrawn, because the black frame lies outside the swatch and
// would otherwise remain around the old choice.
void Select(ColorDialog& dialog, int index) {
  dialog.selected = index;
  InvalidateRect(dialog.hwnd, nullptr, TRUE);
}

BOOL CALLBACK ColorDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<ColorDialog*>(lParam);
    dialog->hwnd = hwnd;
    return TRUE;
  }
  ColorDialog* dialog = Find(ColorDialogs(), hwnd);
  if (dialog == nullptr) return FALSE;
  switch (message) {
    case WM_PAINT:
      PaintColors(*dialog);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int index = SwatchAt(hwnd, MAKEPOINT(lParam));
      if (index < 0) return TRUE;
      Select(*dialog, index);
      // Posted and not handled on the spot, so that the dialog ends through the same WM_COMMAND
      // path as the OK button, after this mouse message is finished.
      if (message == WM_LBUTTONDBLCLK) PostMessage(hwnd, WM_COMMAND, IDOK, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        dialog->answer.ok = true;
        // OK with no swatch selected hands back the request's own colour, so an initial colour
        // outside the grid survives unchanged.
        dialog->answer.color =
            dialog->selected >= 0 ? SwatchColor(*dialog, dialog->selected) : dialog->request->color;
        EndDialog(hwnd, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(hwnd, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

CommonDialogAnswer ShowColorDialog(const CommonDialogRequest& request) {
  ColorDialog dialog;
  dialog.request = &request;
  // The first match wins, so a colour in both grids is selected in the basic one. Without
  // CC_RGBINIT, or when no swatch has the colour, nothing is selected.
  for (int index = 0; index < kBasicCount + kCustomCount; ++index) {
    if ((request.flags & CC_RGBINIT) != 0 && SwatchColor(dialog, index) == request.color) {
      dialog.selected = index;
      break;
    }
  }
  DialogTemplate tmpl;
  tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  tmpl.x = 40;
  tmpl.y = 20;
  tmpl.cx = 136;
  tmpl.cy = 160;
  tmpl.caption = "Color";
  tmpl.has_font = true;
  tmpl.point_size = 8;
  tmpl.face = "MS Sans Serif";
  tmpl.items = {
      Item("STATIC", "&Basic Colors:", kNoId, 6, 4, 120, 9, SS_LEFT),
      Item("STATIC", "&Custom Colors:", kNoId, 6, 88, 120, 9, SS_LEFT),
      Item("BUTTON", "OK", IDOK, 6, 140, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
      Item("BUTTON", "Cancel", IDCANCEL, 62, 140, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP),
  };
  ColorDialogs().push_back(&dialog);
  int result = DialogBoxFromTemplate(HINSTANCE(), tmpl, request.owner, ColorDialogProc,
                                     reinterpret_cast<LPARAM>(&dialog));
  std::erase(ColorDialogs(), &dialog);
  if (result != IDOK) return {};
  return dialog.answer;
}

// The Win16 results.

bool CopyBounded(LPSTR out, DWORD size, const std::string& text) {
  if (out == nullptr || size == 0) return false;
  // The size counts the terminating null: 12 characters need a size of 13. A text that does not
  // fit is not cut short; the buffer is left untouched for the caller to deal with.
  if (text.size() + 1 > size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Turns the caller's OPENFILENAME into a request, has Answer settle it, and writes the result
// back. The answer may come from a policy that never went through Accept, so the name is resolved,
// checked and completed again here.
BOOL RunFileDialog(LPOPENFILENAME ofn, CommonDialogRequest::Kind kind) {
  t_last_error = 0;
  if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAME)) {
    t_last_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    t_last_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  CommonDialogRequest request;
  request.kind = kind;
  request.owner = ofn->hwndOwner;
  request.flags = ofn->Flags;
  request.title = ofn->lpstrTitle != nullptr                ? ofn->lpstrTitle
                  : kind == CommonDialogRequest::Kind::Open ? "Open"
                                                            : "Save As";
  std::string current = Resolve(CurrentFolder(), "");
  // The initial folder may be relative; it is then taken from the current folder. A missing or
  // empty one means the current folder itself.
  request.folder = ofn->lpstrInitialDir != nullptr && *ofn->lpstrInitialDir != '\0'
                       ? Resolve(current, ofn->lpstrInitialDir)
                       : current;
  // strnlen stops at nMaxFile, so a buffer without a terminating null is not read past its end.
  request.file.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  if (ofn->lpstrDefExt != nullptr) {
    // Only the first three characters are used, in lower case to match the paths Resolve produces:
    // "TEXT" becomes "tex".
    request.default_extension = ansi::Lowered(std::string(ofn->lpstrDefExt).substr(0, 3));
  }
  std::vector<Filter> filters = ParseFilters(ofn->lpstrFilter);
  if (!filters.empty()) {
    // nFilterIndex counts from 1. Both 0 and a number past the end fall back to the first filter,
    // which keeps index - 1 within the vector.
    DWORD index = ofn->nFilterIndex == 0 ? 1 : ofn->nFilterIndex;
    if (index > filters.size()) index = 1;
    request.pattern = filters[index - 1].pattern;
  }
  // The file name field may carry a pattern of its own.
  if (HasWildcards(request.file)) {
    request.pattern = request.file;
    request.file.clear();
  }

  CommonDialogAnswer answer = Answer(request);
  // Returns with t_last_error still 0, which is how the caller tells a cancel from a failure.
  if (!answer.ok) return FALSE;
  // A bare name is placed in the request's folder, while the full path that the dialog returns
  // replaces that folder altogether.
  std::string full = Resolve(request.folder, answer.file);
  std::string name = NameOf(full);
  if (!IsValidName(name)) {
    t_last_error = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  if (name.find('.') == std::string::npos && !request.default_extension.empty()) {
    full += "." + request.default_extension;
    name = NameOf(full);
  }
  if (!CopyBounded(ofn->lpstrFile, ofn->nMaxFile, full)) {
    // The first word of the buffer tells the size it needs.
    if (ofn->nMaxFile >= 2) {
      // The size includes the terminating null, so a path of 20 characters reports 21, and it is
      // capped at what a WORD can hold.
      WORD needed = static_cast<WORD>(std::min<std::size_t>(full.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
    }
    t_last_error = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  // For "c:\docs\report.txt" the path has 18 characters and the name 10, so the offset is 8. The
  // dot is at 6 in the name, which puts the extension at 8 + 7 = 15. Without a dot, nFileExtension
  // points at the terminating null.
  ofn->nFileOffset = static_cast<UINT>(full.size() - name.size());
  std::size_t dot = name.rfind('.');
  ofn->nFileExtension =
      static_cast<UINT>(ofn->nFileOffset + (dot == std::string::npos ? name.size() : dot + 1));
  // Both bits are results as well as inputs, so what the caller passed in is cleared before the
  // answer is stored.
  ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (answer.read_only) ofn->Flags |= OFN_READONLY;
  // Case is ignored in the comparison, and a name without any extension counts as different.
  if (ofn->lpstrDefExt != nullptr && *ofn->lpstrDefExt != '\0' &&
      !ansi::EqualNoCase(dot == std::string::npos ? "" : name.substr(dot + 1), ofn->lpstrDefExt)) {
    ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  }
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
    lstrcpyn(ofn->lpstrFileTitle, name.c_str(), static_cast<int>(ofn->nMaxFileTitle));
  }
  // Without OFN_NOCHANGEDIR the folder browsed to becomes the current one, as in Win16.
  if ((ofn->Flags & OFN_NOCHANGEDIR) == 0) {
    std::string folder = FolderOf(full);
    // _chdrive counts from 1 for A, so 'c' gives 3. The drive is switched separately because under
    // DOS rules _chdir sets a drive's folder without making that drive current.
    _chdrive(ansi::ToLower(folder[0]) - 'a' + 1);
    _chdir(folder.c_str());
  }
  return TRUE;
}

}  // namespace

// Takes effect with the next request; one already being answered keeps the copy it made. An empty
// policy restores the default behaviour.
void SetCommonDialogPolicy(CommonDialogPolicy policy) {
  std::lock_guard lock(Policy().mutex);
  Policy().policy = std::move(policy);
}

// Puts the dialog on the screen directly, without consulting the policy or adding to the log, so a
// policy can call it without looping back into itself.
CommonDialogAnswer ShowCommonDialog(const CommonDialogRequest& request) {
  if (request.kind == CommonDialogRequest::Kind::Color) return ShowColorDialog(request);
  return ShowFileDialog(request);
}

// Returns a copy made under the lock, so the caller can walk it while further requests are logged.
std::vector<CommonDialogRequest> CommonDialogLog() {
  std::lock_guard lock(Policy().mutex);
  return Policy().log;
}

void ClearCommonDialogLog() {
  std::lock_guard lock(Policy().mutex);
  Policy().log.clear();
}

// Six rows of eight: pale tints, full hues, the hues darkened twice, mixed tones, and greys.
const std::vector<COLORREF>& BasicColors() {
  // Must hold exactly kBasicCount entries, because SwatchColor indexes it without a check. The
  // order is the order on screen, eight to a row.
  static const std::vector<COLORREF> colors = {
      RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
      RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
      RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
      RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
      RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
      RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
      RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
      RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
      RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
      RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
      RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
      RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 64, 64),    RGB(255, 255, 255),
  };
  return colors;
}

}  // namespace orv::user

using namespace orv::user;

BOOL WINAPI GetOpenFileName(LPOPENFILENAME ofn) {
  return RunFileDialog(ofn, CommonDialogRequest::Kind::Open);
}

BOOL WINAPI GetSaveFileName(LPOPENFILENAME ofn) {
  return RunFileDialog(ofn, CommonDialogRequest::Kind::Save);
}

// Returns 0 on success, -1 for an unusable name, and otherwise the size needed with the
// terminating null. "c:\docs\a.txt" with a size of 4 returns 6 and writes nothing; a null title
// asks for the size in the same way.
short WINAPI GetFileTitle(LPCSTR file, LPSTR title, WORD size) {
  if (file == nullptr) return -1;
  std::string name = NameOf(file);
  if (!IsValidName(name)) return -1;
  if (title == nullptr || name.size() + 1 > size) return static_cast<short>(name.size() + 1);
  std::memcpy(title, name.c_str(), name.size() + 1);
  return 0;
}

BOOL WINAPI ChooseColor(LPCHOOSECOLOR cc) {
  t_last_error = 0;
  if (cc == nullptr || cc->lStructSize != sizeof(CHOOSECOLOR)) {
    t_last_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (cc->lpCustColors == nullptr) {
    t_last_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  CommonDialogRequest request;
  request.kind = CommonDialogRequest::Kind::Color;
  request.owner = cc->hwndOwner;
  request.title = "Color";
  request.flags = cc->Flags;
  // Without CC_RGBINIT the caller's rgbResult is not read, and black stands in as the colour that
  // OK returns when no swatch is chosen.
  request.color = (cc->Flags & CC_RGBINIT) != 0 ? cc->rgbResult : RGB(0, 0, 0);
  request.custom_colors.assign(cc->lpCustColors, cc->lpCustColors + 16);
  CommonDialogAnswer answer = Answer(request);
  if (!answer.ok) return FALSE;
  // Keeps the three colour bytes and clears the top byte, which a policy's answer might have set.
  cc->rgbResult = answer.color & 0x00FFFFFF;
  return TRUE;
}

// Reports on this thread's latest dialog call and does not clear the code, so it may be asked
// repeatedly. GetFileTitle does not affect it.
DWORD WINAPI CommDlgExtendedError() { return t_last_error; }

// Shows no dialog: it answers PD_RETURNDEFAULT from the default printer's profile entry and
// refuses any other request with CDERR_DIALOGFAILURE.
BOOL WINAPI PrintDlg(LPPRINTDLG pd) {
  t_last_error = 0;
  if (pd == nullptr || pd->lStructSize < sizeof(PRINTDLG)) {
    t_last_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if ((pd->Flags & PD_RETURNDEFAULT) == 0) {
    t_last_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  // "name,driver,port"
  char device[128] = {};
  GetProfileString("windows", "device", "", device, sizeof device);
  std::string entry(device);
  const std::size_t first = entry.find(',');
  // Both commas are required. In "Laser,DRV,LPT1:" they are at 5 and 9, so the driver is the 3
  // characters from 6. Any further comma stays in the port.
  const std::size_t second = first == std::string::npos ? std::string::npos : entry.find(',', first + 1);
  if (entry.empty() || second == std::string::npos) {
    t_last_error = PDERR_NODEFAULTPRN;
    return FALSE;
  }
  const std::string name = entry.substr(0, first);
  const std::string driver = entry.substr(first + 1, second - first - 1);
  const std::string port = entry.substr(second + 1);
  HDC dc = nullptr;
  // Made before the memory blocks, so a failure here has nothing to release; a failure after it
  // must also delete the DC.
  if (pd->Flags & PD_RETURNDC) {
    dc = orv::gdi::CreatePrinterDC();
    if (!dc) {
      t_last_error = PDERR_CREATEICFAILURE;
      return FALSE;
    }
  }
  // The 3 is for the terminating nulls of the three strings that follow the header.
  const std::size_t size = sizeof(DEVNAMES) + driver.size() + name.size() + port.size() + 3;
  const HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
  const HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  // Either block may have failed alone, so each is freed only if it exists, and pd is still
  // untouched when the call fails.
  if (!names || !mode) {
    if (names) GlobalFree(names);
    if (mode) GlobalFree(mode);
    if (dc) DeleteDC(dc);
    t_last_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  auto* block = static_cast<char*>(GlobalLock(names));
  auto* header = reinterpret_cast<DEVNAMES*>(block);
  std::size_t at = sizeof(DEVNAMES);
  // Appends a string with its null and returns where it starts, counted from the beginning of the
  // block. With an 8-byte header, "DRV" goes at 8, "Laser" at 12 and "LPT1:" at 18, ending at 24,
  // exactly the size allocated.
  auto put = [&](const std::string& text) {
    const WORD offset = static_cast<WORD>(at);
    std::memcpy(block + at, text.c_str(), text.size() + 1);
    at += text.size() + 1;
    return offset;
  };
  header->wDriverOffset = put(driver);
  header->wDeviceOffset = put(name);
  header->wOutputOffset = put(port);
  // Marks these names as those of the default printer.
  header->wDefault = 1;
  GlobalUnlock(names);
  // From here the blocks and the DC belong to the caller, who frees them. hDC is null unless
  // PD_RETURNDC was set.
  pd->hDevNames = names;
  pd->hDevMode = mode;
  pd->hDC = dc;
  return TRUE;
}
