// Writes disc images: an ISO 9660 file system (optionally CD-i or CD-ROM XA), raw sectors of
// every track mode, and the cue sheet over one binary file. The build's demo discs and the
// tests' discs are made with it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "outside/cddrive/disc_image.h"

namespace orv::cddrive {

struct IsoFile {
  std::string path;         // "MPEGAV\\AVSEQ01.DAT"; directories are made on the way
  std::vector<BYTE> bytes;  // the data, laid out after the directories
  // A file whose data lies elsewhere on the disc (a Video CD's Mode 2 Form 2 track): its extent
  // and size as the directory gives them; `bytes` is then not written.
  DWORD extent = 0;
  DWORD size = 0;
  bool xa = false;          // an "XA" system-use field in its directory record
};

struct IsoOptions {
  std::string volume_id = "ORVDISC";
  bool cdi = false;         // "CD-I " instead of "CD001"
  bool xa = false;          // "CD-XA001" at byte 1024
  std::string application;  // the application identifier (byte 574)
};

// The blocks of an ISO 9660 image holding the files (2048 bytes each).
ORV_API std::vector<BYTE> BuildIso(const std::vector<IsoFile>& files, const IsoOptions& options);
// Blocks the image of BuildIso takes before any file of `files` is placed (16 + descriptors +
// directories + data): where a later track may start.
ORV_API DWORD IsoBlocks(const std::vector<IsoFile>& files, const IsoOptions& options);

struct TrackData {
  TrackMode mode = TrackMode::Audio;
  std::vector<BYTE> bytes;  // cooked blocks for data tracks (2048 each, or 2324 for Form 2), PCM for audio
  bool form2 = false;       // Mode 2 data of 2324 bytes a sector
  DWORD pregap = 0;
};

// Writes NAME.BIN and NAME.CUE into `folder` (the cue sheet names the bin file; every track of
// 2352-byte sectors, none MODE1/2048: that is a plain .iso); `starts` gets
// every track's first logical block.
ORV_API bool WriteCueImage(const std::filesystem::path& folder, const std::string& name, const std::vector<TrackData>& tracks,
                   std::vector<DWORD>* starts = nullptr);
// The blocks a track's data takes.
ORV_API DWORD TrackBlocks(const TrackData& track);

// Generated stereo 16-bit PCM at 44.1 kHz: a tune of `seconds` (a few notes on `seed`).
ORV_API std::vector<BYTE> Tune(int seconds, int seed);

}  // namespace orv::cddrive
