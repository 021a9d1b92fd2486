// The registry calls over the file: each call reads C:\WINDOWS\REGISTRY.REG, and each change
// rewrites it whole. An open key is its path, so a key another program deleted is simply gone.
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"
#include "platform/registry/reg_file.h"
#include "platform/registry/winreg.h"

namespace orv::registry {

namespace {

// Serves the Win32 registry calls from one text file. A handle stands in g_open for a root and a
// list of key names; a call turns its handle into that path with PathOf, reads the file into a
// fresh tree with Load and walks it with Find. Calls that change something edit that tree and hand
// it to Save, and opens and creates finish with NewHandleLocked. No tree outlives its call, so a
// pointer from Find must not be kept.
constexpr char kRegistryFile[] = "C:\\WINDOWS\\REGISTRY.REG";

struct KeyPath {
  // Must be one of the three predefined roots, since Find passes RootName(root) on without a null
  // check.
  HKEY root = 0;
  std::vector<std::string> names;
};

// Guards the three variables below, and is held from the handle lookup through the save so that
// one thread's change cannot overwrite another's.
std::mutex g_mutex;
std::map<HKEY, KeyPath> g_open;
HKEY g_next = 1;
bool g_hooked = false;

const char* RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    default: return nullptr;
  }
}

// The registry as the file holds it now. `writable` is false when the file could not be read
// whole: a rewrite would lose what was not understood.
struct Registry {
  Tree tree;
  bool writable = true;
  std::filesystem::path host;
};

Registry Load() {
  Registry registry;
  auto resolved = orv::dos::Current().Resolve(kRegistryFile);
  if (!resolved) {
    registry.writable = false;
    return registry;
  }
  registry.host = resolved->host;
  // A missing file is an empty registry that stays writable, so the first change creates it.
  if (!resolved->exists) return registry;
  std::ifstream in(resolved->host, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  // A file that failed to open marks `in`. An empty file marks only `contents`, so it goes on to
  // the parser as empty text.
  if (!in) {
    registry.writable = false;
    return registry;
  }
  const std::string text = contents.str();
  ParseResult parsed = ParseRegistryText(text);
  registry.tree = std::move(parsed.tree);
  if (parsed.error) {
    OutputDebugString(("Registry: " + std::string(kRegistryFile) + " " + *parsed.error +
                       "; the registry is read-only\r\n").c_str());
    registry.writable = false;
  }
  return registry;
}

LONG Save(const Registry& registry) {
  if (!registry.writable) return ERROR_BADDB;
  const std::string text = WriteRegistryText(registry.tree);
  orv::dos::AtomicFile file(registry.host);
  if (!file.ok() || !file.Write(text.data(), text.size()) || !file.Commit()) return ERROR_BADDB;
  return ERROR_SUCCESS;
}

// Arranges for the handles to be dropped when the session ends. The callback takes g_mutex itself,
// so it must not run while this thread holds the lock. Without a running session nothing is
// hooked, and the next new handle tries again.
void HookSessionEndLocked() {
  if (g_hooked || !Session::Running()) return;
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_open.clear();
    g_next = 1;
    g_hooked = false;
  });
  g_hooked = true;
}

// The path of an open or predefined key; nothing for a handle that is neither.
std::optional<KeyPath> PathOf(HKEY key) {
  if (RootName(key) != nullptr) return KeyPath{key, {}};
  auto open = g_open.find(key);
  if (open == g_open.end()) return std::nullopt;
  return open->second;
}

std::vector<std::string> Split(LPCSTR sub_key) {
  std::vector<std::string> names;
  if (sub_key == nullptr) return names;
  std::string_view rest = sub_key;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('\\');
    std::string_view name = rest.substr(0, slash);
    if (!name.empty()) names.emplace_back(name);
    // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing and the
    // last name would repeat forever.
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return names;
}

// Refuses only CR and LF, as either would split a name or text over two lines of the file.
bool Printable(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos;
}

// The key at path (plus more names); null when any part is missing. The path takes the case the
// names have in the tree.
Key* Find(Tree& tree, KeyPath& path, const std::vector<std::string>& more = {}) {
  Key* key = tree.Root(RootName(path.root));
  // Works on a copy, so a failed search leaves path as it was. On success path also holds `more`:
  // HKEY_LOCAL_MACHINE with enum\isapnp becomes Enum, ISAPNP, ready to store under a new handle.
  std::vector<std::string> names = path.names;
  names.insert(names.end(), more.begin(), more.end());
  for (std::string& name : names) {
    key = key->Child(name);
    if (key == nullptr) return nullptr;
    name = key->name;
  }
  path.names = std::move(names);
  return key;
}

// The caller must hold g_mutex. Numbers start at 1 and skip 0, open handles and the roots: a
// g_next of 0x80000000 moves on to 0x80000003.
HKEY NewHandleLocked(KeyPath path) {
  HookSessionEndLocked();
  while (g_open.count(g_next) != 0 || RootName(g_next) != nullptr || g_next == 0) ++g_next;
  const HKEY handle = g_next++;
  g_open[handle] = std::move(path);
  return handle;
}

// A value's bytes into the caller's buffer: with none only the size; a buffer too small gets
// ERROR_MORE_DATA and the size needed.
template <class Size>
LONG CopyData(const std::string& bytes, void* out, Size* size) {
  const auto needed = static_cast<Size>(bytes.size());
  if (out == nullptr) {
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  }
  // Read before *size is overwritten, since it carries the room in and the need out: 11 bytes for
  // a buffer of 4 leave 11 in *size and the buffer untouched.
  const Size room = *size;
  *size = needed;
  if (room < needed) return ERROR_MORE_DATA;
  std::memcpy(out, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LONG CopyText(const std::string& text, LPSTR out, DWORD size) {
  if (text.size() + 1 > size) return ERROR_MORE_DATA;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return ERROR_SUCCESS;
}

}  // namespace

}  // namespace orv::registry

using namespace orv::registry;

// Options and the access mask are ignored, so a key opened with KEY_READ can also be changed.
// *result is set only on success.
LONG WINAPI RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  Registry registry = Load();
  if (Find(registry.tree, *path, Split(subKey)) == nullptr) return ERROR_FILE_NOT_FOUND;
  *result = NewHandleLocked(std::move(*path));
  return ERROR_SUCCESS;
}

LONG WINAPI RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG WINAPI RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result,
                           DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  const std::vector<std::string> names = Split(subKey);
  for (const std::string& name : names) {
    if (!Printable(name)) return ERROR_INVALID_PARAMETER;
  }
  Registry registry = Load();
  Key* parent = Find(registry.tree, *path);
  if (parent == nullptr) return ERROR_FILE_NOT_FOUND;
  bool created = false;
  // Adds each missing level on the way down: Control Panel\Colors under an empty root makes two
  // keys. The path takes child->name, the stored case, not the caller's.
  for (const std::string& name : names) {
    Key* child = parent->Child(name);
    if (child == nullptr) {
      child = &parent->AddChild(name);
      created = true;
    }
    path->names.push_back(child->name);
    parent = child;
  }
  // Opening an existing key writes nothing, so it works on a read-only registry too. A failed save
  // returns before *disposition and *result are set.
  if (created) {
    if (LONG saved = Save(registry); saved != ERROR_SUCCESS) return saved;
  }
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandleLocked(std::move(*path));
  return ERROR_SUCCESS;
}

LONG WINAPI RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG WINAPI RegCloseKey(HKEY key) {
  std::lock_guard lock(g_mutex);
  if (RootName(key) != nullptr) return ERROR_SUCCESS;
  return g_open.erase(key) > 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegDeleteKey(HKEY key, LPCSTR subKey) {
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  std::vector<std::string> names = Split(subKey);
  // Without a name there is no child to remove, so a handle cannot delete its own key or a root.
  if (names.empty()) return ERROR_INVALID_PARAMETER;
  const std::string last = names.back();
  names.pop_back();
  Registry registry = Load();
  Key* parent = Find(registry.tree, *path, names);
  // Handles to a deleted key stay in g_open and find nothing until a key with the same path is
  // created again.
  if (parent == nullptr || !parent->RemoveChild(last)) return ERROR_FILE_NOT_FOUND;
  return Save(registry);
}

LONG WINAPI RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* size, DWORD*, LPSTR keyClass, DWORD* classSize,
                         FILETIME* lastWrite) {
  if (name == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  Registry registry = Load();
  Key* found = Find(registry.tree, *path);
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  if (index >= found->children.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& child = found->children[index]->name;
  // On a short buffer *size keeps the caller's value; unlike CopyData, this does not report the
  // length needed.
  if (LONG copied = CopyText(child, name, *size); copied != ERROR_SUCCESS) return copied;
  *size = static_cast<DWORD>(child.size());
  if (keyClass != nullptr && classSize != nullptr && *classSize > 0) keyClass[0] = '\0';
  if (classSize != nullptr) *classSize = 0;
  if (lastWrite != nullptr) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG WINAPI RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
  DWORD length = size;
  return RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  Registry registry = Load();
  Key* found = Find(registry.tree, *path);
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  const Value* value = found->FindValue(valueName != nullptr ? valueName : "");
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = value->type;
  return CopyData(value->data, data, size);
}

LONG WINAPI RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, LONG* size) {
  if (value != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  Registry registry = Load();
  Key* found = Find(registry.tree, *path, Split(subKey));
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  // A key without a default value answers an empty text.
  std::string text;
  if (const Value* standard = found->FindValue(""); standard != nullptr && standard->type == REG_SZ) {
    text = standard->data.c_str();
  }
  // The size counts the NUL, so Card needs 5 bytes and a key without default text needs 1.
  return CopyData(text + '\0', value, size);
}

LONG WINAPI RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  Value value;
  value.name = valueName != nullptr ? valueName : "";
  value.type = type;
  // A bounded copy, so the search for a NUL below cannot run past the caller's size. The two bytes
  // ab without a NUL are stored as three, with one added.
  const std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
  if (type == REG_SZ) {
    // Up to the first NUL, and one line: the file keeps a value on its line.
    value.data = std::string(bytes.c_str()) + '\0';
    if (!Printable(value.data)) return ERROR_INVALID_PARAMETER;
  } else if (type == REG_DWORD) {
    if (size != 4) return ERROR_INVALID_PARAMETER;
    value.data = bytes;
  } else {
    value.data = bytes;
  }
  if (!Printable(value.name)) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(g_mutex);
  auto path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  Registry registry = Load();
  Key* found = Find(registry.tree, *path);
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  // Replacing keeps the value's place and the case of its stored name; a new value goes to the
  // end.
  if (Value* existing = found->FindValue(value.name)) {
    existing->type = value.type;
    existing->data = std::move(value.data);
  } else {
    found->values.push_back(std::move(value));
  }
  return Save(registry);
}
