// The simulated world the stand-ins share, read from the installation's simulation files:
// C:\ORV\DEMO\HARDWARE.INI (which hardware the machine has) and C:\ORV\DEMO\WORLD.INI (what it
// receives). The templates in this folder document every key. One reader for all stand-ins, so
// that the tuner, the teletext decoder and the radio agree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::world {

inline constexpr const char* kHardwareFile = "C:\\ORV\\DEMO\\HARDWARE.INI";
inline constexpr const char* kWorldFile = "C:\\ORV\\DEMO\\WORLD.INI";

// HARDWARE.INI [TV]: the TV tuner and overlay board.
struct TvBoard {
  bool tuner = true;
  DWORD standard = 1;                    // 1 PAL, 2 SECAM, 3 NTSC
  DWORD key_index_rgb = 0x00C0DCC0;      // the colour a key given by palette index stands for (COLORREF)
  int max_width = 768;                   // the largest destination the board shows
  int max_height = 576;
  bool teletext_decoder = false;         // the board's teletext decoder chip
};

// What a channel's audio is broadcast as.
enum class TvAudio : DWORD { Stereo = 0, TwoChannel = 1, Mono = 2 };

// WORLD.INI [TV1], [TV2], ...: one TV channel each, read until the first section without a
// frequency.
struct TvChannel {
  int number = 0;                // n of its section [TVn]
  DWORD frequency = 0;           // Hz
  std::string name;
  std::string picture;           // the test picture's pattern: bars, checks, rings, stripes, grid, gradient
  DWORD colour = 0;              // its tint (COLORREF)
  TvAudio audio = TvAudio::Stereo;
  WORD vps = 0;                  // the VPS code
  int teletext = 0;              // teletext rows per field, 0 for none
  int teletext_noise = 0;        // bit errors per 1000 teletext packets
  int teletext_language = 0;     // the pages' national option, 0-6
};

// HARDWARE.INI [CD]: the CD-ROM drive and the DOS CD-ROM extensions that serve it.
struct CdDriveConfig {
  char letter = 'D';       // Drive=
  bool extensions = true;  // Extensions=0: the extensions are not loaded
  BYTE major = 2;          // Version=2.23
  BYTE minor = 23;
};

// WORLD.INI [CD]: the disc images in C:\ORV\DEMO\DISCS (Discs=, comma-separated) and the one in
// the drive (Inserted=, one of them; none when empty or not listed).
struct CdDiscs {
  std::vector<std::string> names;
  int inserted = -1;
};

// WORLD.INI [FM1], [FM2], ...: one FM station each, read until the first section without a
// frequency. Texts are Windows-1252 (the file is written in UTF-8).
struct FmStation {
  int number = 0;                  // n of its section [FMn]
  WORD frequency = 0;              // 10 kHz units: 8750 is 87.50 MHz
  WORD pi = 0;                     // the programme identification; 0: the station sends no RDS
  std::string ps;                  // the programme service name, up to 8 characters
  std::vector<std::string> texts;  // radio texts of up to 64 characters, sent in turns
  int text_seconds = 10;           // how long each text is sent before the next
  int pty = 0;                     // programme type 0-31
  bool tp = false;                 // traffic programme
  bool ta = false;                 // traffic announcement
  bool stereo = true;
  int strength = 3;                // 1 (weak) to 3 (strong)
  int tone = 440;                  // Hz of the sound it carries; 0: noise
  int block_errors = 0;            // damaged RDS blocks per 1000

  bool rds() const { return pi != 0; }
};

// The board, or nothing when [TV] is missing or says Present=0.
ORV_API std::optional<TvBoard> ReadTvBoard();
ORV_API std::vector<TvChannel> ReadTvChannels();
ORV_API std::vector<FmStation> ReadFmStations();
// Nothing when [CD] is missing or its Drive= is not a letter.
ORV_API std::optional<CdDriveConfig> ReadCdDrive();
ORV_API CdDiscs ReadCdDiscs();

}  // namespace orv::world
