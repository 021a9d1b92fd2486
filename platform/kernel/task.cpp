// Programs as tasks of the session: WinExec and LoadModule.
#include "platform/kernel/task.h"

#include <cstring>
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"

namespace {

// The cut falls before the last backslash: "C:\ORV\X.EXE" gives "C:\ORV", while "C:\X.EXE" has its
// backslash at index 2 and gives "C:\". A path with no backslash gives an empty folder.
std::string FolderOf(const std::string& dos_path) {
  std::size_t cut = dos_path.find_last_of('\\');
  if (cut == std::string::npos) return {};
  // The root keeps its backslash: "C:\".
  return dos_path.substr(0, cut == 2 ? 3 : cut);
}

// Starts the program of an already loaded module as a new task.
HINSTANCE StartTask(HINSTANCE module, const std::string& arguments, UINT show) {
  // The caller's load of the module is handed over here. The error path below gives it back at
  // once; otherwise the last closure passed to Spawn does so.
  orv::Session& session = orv::Session::Get();
  orv::Module* program = session.modules().Find(module);
  if (program == nullptr || program->definition == nullptr || program->definition->win_main == nullptr) {
    FreeLibrary(module);
    return HINSTANCE(LOADERR_INVALID_EXE);
  }
  HINSTANCE previous;
  // This search must come before Spawn, or the new task would find itself and be told that an
  // earlier instance exists.
  for (orv::Task* task : session.scheduler().Tasks()) {
    if (task->instance() == module) previous = module;
  }
  orv::WinMainProc win_main = program->definition->win_main;
  // The closures capture by value because the task can outlive this call: Yield returns at the
  // task's first wait, when WinMain may still be using its arguments.
  session.scheduler().Spawn(
      program->name, module, FolderOf(program->dos_path),
      [win_main, module, previous, arguments, show] {
        // WinMain takes a writable command line, and the captured string is const inside the
        // lambda, so the task gets a copy of its own.
        std::string line = arguments;
        return win_main(module, previous, line.data(), show);
      },
      [module](orv::Task&) { FreeLibrary(module); });
  // The new task runs until it first waits, as on Win16.
  session.scheduler().Yield();
  return module;
}

}  // namespace

HINSTANCE WINAPI WinExec(LPCSTR commandLine, UINT show) {
  if (commandLine == nullptr) return HINSTANCE(LOADERR_FILE_NOT_FOUND);
  std::string line = commandLine;
  // The first run of non-spaces is the program and the rest its arguments: "  A.EXE  x y" gives
  // "A.EXE" and "x y". Spaces inside and after the arguments are kept.
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return HINSTANCE(LOADERR_FILE_NOT_FOUND);
  std::size_t end = line.find(' ', start);
  std::string program = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::size_t rest = end == std::string::npos ? std::string::npos : line.find_first_not_of(' ', end);
  std::string arguments = rest == std::string::npos ? "" : line.substr(rest);
  return LoadProgram(program.c_str(), arguments.c_str(), show);
}

HINSTANCE WINAPI LoadModule(LPCSTR moduleName, LPVOID parameterBlock) {
  if (moduleName == nullptr) return HINSTANCE(LOADERR_FILE_NOT_FOUND);
  std::string arguments;
  UINT show = SW_SHOWNORMAL;
  if (auto* block = static_cast<const LOADPARMS*>(parameterBlock)) {
    if (block->lpszCmdLine != nullptr) {
      // A length byte, then the text.
      auto length = static_cast<std::size_t>(static_cast<BYTE>(block->lpszCmdLine[0]));
      // The count is an upper limit: a NUL that comes earlier ends the text.
      arguments.assign(block->lpszCmdLine + 1, strnlen(block->lpszCmdLine + 1, length));
    }
    // Any other first word leaves SW_SHOWNORMAL in force.
    if (block->lpShow != nullptr && block->lpShow[0] == 2) show = block->lpShow[1];
  }
  return LoadProgram(moduleName, arguments.c_str(), show);
}

HINSTANCE LoadProgram(LPCSTR program, LPCSTR arguments, UINT show) {
  std::string name = program;
  std::size_t base = name.find_last_of("\\/:");
  // The search for a dot starts after the last separator, so a dot in a folder name does not
  // count: "C:\ORV.1\SHELL" becomes "C:\ORV.1\SHELL.EXE".
  if (name.find('.', base == std::string::npos ? 0 : base + 1) == std::string::npos) name += ".EXE";
  HINSTANCE module = orv::Session::Get().modules().Load(name);
  // A value below 32 is a load error, passed on unchanged with no task started.
  if (module.value() < 32) return module;
  return StartTask(module, arguments != nullptr ? arguments : "", show);
}
