// ORVAUTO.EXE: listens to the remote control while the shell does not run, and starts the shell
// with the power key. It gives the serial handler up to the shell's remote-control driver, which
// hands it back with a command when the shell closes the remote device.
#include <string>

#include "config/orvcfg.h"
#include "platform/dos/dos.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/kernel/trace.h"
#include "platform/kernel/version.h"
#include "platform/user/user.h"
#include "remote/remcheck.h"

namespace {

constexpr char kShellWindow[] = "Orvanta-Manager Shell";
constexpr BYTE kPowerByte = 12;
// Compared as one word with the AX answer: 0x109 is turned away, 0x10A is accepted.
constexpr WORD kLowestVxdVersion = 0x10A;
constexpr int kPathSize = 163;

struct State {
  HWND window;
  // Zero until a handler has been found; the window procedure tests for zero so that message
  // number 0 is not taken for a key byte.
  UINT byte_message = 0;
  WORD version = 0;
  WORD talk = 0;
  DWORD remote_id = 0xB001;
  // Five is the one value that can select the virtual device; any other setting means the serial
  // handler.
  WORD com = 5;
  SerialHandlerLink serial;
  bool installed = false;
  orv::dos::VXDENTRY vxd_entry = nullptr;
};

State g_state;

void Trace(const char* function, const std::string& message) {
  if (g_state.talk == 0) return;
  const std::string line = "\tORVAutoStart: " + std::string(function) + ": " + message + "\n";
  OutputDebugString(line.c_str());
}

// Worked out anew at each call. Version and com are set before the first CreateCallback and stay
// as they are, so install and removal take the same branch. Version word 0x5F03 is major 3, minor
// 95, and selects the virtual device with com 5; 0x0A03 is 3.10 and does not.
bool UsesVirtualDevice() { return UsesRemoteVxd(g_state.version, g_state.com); }

void InstallVirtualDevice() {
  g_state.vxd_entry = FindRemoteVxd();
  if (g_state.vxd_entry == nullptr) {
    Trace("CreateCallback", "Didn't found the VXD");
    return;
  }
  // Registering the same name gives the same number in every program, so the number handed to the
  // device is the one the window procedure compares with.
  g_state.byte_message = RegisterWindowMessage(kRemoteByteMessage);
  const WORD version = CallRemoteVxd(g_state.vxd_entry, kVxdVersion).x.ax;
  char text[48];
  wsprintf(text, "Current VXD Version %x", version);
  Trace("CreateCallback", text);
  if (version < kLowestVxdVersion) {
    // DestroyCallback goes by this pointer: clearing it means no removal is asked of a device on
    // which nothing was installed.
    g_state.vxd_entry = nullptr;
    return;
  }
  // A clear carry flag on return means that the device took the window.
  g_state.installed =
      CallRemoteVxd(g_state.vxd_entry, kVxdInstallPower, g_state.window, g_state.byte_message).x.cflag == 0;
  Trace("CreateCallback", g_state.installed ? "Win 95 Power VXD callback installed"
                                            : "Win 95 VXD callback not installed");
}

// Calls the library's remove function if its entry was found, then frees the library. The link
// ends up empty, so a second call does nothing.
void ReleaseSerialHandler() {
  g_state.serial.Release();
  g_state.installed = false;
}

void InstallSerialHandler() {
  // A library still held from an earlier install is let go first, so that it is held once.
  g_state.serial.Release(false);
  // Neither failure ends the program. The window stays, and the next hand-back command tries the
  // install again.
  switch (g_state.serial.Load()) {
    case SerialHandlerLink::Loaded::kNoLibrary:
      Trace("CreateCallback", "MESSAGE: Driver not loaded");
      return;
    case SerialHandlerLink::Loaded::kNoEntry:
      Trace("CreateCallback", "MESSAGE: Serial handler interface  not valid");
      return;
    case SerialHandlerLink::Loaded::kYes:
      break;
  }
  g_state.byte_message = RegisterWindowMessage(kRemoteByteMessage);
  g_state.installed = g_state.serial.Install(g_state.window, g_state.byte_message);
}

void CreateCallback() {
  if (UsesVirtualDevice()) {
    InstallVirtualDevice();
  } else {
    InstallSerialHandler();
  }
}

// The virtual device is removed whenever its entry is known, the serial handler only while it is
// marked installed. After the power key has given the serial handler up, the mark is false and the
// shell's driver keeps its own handler.
void DestroyCallback() {
  if (UsesVirtualDevice()) {
    if (g_state.vxd_entry == nullptr) return;
    const REGS regs = CallRemoteVxd(g_state.vxd_entry, kVxdRemovePower);
    Trace("DestroyCallback", regs.x.cflag == 0 ? "Successfully deinstalled Win 95 VXD callback"
                                                : "Failed to  deinstall Win 95 VXD callback");
    g_state.installed = false;
  } else if (g_state.installed) {
    ReleaseSerialHandler();
  }
}

void OnPowerKey() {
  char directory[kPathSize] = "";
  // Without an ORVPath entry the default directory applies, which gives
  // c:\vexa\orvshell\orvshell.exe.
  GetPrivateProfileString("Misc", "ORVPath", "c:\\vexa\\orvshell", directory, sizeof directory, "orvcfg.ini");
  const std::string program = std::string(directory) + "\\orvshell.exe";
  if (FindWindow(nullptr, kShellWindow)) {
    // The shell runs already (its power key reaches the virtual device's callback as well):
    // starting it again would only bring it back right after it was switched off.
    Trace("Main_Scheduler", "The shell is running");
    return;
  }
  Trace("Main_Scheduler", "Could not find the window");
  OFSTRUCT of{};
  // OF_EXIST only tests for the file and leaves no handle open. The test has to come before the
  // release below, while the remote is still ours.
  if (OpenFile(program.c_str(), &of, OF_EXIST) == HFILE_ERROR) {
    // Nothing would hand the remote back: keep listening.
    Trace("Main_Scheduler", "Program not found: " + program);
    return;
  }
  // The shell's driver installs its own handler while the shell starts, so ours goes first.
  const bool serial = !UsesVirtualDevice();
  if (serial) ReleaseSerialHandler();
  const HINSTANCE started = WinExec(program.c_str(), SW_SHOW);
  // WinExec answers an error code below 32. The serial handler was already released, so it is
  // installed again; the virtual device was never given up and needs no repair.
  if (started.value() < 32) {
    Trace("Main_Scheduler", "The shell did not start");
    if (serial) InstallSerialHandler();
  }
}

LRESULT CALLBACK MAIN_SCHEDULER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A registered message gets its number at run time, so it cannot be a case label and is tested
  // ahead of the switch.
  if (message != 0 && message == g_state.byte_message) {
    if (wParam == kPowerByte) {
      OnPowerKey();
    } else {
      Trace("Main_Scheduler", "Remote Message received");
    }
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      if (wParam == kRemoteHandedBack) {
        // The driver has removed its own handler before it sends this command, and it waits in
        // SendMessage until the new install is done.
        g_state.installed = false;
        CreateCallback();
      }
      return 0;
    case WM_CLOSE:
      DestroyCallback();
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// False only when the configuration library or its entry cannot be had, which ends the program. A
// single value that cannot be read does not count as failure. The library is held only during the
// call.
bool ReadSettings() {
  HINSTANCE library = LoadLibrary("ORVCFG.DLL");
  if (library.value() < 32) return false;
  auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(library, "ConfigReadItem"));
  if (read == nullptr) {
    FreeLibrary(library);
    return false;
  }
  if (read("\\hardware\\devices\\common\\talk", CONFIG_WORD, &g_state.talk, sizeof g_state.talk) != CONFIG_OK) {
    g_state.talk = 0;
  }
  // The id only goes into the trace line below; com is the setting that decides between the
  // handlers.
  read("\\hardware\\devices\\remotemouse\\id", CONFIG_DWORD, &g_state.remote_id, sizeof g_state.remote_id);
  read("\\hardware\\devices\\remotemouse\\com", CONFIG_WORD, &g_state.com, sizeof g_state.com);
  char text[48];
  wsprintf(text, "Remote id %lX, com %u", static_cast<unsigned long>(g_state.remote_id), g_state.com);
  Trace("WinMain", text);
  FreeLibrary(library);
  return true;
}

int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  // In 16-bit Windows a running copy shows up as the previous instance, so a second start leaves
  // at once and one listener remains.
  if (previous) return 0;
  g_state = State{};
  WNDCLASS window_class{};
  window_class.lpfnWndProc = MAIN_SCHEDULER;
  window_class.hInstance = instance;
  window_class.lpszClassName = kAutostartWindow;
  RegisterClass(&window_class);
  // The window is created before the settings are read and is never shown. It must exist before
  // CreateCallback, because both handlers are given its handle.
  g_state.window = CreateWindow(kAutostartWindow, kAutostartWindow, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr);
  if (!g_state.window) {
    Trace("WinMain", "Failed to create the window");
    return 0;
  }
  // The low word holds the Windows version, major number in the low byte, as UsesRemoteVxd expects
  // it.
  g_state.version = static_cast<WORD>(GetVersion());
  if (!ReadSettings()) {
    DestroyWindow(g_state.window);
    return 0;
  }
  CreateCallback();
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Reached once GetMessage has met WM_QUIT, whose wParam becomes the exit code.
  DestroyCallback();
  return static_cast<int>(msg.wParam);
}

}  // namespace

ORV_PROGRAM(ORVAUTO, WinMainProc, ORV_EXPORT(1, "MAIN_SCHEDULER", MAIN_SCHEDULER));
