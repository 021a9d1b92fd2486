/*
 * Answers the requests to the simulated CD-ROM drive from a list of disc images, one of which is
 * loaded at a time. A request first works off waiting door key presses, then reports a pending
 * one-time error, and after that looks at door and disc. Opening and closing the door moves on to
 * the next disc, and the change callback runs once the new state is set.
 */
#include "outside/cddrive/image_drive.h"

namespace orv::cddrive {

ImageDrive::ImageDrive(std::vector<std::filesystem::path> discs, int inserted) : discs_(std::move(discs)) {
  Load(inserted);
}

ImageDrive::~ImageDrive() = default;

void ImageDrive::Load(int index) {
  disc_.reset();
  image_error_.clear();
  inserted_ = index >= 0 && index < static_cast<int>(discs_.size()) ? index : -1;
  // An image that fails to open leaves disc_ null while inserted_ keeps its index, so reads answer
  // not ready and image_error_ holds the reason.
  if (inserted_ >= 0) disc_ = DiscImage::Open(discs_[static_cast<std::size_t>(inserted_)], image_error_);
  ejected_ = false;
  if (on_change_) on_change_();
}

void ImageDrive::TakeDoorKeys() {
  for (int presses = dos::TakeCdDoorKeyPresses(); presses > 0; --presses) ToggleDoor();
}

// 0 while a readable disc is in the closed drive, else the request error "not ready".
WORD ImageDrive::Ready() {
  TakeDoorKeys();
  if (const WORD error = fail_next_; error != 0) {
    fail_next_ = 0;
    return error;
  }
  return !door_open_ && disc_ ? 0 : dos::kCdErrorNotReady;
}

// Does not go through Ready, since it has to answer with the door open or no disc as well.
WORD ImageDrive::Status(DWORD& bits) {
  TakeDoorKeys();
  if (const WORD error = fail_next_; error != 0) {
    fail_next_ = 0;
    return error;
  }
  bits = dos::kCdStatusCookedAndRaw | dos::kCdStatusDataAudioVideo | dos::kCdStatusInterleaving |
         dos::kCdStatusRedBook;
  if (door_open_) bits |= dos::kCdStatusDoorOpen | dos::kCdStatusDoorUnlocked;
  if (door_open_ || !disc_) bits |= dos::kCdStatusNoDisc;
  return 0;
}

WORD ImageDrive::VolumeSize(DWORD& sectors) {
  if (const WORD error = Ready(); error != 0) return error;
  sectors = disc_->LeadOut();
  return 0;
}

WORD ImageDrive::DiscInfo(BYTE& first, BYTE& last, DWORD& lead_out) {
  if (const WORD error = Ready(); error != 0) return error;
  // Both ways of opening an image give at least one track, so front and back exist.
  first = disc_->Tracks().front().number;
  last = disc_->Tracks().back().number;
  lead_out = disc_->LeadOut();
  return 0;
}

WORD ImageDrive::TrackInfo(BYTE number, dos::CdTrack& track) {
  if (const WORD error = Ready(); error != 0) return error;
  for (const ImageTrack& image_track : disc_->Tracks()) {
    if (image_track.number != number) continue;
    track.start = image_track.start;
    track.control = image_track.mode == TrackMode::Audio ? 0x00 : 0x40;
    return 0;
  }
  return dos::kCdErrorSectorNotFound;
}

WORD ImageDrive::ReadSector(DWORD block, bool raw, BYTE* out) {
  if (const WORD error = Ready(); error != 0) return error;
  return disc_->Read(block, raw, out);
}

WORD ImageDrive::Eject() {
  TakeDoorKeys();
  if (const WORD error = fail_next_; error != 0) {
    fail_next_ = 0;
    return error;
  }
  // A waiting key press may just have opened the door, and toggling again would close it.
  if (!door_open_) ToggleDoor();
  return 0;
}

WORD ImageDrive::CloseTray() {
  TakeDoorKeys();
  if (const WORD error = fail_next_; error != 0) {
    fail_next_ = 0;
    return error;
  }
  if (door_open_) ToggleDoor();
  return 0;
}

void ImageDrive::ToggleDoor() {
  if (!door_open_) {
    door_open_ = true;
    ejected_ = true;
    if (on_change_) on_change_();
    return;
  }
  door_open_ = false;
  // Load clears ejected_, so a disc loaded while the door is open stays in. Otherwise the next one
  // follows, wrapping around: with three discs, index 2 leads to 0.
  if (ejected_ && !discs_.empty()) {
    // From an empty drive the first disc of the list goes in.
    Load((inserted_ + 1) % static_cast<int>(discs_.size()));
  } else if (on_change_) {
    on_change_();
  }
}

}  // namespace orv::cddrive
