// What a module file declares about itself: its name, its export table and its entry points.
//
//   ORV_LIBRARY(ORVCFG, LibMain, WEP,
//               ORV_EXPORT(101, "CONFIGWRITEITEM", CONFIGWRITEITEM),
//               ORV_EXPORT(102, "CONFIGREADITEM", CONFIGREADITEM));
//
// The loader finds exports by ordinal or by name, case-insensitively.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

namespace orv {

struct ExportEntry {
  WORD ordinal;
  const char* name;  // upper case
  FARPROC address;
};

// LibMain(instance, data segment, heap size, command line) returns nonzero on success.
using LibMainProc = int (*)(HINSTANCE, WORD, WORD, LPSTR);
// WEP(WEP_FREE_DLL or WEP_SYSTEM_EXIT).
using WepProc = int (*)(int);
using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

struct ModuleDefinition {
  const char* name;  // the module name, upper case ("ORVCFG")
  const ExportEntry* exports;
  std::size_t export_count;
  LibMainProc lib_main;
  WepProc wep;
  WinMainProc win_main;  // programs only
};

// Tells the loader about a module file while it is mapped: from before any of its code is called
// to after the last of it has run.
ORV_API void RegisterModuleImage(const ModuleDefinition* definition);
ORV_API void UnregisterModuleImage(const ModuleDefinition* definition);

class ModuleRegistrar {
public:
  explicit ModuleRegistrar(const ModuleDefinition* definition) : definition_(definition) {
    RegisterModuleImage(definition);
  }
  ~ModuleRegistrar() { UnregisterModuleImage(definition_); }
  ModuleRegistrar(const ModuleRegistrar&) = delete;
  ModuleRegistrar& operator=(const ModuleRegistrar&) = delete;

private:
  const ModuleDefinition* definition_;
};

template <class F>
FARPROC ToFarProc(F* function) { return reinterpret_cast<FARPROC>(function); }

}  // namespace orv

inline constexpr int WEP_SYSTEM_EXIT = 1;
inline constexpr int WEP_FREE_DLL = 0;

#define ORV_EXPORT(ordinal, name, address) ::orv::ExportEntry{ordinal, name, ::orv::ToFarProc(address)}

#define ORV_MODULE_IMPL_(module, libmain, wep, winmain, ...)                                      \
  namespace {                                                                                     \
  const ::orv::ExportEntry orv_module_exports_[] = {__VA_ARGS__ __VA_OPT__(, )::orv::ExportEntry{ \
      0, nullptr, nullptr}};                                                                      \
  const ::orv::ModuleDefinition orv_module_definition_ = {                                        \
      #module, orv_module_exports_, sizeof(orv_module_exports_) / sizeof(orv_module_exports_[0]) - 1, \
      libmain, wep, winmain};                                                                     \
  const ::orv::ModuleRegistrar orv_module_registrar_{&orv_module_definition_};                   \
  }

// A library: LibMain and WEP may be nullptr.
#define ORV_LIBRARY(module, libmain, wep, ...) ORV_MODULE_IMPL_(module, libmain, wep, nullptr, __VA_ARGS__)
// A program, run as a task of the session by WinExec and LoadModule.
#define ORV_PROGRAM(module, winmain, ...) ORV_MODULE_IMPL_(module, nullptr, nullptr, winmain, __VA_ARGS__)
