// DEMOINST.EXE: an installation program for two demo packages from C:\ORV\DEMO\PACKAGES, which
// records what it does in the install log <Windows dir>\vexa\vexa.log for the de-installer:
//   DemoPlayer: the shared library (new), a replaced control library, a new and a replaced key of
//               DEMOAPP.INI, a line in AUTOEXEC.BAT, the Program Manager group "Orvanta Demo"
//               with its item "Demo Player" (by DDE, starting PROGMAN.EXE when none answers);
//   DemoNotes:  the shared library again (its count goes to 2), deleting OLDNOTES.TXT and a key
//               of DEMOAPP.INI, a program in WIN.INI's run list.
// A package already in the log is left as it is.
#include <string>

#include "platform/ddeml/dde.h"
#include "platform/kernel/dos_stream.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"

namespace {

constexpr char kPackages[] = "C:\\ORV\\DEMO\\PACKAGES\\";
constexpr char kSharedFile[] = "C:\\ORV\\DEMOSHR.DLL";
constexpr char kControlFile[] = "C:\\WINDOWS\\SYSTEM\\DEMOCTL.DLL";
constexpr char kNotesFile[] = "C:\\ORV\\DEMO\\OLDNOTES.TXT";
constexpr char kAppIni[] = "C:\\WINDOWS\\DEMOAPP.INI";
constexpr char kTextFile[] = "C:\\AUTOEXEC.BAT";
constexpr char kGroup[] = "Orvanta Demo";
constexpr char kItem[] = "Demo Player";
constexpr UINT kTimeoutTimer = 1;
constexpr UINT kTimeoutMs = 10000;

void Say(const std::string& text) { OutputDebugString(("DEMOINST: " + text + "\r\n").c_str()); }

// Copies in blocks of 4096 bytes until a read gives nothing. The source is opened first, so a
// missing source leaves the target untouched; a later failure can leave a partly written target.
bool CopyFile(const std::string& from, const std::string& to) {
  DOSFILE* in = dos_fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  DOSFILE* out = dos_fopen(to.c_str(), "wb");
  bool copied = out != nullptr;
  char block[4096];
  for (std::size_t got; copied && (got = dos_fread(block, 1, sizeof block, in)) > 0;) {
    copied = dos_fwrite(block, 1, got, out) == got;
  }
  dos_fclose(in);
  // Closing can still write buffered data, so a failed close makes the copy count as failed.
  if (out != nullptr && dos_fclose(out) != 0) copied = false;
  return copied;
}

// A missing key and an empty value both come back as an empty string, and the callers take either
// as "not there". Values are cut at 511 characters.
std::string Profile(const char* section, const char* key, const char* file) {
  char value[512] = "";
  GetPrivateProfileString(section, key, "", value, sizeof value, file);
  return value;
}

// Carries out the steps of a package and writes an entry for each into the log section named after
// the package. Begin has to come first, because it sets the section that Entry writes to.
class Installer {
public:
  Installer() {
    char windows[144] = "";
    GetWindowsDirectory(windows, sizeof windows);
    folder_ = std::string(windows) + "\\vexa";
    log_ = folder_ + "\\vexa.log";
    // The parent folder is made before Backup. The results are not looked at, since both folders
    // are already there on a second run.
    _mkdir(folder_.c_str());
    _mkdir((folder_ + "\\Backup").c_str());
  }

  // Looks for the mark that Begin writes before the package's first step, so a package counts as
  // installed from that moment.
  bool Installed(const char* package) const { return !Profile("Packages", package, log_.c_str()).empty(); }

  void Begin(const char* package, const char* shown) {
    package_ = package;
    Write("Packages", package, "1");
    Write("Packages names", package, shown);
    Entry("Version", "1.0");
    Entry("date", "1996-05-14");
    Entry("time", "10:30");
  }

  void Entry(const std::string& key, const std::string& value) { Write(package_.c_str(), key.c_str(), value.c_str()); }

  // A file of the package: new, or replacing one that is there (kept as a backup).
  void InstallFile(const std::string& source, const std::string& target, const std::string& backup) {
    // The [Files] section counts how many packages use a target. DEMOSHR.DLL has 0 for DemoPlayer,
    // which copies it and writes 1; DemoNotes finds 1, copies nothing and writes 2.
    const int count = GetPrivateProfileInt("Files", target.c_str(), 0, log_.c_str());
    // A backup is made only of a file that no logged package put there. With a count above 0 the
    // file came from an earlier package, and the entry says "new".
    if (!backup.empty() && _access(target.c_str(), 0) == 0 && count == 0) {
      CopyFile(target, BackupPath(backup));
      Write("Backup", backup.c_str(), "");
      Entry(target, "replace," + backup);
    } else {
      Entry(target, "new");
    }
    if (count == 0) CopyFile(kPackages + source, target);
    Write("Files", target.c_str(), std::to_string(count + 1).c_str());
  }

  void DeleteFile(const std::string& target, const std::string& backup) {
    // The file is removed only once its backup copy has succeeded. If it is missing or cannot be
    // copied, nothing is logged or deleted.
    if (_access(target.c_str(), 0) != 0 || !CopyFile(target, BackupPath(backup))) return;
    Write("Backup", backup.c_str(), "");
    Entry(target, "delete," + backup);
    dos_remove(target.c_str());
  }

  void SetKey(const char* ini, const char* section, const char* key, const char* value) {
    // The old value has to be read before the key is written, as the log entry is the one place
    // that keeps it.
    const std::string before = Profile(section, key, ini);
    // The entry joins file, section, key and new value with #: setting Skin to Red over Blue logs
    // C:\WINDOWS\DEMOAPP.INI#Player#Skin#Red with "replace,Blue".
    const std::string entry = std::string(ini) + "#" + section + "#" + key + "#" + value;
    Entry(entry, before.empty() ? "new" : "replace," + Quoted(before));
    WritePrivateProfileString(section, key, value, ini);
  }

  void DeleteKey(const char* ini, const char* section, const char* key) {
    const std::string before = Profile(section, key, ini);
    if (before.empty()) return;
    // The entry ends in a bare #, because a deleted key has no new value.
    Entry(std::string(ini) + "#" + section + "#" + key + "#", "delete," + Quoted(before));
    // A null value makes the profile call remove the key instead of emptying it.
    WritePrivateProfileString(section, key, nullptr, ini);
  }

  void AddToRun(const char* program) {
    const std::string run = Profile("windows", "run", "WIN.INI");
    Entry(std::string("C:\\WINDOWS\\WIN.INI#windows#run#") + program, "new");
    // The program goes in front of the list, with a blank between: "clock.exe notes.exe" becomes
    // "DEMOTRAY.EXE clock.exe notes.exe". An empty list gets the name alone.
    WriteProfileString("windows", "run", run.empty() ? program : (std::string(program) + " " + run).c_str());
  }

  void AddLine(const char* file, const char* key, const char* value) {
    // A text file has no sections, so that field stays empty and two # follow the file name:
    // C:\AUTOEXEC.BAT##DEMOPATH#C:\ORV\DEMO.
    Entry(std::string(file) + "##" + key + "#" + value, "new");
    DOSFILE* out = dos_fopen(file, "a");
    if (out == nullptr) return;
    dos_fputs((std::string(key) + "=" + value + "\n").c_str(), out);
    dos_fclose(out);
  }

  void AddProgmanEntries() {
    // The item is logged as "Orvanta Demo"#"Demo Player" and the group itself with nothing after
    // the #. Both names contain blanks and so are quoted.
    Entry("\"" + std::string(kGroup) + "\"#\"" + kItem + "\"", "group");
    Entry("\"" + std::string(kGroup) + "\"#", "group");
  }

private:
  static std::string Quoted(const std::string& value) {
    // Comma and # separate the fields of an entry, so an old value holding one of them, a blank or
    // a tab is put in quotes; Blue stays as it is.
    return value.find_first_of(" \t,#") == std::string::npos ? value : "\"" + value + "\"";
  }
  std::string BackupPath(const std::string& name) const { return folder_ + "\\Backup\\" + name + ".bak"; }
  void Write(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, log_.c_str());
  }

  std::string folder_;
  std::string log_;
  std::string package_;
};

// The DDE client that makes the group: one EXECUTE, waited for with a timeout.
struct GroupMaker {
  HWND hwnd;
  HWND server;
  HGLOBAL command;
  bool done = false;
  bool created = false;
};
// The way ClientProc reaches the state of the running MakeGroup. It points at a local there, so it
// must be null again before that function returns.
GroupMaker* g_maker = nullptr;

LRESULT CALLBACK ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  GroupMaker* maker = g_maker;
  if (maker != nullptr) {
    switch (message) {
      case WM_DDE_ACK:
        // The first acknowledge answers the initiate: wParam is the server's window and lParam
        // holds two atoms, which the receiver has to delete. Later ones count only from that same
        // server and for the command block sent.
        if (!maker->server) {
          maker->server = HWND(wParam);
          GlobalDeleteAtom(LOWORD(lParam));
          GlobalDeleteAtom(HIWORD(lParam));
        } else if (HWND(wParam) == maker->server && DdeCommandsOf(lParam) == maker->command) {
          maker->created = (LOWORD(lParam) & DDE_FACK) != 0;
          maker->done = true;
        }
        return 0;
      case WM_TIMER:
        // On a timeout the wait ends with created still false.
        maker->done = true;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool Initiate(HWND client) {
  const ATOM name = GlobalAddAtom("PROGMAN");
  // SendMessage returns after the windows have handled the message, and a server acknowledges from
  // inside it, so server is already set when it is tested below. The same atom serves as
  // application and topic.
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client.value(), DdeAtomsParam(name, name));
  GlobalDeleteAtom(name);
  return static_cast<bool>(g_maker->server);
}

bool MakeGroup(HINSTANCE instance) {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = ClientProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = "DemoInstClient";
  RegisterClass(&window_class);
  GroupMaker maker;
  g_maker = &maker;
  maker.hwnd = CreateWindow("DemoInstClient", "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (!Initiate(maker.hwnd)) {
    // Program Manager is started minimized without taking the focus, then asked once more. If it
    // still does not answer, the block below is skipped and no group is reported.
    WinExec("PROGMAN", SW_SHOWMINNOACTIVE);
    Initiate(maker.hwnd);
  }
  if (maker.server) {
    const std::string text = std::string("[CreateGroup(") + kGroup + ")][AddItem(C:\\ORV\\ORVSHELL.EXE," + kItem + ")]";
    // One byte more than the text, for the closing zero that lstrcpy writes.
    maker.command = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text.size() + 1));
    lstrcpy(static_cast<char*>(GlobalLock(maker.command)), text.c_str());
    GlobalUnlock(maker.command);
    SetTimer(maker.hwnd, kTimeoutTimer, kTimeoutMs, nullptr);
    PostMessage(maker.server, WM_DDE_EXECUTE, maker.hwnd.value(), DdeExecuteParam(maker.command));
    // The acknowledge and the timer both arrive through the message queue, so messages must be
    // dispatched here for done to be set.
    MSG msg;
    while (!maker.done && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    // The command block belongs to the client during an execute, so it is freed here, after the
    // wait, and not by the server.
    GlobalFree(maker.command);
    PostMessage(maker.server, WM_DDE_TERMINATE, maker.hwnd.value(), 0);
  }
  DestroyWindow(maker.hwnd);
  g_maker = nullptr;
  if (!maker.created) Say("no Program Manager made the group");
  return maker.created;
}

int WinMainProc(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Tested before the Installer is made, because its constructor creates the log folders.
  if (_access(kPackages, 0) != 0) {
    Say(std::string("no packages in ") + kPackages);
    return 1;
  }
  Installer installer;
  if (!installer.Installed("DemoPlayer")) {
    installer.Begin("DemoPlayer", "Orvanta Demo Player");
    installer.InstallFile("DEMOSHR.DLL", kSharedFile, "");
    installer.InstallFile("DEMOCTL.DLL", kControlFile, "DEMOCTL");
    installer.SetKey(kAppIni, "Player", "Volume", "80");
    installer.SetKey(kAppIni, "Player", "Skin", "Red");
    installer.AddLine(kTextFile, "DEMOPATH", "C:\\ORV\\DEMO");
    // The group is logged only when Program Manager confirmed it, so the log does not list a group
    // that was never made.
    if (MakeGroup(instance)) installer.AddProgmanEntries();
    Say("installed DemoPlayer");
  }
  // Tested apart from DemoPlayer, so a run can add just the package that is not yet in the log.
  if (!installer.Installed("DemoNotes")) {
    installer.Begin("DemoNotes", "Orvanta Demo Notes");
    installer.InstallFile("DEMOSHR.DLL", kSharedFile, "");
    installer.DeleteFile(kNotesFile, "OLDNOTES");
    installer.DeleteKey(kAppIni, "Player", "OldKey");
    installer.AddToRun("DEMOTRAY.EXE");
    Say("installed DemoNotes");
  }
  return 0;
}

}  // namespace

ORV_PROGRAM(DEMOINST, WinMainProc);
