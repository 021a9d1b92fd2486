// A CD-ROM drive whose disc is a table of contents alone: audio tracks of the given lengths in
// seconds, track 1 at block 0, no sector to read. Its door can be opened.
#pragma once

#include <vector>

#include "platform/dos/cdrom.h"

namespace orv::mm::testing {

class TracksDrive : public orv::dos::CdRomDrive {
public:
  explicit TracksDrive(std::vector<DWORD> seconds) {
    for (DWORD length : seconds) {
      starts_.push_back(end_);
      end_ += length * 75;
    }
  }
  WORD Status(DWORD& bits) override {
    bits = door_open ? DWORD{orv::dos::kCdStatusDoorOpen} : DWORD{0};
    return 0;
  }
  WORD VolumeSize(DWORD& sectors) override {
    sectors = end_;
    return 0;
  }
  WORD DiscInfo(BYTE& first, BYTE& last, DWORD& lead_out) override {
    first = 1;
    last = static_cast<BYTE>(starts_.size());
    lead_out = end_;
    return 0;
  }
  WORD TrackInfo(BYTE number, orv::dos::CdTrack& track) override {
    if (number < 1 || number > starts_.size()) return orv::dos::kCdErrorSectorNotFound;
    track.start = starts_[number - 1];
    return 0;
  }
  WORD ReadSector(DWORD, bool, BYTE*) override { return orv::dos::kCdErrorSectorNotFound; }
  WORD Eject() override { return 0; }
  WORD CloseTray() override { return 0; }
  bool door_open = false;

private:
  std::vector<DWORD> starts_;
  DWORD end_ = 0;
};

}  // namespace orv::mm::testing
