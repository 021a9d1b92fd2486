// An ISO 9660 (or CD-i) file system read through a sector source: the primary volume descriptor
// at block 16, directories, and path look-up. Every directory record, extent and name is checked
// against the volume; a damaged directory or one that leads back into itself ends the walk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::dos {

inline constexpr DWORD kVolumeDescriptorBlock = 16;

// Reads one 2048-byte block; false for a failed read.
using BlockReader = std::function<bool(DWORD block, BYTE* out)>;

struct IsoEntry {
  std::string name;          // without the version (";1"); "" for the root
  DWORD extent = 0;          // first block
  DWORD size = 0;            // bytes
  bool directory = false;
  std::vector<BYTE> record;  // the directory record as it stands on the disc
};

class ORV_API IsoVolume {
public:
  // Reads the volume descriptor: "CD001" (or "CD-I " when `cdi` is set) at byte 1. Nothing for
  // a failed read, another identifier or a root directory outside `blocks`.
  static std::optional<IsoVolume> Open(BlockReader reader, DWORD blocks, bool cdi = false);

  const IsoEntry& Root() const { return root_; }
  const std::vector<BYTE>& Descriptor() const { return descriptor_; }
  // The volume identifier (32 bytes at offset 40), trailing blanks removed.
  std::string VolumeId() const;

  // The entries of a directory ("." and ".." left out); false for a damaged directory.
  bool List(const IsoEntry& directory, std::vector<IsoEntry>& entries) const;
  // A path below the root, components separated by '\' or '/', compared without case.
  std::optional<IsoEntry> Find(const std::string& path) const;
  // Every entry of the tree in directory order, depth first, with its path from the root
  // ("MPEGAV\AVSEQ01.DAT"); a visit answering false ends the walk. False when the tree is
  // damaged (a directory leading back into one of its parents counts as damage).
  bool Walk(const std::function<bool(const std::string& path, const IsoEntry& entry)>& visit) const;
  // The bytes of a file, read block by block; false for a failed read.
  bool ReadFile(const IsoEntry& file, std::vector<BYTE>& bytes) const;

private:
  IsoVolume() = default;
  bool Walk(const IsoEntry& directory, const std::string& prefix, int depth,
            std::vector<DWORD>& open_directories,
            const std::function<bool(const std::string&, const IsoEntry&)>& visit, bool& stopped) const;

  BlockReader reader_;
  DWORD blocks_ = 0;
  IsoEntry root_;
  std::vector<BYTE> descriptor_;
};

}  // namespace orv::dos
