// mkdisc OUT_DIR VCD_STREAM MPEG_STREAM: writes the demo discs into OUT_DIR.
//   AUDIO.CUE/.BIN    an audio disc of generated tunes, and CDPLAYER.TXT, the CD player's title
//                     list entry of it (title, artist, track names) under its disc id
//   VIDEOCD.CUE/.BIN  a Video CD: the ISO track (CD-XA001, MPEGAV\AVSEQ01.DAT and AVSEQ02.DAT)
//                     and the two Mode 2 Form 2 tracks of the ffmpeg "-f vcd" stream
//   DATA.ISO          a data disc of recordings: a WAV, an MPG, a BMP and a photo CD image
//   PHOTO.CUE/.BIN    a photo CD (CD-XA001, "APPL.PCD" as its application) of generated
//                     landscape and portrait pictures in PHOTO_CD\IMAGES
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside/cddrive/disc_builder.h"
#include "outside/photocd/demo_pictures.h"
#include "platform/dos/cdrom.h"

namespace {

using namespace orv::cddrive;

// Bytes of user data in one Mode 2 Form 2 sector, the unit in which the video stream is counted.
constexpr DWORD kForm2 = 2324;
constexpr int kTunes = 4;
constexpr int kTuneSeconds = 12;
constexpr const char* kTrackNames[kTunes] = {"Morgenlied", "Am Kanal", "Laternenwalzer", "Heimweg"};

// A file that cannot be opened gives an empty vector, just as an empty file does; main treats both
// as unreadable.
std::vector<BYTE> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first, as WAV and BMP headers need: 0x1234 is written as 34 12. Put32 keeps that order
// by writing its low half first.
void Put16(std::vector<BYTE>& out, unsigned value) {
  out.push_back(static_cast<BYTE>(value));
  out.push_back(static_cast<BYTE>(value >> 8));
}
void Put32(std::vector<BYTE>& out, DWORD value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Puts a 44-byte header before the samples. It declares 44100 Hz, 16-bit stereo, so `pcm` must
// already be in that form; nothing is converted.
std::vector<BYTE> Wave(const std::vector<BYTE>& pcm) {
  std::vector<BYTE> out{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: 1000 bytes of samples give 1036, in a file of
  // 1044.
  Put32(out, static_cast<DWORD>(36 + pcm.size()));
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<BYTE>(c));
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 2);
  Put32(out, 44100);
  // Bytes per second: two channels of two bytes make the 4-byte frame that is also written as the
  // block alignment.
  Put32(out, 44100 * 4);
  Put16(out, 4);
  Put16(out, 16);
  for (char c : std::string("data")) out.push_back(static_cast<BYTE>(c));
  Put32(out, static_cast<DWORD>(pcm.size()));
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

// A 64 x 48 24-bit picture of colour bands.
std::vector<BYTE> Bitmap() {
  // A row takes 64 * 3 = 192 bytes, already a multiple of four as BMP requires. Another width
  // could need padding at the end of each row and a larger `pixels`.
  constexpr int kWidth = 64, kHeight = 48;
  const DWORD pixels = kWidth * kHeight * 3;
  std::vector<BYTE> out{'B', 'M'};
  Put32(out, 54 + pixels);
  Put32(out, 0);
  // The pixels start after the 14-byte file header and the 40-byte information header.
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, kWidth);
  Put32(out, kHeight);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixels);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The bytes go out as blue, green, red. The largest values are 63 * 4 = 252 and 47 * 5 =
      // 235, so none overflows a byte. With a positive height, row 0 is the bottom one.
      out.push_back(static_cast<BYTE>(x * 4));
      out.push_back(static_cast<BYTE>(y * 5));
      out.push_back(static_cast<BYTE>(255 - x * 4));
    }
  }
  return out;
}

// Rebuilds a number from the lower three bytes of the packed address and drops the top byte:
// 0x00020A05 gives 5 + 256 * 10 + 65536 * 2 = 133637.
DWORD AddressValue(DWORD block) {
  const DWORD address = orv::dos::RedBookOf(block);
  return (address & 0xFF) + 256 * ((address >> 8) & 0xFF) + 65536 * ((address >> 16) & 0xFF);
}

bool AudioDisc(const std::filesystem::path& out) {
  std::vector<TrackData> tracks;
  for (int tune = 0; tune < kTunes; ++tune) tracks.push_back({TrackMode::Audio, Tune(kTuneSeconds, tune), false, 0});
  std::vector<DWORD> starts;
  // The starts are known only once the image is laid out, so the list entry has to be written
  // after it.
  if (!WriteCueImage(out, "AUDIO", tracks, &starts)) return false;
  // The disc id the generic CD driver gives it: the tracks' starts summed.
  DWORD id = 0;
  for (DWORD start : starts) id += AddressValue(start);
  char section[16];
  // Lower-case hex without prefix or leading zeros, as the section name must match the disc id as
  // text.
  std::snprintf(section, sizeof section, "%lx", static_cast<unsigned long>(id));
  std::ofstream list(out / "CDPLAYER.TXT", std::ios::binary);
  list << "[" << section << "]\r\nEntryType=1\r\nartist=Die Generatoren\r\ntitle=Lieder vom Kanal\r\nnumtracks="
       << kTunes << "\r\n";
  // Track names are keyed from 0, so the first track is "0=Morgenlied" and the last "3=Heimweg".
  for (int tune = 0; tune < kTunes; ++tune) list << tune << "=" << kTrackNames[tune] << "\r\n";
  return static_cast<bool>(list);
}

bool VideoCd(const std::filesystem::path& out, const std::vector<BYTE>& stream) {
  // Rounds up, so that a partly filled last sector counts: 2325 bytes take 2 blocks.
  const auto blocks = static_cast<DWORD>((stream.size() + kForm2 - 1) / kForm2);
  IsoOptions options;
  options.xa = true;
  options.volume_id = "VIDEOCD";
  // The two files carry no data of their own: their directory entries point into the stream tracks
  // behind the ISO track. Sizes are given in 2048-byte blocks, the ISO unit, although the sectors
  // hold 2324 bytes. The extent of 1 stands in until the ISO track has been measured.
  std::vector<IsoFile> files{{"MPEGAV\\AVSEQ01.DAT", {}, 1, blocks * 2048, true},
                             {"MPEGAV\\AVSEQ02.DAT", {}, 1, blocks * 2048, true}};
  const DWORD first = IsoBlocks(files, options);
  // The first stream starts where the ISO track ends and the second right after it. With an ISO
  // track of 300 blocks and streams of 1000, the extents are 300 and 1300. They must be set before
  // BuildIso writes the directory.
  files[0].extent = first;
  files[1].extent = first + blocks;
  return WriteCueImage(out, "VIDEOCD",
                       {{TrackMode::Mode2Raw, BuildIso(files, options), false, 0},
                        {TrackMode::Mode2Raw, stream, true, 0},
                        {TrackMode::Mode2Raw, stream, true, 0}});
}

bool DataDisc(const std::filesystem::path& out, const std::vector<BYTE>& mpeg) {
  IsoOptions options;
  options.volume_id = "AUFNAHMEN";
  const std::vector<BYTE> image = BuildIso(
      {{"REC\\KANAL.WAV", Wave(Tune(5, 2))},
       {"REC\\NORD.MPG", mpeg},
       {"REC\\BILD.BMP", Bitmap()},
       {"REC\\FOTO.PCD", orv::photocd::EncodePack(orv::photocd::LandscapePicture(3))}},
      options);
  // This disc is a plain image without a cue sheet, so it is written directly here and not by
  // WriteCueImage.
  std::ofstream iso(out / "DATA.ISO", std::ios::binary);
  iso.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(iso);
}

bool PhotoCd(const std::filesystem::path& out) {
  IsoOptions options;
  options.xa = true;
  options.volume_id = "PHOTO_CD";
  options.application = "CDI/PCD/APPL.PCD";  // "APPL.PCD" at byte 582
  std::vector<IsoFile> files;
  for (int image = 1; image <= 4; ++image) {
    char name[40];
    std::snprintf(name, sizeof name, "PHOTO_CD\\IMAGES\\IMG%04d.PCD", image);
    // The third picture is upright and the others are landscape, so the disc offers both
    // orientations.
    const auto picture = image == 3 ? orv::photocd::PortraitPicture(image) : orv::photocd::LandscapePicture(image);
    files.push_back({name, orv::photocd::EncodePack(picture)});
  }
  return WriteCueImage(out, "PHOTO", {{TrackMode::Mode2Raw, BuildIso(files, options), false, 0}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkdisc OUT_DIR VCD_STREAM MPEG_STREAM\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  // With an error code the call does not throw; a folder that cannot be used shows up when the
  // first disc cannot be written.
  std::filesystem::create_directories(out, error);
  const std::vector<BYTE> vcd = ReadAll(argv[2]);
  const std::vector<BYTE> mpeg = ReadAll(argv[3]);
  // Both streams are checked before a disc is written, so a wrong path leaves no partial set
  // behind.
  if (vcd.empty() || mpeg.empty()) {
    std::fprintf(stderr, "mkdisc: cannot read the streams\n");
    return 1;
  }
  // The discs are made in this order and the first failure stops the rest; those already written
  // stay in the folder. The exit code is 1 here and 2 for wrong usage.
  if (!AudioDisc(out) || !VideoCd(out, vcd) || !DataDisc(out, mpeg) || !PhotoCd(out)) {
    std::fprintf(stderr, "mkdisc: cannot write the discs into %s\n", out.c_str());
    return 1;
  }
  return 0;
}
