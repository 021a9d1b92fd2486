/*
 * Reads and writes the resource block: a header and a directory of fixed-size entries, followed by
 * names and data. The reader checks the header once, when it is made, and decodes an entry afresh
 * each time, so Find passes through the same checks as a direct lookup. The views it returns point
 * into the caller's block, which must outlive them. The writer only collects entries in Add;
 * Finish lays them all out at once.
 */
#include "platform/kernel/resource_block.h"

#include <cstring>

#include "platform/kernel/ansi.h"
#include "platform/kernel/module.h"

namespace orv {

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 16;
constexpr DWORD kNameBit = 0x80000000u;
constexpr std::size_t kMaxBlockSize = 0x7FFFFFFF;

// Builds the value from its highest byte down, so the host's byte order does not matter: bytes 10
// 01 00 00 (hex) give 0x110. The caller makes sure that four bytes exist at `at`.
DWORD ReadU32(std::span<const std::byte> bytes, std::size_t at) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<DWORD>(bytes[at + i]);
  return value;
}

void PutU32(std::vector<std::byte>& out, std::size_t at, std::size_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool ResourceKey::Matches(const ResourceKey& other) const {
  if (is_name() != other.is_name()) return false;
  return is_name() ? ansi::EqualNoCase(name, other.name) : id == other.id;
}

ResourceBlockReader::ResourceBlockReader(std::span<const std::byte> block) {
  if (block.size() < kHeaderSize ||
      std::memcmp(block.data(), kResourceBlockMagic, sizeof kResourceBlockMagic) != 0) {
    return;
  }
  std::size_t size = ReadU32(block, 8);
  std::size_t count = ReadU32(block, 12);
  if (size < kHeaderSize || size > block.size()) return;
  // Dividing the room cannot overflow as multiplying the count could: 64 bytes hold (64 - 16) / 16
  // = 3 entries. This check lets entry() read the directory without testing its position.
  if (count > (size - kHeaderSize) / kEntrySize) return;
  block_ = block.first(size);
  count_ = count;
}

std::optional<ResourceKey> ResourceBlockReader::KeyAt(DWORD key) const {
  if (key < 0x10000) return ResourceKey{static_cast<WORD>(key), {}};
  // Values from 0x10000 up to bit 31 are neither an id nor a name.
  if ((key & kNameBit) == 0) return std::nullopt;
  std::size_t at = key & ~kNameBit;
  if (at >= block_.size()) return std::nullopt;
  std::size_t length = static_cast<std::size_t>(block_[at]);
  // A zero length is refused, since an empty name would pass for id 0. In a block of 100 bytes, a
  // name at 90 has at most 9 characters after its length byte.
  if (length == 0 || length > block_.size() - at - 1) return std::nullopt;
  return ResourceKey{0, {reinterpret_cast<const char*>(block_.data() + at + 1), length}};
}

std::optional<ResourceBlockReader::Entry> ResourceBlockReader::entry(std::size_t index) const {
  if (index >= count_) return std::nullopt;
  std::size_t at = kHeaderSize + index * kEntrySize;
  auto type = KeyAt(ReadU32(block_, at));
  auto name = KeyAt(ReadU32(block_, at + 4));
  std::size_t offset = ReadU32(block_, at + 8);
  std::size_t size = ReadU32(block_, at + 12);
  // The offset is tested first, so the subtraction cannot wrap below zero.
  if (!type || !name || offset > block_.size() || size > block_.size() - offset) {
    return std::nullopt;
  }
  return Entry{*type, *name, block_.subspan(offset, size)};
}

// The first match in directory order wins; damaged entries are passed over.
std::optional<std::size_t> ResourceBlockReader::Find(const ResourceKey& type,
                                                     const ResourceKey& name) const {
  for (std::size_t i = 0; i < count_; ++i) {
    auto found = entry(i);
    if (found && found->type.Matches(type) && found->name.Matches(name)) return i;
  }
  return std::nullopt;
}

bool ResourceBlockWriter::Add(const ResourceKey& type, const ResourceKey& name,
                              std::vector<std::byte> data) {
  // The length must fit the single byte that Finish writes before a name.
  if (type.name.size() > 255 || name.name.size() > 255) return false;
  entries_.push_back(
      {type.id, std::string(type.name), name.id, std::string(name.name), std::move(data)});
  return true;
}

std::vector<std::byte> ResourceBlockWriter::Finish() const {
  std::vector<std::byte> out(kHeaderSize + entries_.size() * kEntrySize);
  std::memcpy(out.data(), kResourceBlockMagic, sizeof kResourceBlockMagic);
  // Appends a name and returns its key. With two entries the directory ends at 48, so the first
  // name gets key 0x80000030.
  auto key = [&out](WORD id, const std::string& name) -> std::size_t {
    if (name.empty()) return id;
    std::size_t at = out.size();
    out.push_back(static_cast<std::byte>(name.size()));
    for (char c : name) out.push_back(static_cast<std::byte>(c));
    return kNameBit | at;
  };
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t at = kHeaderSize + i * kEntrySize;
    PutU32(out, at, key(entries_[i].type_id, entries_[i].type_name));
    PutU32(out, at + 4, key(entries_[i].name_id, entries_[i].name_name));
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Aligned, so that a header read through LockResource's pointer is a well-formed access.
    out.resize((out.size() + 3) & ~std::size_t{3});
    if (out.size() > kMaxBlockSize) return {};
    std::size_t at = kHeaderSize + i * kEntrySize;
    PutU32(out, at + 8, out.size());
    PutU32(out, at + 12, entries_[i].data.size());
    out.insert(out.end(), entries_[i].data.begin(), entries_[i].data.end());
  }
  if (out.size() > kMaxBlockSize) return {};
  PutU32(out, 8, out.size());
  PutU32(out, 12, entries_.size());
  return out;
}

}  // namespace orv
