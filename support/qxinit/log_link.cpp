// The display library's debugger output, and the log library and log viewer it uses.
#include <cstdarg>
#include <cstdio>

#include "platform/kernel/module.h"
#include "platform/kernel/task.h"
#include "platform/kernel/trace.h"
#include "support/qxinit/display_state.h"

namespace qxinit {

// A message passes when its level is at most the talk value: with talk 1, level 1 is written and
// level 2 is dropped. Text beyond 511 characters is cut off.
void Trace(int level, const char* format, ...) {
  if (State().talk < level) return;
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  OutputDebugString(text);
}

void Warn(const std::string& text) {
  DisplayState& state = State();
  if (state.log_active && state.log_warning != nullptr) state.log_warning(0, text.c_str());
}

void Error(const std::string& text) {
  DisplayState& state = State();
  if (state.log_active && state.log_error != nullptr) state.log_error(0, text.c_str());
}

void LoadLogLibrary() {
  DisplayState& state = State();
  HINSTANCE library = LoadLibrary("qxlog.dll");
  if (library.value() < 32) {
    Trace(1, "[qxinit.dll] - LoadLibrary(qxlog.dll) failed with %d\n", library.value());
    return;
  }
  state.log_library = library;
  state.log_error = reinterpret_cast<LOGERRORPROC>(GetProcAddress(library, "Log_Error"));
  state.log_warning = reinterpret_cast<LOGERRORPROC>(GetProcAddress(library, "Log_Warning"));
  state.log_query_errors =
      reinterpret_cast<LOGQUERYPROC>(GetProcAddress(library, "Log_QueryErrors"));
  // A missing function is traced but does not undo the load. Warn, Error and StartLogViewerIfDue
  // test their own pointer, so the functions that were found stay usable.
  for (bool bound : {state.log_error != nullptr, state.log_warning != nullptr,
                     state.log_query_errors != nullptr}) {
    if (!bound)
      Trace(1, "[qxinit.dll] - Couldn't get the pointeradresses to the qxlog-functions!!!\n");
  }
}

// The pointers are cleared along with the handle because they lead into the freed library; the
// null tests in Warn and Error rely on this.
void FreeLogLibrary() {
  DisplayState& state = State();
  if (state.log_library.value() >= 32) FreeLibrary(state.log_library);
  state.log_library = HINSTANCE();
  state.log_error = nullptr;
  state.log_warning = nullptr;
  state.log_query_errors = nullptr;
}

// Must run before FreeLogLibrary, which clears the query function. The viewer's handle is kept
// from one call to the next, so a viewer started once is not started again, while a failed start
// leaves a value below 32 and the next call tries again.
void StartLogViewerIfDue() {
  DisplayState& state = State();
  if (!state.log_active || state.log_query_errors == nullptr || state.log_query_errors() == 0)
    return;
  if (state.log_viewer.value() >= 32) {
    Trace(1, "[qxinit.dll] - orvlogview.exe is already running; Handle = %d\n",
          state.log_viewer.value());
    return;
  }
  state.log_viewer = WinExec("orvlogview.exe", SW_SHOW);
}

}  // namespace qxinit
