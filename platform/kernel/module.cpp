// The module loader. A module file is an ELF shared object that declares its definition (name,
// exports, entry points) with ORV_LIBRARY or ORV_PROGRAM, or a plain file holding only a
// resource block. Files are mapped with dlopen, local to themselves; the modules a file links
// against are mapped by the dynamic linker and become modules of the table too, each holding one
// usage for every module that imports it, as on Win16.
#include "platform/kernel/module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/kernel/ansi.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"

namespace orv {

namespace {

// A module file that is mapped in the process, whether or not a session owns it.
struct Image {
  // Identifies the image: lookups and unregistering compare this address, not the module name.
  const ModuleDefinition* definition;
  // Null when the dynamic linker could not say which object holds the definition; such an image is
  // never adopted.
  link_map* map;
};

// Guards the image list only. It is not recursive, and mapping or unmapping a module file
// registers or unregisters its image, so it must not be held across dlopen or dlclose.
std::mutex g_images_mutex;
std::vector<Image>& Images() {
  static auto* images =
      new std::vector<Image>;  // registrations may outlive static destruction order
  return *images;
}

// Hands out a copy, so that callers can adopt modules and run LibMain while walking it, even
// though both may change the list itself.
std::vector<Image> ImagesSnapshot() {
  std::lock_guard lock(g_images_mutex);
  return Images();
}

// Device and inode together name a file whatever path led to it, so two DOS paths or a link to one
// file give one module.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdentityOf(const std::filesystem::path& host) {
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// Cuts after the last separator or drive colon: "C:ORVCFG.DLL" and "C:\ORV\ORVCFG.DLL" both give
// "ORVCFG.DLL".
std::string BaseName(std::string_view path) {
  auto cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Only the last dot counts, so "A.B.DLL" becomes "A.B". Pass a base name: in a whole path the last
// dot may belong to a folder.
std::string StripExtension(std::string name) {
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Reads the DT_NEEDED entries of the mapped image's dynamic section. They are offsets into the
// string table, whose own entry may come later, so the offsets are gathered first and turned into
// names after the walk. `map` must not be null.
std::vector<std::string> NeededLibraries(link_map* map) {
  std::vector<std::string> needed;
  const char* strings = nullptr;
  std::vector<std::size_t> offsets;
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    if (entry->d_tag == DT_NEEDED) offsets.push_back(entry->d_un.d_val);
  }
  if (strings == nullptr) return needed;
  for (std::size_t offset : offsets) needed.emplace_back(strings + offset);
  return needed;
}

enum class FileKind { Missing, Elf, Resources, Other };

// Judges by the first bytes, not by the extension. A file shorter than the eight-byte resource tag
// can still count as ELF from four bytes on; anything else that short is Other.
FileKind KindOfFile(const std::filesystem::path& host) {
  std::ifstream in(host, std::ios::binary);
  if (!in) return FileKind::Missing;
  char head[sizeof(kResourceBlockMagic)] = {};
  in.read(head, sizeof head);
  if (in.gcount() >= 4 && std::memcmp(head,
                                      "\x7F"
                                      "ELF",
                                      4) == 0)
    return FileKind::Elf;
  if (in.gcount() == sizeof head && std::memcmp(head, kResourceBlockMagic, sizeof head) == 0) {
    return FileKind::Resources;
  }
  return FileKind::Other;
}

// Carries an error code in the handle type; callers tell it from a real handle by its being below
// 32.
HINSTANCE LoadError(WORD code) { return HINSTANCE(code); }

}  // namespace

// Runs from the constructor of the file's static registrar, thus during dlopen or program start.
// The definition lies inside the module file, so its address leads dladdr1 to the link map that
// the loader later compares with that of its own dlopen handle.
void RegisterModuleImage(const ModuleDefinition* definition) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(definition, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    map = nullptr;
  std::lock_guard lock(g_images_mutex);
  Images().push_back({definition, map});
}

void UnregisterModuleImage(const ModuleDefinition* definition) {
  std::lock_guard lock(g_images_mutex);
  std::erase_if(Images(),
                [definition](const Image& image) { return image.definition == definition; });
}

// The table proper. Its methods take no lock; ModuleTable's public methods hold the mutex around
// them. Each Module sits behind a unique_ptr, so its address, which the handle table also keeps,
// survives growth of the vector.
struct ModuleTable::Impl {
  // Recursive because LibMain and WEP run with it held, and either may call LoadLibrary or
  // FreeLibrary on the same thread.
  std::recursive_mutex mutex;
  std::vector<std::unique_ptr<Module>> modules;  // in load order
  // Add and Remove change both vectors at the same index; ByIdentity depends on that.
  std::vector<FileId> identities;                // parallel to modules

  Module* ByDefinition(const ModuleDefinition* definition) {
    for (auto& module : modules) {
      if (module->definition == definition) return module.get();
    }
    return nullptr;
  }

  Module* ByIdentity(const FileId& id) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
      if (identities[i] == id) return modules[i].get();
    }
    return nullptr;
  }

  // Compares the whole file name with its extension, unlike FindByName, which compares module
  // names. Load has already added ".DLL" where there was no extension.
  Module* ByFileName(const std::string& name) {
    for (auto& module : modules) {
      if (ansi::EqualNoCase(BaseName(module->dos_path), name)) return module.get();
    }
    return nullptr;
  }

  // Takes ownership. The handle is allocated first, so when none is left the module is destroyed
  // on return and neither vector has changed; the caller must still undo what the module held
  // outside itself.
  Module* Add(std::unique_ptr<Module> module, FileId id) {
    WORD value = Session::Get().handles().Allocate(HandleType::Module, module.get());
    if (value == 0) return nullptr;
    module->handle = HMODULE(value);
    modules.push_back(std::move(module));
    identities.push_back(id);
    return modules.back().get();
  }

  // Destroys the Module, so `module` dangles afterwards. Its resource cache may go with it and
  // give back the resource handles, which is why the module's own handle is not the only one that
  // ends here.
  void Remove(Module* module) {
    Session::Get().handles().Release(module->handle.value());
    for (std::size_t i = 0; i < modules.size(); ++i) {
      if (modules[i].get() != module) continue;
      modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
      identities.erase(identities.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }

  std::string DosPathOf(const std::filesystem::path& host) {
    if (auto dos = Session::Get().files().ToDos(host)) return *dos;
    // A file outside every drive (linked straight into a test program): name it as if it lay in
    // the program directory.
    return Session::Get().ProgramDirectory() + "\\" + ansi::FromUtf8(host.filename().string());
  }

  // Makes a module of an image the dynamic linker has mapped, with the modules it imports.
  // `dl_handle` is a reference the module owns from now on.
  Module* Adopt(const Image& image, void* dl_handle, const std::string& dos_path) {
    // The imports first: they start before the module and end after it.
    std::vector<HMODULE> imports;
    // Import can adopt in turn, so a chain in which A needs B and B needs C enters the table as C,
    // B, A.
    for (const std::string& needed : NeededLibraries(image.map)) {
      if (Module* imported = Import(needed)) imports.push_back(imported->handle);
    }
    std::filesystem::path host = image.map->l_name;
    auto module = std::make_unique<Module>();
    module->name = ansi::Uppered(image.definition->name);
    module->dos_path = dos_path.empty() ? DosPathOf(host) : dos_path;
    module->host_path = host;
    module->definition = image.definition;
    module->dl_handle = dl_handle;
    module->usage = 1;
    module->imports = imports;
    // The module enters the table before Start, because LibMain receives its handle and may use it
    // in kernel calls.
    Module* added = Add(std::move(module), IdentityOf(host).value_or(FileId{}));
    if (added == nullptr) {
      // The module never reached the table, so Release cannot clean up: the dlopen reference and
      // the usages taken on the imports are given back by hand.
      dlclose(dl_handle);
      ReleaseAll(imports, WEP_FREE_DLL);
      return nullptr;
    }
    // On failure Start has already released the module, its dlopen reference and its imports;
    // `added` must not be touched.
    if (!Start(added)) return nullptr;
    return added;
  }

  // A library named in a module's import list: a module already loaded gains a usage, an image
  // the dynamic linker has just mapped becomes a module. Platform libraries are not modules.
  Module* Import(const std::string& needed) {
    // RTLD_NOLOAD maps nothing: it finds a library that is already in the process, but still adds
    // a reference that each path below must either keep or close.
    void* handle = dlopen(needed.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    link_map* map = nullptr;
    dlinfo(handle, RTLD_DI_LINKMAP, &map);
    for (const Image& image : ImagesSnapshot()) {
      if (image.map != map) continue;
      if (Module* known = ByDefinition(image.definition)) {
        ++known->usage;
        // The known module owns a reference of its own from when it was adopted, so this second
        // one is surplus.
        dlclose(handle);
        return known;
      }
      // Here the reference passes to the new module, which starts with the importer's usage of 1.
      // The empty path makes Adopt derive one from the host file.
      return Adopt(image, handle, "");
    }
    dlclose(handle);
    return nullptr;
  }

  // LibMain; a library whose LibMain fails is unloaded again.
  bool Start(Module* module) {
    LibMainProc lib_main = module->definition->lib_main;
    if (lib_main == nullptr) return true;
    char command_line[1] = "";
    if (lib_main(module->handle, 0, 0, command_line) != 0) return true;
    OutputDebugString(
        ("Kernel: LoadLibrary: initialisation of " + module->name + " failed\r\n").c_str());
    // LibMain may itself have raised the count. Setting it to 1 makes the Release below unload the
    // module for certain, and without WEP, since initialisation did not succeed.
    module->usage = 1;
    Release(module, WEP_FREE_DLL, false);
    return false;
  }

  // Gives up one usage and unloads at zero. WEP runs first, while the module is still mapped,
  // findable by handle and backed by its imports. With a count of 2 the first call only lowers it
  // to 1.
  void Release(Module* module, int wep_reason, bool call_wep = true) {
    if (--module->usage > 0) return;
    if (call_wep && module->definition != nullptr && module->definition->wep != nullptr) {
      module->definition->wep(wep_reason);
    }
    // The imports and the dlopen handle are taken out before Remove destroys the Module that holds
    // them.
    std::vector<HMODULE> imports = std::move(module->imports);
    void* dl_handle = module->dl_handle;
    Remove(module);
    // Closed only after Remove, so that the table never lists a module whose definition may be
    // unmapped. Resource-only files have no handle to close.
    if (dl_handle != nullptr) dlclose(dl_handle);
    // Imports go last, as the module's code and static destructors may use them until dlclose
    // returns. Each loses the one usage this module held and may unload in turn.
    ReleaseAll(imports, wep_reason);
  }

  // Works from handles rather than pointers, looking each one up again, because releasing one
  // module can unload others.
  void ReleaseAll(const std::vector<HMODULE>& handles, int wep_reason) {
    for (HMODULE handle : handles) {
      if (Module* found = Find(handle)) Release(found, wep_reason);
    }
  }

  Module* Find(HMODULE handle) {
    return Session::Get().handles().Get<Module>(handle.value(), HandleType::Module);
  }

  // Images mapped outside the loader (linked straight into the host or a test program) join the
  // session as modules that stay loaded until it ends.
  void AdoptLinkedImages() {
    for (const Image& image : ImagesSnapshot()) {
      // Checked anew for every image: adopting an earlier one may already have brought this one in
      // as an import.
      if (image.map == nullptr || ByDefinition(image.definition) != nullptr) continue;
      void* handle = dlopen(image.map->l_name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
      if (handle != nullptr) Adopt(image, handle, "");
    }
  }

  // A name with a path is resolved as given and may come back with `exists` false. A bare name is
  // tried in the current, Windows, system and program directories in that order, and comes back
  // only when found.
  std::optional<dos::ResolvedPath> Search(const std::string& name) {
    dos::FileSystem& files = Session::Get().files();
    bool has_path = name.find_first_of("\\/:") != std::string::npos;
    if (has_path) return files.Resolve(name);
    Session& session = Session::Get();
    for (const std::string& folder : {files.CurrentDirectory(), session.WindowsDirectory(),
                                      session.SystemDirectory(), session.ProgramDirectory()}) {
      std::string candidate = folder;
      // Folders may or may not end in a backslash, as a drive root does; this avoids doubling it.
      if (candidate.empty() || candidate.back() != '\\') candidate += '\\';
      auto resolved = files.Resolve(candidate + name);
      if (resolved && resolved->exists) return resolved;
    }
    return std::nullopt;
  }

  // Tries the cheap answers first: a loaded module of that file name, then a loaded module of the
  // same file, and only then a new mapping. The two early hits add a usage and do not run LibMain
  // again.
  HINSTANCE Load(std::string name) {
    if (name.empty()) return LoadError(LOADERR_FILE_NOT_FOUND);
    // Only the last part of the path is checked for a dot, so "C:\A.B\FOO" becomes
    // "C:\A.B\FOO.DLL".
    if (BaseName(name).find('.') == std::string::npos) name += ".DLL";

    bool has_path = name.find_first_of("\\/:") != std::string::npos;
    // A bare name matches a loaded module wherever that was loaded from, before any folder is
    // searched. With a path, the file itself decides, through its identity.
    if (!has_path) {
      if (Module* loaded = ByFileName(name)) {
        ++loaded->usage;
        return loaded->handle;
      }
    }
    auto resolved = Search(name);
    // No result for a bare name means that no folder had the file; for a name with a path, that
    // the path itself did not resolve.
    if (!resolved) return LoadError(has_path ? LOADERR_PATH_NOT_FOUND : LOADERR_FILE_NOT_FOUND);
    if (!resolved->exists) {
      // Tells a missing file in an existing folder (2) from a missing folder (3).
      bool folder_exists = std::filesystem::is_directory(resolved->host.parent_path());
      return LoadError(folder_exists ? LOADERR_FILE_NOT_FOUND : LOADERR_PATH_NOT_FOUND);
    }
    auto id = IdentityOf(resolved->host);
    if (!id) return LoadError(LOADERR_FILE_NOT_FOUND);
    // Catches a file already loaded under another path, which the name check above cannot see.
    if (Module* loaded = ByIdentity(*id)) {
      ++loaded->usage;
      return loaded->handle;
    }

    switch (KindOfFile(resolved->host)) {
      case FileKind::Missing:
        // The file was there a moment ago when its identity was read, so failing to open it now is
        // reported as a sharing error.
        return LoadError(LOADERR_SHARING);
      case FileKind::Other:
        return LoadError(LOADERR_INVALID_EXE);
      case FileKind::Resources:
        return LoadResourceFile(*resolved, *id);
      case FileKind::Elf:
        break;
    }

    // RTLD_NOW makes unresolved symbols fail here, where they become an error code, rather than at
    // a later call.
    void* handle = dlopen(resolved->host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      OutputDebugString(
          ("Kernel: LoadLibrary: " + resolved->dos + ": " + dlerror() + "\r\n").c_str());
      return LoadError(LOADERR_INVALID_EXE);
    }
    link_map* map = nullptr;
    dlinfo(handle, RTLD_DI_LINKMAP, &map);
    // A module file has registered its image by the time dlopen returns. An ELF file with no
    // matching image declares no definition and is refused below as an invalid program file.
    for (const Image& image : ImagesSnapshot()) {
      if (image.map != map) continue;
      Module* module = Adopt(image, handle, resolved->dos);
      return module != nullptr ? module->handle : LoadError(LOADERR_DLL_INIT_FAILED);
    }
    dlclose(handle);
    return LoadError(LOADERR_INVALID_EXE);
  }

  // The definition and dlopen handle stay null, which later makes Release skip WEP and dlclose,
  // and GetProcAddress find nothing. The module is named after its file: "C:\ORV\ICONS.RES" gives
  // "ICONS".
  HINSTANCE LoadResourceFile(const dos::ResolvedPath& resolved, FileId id) {
    std::ifstream in(resolved.host, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto module = std::make_unique<Module>();
    module->name = ansi::Uppered(StripExtension(BaseName(resolved.dos)));
    module->dos_path = resolved.dos;
    module->host_path = resolved.host;
    module->usage = 1;
    module->resources.resize(bytes.size());
    std::memcpy(module->resources.data(), bytes.data(), bytes.size());
    Module* added = Add(std::move(module), id);
    return added != nullptr ? added->handle : LoadError(LOADERR_OUT_OF_MEMORY);
  }
};

ModuleTable::ModuleTable() : impl_(std::make_unique<Impl>()) {}

ModuleTable::~ModuleTable() = default;

void ModuleTable::AdoptLinkedImages() {
  std::lock_guard lock(impl_->mutex);
  impl_->AdoptLinkedImages();
}

HINSTANCE ModuleTable::Load(const std::string& dosName) {
  std::lock_guard lock(impl_->mutex);
  // Images registered since the last call join first, so that the name and identity checks in Load
  // find them instead of adopting them a second time.
  impl_->AdoptLinkedImages();
  return impl_->Load(dosName);
}

void ModuleTable::Free(HINSTANCE instance) {
  std::lock_guard lock(impl_->mutex);
  if (Module* module = impl_->Find(instance)) impl_->Release(module, WEP_FREE_DLL);
}

// The lock covers the lookup only. The pointer stays good until the module is unloaded, and taking
// it adds no usage.
Module* ModuleTable::Find(HMODULE handle) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Find(handle);
}

// Folder and extension are dropped, so "C:\ORV\ORVCFG.DLL" and "orvcfg" both find ORVCFG. The
// first match in load order wins.
Module* ModuleTable::FindByName(const std::string& name) {
  std::lock_guard lock(impl_->mutex);
  std::string wanted = StripExtension(BaseName(name));
  for (auto& module : impl_->modules) {
    if (ansi::EqualNoCase(module->name, wanted)) return module.get();
  }
  return nullptr;
}

void ModuleTable::UnloadAll() {
  std::lock_guard lock(impl_->mutex);
  // Importers before the modules they import: the latest loaded first.
  while (!impl_->modules.empty()) {
    Module* last = impl_->modules.back().get();
    // Drops whatever usages are left, so that Release unloads the module and the loop moves on.
    // The last entry is fetched anew each round because a release can take imports out of the
    // table as well.
    last->usage = 1;
    impl_->Release(last, WEP_SYSTEM_EXIT);
  }
}

}  // namespace orv

using orv::Module;
using orv::Session;

HINSTANCE WINAPI LoadLibrary(LPCSTR libFileName) {
  if (libFileName == nullptr) return HINSTANCE(LOADERR_FILE_NOT_FOUND);
  return Session::Get().modules().Load(libFileName);
}

void WINAPI FreeLibrary(HINSTANCE instance) { Session::Get().modules().Free(instance); }

// Adds no usage, so the handle must not be paired with a FreeLibrary.
HMODULE WINAPI GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr) return nullptr;
  Module* module = Session::Get().modules().FindByName(moduleName);
  return module != nullptr ? module->handle : nullptr;
}

int WINAPI GetModuleUsage(HINSTANCE instance) {
  Module* module = Session::Get().modules().Find(instance);
  return module != nullptr ? module->usage : 0;
}

// Returns the length actually stored: "C:\ORV\ORVCFG.DLL" with a size of 10 gives the 9 characters
// "C:\ORV\OR" and a terminator.
int WINAPI GetModuleFileName(HINSTANCE instance, LPSTR fileName, int size) {
  Module* module = Session::Get().modules().Find(instance);
  if (module == nullptr || fileName == nullptr || size <= 0) return 0;
  lstrcpyn(fileName, module->dos_path.c_str(), size);
  return lstrlen(fileName);
}

FARPROC WINAPI GetProcAddress(HINSTANCE instance, LPCSTR procName) {
  Module* module = Session::Get().modules().Find(instance);
  if (module == nullptr || module->definition == nullptr || procName == nullptr) return nullptr;
  const orv::ModuleDefinition& definition = *module->definition;
  // The count leaves out the closing entry that the macros append, whose name is null and must not
  // reach the comparison.
  for (std::size_t i = 0; i < definition.export_count; ++i) {
    const orv::ExportEntry& entry = definition.exports[i];
    // A pointer value that fits 16 bits is an ordinal, not text: MAKEINTRESOURCE(101) is compared
    // with the ordinals and never read as a string.
    bool match =
        IS_INTRESOURCE(procName)
            ? entry.ordinal == static_cast<WORD>(reinterpret_cast<std::uintptr_t>(procName))
            : orv::ansi::EqualNoCase(entry.name, procName);
    if (match) return entry.address;
  }
  return nullptr;
}
