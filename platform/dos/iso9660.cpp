/*
 * Reads a disc's file system through a block-reading callback. Open checks the descriptor and
 * keeps the root entry; Find and Walk descend from that root through List, which has ParseRecord
 * turn the bytes of each directory block into entries. ReadFile then follows an entry's extent
 * block by block. Nothing read from a directory is cached, so each look-up reads its blocks again.
 */
#include "platform/dos/iso9660.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/ansi.h"

namespace orv::dos {
namespace {

constexpr DWORD kBlock = 2048;
constexpr int kMaxDepth = 8;                    // ISO 9660 allows eight levels
constexpr DWORD kMaxDirectoryBytes = 1u << 20;  // far more than any disc's directory
// The bytes ahead of the name; the last of them, at offset 32, holds the name's length.
constexpr std::size_t kRecordFixed = 33;

// Fields are read from their big-endian copy, which CD-i discs and ISO 9660 discs both carry.
DWORD Big32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

// The entry of one directory record; nothing when it does not fit the volume.
std::optional<IsoEntry> ParseRecord(const BYTE* record, std::size_t length, DWORD blocks) {
  if (length < kRecordFixed) return std::nullopt;
  const std::size_t name_length = record[32];
  // The test above keeps this subtraction from wrapping: a 34-byte record has room for a name of
  // one byte at most.
  if (name_length > length - kRecordFixed) return std::nullopt;
  IsoEntry entry;
  entry.extent = Big32(record + 6);
  entry.size = Big32(record + 14);
  entry.directory = (record[25] & 0x02) != 0;
  const DWORD extent_blocks = (entry.size + kBlock - 1) / kBlock;
  // Compared by subtraction because extent plus length could overflow; the first test keeps the
  // difference from going below zero.
  if (entry.extent > blocks || extent_blocks > blocks - entry.extent) return std::nullopt;
  std::string name(reinterpret_cast<const char*>(record + 33), name_length);
  // The one-byte names 0 and 1 stand for the directory itself and its parent. They become empty,
  // which List takes as the sign to skip them.
  if (name_length == 1 && (name[0] == '\0' || name[0] == '\1')) {
    name.clear();
  } else {
    name = name.substr(0, name.find(';'));
    if (!name.empty() && name.back() == '.') name.pop_back();  // "NAME." of a file without extension
    // Walk joins names with a backslash, so a name containing one would read as two components.
    // Refusing the record makes the whole List fail.
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return std::nullopt;
  }
  entry.name = std::move(name);
  entry.record.assign(record, record + length);
  return entry;
}

}  // namespace

std::optional<IsoVolume> IsoVolume::Open(BlockReader reader, DWORD blocks, bool cdi) {
  IsoVolume volume;
  volume.descriptor_.resize(kBlock);
  // The size is tested first, so a volume of fewer than 17 blocks is never asked for block 16.
  if (blocks <= kVolumeDescriptorBlock || !reader(kVolumeDescriptorBlock, volume.descriptor_.data())) {
    return std::nullopt;
  }
  const char* wanted = cdi ? "CD-I " : "CD001";
  if (std::memcmp(volume.descriptor_.data() + 1, wanted, 5) != 0) return std::nullopt;
  // The root's record is embedded in the descriptor: 33 fixed bytes and a one-byte name.
  auto root = ParseRecord(volume.descriptor_.data() + 156, 34, blocks);
  if (!root || !root->directory) return std::nullopt;
  root->name.clear();
  volume.root_ = std::move(*root);
  volume.reader_ = std::move(reader);
  volume.blocks_ = blocks;
  return volume;
}

std::string IsoVolume::VolumeId() const {
  std::string id(reinterpret_cast<const char*>(descriptor_.data() + 40), 32);
  // The explicit count of 2 makes the null part of the set. For an all-blank field the search
  // gives npos, npos + 1 is 0, and the whole string is erased.
  id.erase(id.find_last_not_of(" \0", std::string::npos, 2) + 1);
  return id;
}

// After a failure, entries still holds the records parsed before it.
bool IsoVolume::List(const IsoEntry& directory, std::vector<IsoEntry>& entries) const {
  entries.clear();
  if (!directory.directory || directory.size > kMaxDirectoryBytes) return false;
  const DWORD count = (directory.size + kBlock - 1) / kBlock;
  std::vector<BYTE> block(kBlock);
  for (DWORD index = 0; index < count; ++index) {
    if (!reader_(directory.extent + index, block.data())) return false;
    // A 5000-byte directory takes three blocks, and only 904 bytes of the last are used.
    const std::size_t used = std::min<std::size_t>(kBlock, directory.size - index * kBlock);
    std::size_t at = 0;
    while (at < used) {
      const std::size_t length = block[at];
      // Only this block ends here; records do not cross block boundaries, so the next block starts
      // with a fresh one.
      if (length == 0) break;  // the rest of the block is padding
      if (length > used - at) return false;
      auto entry = ParseRecord(block.data() + at, length, blocks_);
      if (!entry) return false;
      if (!entry->name.empty()) entries.push_back(std::move(*entry));
      at += length;
    }
  }
  return true;
}

// Empty components are skipped, so leading or doubled separators do no harm and an empty path
// gives the root. A component below a plain file finds nothing.
std::optional<IsoEntry> IsoVolume::Find(const std::string& path) const {
  IsoEntry current = root_;
  std::size_t at = 0;
  std::vector<IsoEntry> entries;
  while (at < path.size()) {
    std::size_t end = path.find_first_of("\\/", at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    if (!current.directory || !List(current, entries)) return std::nullopt;
    auto found = std::find_if(entries.begin(), entries.end(), [&](const IsoEntry& entry) {
      return ansi::Lowered(entry.name) == ansi::Lowered(part);
    });
    if (found == entries.end()) return std::nullopt;
    current = std::move(*found);
  }
  return current;
}

bool IsoVolume::Walk(const std::function<bool(const std::string&, const IsoEntry&)>& visit) const {
  std::vector<DWORD> open_directories;
  bool stopped = false;
  return Walk(root_, "", 0, open_directories, visit, stopped);
}

// open_directories holds the extents from the root down to the current directory, so a repeat
// means a loop, while two siblings sharing an extent pass. A visit that ends the walk sets stopped
// and still returns true at each level, which keeps it apart from damage.
bool IsoVolume::Walk(const IsoEntry& directory, const std::string& prefix, int depth,
                     std::vector<DWORD>& open_directories,
                     const std::function<bool(const std::string&, const IsoEntry&)>& visit,
                     bool& stopped) const {
  if (depth > kMaxDepth ||
      std::find(open_directories.begin(), open_directories.end(), directory.extent) != open_directories.end()) {
    return false;
  }
  std::vector<IsoEntry> entries;
  if (!List(directory, entries)) return false;
  open_directories.push_back(directory.extent);
  for (const IsoEntry& entry : entries) {
    const std::string path = prefix.empty() ? entry.name : prefix + "\\" + entry.name;
    if (!visit(path, entry)) {
      stopped = true;
      break;
    }
    if (entry.directory && !Walk(entry, path, depth + 1, open_directories, visit, stopped)) return false;
    if (stopped) break;
  }
  open_directories.pop_back();
  return true;
}

// A failed read leaves bytes at full size, with zeros from the failed block on. An empty file
// succeeds without a read.
bool IsoVolume::ReadFile(const IsoEntry& file, std::vector<BYTE>& bytes) const {
  bytes.assign(file.size, 0);
  std::vector<BYTE> block(kBlock);
  for (DWORD done = 0, index = 0; done < file.size; ++index) {
    if (!reader_(file.extent + index, block.data())) return false;
    // Blocks go through a buffer because the last may be partial: 3000 bytes are copied as 2048
    // and 952.
    const DWORD take = std::min<DWORD>(kBlock, file.size - done);
    std::memcpy(bytes.data() + done, block.data(), take);
    done += take;
  }
  return true;
}

}  // namespace orv::dos
