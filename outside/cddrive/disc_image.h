// A disc image: a plain ISO 9660 image (.iso, 2048-byte sectors) or a cue sheet with its binary
// files in the subset rips use: FILE "name" BINARY, TRACK nn AUDIO | MODE1/2048 | MODE1/2352 |
// MODE2/2352, INDEX 01 mm:ss:ff, PREGAP mm:ss:ff. Audio is raw 44.1 kHz 16-bit stereo.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/cdrom.h"

namespace orv::cddrive {

enum class TrackMode { Audio, Mode1Cooked, Mode1Raw, Mode2Raw };

struct ImageTrack {
  BYTE number = 0;
  TrackMode mode = TrackMode::Mode1Cooked;
  std::size_t file = 0;       // index into the image's files
  std::uint64_t offset = 0;   // byte offset of the track's first sector (its INDEX 01) in the file
  DWORD start = 0;            // logical block of INDEX 01
  DWORD blocks = 0;
  DWORD pregap = 0;           // blocks before start without data
};

class ORV_API DiscImage {
public:
  // Nothing, with a reason in `error`, for a file that cannot be read or a cue sheet outside
  // the subset (unknown mode, no tracks, tracks out of order, a track beyond its file).
  static std::unique_ptr<DiscImage> Open(const std::filesystem::path& path, std::string& error);
  // A cue sheet's text with its binary files found beside `folder`.
  static std::unique_ptr<DiscImage> FromCue(const std::string& text, const std::filesystem::path& folder,
                                            std::string& error);

  const std::vector<ImageTrack>& Tracks() const { return tracks_; }
  DWORD LeadOut() const { return lead_out_; }
  // One sector, cooked (2048 bytes of user data; data tracks only) or raw (2352 bytes; sectors
  // of 2048-byte tracks get a Mode 1 frame around them). 0 or a device request error.
  WORD Read(DWORD block, bool raw, BYTE* out);

private:
  const ImageTrack* TrackOf(DWORD block) const;
  bool ReadBytes(std::size_t file, std::uint64_t offset, BYTE* out, std::size_t count);

  std::vector<std::filesystem::path> paths_;
  std::vector<std::uint64_t> sizes_;
  std::vector<std::unique_ptr<std::ifstream>> files_;
  std::vector<ImageTrack> tracks_;
  DWORD lead_out_ = 0;
};

ORV_API int SectorBytes(TrackMode mode);

}  // namespace orv::cddrive
