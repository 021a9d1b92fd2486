/*
 * Builds a file system image in memory, with descriptors at blocks 16 and 17, directories from
 * block 18 and file data after them, and writes BIN and CUE pairs of 2352-byte sectors. BuildIso
 * works in passes: Tree groups the files by directory, Place numbers the directory blocks, Placed
 * numbers the data blocks, and WriteDirectories writes the records once the numbers are known.
 * Record lengths depend on names and the XA flag alone, so the passes agree on the layout.
 * WriteCueImage wraps track bytes into sectors, and Tune makes audio for such a track.
 */
#include "outside/cddrive/disc_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/kernel/ansi.h"

namespace orv::cddrive {
namespace {

constexpr DWORD kBlock = 2048;
constexpr DWORD kForm2 = 2324;
constexpr DWORD kFirstDirectory = 18;  // after the descriptor and the terminator

// Stores the value low byte first and then again high byte first, so 0x0800 becomes 00 08 08 00.
void Both16(BYTE* p, WORD value) {
  p[0] = p[3] = static_cast<BYTE>(value);
  p[1] = p[2] = static_cast<BYTE>(value >> 8);
}
void Both32(BYTE* p, DWORD value) {
  for (int i = 0; i < 4; ++i) p[i] = p[7 - i] = static_cast<BYTE>(value >> (8 * i));
}
void Text(BYTE* p, const std::string& text, std::size_t width) {
  std::memset(p, ' ', width);
  std::memcpy(p, text.data(), std::min(width, text.size()));
}

// One directory while the image is laid out. The file pointers refer into the vector given to
// Tree, which has to outlive the tree; extent and size stay 0 until Place sets them.
struct Directory {
  std::map<std::string, Directory> children;
  std::vector<const IsoFile*> files;
  DWORD extent = 0;
  DWORD size = 0;
};

// One directory record: 33 fixed bytes, the name, a pad byte when that sum is odd, then 14 bytes
// for XA. The name A.TXT;1 gives 33 + 7 = 40 bytes, or 54 with XA.
std::vector<BYTE> Record(const std::string& name, DWORD extent, DWORD size, bool directory, bool xa) {
  const std::size_t name_length = name.size();
  std::size_t length = 33 + name_length;
  if (length % 2 != 0) ++length;
  const std::size_t system_use = xa ? 14 : 0;
  std::vector<BYTE> record(length + system_use, 0);
  record[0] = static_cast<BYTE>(record.size());
  Both32(record.data() + 2, extent);
  Both32(record.data() + 10, size);
  record[18] = 95;  // 1995
  record[19] = 1;
  record[20] = 1;
  record[25] = directory ? 2 : 0;
  Both16(record.data() + 28, 1);
  record[32] = static_cast<BYTE>(name_length);
  std::memcpy(record.data() + 33, name.data(), name_length);
  if (xa) {
    BYTE* use = record.data() + length;
    use[4] = 0x0D;  // attributes: Form 1 and Form 2 readable
    use[5] = 0x55;
    use[6] = 'X';
    use[7] = 'A';
    use[8] = 1;
  }
  return record;
}

// The records of a directory ("." and ".." first, names sorted) and its size in whole blocks.
std::vector<std::vector<BYTE>> Records(const Directory& directory, const Directory& parent) {
  std::vector<std::vector<BYTE>> records;
  records.push_back(Record(std::string(1, '\0'), directory.extent, directory.size, true, false));
  records.push_back(Record(std::string(1, '\1'), parent.extent, parent.size, true, false));
  std::vector<std::pair<std::string, std::vector<BYTE>>> named;
  for (const auto& [name, child] : directory.children) named.push_back({name, Record(name, child.extent, child.size, true, false)});
  for (const IsoFile* file : directory.files) {
    std::string name = file->path.substr(file->path.find_last_of('\\') + 1);
    // A file not yet placed has neither extent nor size, so its byte count is used; a file already
    // placed or lying elsewhere keeps its given size.
    const DWORD size = file->size != 0 || file->extent != 0 ? file->size : static_cast<DWORD>(file->bytes.size());
    named.push_back({name, Record(name + ";1", file->extent, size, false, file->xa)});
  }
  // Directories and files are sorted together by the name without ;1, so the version suffix has no
  // part in the order.
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, record] : named) records.push_back(std::move(record));
  return records;
}

// A record may not cross a block boundary: with 2020 bytes used, a 40-byte record starts the next
// block and leaves 28 bytes unused. WriteDirectories has to break at the same points, or a
// directory would overrun the blocks counted here.
DWORD RecordBlocks(const std::vector<std::vector<BYTE>>& records) {
  DWORD blocks = 1, used = 0;
  for (const auto& record : records) {
    if (used + record.size() > kBlock) {
      ++blocks;
      used = 0;
    }
    used += static_cast<DWORD>(record.size());
  }
  return blocks;
}

// Splits each path at its backslashes and walks down from the root, creating directories as they
// are first named. Directory names are upper-cased, so Mpegav and MPEGAV share one node; the file
// name is kept as given.
Directory Tree(const std::vector<IsoFile>& files) {
  Directory root;
  for (const IsoFile& file : files) {
    Directory* at = &root;
    std::size_t begin = 0;
    for (std::size_t end; (end = file.path.find('\\', begin)) != std::string::npos; begin = end + 1) {
      at = &at->children[ansi::Uppered(file.path.substr(begin, end - begin))];
    }
    at->files.push_back(&file);
  }
  return root;
}

// Gives every directory its extent and size from `next` on; answers the block after them.
DWORD Place(Directory& directory, Directory& parent, DWORD next) {
  directory.extent = next;
  // The size can be taken before the children have extents, since those numbers change the
  // contents of the records but not their lengths.
  directory.size = RecordBlocks(Records(directory, parent)) * kBlock;
  next += directory.size / kBlock;
  for (auto& [name, child] : directory.children) next = Place(child, directory, next);
  return next;
}

void WriteDirectories(const Directory& directory, const Directory& parent, std::vector<BYTE>& image) {
  DWORD block = directory.extent, used = 0;
  for (const auto& record : Records(directory, parent)) {
    if (used + record.size() > kBlock) {
      ++block;
      used = 0;
    }
    std::memcpy(image.data() + block * kBlock + used, record.data(), record.size());
    used += static_cast<DWORD>(record.size());
  }
  for (const auto& [name, child] : directory.children) WriteDirectories(child, directory, image);
}

std::vector<IsoFile> Placed(const std::vector<IsoFile>& files, DWORD next) {
  std::vector<IsoFile> placed = files;
  for (IsoFile& file : placed) {
    // A file with an extent or size of its own takes no blocks here. The others follow one
    // another, rounded up to whole blocks: 5000 bytes take (5000 + 2047) / 2048 = 3.
    if (file.extent != 0 || file.size != 0) continue;
    file.extent = next;
    file.size = static_cast<DWORD>(file.bytes.size());
    next += (file.size + kBlock - 1) / kBlock;
  }
  return placed;
}

DWORD DirectoriesEnd(const std::vector<IsoFile>& files) {
  Directory root = Tree(files);
  return Place(root, root, kFirstDirectory);
}

}  // namespace

DWORD IsoBlocks(const std::vector<IsoFile>& files, const IsoOptions&) {
  DWORD next = DirectoriesEnd(files);
  for (const IsoFile& file : files) {
    // The same test and rounding as in Placed, so that the image has room for the blocks handed
    // out there.
    if (file.extent == 0 && file.size == 0) next += static_cast<DWORD>((file.bytes.size() + kBlock - 1) / kBlock);
  }
  return std::max<DWORD>(next, kFirstDirectory + 1);
}

std::vector<BYTE> BuildIso(const std::vector<IsoFile>& files, const IsoOptions& options) {
  const std::vector<IsoFile> placed = Placed(files, DirectoriesEnd(files));
  // The tree is built again over the placed copies, since the records need the final extents.
  Directory root = Tree(placed);
  Place(root, root, kFirstDirectory);
  const DWORD blocks = IsoBlocks(files, options);
  std::vector<BYTE> image(std::size_t{blocks} * kBlock, 0);
  BYTE* pvd = image.data() + 16 * kBlock;
  pvd[0] = 1;
  std::memcpy(pvd + 1, options.cdi ? "CD-I " : "CD001", 5);
  pvd[6] = 1;
  Text(pvd + 8, "ORVANTA", 32);
  Text(pvd + 40, options.volume_id, 32);
  Both32(pvd + 80, blocks);
  Both16(pvd + 120, 1);
  Both16(pvd + 124, 1);
  Both16(pvd + 128, kBlock);
  const auto root_record = Record(std::string(1, '\0'), root.extent, root.size, true, false);
  std::memcpy(pvd + 156, root_record.data(), 34);
  Text(pvd + 190, "", 128);
  Text(pvd + 318, "", 128);
  Text(pvd + 446, "", 128);
  Text(pvd + 574, options.application, 128);
  pvd[881] = 1;
  if (options.xa) std::memcpy(pvd + 1024, "CD-XA001", 8);
  BYTE* terminator = image.data() + 17 * kBlock;
  terminator[0] = 255;
  std::memcpy(terminator + 1, options.cdi ? "CD-I " : "CD001", 5);
  terminator[6] = 1;
  WriteDirectories(root, root, image);
  for (const IsoFile& file : placed) {
    if (!file.bytes.empty() && file.extent * kBlock + file.bytes.size() <= image.size()) {
      std::memcpy(image.data() + std::size_t{file.extent} * kBlock, file.bytes.data(), file.bytes.size());
    }
  }
  return image;
}

DWORD TrackBlocks(const TrackData& track) {
  const DWORD unit = track.mode == TrackMode::Audio ? 2352 : track.form2 ? kForm2 : kBlock;
  return static_cast<DWORD>((track.bytes.size() + unit - 1) / unit);
}

bool WriteCueImage(const std::filesystem::path& folder, const std::string& name, const std::vector<TrackData>& tracks,
                   std::vector<DWORD>* starts) {
  std::ofstream bin(folder / (name + ".BIN"), std::ios::binary);
  std::string cue = "FILE \"" + name + ".BIN\" BINARY\r\n";
  // Counts disc blocks with pregaps included, while written counts bytes in the BIN file, where
  // pregaps are left out. After a 300-block first track without a pregap, a second one with a
  // pregap of 150 gets INDEX 01 00:04:00 but starts at block 450.
  DWORD block = 0;
  std::uint64_t written = 0;
  std::vector<BYTE> frame(2352);
  auto msf = [](std::uint64_t frames) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(frames / 4500),
                  static_cast<unsigned>(frames / 75 % 60), static_cast<unsigned>(frames % 75));
    return std::string(text);
  };
  for (std::size_t index = 0; index < tracks.size(); ++index) {
    const TrackData& track = tracks[index];
    if (track.mode == TrackMode::Mode1Cooked) return false;  // the bin file holds 2352-byte sectors only
    char line[64];
    const char* mode = track.mode == TrackMode::Audio ? "AUDIO" : track.mode == TrackMode::Mode1Cooked ? "MODE1/2048"
                       : track.mode == TrackMode::Mode1Raw ? "MODE1/2352" : "MODE2/2352";
    std::snprintf(line, sizeof line, "  TRACK %02u %s\r\n", static_cast<unsigned>(index + 1), mode);
    cue += line;
    if (track.pregap != 0) cue += "    PREGAP " + msf(track.pregap) + "\r\n";
    const std::uint64_t sector_bytes = SectorBytes(track.mode);
    cue += "    INDEX 01 " + msf(written / 2352) + "\r\n";
    block += track.pregap;
    if (starts != nullptr) starts->push_back(block);
    const DWORD count = TrackBlocks(track);
    for (DWORD sector = 0; sector < count; ++sector, ++block) {
      // The frame is reused, so it is cleared for each sector; a short last piece is thereby
      // padded with zeros.
      std::fill(frame.begin(), frame.end(), 0);
      const std::size_t unit = track.mode == TrackMode::Audio ? 2352 : track.form2 ? kForm2 : kBlock;
      const std::size_t from = std::size_t{sector} * unit;
      const std::size_t take = std::min(unit, track.bytes.size() - from);
      if (track.mode == TrackMode::Audio) {
        std::memcpy(frame.data(), track.bytes.data() + from, take);
      } else {
        std::memset(frame.data() + 1, 0xFF, 10);
        // The header address follows the disc block, not the place in the BIN file, and holds one
        // decimal digit per nibble: 59 becomes 0x59.
        const DWORD address = dos::RedBookOf(block);
        auto bcd = [](DWORD value) { return static_cast<BYTE>(((value / 10) << 4) | (value % 10)); };
        frame[12] = bcd((address >> 16) & 0xFF);
        frame[13] = bcd((address >> 8) & 0xFF);
        frame[14] = bcd(address & 0xFF);
        if (track.mode == TrackMode::Mode1Raw) {
          frame[15] = 1;
          std::memcpy(frame.data() + 16, track.bytes.data() + from, take);
        } else {
          frame[15] = 2;
          const BYTE submode = track.form2 ? 0x64 : 0x08;  // form 2 real-time video, or form 1 data
          // The four subheader bytes are stored twice, at 16 and at 20, which puts the payload at
          // 24 rather than 16.
          frame[18] = frame[22] = submode;
          frame[19] = frame[23] = track.form2 ? 0x0F : 0x00;
          frame[16] = frame[20] = 1;
          std::memcpy(frame.data() + 24, track.bytes.data() + from, take);
        }
      }
      bin.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(sector_bytes));
      written += sector_bytes;
    }
  }
  std::ofstream(folder / (name + ".CUE"), std::ios::binary) << cue;
  return static_cast<bool>(bin);
}

std::vector<BYTE> Tune(int seconds, int seed) {
  constexpr int kRate = 44100;
  const double notes[] = {261.63, 293.66, 329.63, 349.23, 392.00, 440.00, 493.88, 523.25};
  std::vector<BYTE> pcm(static_cast<std::size_t>(seconds) * kRate * 4);
  for (int i = 0; i < seconds * kRate; ++i) {
    // The note changes every 11025 samples, a quarter of a second, and the seed moves the start by
    // three notes: seed 1 begins at 349.23. The seed has to be 0 or more for the index to stay in
    // the table.
    const double frequency = notes[(i / (kRate / 4) + seed * 3) % 8];
    const auto sample = static_cast<short>(8000 * std::sin(2 * M_PI * frequency * i / kRate));
    for (int channel = 0; channel < 2; ++channel) {
      pcm[i * 4 + channel * 2] = static_cast<BYTE>(sample);
      pcm[i * 4 + channel * 2 + 1] = static_cast<BYTE>(sample >> 8);
    }
  }
  return pcm;
}

}  // namespace orv::cddrive
