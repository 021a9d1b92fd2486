// The CD-ROM drive on arbitrary input: the first part is taken as a cue sheet over the rest as
// its binary file (and the rest alone as an ISO image); the disc is inserted, every device
// request and directory call is made of it, and the CD reader opens its files. All must end
// inside the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

#include "drivers/vcd/mpegread/mpeg_cd_reader.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "outside/cddrive/image_drive.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/iso9660.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

orv::testing::TempHome& Home() {
  static orv::testing::TempHome* home = [] {
    auto* made = new orv::testing::TempHome;
    orv::SessionOptions options;
    options.home = made->path();
    orv::Session::Start(options);
    std::filesystem::create_directories(made->path() / "cd");
    orv::Session::Get().files().MapDrive('E', made->path() / "cd", orv::dos::DriveKind::CdRom);
    orv::dos::InstallCdRomExtensions();
    return made;
  }();
  return *home;
}

void Exercise(const std::filesystem::path& image) {
  auto drive = std::make_shared<orv::cddrive::ImageDrive>(std::vector<std::filesystem::path>{image}, 0);
  orv::dos::AddCdRomDrive('E', drive);
  DWORD bits = 0, sectors = 0;
  drive->Status(bits);
  drive->VolumeSize(sectors);
  BYTE first = 0, last = 0;
  DWORD lead_out = 0;
  if (drive->DiscInfo(first, last, lead_out) == 0) {
    for (unsigned track = first; track <= last; ++track) {
      orv::dos::CdTrack info;
      drive->TrackInfo(static_cast<BYTE>(track), info);
    }
  }
  std::vector<BYTE> sector(orv::dos::kRawSector);
  for (DWORD block : {0u, 16u, 17u, 18u, lead_out - 1, lead_out, 0xFFFFFFFFu}) {
    drive->ReadSector(block, false, sector.data());
    drive->ReadSector(block, true, sector.data());
  }
  auto volume = orv::dos::IsoVolume::Open(
      [&](DWORD block, BYTE* out) { return drive->ReadSector(block, false, out) == 0; }, sectors);
  if (!volume) volume = orv::dos::IsoVolume::Open(
      [&](DWORD block, BYTE* out) { return drive->ReadSector(block, false, out) == 0; }, sectors, true);
  if (volume) {
    int visited = 0;
    volume->Walk([&](const std::string& path, const orv::dos::IsoEntry& entry) {
      if (++visited > 64) return false;
      if (!entry.directory) {
        auto reader = OpenMpegReader(("E:\\" + path).c_str());
        if (reader) {
          BYTE bytes[4096];
          reader->Read(bytes, sizeof bytes);
          reader->Seek(reader->Size() / 2, MPEG_SEEK_SET);
          reader->Read(bytes, sizeof bytes);
        }
      }
      return true;
    });
  }
  OpenMpegReader("C:\\MRCDI.GRB");
  drive->ToggleDoor();
  drive->ToggleDoor();
  orv::dos::RemoveCdRomDrive('E');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4 * 1024 * 1024) return 0;
  const std::filesystem::path folder = Home().path() / "fuzz";
  std::filesystem::create_directories(folder);
  // A cue sheet up to the first NUL, its binary file after it.
  const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t cue_size = split != nullptr ? static_cast<std::size_t>(split - data) : size;
  const std::size_t bin_at = split != nullptr ? cue_size + 1 : size;
  std::ofstream(folder / "DISC.CUE", std::ios::binary).write(reinterpret_cast<const char*>(data), cue_size);
  std::ofstream(folder / "DISC.BIN", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + bin_at), static_cast<std::streamsize>(size - bin_at));
  std::ofstream(folder / "DISC.ISO", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + bin_at), static_cast<std::streamsize>(size - bin_at));
  Exercise(folder / "DISC.CUE");
  Exercise(folder / "DISC.ISO");
  return 0;
}
