// Resources of modules. A resource found once keeps one HRSRC for the module's life, and one
// HGLOBAL while it is loaded, counted as Win16 counts LoadResource and FreeResource. Both handles
// name the same record, told apart by value, so neither can stand in for the other.
#include "platform/kernel/resource.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/kernel/resource_block.h"
#include "platform/kernel/session.h"

namespace orv {

// The record behind both handles. `info` is set once by FindResource; `memory` is 0 while the
// resource is not loaded, and `usage` counts the loads. `data` is a view into the module's block,
// not a copy.
struct LoadedResource {
  HMODULE module;
  std::size_t entry;
  std::span<const std::byte> data;
  WORD info = 0;
  WORD memory = 0;
  int usage = 0;
};

// Owns the records through pointers, since the handle table keeps their addresses while the vector
// grows. Copying is barred because two caches would release the same handles twice.
struct ResourceCache {
  std::vector<std::unique_ptr<LoadedResource>> resources;

  ResourceCache() = default;
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;
  ~ResourceCache() {
    // With no session running, the handles are left alone and only the records are freed.
    if (!Session::Running()) return;
    HandleSpace& handles = Session::Get().handles();
    for (auto& resource : resources) {
      handles.Release(resource->info);
      if (resource->memory != 0) handles.Release(resource->memory);
    }
  }
};

namespace {

struct EmbeddedBlock {
  const void* block;
  std::size_t size;
  link_map* map;
};

std::mutex g_blocks_mutex;
std::vector<EmbeddedBlock>& EmbeddedBlocks() {
  static auto* blocks = new std::vector<EmbeddedBlock>;  // registrations outlive static order
  return *blocks;
}

// Turns the Win16 forms of a name into one key. MAKEINTRESOURCE(101) and "#101" both give the id
// 101, while "#0", "#70000" and "#12A" are not valid numbers and stay names. A null pointer reads
// as id 0 and gives no key, as does an empty text.
std::optional<ResourceKey> KeyOf(LPCSTR text) {
  if (IS_INTRESOURCE(text)) {
    WORD id = LOWORD(reinterpret_cast<std::uintptr_t>(text));
    if (id == 0) return std::nullopt;
    return ResourceKey{id, {}};
  }
  std::string_view name(text);
  if (name.empty()) return std::nullopt;
  if (name.size() > 1 && name[0] == '#') {
    unsigned value = 0;
    auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), value);
    if (error == std::errc() && end == name.data() + name.size() && value > 0 && value <= 0xFFFF)
      return ResourceKey{static_cast<WORD>(value), {}};
  }
  return ResourceKey{0, name};
}

LoadedResource* Lookup(WORD value) {
  return Session::Get().handles().Get<LoadedResource>(value, HandleType::Resource);
}

// Both handles look up the same record, so the value must also equal the one kept as `info`; an
// HGLOBAL passed as an HRSRC is refused here. MemoryOf makes the opposite check.
LoadedResource* InfoOf(HRSRC handle) {
  LoadedResource* resource = Lookup(handle.value());
  return resource != nullptr && resource->info == handle.value() ? resource : nullptr;
}

LoadedResource* MemoryOf(HGLOBAL handle) {
  LoadedResource* resource = Lookup(handle.value());
  return resource != nullptr && resource->memory == handle.value() ? resource : nullptr;
}

}  // namespace

// The address of the block tells which mapped file it is part of; ModuleResources later matches
// that link map with the module's.
void RegisterResourceBlock(const void* block, std::size_t size) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(block, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) map = nullptr;
  std::lock_guard lock(g_blocks_mutex);
  EmbeddedBlocks().push_back({block, size, map});
}

void UnregisterResourceBlock(const void* block) {
  std::lock_guard lock(g_blocks_mutex);
  std::erase_if(EmbeddedBlocks(),
                [block](const EmbeddedBlock& entry) { return entry.block == block; });
}

// A resource-only file carries its bytes in the Module itself. Any other module is matched with
// the block registered from the same mapped file. The span is empty when there is none, and must
// not be used after the module is unloaded.
std::span<const std::byte> ModuleResources(HMODULE handle) {
  Module* module = Session::Get().modules().Find(handle);
  if (module == nullptr) return {};
  if (module->definition == nullptr) return module->resources;
  link_map* map = nullptr;
  if (module->dl_handle == nullptr || dlinfo(module->dl_handle, RTLD_DI_LINKMAP, &map) != 0) {
    return {};
  }
  std::lock_guard lock(g_blocks_mutex);
  for (const EmbeddedBlock& embedded : EmbeddedBlocks()) {
    if (embedded.map == map) return {static_cast<const std::byte*>(embedded.block), embedded.size};
  }
  return {};
}

// Reaches the bytes directly, without creating a record or a handle, so there is nothing for the
// caller to free.
std::span<const std::byte> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  auto name_key = KeyOf(name);
  auto type_key = KeyOf(type);
  if (!name_key || !type_key) return {};
  ResourceBlockReader reader(ModuleResources(instance));
  auto index = reader.Find(*type_key, *name_key);
  if (!index) return {};
  return reader.entry(*index)->data;
}

std::span<const std::byte> LoadedResourceBytes(HGLOBAL handle) {
  LoadedResource* resource = MemoryOf(handle);
  return resource != nullptr ? resource->data : std::span<const std::byte>();
}

}  // namespace orv

using orv::LoadedResource;

HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  auto name_key = orv::KeyOf(name);
  auto type_key = orv::KeyOf(type);
  if (!name_key || !type_key) return nullptr;
  orv::Module* module = orv::Session::Get().modules().Find(instance);
  if (module == nullptr) return nullptr;
  orv::ResourceBlockReader reader(orv::ModuleResources(instance));
  auto index = reader.Find(*type_key, *name_key);
  if (!index) return nullptr;

  // Made on the first successful find, so modules whose resources are never asked for carry no
  // cache.
  if (!module->resource_cache) module->resource_cache = std::make_shared<orv::ResourceCache>();
  auto& resources = module->resource_cache->resources;
  // The entry index identifies the resource, so finding it by number and by "#" text returns the
  // same HRSRC.
  for (const auto& known : resources) {
    if (known->entry == *index) return HRSRC(known->info);
  }
  auto resource = std::make_unique<LoadedResource>(
      LoadedResource{instance, *index, reader.entry(*index)->data});
  // The record joins the cache only once it has a handle; if none is left, it is destroyed on
  // return.
  WORD value = orv::Session::Get().handles().Allocate(orv::HandleType::Resource, resource.get());
  if (value == 0) return nullptr;
  resource->info = value;
  resources.push_back(std::move(resource));
  return HRSRC(value);
}

HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC handle) {
  LoadedResource* resource = orv::InfoOf(handle);
  if (resource == nullptr || resource->module != instance) return nullptr;
  // Only the first load allocates a handle. Further loads return the same HGLOBAL and raise the
  // count, and each needs its own FreeResource.
  if (resource->memory == 0) {
    resource->memory = orv::Session::Get().handles().Allocate(orv::HandleType::Resource, resource);
    if (resource->memory == 0) return nullptr;
  }
  ++resource->usage;
  return HGLOBAL(resource->memory);
}

LPVOID WINAPI LockResource(HGLOBAL handle) {
  LoadedResource* resource = orv::MemoryOf(handle);
  if (resource == nullptr) return nullptr;
  // Points straight into the module's block, so it needs no unlocking and ends with the module.
  return const_cast<std::byte*>(resource->data.data());
}

BOOL WINAPI UnlockResource(HGLOBAL) {
  // Resources stay where the block holds them: there is no lock count to keep.
  return FALSE;
}

BOOL WINAPI FreeResource(HGLOBAL handle) {
  LoadedResource* resource = orv::MemoryOf(handle);
  if (resource == nullptr) return TRUE;
  // After two loads, the first call leaves the count at 1 and the handle valid; the second gives
  // the handle back. The record and its HRSRC remain, so the resource can be loaded again.
  if (--resource->usage == 0) {
    orv::Session::Get().handles().Release(resource->memory);
    resource->memory = 0;
  }
  return FALSE;
}

DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC handle) {
  LoadedResource* resource = orv::InfoOf(handle);
  if (resource == nullptr || resource->module != instance) return 0;
  return static_cast<DWORD>(resource->data.size());
}

int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Every later failure returns 0 with an empty string in the buffer.
  buffer[0] = '\0';
  // Strings are kept as Win16 kept them: sixteen to a block, each a length byte and its text.
  auto table =
      orv::ResourceBytes(instance, MAKEINTRESOURCE(static_cast<WORD>(id / 16 + 1)), RT_STRING);
  std::size_t at = 0;
  // Id 37 lies in block 37 / 16 + 1 = 3 at position 37 % 16 = 5, so five strings are stepped over,
  // each by its length byte plus its text. The bound stops the walk in a block that ends early.
  for (unsigned skip = id % 16; skip > 0 && at < table.size(); --skip) {
    at += 1 + static_cast<std::size_t>(table[at]);
  }
  if (at >= table.size()) return 0;
  std::size_t length = static_cast<std::size_t>(table[at]);
  // A length that runs past the end of the block is refused; `at` is below the size here, so the
  // subtraction cannot wrap.
  if (length > table.size() - at - 1) return 0;
  // One byte is kept for the terminator: a 10-character string and a size of 8 give 7 characters.
  std::size_t copied = std::min(length, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, table.data() + at + 1, copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}
