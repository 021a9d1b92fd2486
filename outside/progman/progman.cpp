// PROGMAN.EXE: a stand-in for Program Manager as a DDE server. It answers "PROGMAN" on topic
// "PROGMAN", runs CreateGroup, ShowGroup, AddItem, DeleteItem and DeleteGroup on the groups of
// PROGMAN.INI, acknowledges with 8000h when every command of a string succeeded and 0 otherwise,
// and lists the groups and their items in its window.
//
// Tests script it in [ProgramManager] of C:\ORV\DEMO\HARDWARE.INI, read at each message:
//   Initiate=answer|silent          silent: no answer to WM_DDE_INITIATE
//   Execute=answer|late|refuse|silent
//                                   late: the answer after LateMs (default 2000), refuse: 0
//                                   without running the commands, silent: no answer
#include <string>
#include <vector>

#include "outside/progman/group_store.h"
#include "platform/ddeml/dde_server.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"

namespace {

using orv::progman::GroupStore;

constexpr char kClassName[] = "Progman";
constexpr char kScript[] = "C:\\ORV\\DEMO\\HARDWARE.INI";
constexpr UINT kLateTimer = 1;
constexpr int kLineHeight = 16;

// An execute request whose commands have already run but whose acknowledgement waits for the
// timer. The block's handle is kept because the acknowledgement has to carry it back to the
// client.
struct Pending {
  HWND client;
  HGLOBAL commands;
  WORD status;
};

// Ties the DDE server to the group store. The server hands each command string to Execute, which
// returns the status to acknowledge with, or nothing when no answer is to go out now.
struct ProgramManager {
  GroupStore store;
  orv::dde::DdeServer server;
  std::vector<Pending> late;
  HWND hwnd;

  ProgramManager() : server("PROGMAN", "PROGMAN", [this](HWND client, HGLOBAL commands, const std::string& text) {
    return Execute(client, commands, text);
  }) {}

  static std::string Script(const char* key, const char* def) {
    char value[32] = "";
    GetPrivateProfileString("ProgramManager", key, def, value, sizeof value, kScript);
    return value;
  }

  WORD Run(const std::string& text) {
    const auto commands = orv::progman::ParseCommands(text);
    if (!commands) return 0;
    bool all = true;
    // store.Run stands on the left of && so that it is called even after a failure: later commands
    // still take effect, and one failed command makes the whole status 0.
    for (const auto& command : *commands) all = store.Run(command) && all;
    InvalidateRect(hwnd, nullptr, TRUE);
    return all ? WORD{DDE_FACK} : WORD{0};
  }

  std::optional<WORD> Execute(HWND client, HGLOBAL commands, const std::string& text) {
    const std::string mode = Script("Execute", "answer");
    OutputDebugString(("PROGMAN: " + text + " (" + mode + ")\r\n").c_str());
    if (lstrcmpi(mode.c_str(), "silent") == 0) return std::nullopt;
    if (lstrcmpi(mode.c_str(), "refuse") == 0) return WORD{0};
    // In late mode too the commands run at once; just the answer is delayed, so the file changes
    // before the client hears of it.
    const WORD status = Run(text);
    if (lstrcmpi(mode.c_str(), "late") != 0) return status;
    late.push_back({client, commands, status});
    // Setting a timer that is already running restarts it, so requests that arrive while others
    // wait are all answered together, LateMs after the last of them.
    SetTimer(hwnd, kLateTimer, GetPrivateProfileInt("ProgramManager", "LateMs", 2000, kScript), nullptr);
    return std::nullopt;
  }

  void AnswerLate() {
    // Windows timers repeat until killed; without this the message would keep coming with nothing
    // left to answer.
    KillTimer(hwnd, kLateTimer);
    for (const Pending& pending : late) server.Acknowledge(hwnd, pending.client, pending.status, pending.commands);
    late.clear();
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    SetBkMode(dc, TRANSPARENT);
    int y = 4;
    // Reads the profile file at each paint, so the InvalidateRect in Run is enough to bring new
    // groups and items on screen. Items are indented under their group.
    for (const std::string& group : store.Groups()) {
      TextOut(dc, 4, y, group.c_str(), static_cast<int>(group.size()));
      y += kLineHeight;
      for (const std::string& item : store.Items(group)) {
        TextOut(dc, 24, y, item.c_str(), static_cast<int>(item.size()));
        y += kLineHeight;
      }
    }
    EndPaint(hwnd, &paint);
  }
};

ProgramManager* g_manager = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_manager != nullptr) {
    // Set just before the server sees the message, so a script changed while the program runs
    // applies to the next initiate.
    if (message == WM_DDE_INITIATE) g_manager->server.set_answers_initiate(
        lstrcmpi(ProgramManager::Script("Initiate", "answer").c_str(), "silent") != 0);
    // The server gets first look at each message; what it does not handle goes on to the switch.
    if (g_manager->server.Handle(hwnd, message, wParam, lParam)) return 0;
  }
  switch (message) {
    case WM_PAINT:
      if (g_manager != nullptr) {
        g_manager->Paint();
        return 0;
      }
      break;
    case WM_TIMER:
      if (g_manager != nullptr && wParam == kLateTimer) g_manager->AnswerLate();
      return 0;
    case WM_DESTROY:
      if (g_manager != nullptr) g_manager->server.TerminateAll(hwnd);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int WinMainProc(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  if (previous) return 0;  // one Program Manager in a session
  WNDCLASS window_class{};
  window_class.lpfnWndProc = Proc;
  window_class.hInstance = instance;
  window_class.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = kClassName;
  RegisterClass(&window_class);
  ProgramManager manager;
  // Set before CreateWindow, which already sends messages to Proc.
  g_manager = &manager;
  manager.hwnd = CreateWindow(kClassName, "Program Manager", WS_OVERLAPPEDWINDOW, 40, 40, 320, 240, nullptr,
                              nullptr, instance, nullptr);
  ShowWindow(manager.hwnd, show);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  // The manager is a local of this function, so the pointer is cleared before it goes out of
  // scope; Proc then falls back to its default handling.
  g_manager = nullptr;
  return 0;
}

}  // namespace

ORV_PROGRAM(PROGMAN, WinMainProc);
