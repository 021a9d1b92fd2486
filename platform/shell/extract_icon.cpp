/*
 * Turns a DOS file name and an index into an icon handle. ExtractIcon resolves the name, reads the
 * whole host file into memory and looks at its first bytes: an icon file is decoded from that
 * buffer, and a file of another kind is loaded as a module whose icon groups are walked. Both ways
 * share a special index that asks for the count, which comes back as the value of the handle.
 */
#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/resource_block.h"
#include "platform/shell/shellapi.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

// The index -1 as a 16-bit UINT.
constexpr UINT kCountIcons = 0xFFFF;

// Goes from the highest byte down, so 30 01 00 00 gives 0x130. The caller must have checked that
// at + size lies within the bytes.
DWORD ReadLittle(const std::vector<std::byte>& bytes, std::size_t at, int size) {
  DWORD value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | std::to_integer<DWORD>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

bool IsIconFile(const std::vector<std::byte>& bytes) {
  return bytes.size() >= 6 && ReadLittle(bytes, 0, 2) == 0 && ReadLittle(bytes, 2, 2) == 1;
}

// An icon file: a 6-byte header (0, 1, count), 16 bytes per image (width, height, colours,
// reserved, planes, bits, size, offset), then the images. Image `index` is its icon number.
HICON FromIconFile(const std::vector<std::byte>& bytes, UINT index) {
  const std::size_t count = ReadLittle(bytes, 4, 2);
  // Checked before an entry is read, so the reads at entry + 8 and entry + 12 stay inside the
  // buffer for an index below count.
  if (bytes.size() < 6 + count * 16) return HICON();
  if (index == kCountIcons) return HICON(static_cast<WORD>(count));
  if (index >= count) return HICON();
  const std::size_t entry = 6 + std::size_t{index} * 16;
  const std::size_t size = ReadLittle(bytes, entry + 8, 4);
  const std::size_t offset = ReadLittle(bytes, entry + 12, 4);
  // Size is compared with what is left after offset, because offset + size could wrap where size_t
  // has 32 bits.
  if (offset > bytes.size() || size > bytes.size() - offset) return HICON();
  return orv::user::IconFromImage(std::span<const std::byte>(bytes).subspan(offset, size));
}

// The icon groups of a module in the order its resources list them.
HICON FromModule(HINSTANCE module, UINT index) {
  orv::ResourceBlockReader reader(orv::ModuleResources(module));
  UINT seen = 0;
  for (std::size_t i = 0; i < reader.entry_count(); ++i) {
    auto entry = reader.entry(i);
    if (!entry || entry->type.is_name() || entry->type.id != orv::resource_type::kGroupIcon) continue;
    // Counts each group passed over, so that seen is the total once the loop has run to its end.
    if (seen++ != index) continue;
    std::string name(entry->name.name);
    // An integer id must go through MAKEINTRESOURCE; a named group is looked up by its string. The
    // copy is what is returned, since ExtractIcon frees the module right afterwards.
    HICON shared = LoadIcon(module, entry->name.is_name() ? name.c_str() : MAKEINTRESOURCE(entry->name.id));
    return shared ? CopyIcon(HINSTANCE(), shared) : HICON();
  }
  return index == kCountIcons ? HICON(static_cast<WORD>(seen)) : HICON();
}

}  // namespace

HICON WINAPI ExtractIcon(HINSTANCE, LPCSTR lpszExeFileName, UINT nIconIndex) {
  if (lpszExeFileName == nullptr) return HICON();
  auto resolved = orv::dos::Current().Resolve(lpszExeFileName);
  if (!resolved || !resolved->exists) return HICON();
  std::vector<std::byte> head;
  {
    std::ifstream in(resolved->host, std::ios::binary);
    if (!in) return HICON();
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    head.resize(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) head[i] = static_cast<std::byte>(raw[i]);
  }
  if (IsIconFile(head)) return FromIconFile(head, nIconIndex);
  HINSTANCE module = LoadLibrary(resolved->dos.c_str());
  // Values below 32 are loader errors, not modules, so there is nothing to free here.
  if (module.value() < 32) return HICON(1);
  HICON icon = FromModule(module, nIconIndex);
  FreeLibrary(module);
  return icon;
}
