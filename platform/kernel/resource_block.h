// The resource block: what the resource compiler makes of a module's script, embedded in the
// module or filling a resource-only file. Layout (little-endian, docs/resource-scripts.md):
//
//   header     "ORVRSRC1", u32 block size, u32 entry count
//   directory  per entry: u32 type key, u32 name key, u32 data offset, u32 data size
//   names      u8 length + Windows-1252 bytes, for keys that are strings
//   data       each resource's bytes, 4-aligned
//
// A key below 0x10000 is an id; a key with bit 31 set holds the offset of a name.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv {

// The Win16 resource type numbers.
namespace resource_type {
inline constexpr WORD kCursor = 1;
inline constexpr WORD kBitmap = 2;
inline constexpr WORD kIcon = 3;
inline constexpr WORD kMenu = 4;
inline constexpr WORD kDialog = 5;
inline constexpr WORD kString = 6;
inline constexpr WORD kAccelerator = 9;
inline constexpr WORD kRcData = 10;
inline constexpr WORD kGroupCursor = 12;
inline constexpr WORD kGroupIcon = 14;
}  // namespace resource_type

// A resource's type or name: an id, or (when `name` is not empty) a string, matched without
// regard to case.
struct ResourceKey {
  WORD id = 0;
  std::string_view name;

  bool is_name() const { return !name.empty(); }
  bool Matches(const ResourceKey& other) const;
};

// Reads a block it does not own. Every offset and size is checked against the block: an entry
// that points outside it is never found, and a block whose header is damaged has no entries.
class ORV_API ResourceBlockReader {
public:
  struct Entry {
    ResourceKey type;
    ResourceKey name;
    std::span<const std::byte> data;
  };

  explicit ResourceBlockReader(std::span<const std::byte> block);

  bool valid() const { return !block_.empty(); }
  std::size_t entry_count() const { return count_; }
  // Null for an entry that is damaged.
  std::optional<Entry> entry(std::size_t index) const;
  std::optional<std::size_t> Find(const ResourceKey& type, const ResourceKey& name) const;

private:
  std::optional<ResourceKey> KeyAt(DWORD key) const;

  std::span<const std::byte> block_;
  std::size_t count_ = 0;
};

class ORV_API ResourceBlockWriter {
public:
  // False when a name is longer than 255 characters; the entry is not added.
  bool Add(const ResourceKey& type, const ResourceKey& name, std::vector<std::byte> data);
  // Empty when the block would not fit its 31-bit offsets.
  std::vector<std::byte> Finish() const;

private:
  struct Pending {
    WORD type_id;
    std::string type_name;
    WORD name_id;
    std::string name_name;
    std::vector<std::byte> data;
  };
  std::vector<Pending> entries_;
};

}  // namespace orv
