// Resources: FindResource, LoadResource, LockResource, FreeResource, SizeofResource, LoadString.
// A module's resources come from the block its resource script was compiled into, embedded in
// its code or filling a resource-only file.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kernel/wintypes.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Names and types are MAKEINTRESOURCE ids, "#101" strings for ids, or names in any case.
ORV_API HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
ORV_API HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource);
// A pointer into the module's block: the bytes are read-only.
ORV_API LPVOID WINAPI LockResource(HGLOBAL resource);
ORV_API BOOL WINAPI UnlockResource(HGLOBAL resource);
// Zero when the resource was freed, as Win16 answers; each LoadResource needs one FreeResource.
ORV_API BOOL WINAPI FreeResource(HGLOBAL resource);
ORV_API DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource);
// Copies at most size - 1 characters and terminates; returns the length copied, 0 when missing.
ORV_API int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

namespace orv {

// The module's resource block, whether it came from a file or is embedded in the module's code;
// empty when it has none. Valid while the module is loaded.
ORV_API std::span<const std::byte> ModuleResources(HMODULE module);

// One resource's bytes without handles, for the loaders of the layers above (LoadBitmap,
// LoadCursor, LoadMenu, LoadAccelerators, dialogs); empty when there is no such resource.
ORV_API std::span<const std::byte> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type);
// The bytes behind a handle from LoadResource, for GlobalLock and GlobalSize; empty for others.
ORV_API std::span<const std::byte> LoadedResourceBytes(HGLOBAL resource);

// A block embedded in a module's code. The source that the resource compiler writes holds one
// of these; the kernel finds the module by the block's address.
ORV_API void RegisterResourceBlock(const void* block, std::size_t size);
ORV_API void UnregisterResourceBlock(const void* block);

class ResourceBlockRegistrar {
public:
  ResourceBlockRegistrar(const void* block, std::size_t size) : block_(block) {
    RegisterResourceBlock(block, size);
  }
  ~ResourceBlockRegistrar() { UnregisterResourceBlock(block_); }
  ResourceBlockRegistrar(const ResourceBlockRegistrar&) = delete;
  ResourceBlockRegistrar& operator=(const ResourceBlockRegistrar&) = delete;

private:
  const void* block_;
};

}  // namespace orv
