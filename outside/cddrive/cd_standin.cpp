/*
 * Puts the configured CD drive into the running session and keeps its drive letter showing the
 * current disc's files. InstallCdDrive builds the drive from the configured discs, stores it with
 * its letter under one mutex and registers MapTree for changes of disc or door. MapTree finds the
 * host image of the inserted disc, and TreeOf copies that image's tree into a cache folder, which
 * then becomes the letter's contents. The end of the session clears the stored drive.
 */
#include "outside/cddrive/cd_standin.h"

#include <fstream>
#include <mutex>

#include "outside/world/world.h"
#include "platform/dos/iso9660.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/session.h"

namespace orv::outside {
namespace {

constexpr const char* kDiscFolder = "C:\\ORV\\DEMO\\DISCS\\";

std::mutex g_mutex;
std::shared_ptr<cddrive::ImageDrive> g_drive;
char g_letter = 0;

// The disc's tree copied into the home once, as the drive letter's folder; an empty folder while
// the drive has no readable data disc.
std::filesystem::path TreeOf(cddrive::ImageDrive& drive, const std::filesystem::path& image) {
  const std::filesystem::path cache = Session::Get().files().Home() / "cdcache";
  std::error_code code;
  const std::filesystem::path empty = cache / "empty";
  std::filesystem::create_directories(empty, code);
  DWORD sectors = 0;
  if (image.empty() || drive.VolumeSize(sectors) != 0) return empty;
  const std::filesystem::path folder = cache / image.filename();
  // The marker is written last, so a folder without it is a copy that was cut short and is made
  // again from scratch.
  if (std::filesystem::exists(folder / ".complete", code)) return folder;
  auto reader = [&drive](DWORD block, BYTE* out) { return drive.ReadSector(block, false, out) == 0; };
  auto volume = dos::IsoVolume::Open(reader, sectors);
  if (!volume) return empty;
  std::filesystem::remove_all(folder, code);
  std::filesystem::create_directories(folder, code);
  std::vector<BYTE> bytes;
  const bool whole = volume->Walk([&](const std::string& path, const dos::IsoEntry& entry) {
    std::string host_path = path;
    for (char& c : host_path) {
      if (c == '\\') c = '/';
    }
    const std::filesystem::path target = folder / host_path;
    if (entry.directory) {
      std::filesystem::create_directories(target, code);
      return true;
    }
    if (!volume->ReadFile(entry, bytes)) return true;  // a file of a Mode 2 Form 2 track stays empty
    std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    return true;
  });
  if (!whole) {
    std::filesystem::remove_all(folder, code);
    return empty;
  }
  std::ofstream(folder / ".complete").put('\n');
  return folder;
}

void MapTree() {
  std::shared_ptr<cddrive::ImageDrive> drive;
  char letter = 0;
  {
    // The lock covers just the copying of the two globals. The drive calls below can work off a
    // door key and so call MapTree again, which would deadlock on a mutex still held.
    std::lock_guard lock(g_mutex);
    drive = g_drive;
    letter = g_letter;
  }
  if (!drive || !Session::Running()) return;
  const auto discs = world::ReadCdDiscs();
  std::filesystem::path image;
  if (drive->Inserted() >= 0 && !drive->DoorOpen()) {
    if (auto resolved = Session::Get().files().Resolve(kDiscFolder + discs.names[drive->Inserted()])) {
      image = resolved->host;
    }
  }
  Session::Get().files().MapDrive(letter, TreeOf(*drive, image), dos::DriveKind::CdRom);
  Session::Get().files().SetDriveReady(letter, drive->Inserted() >= 0 && !drive->DoorOpen());
  // A pressed disc: its files are read, never written.
  Session::Get().files().SetWriteProtected(letter, true);
}

}  // namespace

void InstallCdDrive() {
  const auto config = world::ReadCdDrive();
  if (!config || !config->extensions) return;
  dos::InstallCdRomExtensions(config->major, config->minor);
  const auto discs = world::ReadCdDiscs();
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : discs.names) {
    auto resolved = Session::Get().files().Resolve(kDiscFolder + name);
    // An unresolved name keeps its place as an empty path, so a drive index still points to the
    // same entry of discs.names in MapTree.
    paths.push_back(resolved ? resolved->host : std::filesystem::path());
  }
  auto drive = std::make_shared<cddrive::ImageDrive>(std::move(paths), discs.inserted);
  {
    std::lock_guard lock(g_mutex);
    g_drive = drive;
    g_letter = config->letter;
  }
  drive->OnChange(MapTree);
  dos::AddCdRomDrive(config->letter, drive);
  // The drive loaded its first disc in its constructor, before OnChange was set, so the first
  // mapping has to be made by a direct call.
  MapTree();
  Session::Get().OnEnd([] {
    std::lock_guard lock(g_mutex);
    g_drive.reset();
    g_letter = 0;
  });
}

std::shared_ptr<cddrive::ImageDrive> CdDrive() {
  std::lock_guard lock(g_mutex);
  return g_drive;
}

void ToggleCdDoor() { dos::PressCdDoorKey(); }

}  // namespace orv::outside
