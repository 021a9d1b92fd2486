// The registry's tree and its file: REGEDIT4 text, one [key path] section per key followed by
// its values ("name"="text", "name"=dword:0000000a, "name"=hex:01,02, @ for the default value).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::registry {

struct Value {
  std::string name;  // empty: the key's default value
  DWORD type = 0;
  std::string data;  // a string with its NUL, four little-endian bytes, or the bytes
};

struct ORV_API Key {
  std::string name;
  std::vector<std::unique_ptr<Key>> children;
  std::vector<Value> values;

  Key* Child(std::string_view child_name) const;  // found without regard to case
  Key& AddChild(std::string_view child_name);     // the existing one, else a new one
  bool RemoveChild(std::string_view child_name);
  Value* FindValue(std::string_view value_name);
};

// The three roots by their names in the file.
struct ORV_API Tree {
  Key classes_root{"HKEY_CLASSES_ROOT", {}, {}};
  Key current_user{"HKEY_CURRENT_USER", {}, {}};
  Key local_machine{"HKEY_LOCAL_MACHINE", {}, {}};
  Key* Root(std::string_view name);
};

struct ParseResult {
  Tree tree;
  // The first line not understood (1-based), with what is wrong; nothing for a sound file.
  std::optional<std::string> error;
};

ORV_API ParseResult ParseRegistryText(std::string_view text);
ORV_API std::string WriteRegistryText(const Tree& tree);

}  // namespace orv::registry
