// Module loading: LoadLibrary, FreeLibrary, GetModuleHandle, GetModuleFileName, GetProcAddress.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/module_definition.h"
#include "platform/kernel/wintypes.h"

// LoadLibrary answers an instance handle of 32 or more, or one of these Win16 errors.
enum : WORD {
  LOADERR_OUT_OF_MEMORY = 0,
  LOADERR_FILE_NOT_FOUND = 2,
  LOADERR_PATH_NOT_FOUND = 3,
  LOADERR_SHARING = 5,
  LOADERR_INVALID_EXE = 11,
  LOADERR_DLL_INIT_FAILED = 20,
};

ORV_API HINSTANCE WINAPI LoadLibrary(LPCSTR libFileName);
ORV_API void WINAPI FreeLibrary(HINSTANCE instance);
ORV_API HMODULE WINAPI GetModuleHandle(LPCSTR moduleName);
ORV_API int WINAPI GetModuleUsage(HINSTANCE instance);
ORV_API int WINAPI GetModuleFileName(HINSTANCE instance, LPSTR fileName, int size);
// By name (case-insensitive) or by ordinal (MAKEINTRESOURCE(n)).
ORV_API FARPROC WINAPI GetProcAddress(HINSTANCE module, LPCSTR procName);

namespace orv {

struct ResourceCache;

// One loaded module: a library, a program, or a file holding only resources.
struct Module {
  HMODULE handle;
  std::string name;            // module name, upper case
  std::string dos_path;        // "C:\ORV\ORVCFG.DLL"
  std::filesystem::path host_path;
  const ModuleDefinition* definition = nullptr;  // null for resource-only files
  void* dl_handle = nullptr;
  int usage = 0;
  std::vector<HMODULE> imports;   // modules this one links against; each holds one usage
  std::vector<std::byte> resources;  // the resource block
  // The handles FindResource and LoadResource gave out for it; they end with the module.
  std::shared_ptr<ResourceCache> resource_cache;
};

// The session's module table.
class ORV_API ModuleTable {
public:
  ModuleTable();
  ~ModuleTable();

  // Returns the handle, or an error code below 32 as a handle value.
  HINSTANCE Load(const std::string& dosName);
  void Free(HINSTANCE instance);
  Module* Find(HMODULE handle);
  Module* FindByName(const std::string& name);
  // Frees every module, WEP(WEP_SYSTEM_EXIT) included; called when the session ends.
  void UnloadAll();
  // Module files mapped outside the loader (linked into the host program) join the table.
  void AdoptLinkedImages();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The resource block format is recognised by this tag at the start of a file or of a module's
// embedded block.
inline constexpr char kResourceBlockMagic[8] = {'O', 'R', 'V', 'R', 'S', 'R', 'C', '1'};

}  // namespace orv
