// The simulated CD-ROM drive: a tray that takes the discs of a list one after another. Opening
// the door takes the disc out; closing it after an eject loads the next disc of the list (the
// first after the last; the first into an empty drive). A disc whose image cannot be read
// reads as no disc.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/cddrive/disc_image.h"
#include "platform/dos/cdrom.h"

namespace orv::cddrive {

class ORV_API ImageDrive : public dos::CdRomDrive {
public:
  // Host paths of the images; `inserted` the index of the disc in the drive, -1 for none.
  ImageDrive(std::vector<std::filesystem::path> discs, int inserted);
  ~ImageDrive() override;

  WORD Status(DWORD& bits) override;
  WORD VolumeSize(DWORD& sectors) override;
  WORD DiscInfo(BYTE& first, BYTE& last, DWORD& lead_out) override;
  WORD TrackInfo(BYTE number, dos::CdTrack& track) override;
  WORD ReadSector(DWORD block, bool raw, BYTE* out) override;
  WORD Eject() override;
  WORD CloseTray() override;

  // The door key: opens a closed door, closes an open one. (The presenter's key reaches the
  // drive through the CD-ROM extensions' door key, taken at the next request.)
  void ToggleDoor();
  bool DoorOpen() const { return door_open_; }
  // The index of the disc in the drive, -1 for none.
  int Inserted() const { return disc_ != nullptr ? inserted_ : -1; }
  // Why the inserted image could not be read, empty when it could.
  const std::string& ImageError() const { return image_error_; }
  // Called after the disc in the drive changed (loaded or taken out).
  void OnChange(std::function<void()> hook) { on_change_ = std::move(hook); }

  // The next request fails with `error` (a device request error); 0 fails none.
  void FailNextRequest(WORD error) { fail_next_ = error; }

private:
  WORD Ready();
  // Opens or closes the door for each press of the door key since the last request.
  void TakeDoorKeys();
  void Load(int index);

  std::vector<std::filesystem::path> discs_;
  int inserted_ = -1;
  bool door_open_ = false;
  bool ejected_ = false;  // the door was opened since the last disc was loaded
  std::unique_ptr<DiscImage> disc_;
  std::string image_error_;
  std::function<void()> on_change_;
  WORD fail_next_ = 0;
};

}  // namespace orv::cddrive
