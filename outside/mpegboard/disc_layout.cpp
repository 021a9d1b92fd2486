// The board's view of the disc: track starts and the length in frames.
#include "outside/mpegboard/disc_layout.h"

#include <cstdint>
#include <memory>

#include "platform/dos/cdrom.h"

namespace orv::outside {

namespace {

constexpr DWORD kSectorsPerSecond = 75;

std::shared_ptr<dos::CdRomDrive> FirstDrive() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (auto drive = dos::CdRomDriveAt(letter)) return drive;
  }
  return nullptr;
}

}  // namespace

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
    return block > origin ? static_cast<DWORD>((std::uint64_t{block - origin} * frames_per_second) / kSectorsPerSecond)
                          : 0;
  };
  for (int number = first + 1; number <= last; ++number) {
    if (drive->TrackInfo(static_cast<BYTE>(number), track) != 0) return false;
    layout.starts.push_back(frames(track.start));
  }
  layout.length = frames(lead_out);
  return true;
}

}  // namespace orv::outside
