/*
 * Opens disc images and serves single sectors from them by logical block. Open takes a plain file
 * as one data track and passes a .cue file to FromCue, which turns the sheet into a track table of
 * file, byte offset, start and length. Read finds the track through TrackOf, works out the byte
 * position and fetches the data with ReadBytes, stripping or adding the sector frame as the caller
 * asks. The table is complete before an image is handed out, and a failed open gives null with the
 * reason in error.
 */
#include "outside/cddrive/disc_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/kernel/ansi.h"

namespace orv::cddrive {
namespace {

constexpr DWORD kMaxBlocks = 100 * 60 * 75;  // longer than any disc

// "mm:ss:ff" as frames; nothing when malformed.
std::optional<DWORD> Msf(const std::string& text) {
  unsigned minutes = 0, seconds = 0, frames = 0;
  char tail = 0;
  // The extra %c catches text after the frames: 00:02:00 converts three items and gives 150, while
  // 00:02:00x converts four and is refused. The limits keep the result at or below 449999.
  if (std::sscanf(text.c_str(), "%u:%u:%u%c", &minutes, &seconds, &frames, &tail) != 3 || seconds >= 60 ||
      frames >= 75 || minutes >= 100) {
    return std::nullopt;
  }
  return (minutes * 60 + seconds) * 75 + frames;
}

void PutMsf(BYTE* p, DWORD block) {
  const DWORD address = dos::RedBookOf(block);
  auto bcd = [](DWORD value) { return static_cast<BYTE>(((value / 10) << 4) | (value % 10)); };
  p[0] = bcd((address >> 16) & 0xFF);
  p[1] = bcd((address >> 8) & 0xFF);
  p[2] = bcd(address & 0xFF);
}

}  // namespace

int SectorBytes(TrackMode mode) { return mode == TrackMode::Mode1Cooked ? dos::kCookedSector : dos::kRawSector; }

std::unique_ptr<DiscImage> DiscImage::Open(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
  const auto size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read " + path.string();
    return nullptr;
  }
  if (ansi::Lowered(path.extension().string()) == ".cue") {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return FromCue(text.str(), path.parent_path(), error);
  }
  auto image = std::unique_ptr<DiscImage>(new DiscImage);
  image->paths_.push_back(path);
  image->sizes_.push_back(size);
  ImageTrack track;
  track.number = 1;
  // A partial sector at the end is dropped, and the cap keeps the count of a huge file within a
  // DWORD.
  track.blocks = static_cast<DWORD>(std::min<std::uint64_t>(size / dos::kCookedSector, kMaxBlocks));
  image->tracks_.push_back(track);
  image->lead_out_ = track.blocks;
  // One empty slot per file; ReadBytes opens the stream at the first read.
  image->files_.resize(1);
  return image;
}

std::unique_ptr<DiscImage> DiscImage::FromCue(const std::string& text, const std::filesystem::path& folder,
                                              std::string& error) {
  auto image = std::unique_ptr<DiscImage>(new DiscImage);
  std::istringstream lines(text);
  std::string line;
  DWORD file_base = 0;  // logical block of the current file's first sector
  DWORD pending_pregap = 0;
  // True while no track waits for its INDEX 01. It starts true so that the first FILE and TRACK
  // pass the same test as later ones.
  bool have_index = true;
  int line_number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(line_number) + ": " + why;
    return nullptr;
  };
  // The blocks of the file's tracks, known once the next index or the end of the file is met.
  auto close_track = [&](std::uint64_t end_offset) -> bool {
    ImageTrack& last = image->tracks_.back();
    const std::uint64_t bytes = SectorBytes(last.mode);
    if (end_offset < last.offset) return false;
    last.blocks = static_cast<DWORD>(std::min<std::uint64_t>((end_offset - last.offset) / bytes, kMaxBlocks));
    return true;
  };
  while (std::getline(lines, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    keyword = ansi::Lowered(keyword);
    if (keyword.empty() || keyword == "rem" || keyword == "title" || keyword == "performer" ||
        keyword == "catalog" || keyword == "flags" || keyword == "isrc" || keyword == "songwriter") {
      continue;
    }
    if (keyword == "file") {
      const std::size_t open = line.find('"');
      const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      std::string name;
      std::string type;
      if (open != std::string::npos && close != std::string::npos) {
        name = line.substr(open + 1, close - open - 1);
        std::istringstream(line.substr(close + 1)) >> type;
      } else {
        words >> name >> type;
      }
      if (ansi::Lowered(type) != "binary") return fail("only BINARY files");
      if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
          name == "." || name == "..") {
        return fail("a file beside the cue sheet");
      }
      if (!have_index) return fail("a track without INDEX 01");
      // The last track of the old file is measured now, while sizes_.back() is still that file's
      // size. After a FILE without tracks the last track belongs to an earlier file and is already
      // closed, so it is left alone.
      if (!image->tracks_.empty() && image->tracks_.back().file + 1 == image->paths_.size() &&
          !close_track(image->sizes_.back())) {
        return fail("a track beyond its file");
      }
      if (!image->tracks_.empty()) {
        const ImageTrack& last = image->tracks_.back();
        // Tracks of the new file continue on the disc where the last track so far ended.
        file_base = last.start + last.blocks;
      }
      std::error_code code;
      const auto path = folder / name;
      const auto size = std::filesystem::file_size(path, code);
      if (code) return fail("cannot read " + name);
      image->paths_.push_back(path);
      image->sizes_.push_back(size);
    } else if (keyword == "track") {
      unsigned number = 0;
      std::string mode;
      words >> number >> mode;
      mode = ansi::Lowered(mode);
      if (image->paths_.empty()) return fail("TRACK before FILE");
      if (!have_index) return fail("a track without INDEX 01");
      // Numbers run from 1 without gaps. A number that is missing or not numeric is read as 0 and
      // refused by the same test.
      const unsigned expected = image->tracks_.empty() ? 1u : image->tracks_.back().number + 1u;
      if (number != expected || number > 99) return fail("tracks out of order");
      ImageTrack track;
      track.number = static_cast<BYTE>(number);
      if (mode == "audio") {
        track.mode = TrackMode::Audio;
      } else if (mode == "mode1/2048") {
        track.mode = TrackMode::Mode1Cooked;
      } else if (mode == "mode1/2352") {
        track.mode = TrackMode::Mode1Raw;
      } else if (mode == "mode2/2352") {
        track.mode = TrackMode::Mode2Raw;
      } else {
        return fail("unknown track mode " + mode);
      }
      track.file = image->paths_.size() - 1;
      image->tracks_.push_back(track);
      have_index = false;
      pending_pregap = 0;
    } else if (keyword == "pregap") {
      std::string at;
      words >> at;
      const auto frames = Msf(at);
      // PREGAP is accepted just between TRACK and INDEX 01, since the index is where the track's
      // start is fixed.
      if (!frames || image->tracks_.empty() || have_index) return fail("PREGAP");
      pending_pregap = *frames;
    } else if (keyword == "index") {
      unsigned number = 0;
      std::string at;
      words >> number >> at;
      const auto frames = Msf(at);
      if (!frames || image->tracks_.empty()) return fail("INDEX");
      if (number != 1) continue;  // index 0 and the sub-indexes mark nothing that is read
      if (have_index) return fail("a second INDEX 01");
      ImageTrack& track = image->tracks_.back();
      // With 2352-byte sectors INDEX 01 00:04:00 is frame 300, offset 705600. A first track at
      // offset 0 in the same file then has 705600 / 2352 = 300 blocks, and this one starts at 300
      // plus its pregap. Sectors between an INDEX 00 and this point count to the earlier track.
      const std::uint64_t offset = std::uint64_t{*frames} * SectorBytes(track.mode);
      if (image->tracks_.size() >= 2 && image->tracks_[image->tracks_.size() - 2].file == track.file) {
        ImageTrack& before = image->tracks_[image->tracks_.size() - 2];
        // The previous track of this file ends where this one's data starts.
        const std::uint64_t before_bytes = SectorBytes(before.mode);
        if (offset < before.offset) return fail("INDEX 01 before the previous track");
        before.blocks = static_cast<DWORD>((offset - before.offset) / before_bytes);
        track.start = before.start + before.blocks;
      } else {
        track.start = file_base + *frames;
      }
      track.offset = offset;
      track.pregap = pending_pregap;
      // A PREGAP has no sectors in the file, so it moves the start on the disc and leaves the
      // offset alone.
      track.start += pending_pregap;
      have_index = true;
    } else {
      return fail("unknown command " + keyword);
    }
  }
  if (image->tracks_.empty()) return fail("no tracks");
  if (!have_index) return fail("a track without INDEX 01");
  if (!close_track(image->sizes_.back())) return fail("a track beyond its file");
  const ImageTrack& last = image->tracks_.back();
  image->lead_out_ = last.start + last.blocks;
  if (image->lead_out_ > kMaxBlocks) return fail("longer than a disc");
  image->files_.resize(image->paths_.size());
  return image;
}

const ImageTrack* DiscImage::TrackOf(DWORD block) const {
  for (const ImageTrack& track : tracks_) {
    // A pregap belongs to the track after it. The subtraction cannot wrap, since FromCue added the
    // pregap to start.
    if (block >= track.start - track.pregap && block < track.start + track.blocks) return &track;
  }
  return nullptr;
}

bool DiscImage::ReadBytes(std::size_t file, std::uint64_t offset, BYTE* out, std::size_t count) {
  // Comparing count with the remaining bytes, once offset is known to lie within the file, avoids
  // a sum that could overflow.
  if (file >= files_.size() || offset > sizes_[file] || count > sizes_[file] - offset) return false;
  if (!files_[file]) {
    files_[file] = std::make_unique<std::ifstream>(paths_[file], std::ios::binary);
  }
  std::ifstream& in = *files_[file];
  // A stream that failed to open is kept, so later reads of that file end here too, without a new
  // attempt.
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  if (in.gcount() != static_cast<std::streamsize>(count)) {
    // A short read sets the stream's error bits, which would make later good reads fail.
    in.clear();
    return false;
  }
  return true;
}

WORD DiscImage::Read(DWORD block, bool raw, BYTE* out) {
  const ImageTrack* track = TrackOf(block);
  if (track == nullptr) return dos::kCdErrorSectorNotFound;
  // Tested before the pregap, so a cooked read fails in an audio track's pregap as well.
  if (!raw && track->mode == TrackMode::Audio) return dos::kCdErrorSectorNotFound;
  const std::size_t size = raw ? dos::kRawSector : dos::kCookedSector;
  if (block < track->start) {  // the pregap holds no data
    std::memset(out, 0, size);
    return 0;
  }
  // Block 460 of a raw track that starts at 450 with offset 705600 lies at 705600 + 10 * 2352 =
  // 729120.
  const std::uint64_t at = track->offset + std::uint64_t{block - track->start} * SectorBytes(track->mode);
  switch (track->mode) {
    case TrackMode::Audio:
      return ReadBytes(track->file, at, out, dos::kRawSector) ? 0 : dos::kCdErrorSectorNotFound;
    case TrackMode::Mode1Cooked:
      if (!raw) return ReadBytes(track->file, at, out, dos::kCookedSector) ? 0 : dos::kCdErrorSectorNotFound;
      // A raw read of a 2048-byte sector builds the frame around it: sync bytes, address, mode 1,
      // then the data at 16. The bytes after the data stay zero.
      std::memset(out, 0, dos::kRawSector);
      std::memset(out + 1, 0xFF, 10);
      PutMsf(out + 12, block);
      out[15] = 1;
      return ReadBytes(track->file, at, out + 16, dos::kCookedSector) ? 0 : dos::kCdErrorSectorNotFound;
    case TrackMode::Mode1Raw:
    case TrackMode::Mode2Raw:
      if (raw) return ReadBytes(track->file, at, out, dos::kRawSector) ? 0 : dos::kCdErrorSectorNotFound;
      // User data follows 16 bytes of sync and header in Mode 1; Mode 2 has 8 more bytes of
      // subheader.
      return ReadBytes(track->file, at + (track->mode == TrackMode::Mode1Raw ? 16 : 24), out, dos::kCookedSector)
                 ? 0
                 : dos::kCdErrorSectorNotFound;
  }
  return dos::kCdErrorSectorNotFound;
}

}  // namespace orv::cddrive
