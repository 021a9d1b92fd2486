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

// The board, or nothing when [TV] is missing or says Present=0.
ORV_API std::optional<TvBoard> ReadTvBoard();
ORV_API std::vector<TvChannel> ReadTvChannels();
// Nothing when [CD] is missing or its Drive= is not a letter.
ORV_API std::optional<CdDriveConfig> ReadCdDrive();
ORV_API CdDiscs ReadCdDiscs();

}  // namespace orv::world
