// The board's view of the disc: track starts and the length in frames.
#include "outside/mpegboard/disc_layout.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos/cdrom.h"

namespace orv::outside {

namespace {

constexpr DWORD kSectorsPerSecond = 75;
// A Mode 2 Form 2 sector's user data within its raw 2352 bytes.
constexpr std::size_t kPayloadOffset = 24;
constexpr std::size_t kPayload = 2324;

std::shared_ptr<dos::CdRomDrive> FirstDrive() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (auto drive = dos::CdRomDriveAt(letter)) return drive;
  }
  return nullptr;
}

}  // namespace

bool HasCdDrive() { return FirstDrive() != nullptr; }

// A disc with a single track has no MPEG tracks and is refused. When a later track cannot be read
// the layout stays partly filled, so use it only after a true return.
bool ReadDiscLayout(DWORD frames_per_second, DiscLayout& layout) {
  layout = DiscLayout{};
  const auto drive = FirstDrive();
  BYTE first = 0;
  BYTE last = 0;
  DWORD lead_out = 0;
  if (!drive || drive->DiscInfo(first, last, lead_out) != 0 || last <= first) return false;
  dos::CdTrack track;
  if (drive->TrackInfo(static_cast<BYTE>(first + 1), track) != 0) return false;
  const DWORD origin = track.start;
  const auto frames = [&](DWORD block) {
    // Blocks at or before the origin count as frame 0. The product is widened to 64 bits before
    // dividing: 750 blocks past the origin at 25 frames a second give 750 * 25 / 75 = 250.
    return block > origin ? static_cast<DWORD>((std::uint64_t{block - origin} * frames_per_second) / kSectorsPerSecond)
                          : 0;
  };
  for (int number = first + 1; number <= last; ++number) {
    if (drive->TrackInfo(static_cast<BYTE>(number), track) != 0) return false;
    layout.starts.push_back(frames(track.start));
    layout.blocks.push_back(track.start);
  }
  layout.length = frames(lead_out);
  // The lead-out closes the list, so track n runs from blocks[n - 1] up to blocks[n], the last one
  // too.
  layout.blocks.push_back(lead_out);
  return true;
}

void AppendSectorPayloads(const BYTE* raw, std::size_t bytes, std::vector<BYTE>& out) {
  for (std::size_t at = 0; at + dos::kRawSector <= bytes; at += dos::kRawSector) {
    out.insert(out.end(), raw + at + kPayloadOffset, raw + at + kPayloadOffset + kPayload);
  }
}

std::vector<BYTE> ReadDiscTrack(const DiscLayout& layout, std::size_t track, std::size_t most) {
  std::vector<BYTE> bytes;
  const auto drive = FirstDrive();
  if (!drive || track == 0 || track >= layout.blocks.size()) return bytes;
  std::vector<BYTE> sector(dos::kRawSector);
  // Stops before a payload that would pass `most`, so only whole sectors are returned.
  for (DWORD block = layout.blocks[track - 1]; block < layout.blocks[track] && bytes.size() + kPayload <= most;
       ++block) {
    // One unreadable sector discards the whole track rather than leaving a gap in the stream.
    if (drive->ReadSector(block, true, sector.data()) != 0) return {};
    AppendSectorPayloads(sector.data(), sector.size(), bytes);
  }
  return bytes;
}

}  // namespace orv::outside
